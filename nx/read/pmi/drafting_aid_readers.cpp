#include "nx/read/pmi/drafting_aid_readers.h"

#include "nx/read/pmi/drafting_aid_semantic.h"
#include "nx/read/pmi/drafting_aid_stroke.h"
#include "nx/read/pmi/drafting_aid_symbols.h"

void install_drafting_aid_readers() {
  Drafting_aid_stroke_steps steps;
  steps.semantic_reader = RD_drafting_aid2_semantic_UG;
  steps.instance_data = get_draft_aid_instance_data;
  steps.ud_symbol = dr_ug_ud_symbol;
  steps.centerline_data = get_centerline_data;
  steps.custom_data = get_custom_data;
  steps.weld_data = get_weld_data;
  set_drafting_aid_stroke_steps(steps);
}

int read_draft_aid_ug(tag_t tag, int subtype, GCO_block_struct* block, int* index) {
  return RD_drafting_aid2_semantic_UG(tag, subtype, block, index);
}
