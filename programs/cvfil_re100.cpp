// cvfil_re100, cvfil_ze90: a CATIA V4 model to an NX part.
//   cvfil_re100 <model file> <NX part> [keywords ...]
// One source for the two builds: NX_RELEASE names the NX release of the
// build (100 or 90), which the banner and the closing report show.
#include <cstdio>

#include "catia4/decode/masks.h"
#include "catia4/read/read_leg.h"
#include "frame/sequence/run_sequence.h"
#include "nx/writer/leg/write_leg.h"
#include "nx/writer/services/write_state.h"
#include "platform/os/os_process.h"

#ifndef NX_RELEASE
#define NX_RELEASE 100
#endif

int main(int argc, char** argv) {
  register_catia4_option_services();
  Program_row row = program_row(Translator_program::catia4_to_nx);
  const Nx_build& build = select_nx_build(NX_RELEASE);
  row.name = NX_RELEASE == 90 ? "cvfil_ze90" : "cvfil_re100";
  row.target_suffix = build.release_text;
  Catia4_input input;
  Catia4_read read;
  Nx_write write;
  Program_legs legs;
  legs.input = &input;
  legs.read = &read;
  legs.write = &write;
  return os_exit_status(run_translator(row, argc, argv, legs));
}
