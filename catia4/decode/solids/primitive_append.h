#pragma once
// The PRIMSOL that closes the read of a history node: the primitive record
// wrapped and appended after the node's other entities.
#include "gco/model/gco_block.h"
#include "gco/records/features.h"

// An empty PRIMSOL of `type` (record and solid reference still to be set)
// with its header (the layer given) at slot `count` (advanced, num_ents
// raised to it) and he_id the solid id; null, with nothing made, when the
// slot or a record cannot be made.
PRIMSOL* append_psol(int solid, int layer, int type, GCO_block_struct& block, int& count);

// Appends the PRIMSOL of `type` holding `record` (freed with `free_record`
// when it cannot be made) at slot `count` (advanced), with the layer given
// and he_id the solid id: error 0 or 1998.
template <typename T>
int append_primitive(int solid, int layer, int type, T* record, void (*free_record)(T**), GCO_block_struct& block,
                     int& count) {
  PRIMSOL* psol = record != nullptr ? append_psol(solid, layer, type, block, count) : nullptr;
  if (psol == nullptr) {
    free_record(&record);
    return 1998;
  }
  psol->primitive = record;
  return 0;
}
