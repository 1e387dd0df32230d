// The solid id table's step of the translation.
#include "jt/translate/jt_solid_ids.h"
#include "jt/translate/jt_tree.h"
#include "runtime/core/he_id_table.h"

void set_up_solid_id_table(GCO_block_struct* block) {
  last_unique_he_id = max_he_id(block);
  build_solid_id_table(block, block ? block->num_ents : 0);
}
