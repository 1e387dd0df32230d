#include "model_repair/sewing_slots.h"

#include "platform/os/os_env.h"

bool is_reusable_slot(const HEntity_definition& slot) {
  return slot.header == nullptr && slot.he_id == SEW_FREED_SLOT;
}

void next_free_slot(const HEntity_definition* slots, int* search_start, int* num_ents, int* slot) {
  int found = *num_ents;
  for (int i = *search_start < 0 ? 0 : *search_start; i < *num_ents; ++i)
    if (is_reusable_slot(slots[i])) {
      found = i;
      break;
    }
  if (found == *num_ents) ++*num_ents;
  *slot = found;
  *search_start = found + 1;
}

void release_sewing_slot(HEntity_definition* slots, int id) {
  free_gco_entity(slots, id);
  slots[id].he_id = SEW_FREED_SLOT;
}

int grow_sewing_block(GCO_block_struct* block, int more) {
  const int wanted = block->n_alloc + more;
  grow_gco_block(block, wanted, 0, nullptr);
  return block->n_alloc >= wanted ? SEW_DONE : SEW_NO_MEMORY;
}

bool sewing_debug_on() { return os_getenv("VX_DEBUG_SEW_SOLID") != nullptr; }
