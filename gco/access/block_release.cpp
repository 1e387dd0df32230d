// Releasing a whole block or one entity of it: the record by its type, then
// the header, attributes and relations of each slot.
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"

namespace {
// Frees everything a slot owns; its pointers are left null.
void release_slot(HEntity_definition* slots, int index) {
  HEntity_definition& slot = slots[index];
  free_entity_data(slots, index);
  if (slot.header) free_entity_header(&slot.header);
  if (slot.attributes) free_attributes(&slot.attributes);
  if (slot.relations) free_relations(&slot.relations);
}
}  // namespace

int free_gco_block(GCO_block_struct* block) {
  if (!block) return -1;
  for (int i = 0; block->gco_data && i < block->num_ents; ++i) release_slot(block->gco_data, i);
  gco_free_and_null(block->gco_data);
  block->num_ents = 0;
  block->n_alloc = 0;
  return 0;
}

int free_gco_entity(HEntity_definition* slots, int id) {
  if (!slots || id < 0) return -1;
  release_slot(slots, id);
  slots[id].he_id = -999;
  slots[id].tg_id = -999;
  slots[id].entity = nullptr;
  return 0;
}

int delete_gco_entity(GCO_block_struct* block, int id) {
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return -1;
  HEntity_definition& slot = block->gco_data[id];
  if (!slot.header || slot.header->entity_type == 0) return -1;
  free_entity_data(block->gco_data, id);
  slot.entity = nullptr;
  if (slot.attributes) free_attributes(&slot.attributes);
  if (slot.relations) free_relations(&slot.relations);
  slot.header->entity_type = 0;
  slot.he_id = -1;
  slot.tg_id = -999;
  return 0;
}
