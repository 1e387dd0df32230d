// gcv_re100, gcv_ze90, gcv_di85: a .gco file to an NX part.
//   gcv_re100 <gco file> <NX part> [keywords ...]
// One source for the three builds: NX_RELEASE names the NX release of the
// build (100, 90 or 85), which the banner and the closing report show.
#include <cstdio>

#include "frame/sequence/legs.h"
#include "frame/sequence/run_sequence.h"
#include "nx/read/pmi/annotations/drafting_aid_readers.h"
#include "nx/read/pmi/annotations/drafting_aid_stroke.h"
#include "nx/read/pmi/graphics/ann_segments.h"
#include "nx/read/pmi/text/annotation_text.h"
#include "nx/writer/drafting/objects/pmi_attributes_ug.h"
#include "nx/writer/leg/write_leg.h"
#include "nx/writer/services/write_state.h"
#include "platform/os/os_process.h"

#ifndef NX_RELEASE
#define NX_RELEASE 100
#endif

int main(int argc, char** argv) {
  Program_row row = program_row(Translator_program::gco_to_nx);
  const Nx_build& build = select_nx_build(NX_RELEASE);
  static char name[16];
  std::snprintf(name, sizeof name, "gcv_%s", NX_RELEASE == 90 ? "ze90" : NX_RELEASE == 85 ? "di85" : "re100");
  row.name = name;
  row.target_suffix = build.release_text;
  Gco_to_nx_legs legs;
  // The made PMI dimensions are read back with the NX reader's own
  // drafting-object read.
  install_annotation_text_reader();
  install_annotation_segment_readers();
  install_drafting_aid_readers();
  set_pmi_readback_ug(RD_drafting_aid2_stroke_UG);
  return os_exit_status(run_translator(row, argc, argv, legs.legs));
}
