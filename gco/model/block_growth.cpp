// Growing a block: by a share of its size (increase_gco_block, for passes
// that append entities) or to an exact size with the view visibility masks
// of the drawings read so far widened to cover every slot (grow_gco_block,
// for the read legs that keep such masks).
#include <climits>
#include <cstddef>
#include <cstring>

#include "gco/model/attributes.h"
#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "gco/records/drawing_records.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {
void clear_slots(HEntity_definition* slots, int from, int to) {
  for (int i = from; i < to; ++i)
    slots[i] = HEntity_definition{-1, -1, nullptr, nullptr, nullptr, nullptr};
}

// Reallocates the slot array to `count` slots (more than it has) and clears
// the new ones; a block without an array gets all of them new.  False
// (block unchanged) when the allocation fails.
bool resize_slots(GCO_block_struct* block, int count) {
  const bool had_array = block->gco_data != nullptr;
  const int old = had_array ? block->n_alloc : 0;
  void* grown =
      gco_realloc(block->gco_data, static_cast<std::size_t>(count) * sizeof(HEntity_definition));
  if (!grown) return false;
  block->gco_data = static_cast<HEntity_definition*>(grown);
  clear_slots(block->gco_data, old > 0 ? old : 0, count);
  block->n_alloc = count;
  return true;
}

// Widens every code-1 mask of the view slot `view` to new_count bits; the
// new bytes are all ones when the view is visible, else zero.
void widen_view_masks(HEntity_definition& slot, int view, int new_count) {
  ATTRIBUTES* record = slot.attributes;
  if (!record || record->count <= 0 || !record->items) return;
  const unsigned char fill = slot.header && slot.header->visible == 'n' ? 0x00 : 0xff;
  const int new_bytes = view_mask_bytes(new_count);
  for (int i = 0; i < record->count; ++i) {
    ATTRIBUTE_ITEM& item = record->items[i];
    if (item.code != 1 || item.nvalues < 2 || !item.values) continue;
    const int old_bits = item.values[0].i;
    const int old_bytes = item.values[1].mask ? view_mask_bytes(old_bits) : 0;
    if (old_bytes >= new_bytes) {
      // The bytes already hold the new slots' bits: only the count grows.
      if (old_bits < new_count) item.values[0].i = new_count;
      continue;
    }
    void* grown = gco_realloc(item.values[1].mask, new_bytes);
    if (!grown) {
      log_error("Error: realloc view %d vis bit mask failed for %d to %d\n", view, old_bits,
                new_count);
      continue;
    }
    auto* mask = static_cast<unsigned char*>(grown);
    std::memset(mask + old_bytes, fill, new_bytes - old_bytes);
    item.values[1].mask = mask;
    item.values[0].i = new_count;
  }
}
}  // namespace

int increase_gco_block(GCO_block_struct* block, int n) {
  if (!block) return -1;
  const long long a = block->n_alloc > 0 ? block->n_alloc : 0;
  long long wanted = n < a / 5 ? a + a / 5 : a + 2LL * n;
  // Every growth makes room for at least one more slot.
  if (wanted <= a) wanted = a + 1;
  if (wanted > INT_MAX) return -1;
  return resize_slots(block, static_cast<int>(wanted)) ? 0 : -1;
}

void grow_gco_block(GCO_block_struct* block, int new_count, int drawing_count,
                    const int* drawing_ids) {
  if (!block || block->n_alloc >= new_count) return;
  const int old = block->n_alloc;
  if (!resize_slots(block, new_count)) {
    log_error("Error: realloc gco_data failed for %d to %d\n", old, new_count);
    return;
  }
  // The read leg's debug lines are written at their own level only.
  if (run_settings.debug_level == 4) log_debug("Debug: realloc gco_data nalloc %d\n", new_count);

  HEntity_definition* slots = block->gco_data;
  for (int d = 0; drawing_ids && d < drawing_count; ++d) {
    const int id = drawing_ids[d];
    if (id < 0 || id >= block->num_ents) continue;
    const HEntity_definition& drawing_slot = slots[id];
    if (!drawing_slot.header || gco_dispatch_type(drawing_slot.header->entity_type) != GCO_DRAWING ||
        !drawing_slot.entity)
      continue;
    const DRAWING* drawing = static_cast<const DRAWING*>(drawing_slot.entity);
    if (drawing->record_type != GCO_DRAWING) continue;
    for (int v = 0; drawing->view_ids && v < drawing->view_count; ++v) {
      for (int s = 0; s < block->num_ents; ++s) {
        if (slots[s].he_id != drawing->view_ids[v]) continue;
        widen_view_masks(slots[s], s, new_count);
        break;
      }
    }
  }
}

bool reserve_gco_slots(GCO_block_struct* block, int count, int more, int drawing_count,
                       const int* drawing_ids) {
  if (!block) return false;
  const int needed = count + more;
  if (needed <= block->n_alloc) return true;
  grow_gco_block(block, needed * 3 / 2 + 10, drawing_count, drawing_ids);
  return needed <= block->n_alloc;
}
