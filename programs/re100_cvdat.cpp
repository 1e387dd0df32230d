// re100_cvdat, ze90_cvdat, di85_cvdat: an NX part to a CATIA V4 model (or a
// session, or a product structure).
//   re100_cvdat <NX part> <model file> <title> [keywords ...]
// One source for the three builds: NX_RELEASE names the NX release of the
// build (100, 90 or 85), which the banner shows and the session reports;
// the NX 8.5 build opens part names of at most 256 characters and fits
// ditto names to 16 characters (68 in the others).
//
// The part is read by the NX read leg of re100_gcv and written by the
// CATIA V4 write leg of gcv_cvdat.  These programs name no assembly script:
// with "assy_script" the read of an assembly reports that the script
// cannot be opened and nothing is written.
#include <cstdio>

#include "catia4/write/leg/write_leg.h"
#include "frame/sequence/run_sequence.h"
#include "nx/read/leg/read_driver.h"
#include "platform/os/os_process.h"

#ifndef NX_RELEASE
#define NX_RELEASE 100
#endif

int main(int argc, char** argv) {
  Program_row row = program_row(Translator_program::nx_to_catia4);
  static char name[16];
  std::snprintf(name, sizeof name, "%s_cvdat", NX_RELEASE == 90 ? "ze90" : NX_RELEASE == 85 ? "di85" : "re100");
  row.name = name;
  row.source_suffix = NX_RELEASE == 90 ? " 9.0" : NX_RELEASE == 85 ? " 8.5" : "10.0";
  select_nx_read_build(NX_RELEASE);
  Nx_to_gco_legs read_legs;
  Catia4_write write;
  write.ditto_name_length = NX_RELEASE == 85 ? 16 : 68;
  Program_legs legs;
  legs.input = read_legs.legs.input;
  legs.read = read_legs.legs.read;
  legs.write = &write;
  return os_exit_status(run_translator(row, argc, argv, legs));
}
