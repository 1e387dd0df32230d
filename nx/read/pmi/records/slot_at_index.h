#pragma once
// A reader that takes its dim2 from slot *index, once earlier reads have
// advanced *index past pcurve slots of their own, and puts its own pcurves
// after it: the record of slot `slot` is swapped to *index while this
// lives and back at its end, so that no slot is written twice.

#include <utility>

#include "gco/model/gco_block.h"

class Slot_at_index {
 public:
  Slot_at_index(GCO_block_struct* block, int slot, const int* index) : block_(block), slot_(slot), at_(*index) {
    if (at_ != slot_) std::swap(block_->gco_data[slot_], block_->gco_data[at_]);
  }
  ~Slot_at_index() {
    if (at_ != slot_) std::swap(block_->gco_data[slot_], block_->gco_data[at_]);
  }
  Slot_at_index(const Slot_at_index&) = delete;
  Slot_at_index& operator=(const Slot_at_index&) = delete;

 private:
  GCO_block_struct* block_;
  int slot_, at_;
};
