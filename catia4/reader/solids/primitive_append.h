#pragma once
// The PRIMSOL that closes the read of a history node: the primitive record
// wrapped and appended after the node's other entities.
#include "gco/model/entity_header.h"
#include "gco/model/gco_block.h"
#include "gco/records/features.h"

// Appends the PRIMSOL of `type` holding `record` (freed with `free_record`
// when it cannot be made) at slot `count` (advanced), with the layer given
// and he_id the solid id: error 0 or 1998.
template <typename T>
int append_primitive(int solid, int layer, int type, T* record, void (*free_record)(T**), GCO_block_struct& block,
                     int& count) {
  PRIMSOL* psol = record != nullptr && reserve_gco_slots(&block, count, 1) ? create_psol(2600, type) : nullptr;
  ENTITY_HEADER* header = psol != nullptr ? create_entity_header(600, GCO_PRIMSOL, layer, 'm', 'y', 'y', 'n') : nullptr;
  if (header == nullptr) {
    free_psol(&psol);
    free_record(&record);
    return 1998;
  }
  psol->primitive = record;
  HEntity_definition& slot = block.gco_data[count];
  slot.header = header;
  slot.entity = psol;
  slot.he_id = solid;
  ++count;
  if (block.num_ents < count) block.num_ents = count;
  return 0;
}
