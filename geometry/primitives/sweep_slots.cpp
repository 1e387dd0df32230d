// Slots of the sweep primitives' B-rep.
#include "geometry/primitives/sweep_slots.h"

#include "gco/model/entity_header.h"
#include "gco/model/gco_block.h"

// Makes the slots of a sweep's B-rep in two steps: a run of empty slots with headers is opened
// behind those in use, then records are placed into them by id. Opening must come first and
// succeed, since placing writes through the slot's header without testing it.
bool open_sweep_slots(const HEntity_definition* primitive, GCO_block_struct* out, int count) {
  if (!primitive || !primitive->header || !out || count < 0) return false;
  const int first = out->num_ents;
  if (out->n_alloc < first + count) grow_gco_block(out, first + count, 0, nullptr);
  if (!out->gco_data || out->n_alloc < first + count) return false;
  const ENTITY_HEADER* from = primitive->header;
  for (int id = first; id < first + count; ++id) {
    HEntity_definition& slot = out->gco_data[id];
    slot = HEntity_definition{0, 0, nullptr, nullptr, nullptr, nullptr};
    slot.header = create_entity_header(600, 0, from->layer_number, from->realm, from->status,
                                       from->visible, 'g');
    // Counted before the header is tested, so that a slot whose header failed still lies within
    // num_ents.
    out->num_ents = id + 1;
    if (!slot.header) return false;
  }
  return true;
}

void put_sweep_slot(GCO_block_struct* out, int id, int type, void* record) {
  HEntity_definition& slot = out->gco_data[id];
  slot.entity = record;
  slot.header->entity_type = type;
  if (type == GCO_BREPSOL) slot.header->usage = 'n';
}
