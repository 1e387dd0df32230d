#include "nx/read/pmi/records/pmi_slot.h"

#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"

void free_slot_record(GCO_block_struct* block, int index) {
  HEntity_definition& slot = block->gco_data[index];
  if (slot.header) {
    free_entity_data(block->gco_data, index);
  } else if (slot.entity) {
    auto* record = static_cast<DIMENSION2*>(slot.entity);
    free_dimension2(&record);
  }
  slot.entity = nullptr;
}

void empty_pmi_slot(GCO_block_struct* block, int index) {
  HEntity_definition& slot = block->gco_data[index];
  free_slot_record(block, index);
  if (slot.header) free_entity_header(&slot.header);
  if (slot.attributes) free_attributes(&slot.attributes);
  if (slot.relations) free_relations(&slot.relations);
  slot.he_id = slot.tg_id = -1;
}

void release_scratch_record(GCO_block_struct* block, int at) {
  if (at < 0 || at >= block->n_alloc || at < block->num_ents) return;
  const HEntity_definition& slot = block->gco_data[at];
  if (!slot.entity || (slot.header && slot.header->entity_type != GCO_DIMENSION2)) return;
  empty_pmi_slot(block, at);
}
