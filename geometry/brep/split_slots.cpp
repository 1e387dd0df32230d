#include "geometry/brep/split_slots.h"

#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"

int take_free_slot(GCO_block_struct* block, int* lowest, int* next_free) {
  if (block == nullptr || lowest == nullptr || next_free == nullptr || *next_free < 0) return -1;
  for (int id = *lowest < 0 ? 0 : *lowest; id < *next_free && id < block->n_alloc; ++id) {
    HEntity_definition& slot = block->gco_data[id];
    if (slot.entity != nullptr) continue;
    if (slot.header != nullptr && slot.header->entity_type > 0) continue;
    if (slot.attributes != nullptr) free_attributes(&slot.attributes);
    if (slot.relations != nullptr) free_relations(&slot.relations);
    *lowest = *next_free;
    return id;
  }
  if (*next_free >= block->n_alloc && increase_gco_block(block, 1) != 0) return -1;
  const int id = (*next_free)++;
  *lowest = *next_free;
  return id;
}
