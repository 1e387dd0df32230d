// gcoxt27, gcoxt26, gcoxt24: a .gco file to a Parasolid transmit file.
//   gcoxt27 <gco file> <Parasolid file> [keywords ...]
// One source for the three builds: GCOXT_KERNEL names the kernel version
// of the build (27, 26 or 24), which the banner and the closing report
// show and which bounds the transmit version passed on.
#include <cstdio>
#include <string>
#include <vector>

#include "frame/sequence/legs.h"
#include "frame/sequence/run_sequence.h"
#include "parasolid/ps_session.h"
#include "parasolid/ps_writer.h"
#include "platform/os/os_process.h"
#include "platform/os/os_served.h"
#include "runtime/core/confirm.h"

#ifndef GCOXT_KERNEL
#define GCOXT_KERNEL 27
#endif

int main(int argc, char** argv) {
  // Started as a server (a writer making many solids through this
  // program): each run is a copy of this process from here on.
  static std::vector<std::string> served;
  static std::vector<char*> served_argv;
  const bool served_run = os_take_served_run(served);
  if (served_run) {
    for (std::string& a : served) served_argv.push_back(a.data());
    served_argv.push_back(nullptr);
    argc = static_cast<int>(served.size());
    argv = served_argv.data();
  }
  Program_row row = program_row(Translator_program::gco_to_parasolid);
  static char suffix[16];
  std::snprintf(suffix, sizeof suffix, "%3d.%1d", GCOXT_KERNEL, 0);
  static char name[16];
  std::snprintf(name, sizeof name, "gcoxt%d", GCOXT_KERNEL);
  row.target_suffix = suffix;
  row.name = name;
  ps_top_transmit_version = GCOXT_KERNEL * 10 - 1;
  Gco_file_input input;
  Gco_file_read read;
  Parasolid_write write;
  Program_legs legs;
  legs.input = &input;
  legs.read = &read;
  legs.write = &write;
  // The run's own codes stand; any other result of the writer (a kernel's
  // code, -1) ends 255, the code itself in the completion line.
  const int code = run_translator(row, argc, argv, legs);
  int status = os_exit_status(-1);
  switch (code) {
    case EXIT_COMPLETED: case EXIT_WRITE_ERRORS: case EXIT_REFUSED: case EXIT_NOTHING_TO_WRITE:
    case EXIT_INPUT_MISSING:
      status = code;
      break;
    default:
      break;
  }
  // A run of the server ends without the exit-time destructors.
  if (served_run) os_end_served_run(status);
  return status;
}
