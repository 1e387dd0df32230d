#pragma once
// Putting a block back as it was before a face split that failed part-way:
// deep copies of the slots the split may change, taken before it starts,
// and the block's entity count; new slots beyond that count are freed.

#include <vector>

#include "gco/model/gco_block.h"

struct Slot_snapshot {
  std::vector<int> ids;                  // the slots copied, each once
  std::vector<HEntity_definition> saved;  // their copies (owned)
  int num_ents = 0;                       // the block's count when taken
};

// Copies each slot of `ids` below num_ents (repeats and ids outside the
// block are passed over) with its header, relations, attributes and record.
// 0, or -1 when a copy cannot be made (the snapshot then holds nothing).
int take_slot_snapshot(GCO_block_struct* block, const std::vector<int>& ids, Slot_snapshot& snapshot);
// Adds further slots to a snapshot; 0 or -1 as take_slot_snapshot (the
// snapshot keeps what it held).
int add_to_slot_snapshot(GCO_block_struct* block, const std::vector<int>& ids, Slot_snapshot& snapshot);
// Puts the copied slots back in place of what they hold now, frees every
// slot from the snapshot's count to the block's and restores the count.
// The snapshot is empty afterwards.
void restore_slot_snapshot(GCO_block_struct* block, Slot_snapshot& snapshot);
// Frees the copies of a snapshot that is no longer needed.
void release_slot_snapshot(Slot_snapshot& snapshot);
