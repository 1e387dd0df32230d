/*
 * Hands out entity slots for the pieces of a split and fills them. place_split_record asks
 * take_free_slot for an id and then stores header, he_id and record, while append_split_face_slot
 * goes straight to the end and leaves the record null. The caller's lowest and next_free carry the
 * state between calls, so one split must pass the same pair throughout.
 */
#include "geometry/brep/splits/split_slots.h"

#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"

int take_free_slot(GCO_block_struct* block, int* lowest, int* next_free) {
  if (block == nullptr || lowest == nullptr || next_free == nullptr || *next_free < 0) return -1;
  // With lowest 5, next_free 9 and slot 7 free, the call returns 7 and sets lowest to 9; the next
  // call has nothing to scan, appends slot 9 and leaves both at 10.
  for (int id = *lowest < 0 ? 0 : *lowest; id < *next_free && id < block->n_alloc; ++id) {
    HEntity_definition& slot = block->gco_data[id];
    if (slot.entity != nullptr) continue;
    // A null record alone does not make a slot free: a header with a positive type still claims
    // it.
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

int place_split_record(GCO_block_struct* block, int* lowest, int* next_free, int type, int layer, int he_id,
                       void* record) {
  const int id = take_free_slot(block, lowest, next_free);
  if (id < 0) return -1;
  if (block->num_ents < *next_free) block->num_ents = *next_free;
  HEntity_definition& slot = block->gco_data[id];
  if (slot.header) {
    // The kept header also keeps its own layer; the layer argument counts only for a new header.
    slot.header->entity_type = type;
  } else {
    slot.header = create_entity_header(600, type, layer, 'm', 'y', 'y', 'g');
    if (!slot.header) return -1;
    slot.relations = nullptr;
    slot.attributes = nullptr;
    slot.tg_id = -1;
  }
  slot.he_id = he_id;
  slot.entity = record;
  return id;
}

int append_split_face_slot(GCO_block_struct* block, int face, int surface, int* next_free) {
  if (*next_free >= block->n_alloc && increase_gco_block(block, 1) != 0) return -1;
  const ENTITY_HEADER* fh = face >= 0 && face < block->num_ents ? block->gco_data[face].header : nullptr;
  // The header is made before next_free moves, so a failure here leaves the slot count unchanged.
  ENTITY_HEADER* h = create_entity_header(600, GCO_FACE, fh ? fh->layer_number : 0, 'm', 'y', 'y', 'g');
  if (!h) return -1;
  const int id = (*next_free)++;
  if (block->num_ents < *next_free) block->num_ents = *next_free;
  HEntity_definition& s = block->gco_data[id];
  s.header = h;
  s.entity = nullptr;
  s.relations = nullptr;
  s.attributes = nullptr;
  s.tg_id = -1;
  const int he = block->gco_data[face].he_id;
  s.he_id = he >= 0 ? he : block->gco_data[surface].he_id;
  ATTRIBUTES* a = block->gco_data[face].attributes;
  if (a && !(s.attributes = copy_attributes(&a))) return -1;
  return id;
}
