// Test program of the run sequence: a translator that loads a .gco file and
// writes a test part, with the PMI leg.  Run under the name gcv_re100 or
// gcv_cvdat.
#include <cstdio>

#include "platform/os/os_process.h"
#include "runtime/core/run_state.h"
#include "frame/sequence/run_sequence.h"
#include "tests/support/sequence/test_legs.h"

int main(int argc, char** argv) {
  reset_run_state();
  fix_test_program_clock();
  const Program_row* row = argc > 0 ? program_row_of_name(argv[0]) : nullptr;
  if (!row || row->read_leg != 10) {
    std::fprintf(stderr, "sequence_child: run me as gcv_re100 or gcv_cvdat\n");
    return 5;
  }
  Gco_file_input input;
  Gco_file_read read;
  Test_part_write write;
  Program_legs legs{&input, &read, &write, pmi_preparation_pass};
  return os_exit_status(run_translator(*row, argc, argv, legs));
}
