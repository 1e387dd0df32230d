#pragma once
// Slot access shared by the facetting modules: the type and record of a
// slot, and the id that messages print for it.

#include "gco/model/block_references.h"
#include "gco/model/gco_block.h"

// The dispatch type of the slot, 0 for an id outside the block or a slot
// without header.
inline int facet_slot_type(const GCO_block_struct* block, int id) {
  return gco_slot_type(block, id, Slot_type_rules{.design = true});
}

// The slot's record whatever its type; null outside the block.
inline void* facet_slot_record(const GCO_block_struct* block, int id) {
  if (!block || id < 0 || id >= block->num_ents) return nullptr;
  return block->gco_data[id].entity;
}

// The record of slot `id` when it holds an entity of that type.
template <typename T>
T* facet_record(GCO_block_struct* block, int id, int type) {
  if (!block) return nullptr;
  return static_cast<T*>(typed_record(block->gco_data, block->num_ents, id, type));
}

// The id a message prints for the slot: its source id (he_id).
inline int facet_message_id(const GCO_block_struct* block, int id) {
  if (!block || id < 0 || id >= block->num_ents) return id;
  return block->gco_data[id].he_id;
}
