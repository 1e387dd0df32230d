// Slot copies that let a failed face split put the block back as it was.
#include "geometry/brep/splits/split_rollback.h"

#include <algorithm>

#include "gco/model/attributes.h"
#include "gco/model/block_copy.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_dispatch.h"

namespace {

// Deep copies of block slots are taken before a change and later either handed back to the block
// or freed. take_slot_snapshot comes first, because the entity count it stores decides which ids
// can be added and which slots count as new; with the default count of 0 every id is passed over.
// Restoring moves the copies into the block and releasing frees them, so each copy has one owner
// at a time.
HEntity_definition empty_slot() {
  HEntity_definition slot{};
  slot.he_id = -1;
  slot.tg_id = -1;
  slot.header = nullptr;
  slot.relations = nullptr;
  slot.attributes = nullptr;
  slot.entity = nullptr;
  return slot;
}

// Frees what a slot copy holds.
void free_copy(HEntity_definition& slot) {
  // free_gco_entity works on an array and an index, so the single slot is wrapped in an array of
  // one.
  HEntity_definition one[1] = {slot};
  free_gco_entity(one, 0);
  slot = empty_slot();
}

// A deep copy of the slot; false when a part cannot be copied (nothing is
// then held).
bool copy_slot(const HEntity_definition& from, HEntity_definition& to) {
  to = empty_slot();
  to.he_id = from.he_id;
  to.tg_id = from.tg_id;
  ENTITY_HEADER* header = from.header;
  RELATIONS* relations = from.relations;
  ATTRIBUTES* attributes = from.attributes;
  if (header && !(to.header = copy_entity_header(&header))) return false;
  if (relations && !(to.relations = copy_relations(&relations))) {
    free_copy(to);
    return false;
  }
  if (attributes && !(to.attributes = copy_attributes(&attributes))) {
    free_copy(to);
    return false;
  }
  if (from.entity) {
    void* copy = nullptr;
    // The record's type is known only from the header; a record without one is passed on as type
    // -1.
    const int type = header ? gco_dispatch_type(header->entity_type) : -1;
    if (copy_record_by_type(type, from.entity, &copy) != 0 || !copy) {
      free_copy(to);
      return false;
    }
    to.entity = copy;
  }
  return true;
}

}  // namespace

int add_to_slot_snapshot(GCO_block_struct* block, const std::vector<int>& ids, Slot_snapshot& snapshot) {
  if (!block || !block->gco_data) return -1;
  const size_t kept = snapshot.ids.size();
  for (int id : ids) {
    // Ids from the snapshot's count on need no copy, since the restore frees those slots anyway.
    if (id < 0 || id >= snapshot.num_ents || id >= block->num_ents) continue;
    if (std::find(snapshot.ids.begin(), snapshot.ids.end(), id) != snapshot.ids.end()) continue;
    HEntity_definition copy = empty_slot();
    if (!copy_slot(block->gco_data[id], copy)) {
      // Only the copies added by this call are undone; ids and saved shrink together so that index
      // k keeps naming the same slot in both.
      while (snapshot.ids.size() > kept) {
        free_copy(snapshot.saved.back());
        snapshot.saved.pop_back();
        snapshot.ids.pop_back();
      }
      return -1;
    }
    snapshot.ids.push_back(id);
    snapshot.saved.push_back(copy);
  }
  return 0;
}

int take_slot_snapshot(GCO_block_struct* block, const std::vector<int>& ids, Slot_snapshot& snapshot) {
  release_slot_snapshot(snapshot);
  if (!block || !block->gco_data) return -1;
  snapshot.num_ents = block->num_ents;
  return add_to_slot_snapshot(block, ids, snapshot);
}

void restore_slot_snapshot(GCO_block_struct* block, Slot_snapshot& snapshot) {
  if (!block || !block->gco_data) {
    release_slot_snapshot(snapshot);
    return;
  }
  for (int id = block->num_ents - 1; id >= snapshot.num_ents; --id) {
    free_gco_entity(block->gco_data, id);
    block->gco_data[id] = empty_slot();
  }
  block->num_ents = snapshot.num_ents;
  for (size_t k = 0; k < snapshot.ids.size(); ++k) {
    const int id = snapshot.ids[k];
    // What the slot holds now goes first, then the copy moves in by plain assignment.
    free_gco_entity(block->gco_data, id);
    block->gco_data[id] = snapshot.saved[k];
  }
  // The block owns the copies from here on, so the lists are cleared without freeing them.
  snapshot.ids.clear();
  snapshot.saved.clear();
}

void release_slot_snapshot(Slot_snapshot& snapshot) {
  for (HEntity_definition& slot : snapshot.saved) free_copy(slot);
  snapshot.ids.clear();
  snapshot.saved.clear();
}
