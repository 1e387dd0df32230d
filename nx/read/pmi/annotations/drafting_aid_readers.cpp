/*
 * Hands the stroke reader its default steps and passes drawing-view drafting aids straight to the
 * semantic reader, returning that reader's result unchanged.
 */
#include "nx/read/pmi/annotations/drafting_aid_readers.h"

#include "nx/read/pmi/annotations/drafting_aid_semantic.h"
#include "nx/read/pmi/annotations/drafting_aid_stroke.h"

void install_drafting_aid_readers() { set_drafting_aid_stroke_steps(default_drafting_aid_stroke_steps()); }

int read_draft_aid_ug(tag_t tag, int subtype, GCO_block_struct* block, int* index) {
  return RD_drafting_aid2_semantic_UG(tag, subtype, block, index);
}
