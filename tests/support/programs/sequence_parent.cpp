// Test program of the run sequence: a translator that reads a test model.
// Run under the name of a program whose read leg reads a CAD model
// (cvfil_re100, cvfil_gcv, re100_gcv, re100_cvdat).  The GCO-writing
// programs write the .gco file; the others hand the block over to a child
// (GCV_TEST_COMPANION, else gcv_re100 or gcv_cvdat beside this program).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/os/os_process.h"
#include "runtime/core/run_state.h"
#include "frame/sequence/child_run.h"
#include "frame/sequence/run_sequence.h"
#include "tests/support/sequence/test_legs.h"

int main(int argc, char** argv) {
  reset_run_state();
  fix_test_program_clock();
  const Program_row* row = argc > 0 ? program_row_of_name(argv[0]) : nullptr;
  if (!row || row->read_leg == 10) {
    std::fprintf(stderr, "sequence_parent: run me as cvfil_re100, cvfil_gcv, re100_gcv or re100_cvdat\n");
    return 5;
  }
  Test_model_input input;
  Test_model_read read;
  Child_run_settings child;
  const bool catia_child = row->program == Translator_program::nx_to_catia4;
  std::string here = argv[0];
  const std::size_t slash = here.find_last_of('/');
  here = slash == std::string::npos ? "." : here.substr(0, slash);
  const char* companion = std::getenv("GCV_TEST_COMPANION");
  child.companion = companion ? companion : here + (catia_child ? "/gcv_cvdat" : "/gcv_re100");
  child.pass_title = catia_child;
  child.pass_through = child_pass_through(argc, argv, catia_child ? 4 : 3);
  child.debug = std::getenv("GCV_TEST_CHILD_DEBUG") != nullptr;
  Child_run_write write(child);
  Program_legs legs{&input, &read, &write, nullptr};
  return os_exit_status(run_translator(*row, argc, argv, legs));
}
