#pragma once
// What one construction of a kernel body made, so that a failed
// construction leaves nothing behind: the body and every free curve,
// surface, point, transform or list made on the way.  Deleting the body
// takes the geometry attached to it; the rest goes tag by tag.

#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/features.h"

struct Kernel_made {
  int body = 0;
  std::vector<int> geometry;  // made on the way, in order

  // Deletes the body and whatever of the geometry is still free; the
  // record is left empty.
  void discard();
  // The body stays; geometry still free (made but never attached) goes.
  void keep_body();
};

// The faults the kernel's check finds in the body: their count, and the
// first fault's token in *first_token; the check's lists are deleted again.
// 0 with *ifail set when the check itself fails.
int kernel_check_faults(int body, int* first_token, int* ifail);

// The primitive record of the PRIMSOL in the slot when its primitive type
// is `type`; null otherwise.
template <class T>
T* primitive_record(GCO_block_struct* block, int slot, int type) {
  if (!block || slot < 0 || slot >= block->num_ents) return nullptr;
  const HEntity_definition& s = block->gco_data[slot];
  if (!s.header || !s.entity || s.header->entity_type != GCO_PRIMSOL) return nullptr;
  PRIMSOL* psol = static_cast<PRIMSOL*>(s.entity);
  return psol->prim_type == type ? static_cast<T*>(psol->primitive) : nullptr;
}
