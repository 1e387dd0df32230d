// re100_gcv, ze90_gcv, di85_gcv: an NX part to a .gco file.
//   re100_gcv <NX part> <gco file> [keywords ...]
// One source for the three builds: NX_RELEASE names the NX release of the
// build (100, 90 or 85), which the banner shows and the session reports;
// the NX 8.5 build opens part names of at most 256 characters.
#include <cstdio>

#include "frame/sequence/run_sequence.h"
#include "nx/read/leg/read_driver.h"
#include "platform/os/os_process.h"

#ifndef NX_RELEASE
#define NX_RELEASE 100
#endif

int main(int argc, char** argv) {
  Program_row row = program_row(Translator_program::nx_to_gco);
  static char name[16];
  std::snprintf(name, sizeof name, "%s_gcv", NX_RELEASE == 90 ? "ze90" : NX_RELEASE == 85 ? "di85" : "re100");
  row.name = name;
  row.source_suffix = NX_RELEASE == 90 ? " 9.0" : NX_RELEASE == 85 ? " 8.5" : "10.0";
  select_nx_read_build(NX_RELEASE);
  Nx_to_gco_legs legs;
  return os_exit_status(run_translator(row, argc, argv, legs.legs));
}
