// The polyline buffers of the PMI stroking classes.
#include "pmi/stroke/tess/polyline_buffers.h"

#include <cstdio>
#include <new>

// A null tail marks the empty list; addTo relies on it to set the head with the first node.
Generic_Short_Buffer::Generic_Short_Buffer() : count_(0), head_(nullptr), tail_(nullptr) {}

Generic_Short_Buffer::~Generic_Short_Buffer() {
  while (head_) {
    Node* next = head_->next;
    delete head_;
    head_ = next;
  }
  tail_ = nullptr;
  count_ = 0;
}

int Generic_Short_Buffer::addTo(short value) {
  // The count is 16 bits wide: a full buffer keeps what it has rather than
  // wrap its count over values it still holds.
  if (count_ == 0xFFFF) return 0;
  // A failed allocation returns 0 and leaves list and count as they were.
  Node* node = new (std::nothrow) Node{value, nullptr};
  if (!node) return 0;
  if (tail_)
    tail_->next = node;
  else
    head_ = node;
  tail_ = node;
  ++count_;
  return 1;
}

// Walks from the head, so reading the last value costs a pass over the whole list. Out of range
// gives -1, which a stored -1 would look like too.
int Generic_Short_Buffer::getValue(int index) {
  if (index < 0 || index >= count_) return -1;
  const Node* node = head_;
  for (int i = 0; i < index; ++i) node = node->next;
  return node->value;
}

// Overwrites existing values only; it does not extend the list.
int Generic_Short_Buffer::setValue(int index, short value) {
  if (index < 0 || index >= count_) return 0;
  Node* node = head_;
  for (int i = 0; i < index; ++i) node = node->next;
  node->value = value;
  return 1;
}

unsigned short Generic_Short_Buffer::getCount() { return count_; }

Generic_Float_Buffer::ListBlock::ListBlock(int size) : values(nullptr), next(nullptr), full(0) {
  // On failure values stays null, and whoever creates a block must test for that as well as for a
  // null block.
  values = new (std::nothrow) float[size];
  if (!values) {
    std::printf("ERROR : Generic_Float_Buffer::ListBlock() malloc failed\n");
    return;
  }
  for (int i = 0; i < size; ++i) values[i] = -1.0f;
}

Generic_Float_Buffer::ListBlock::~ListBlock() { delete[] values; }

// If the first block cannot be had, the buffer stays usable: first_ is null and addTo tries again.
Generic_Float_Buffer::Generic_Float_Buffer() : count_(0), block_size_(1000), first_(nullptr) {
  first_ = new (std::nothrow) ListBlock(block_size_);
  if (!first_ || !first_->values) {
    delete first_;
    first_ = nullptr;
    std::printf("ERROR : Generic_Float_Buffer() malloc failed\n");
  }
}

Generic_Float_Buffer::~Generic_Float_Buffer() {
  while (first_) {
    // Taken before the delete, because a block frees only its own values and not its successor.
    ListBlock* next = first_->next;
    delete first_;
    first_ = next;
  }
  count_ = 0;
}

int Generic_Float_Buffer::addTo(float value) {
  // With blocks of 1000, a count of 2500 means slot 500 of the third block.
  const int slot = count_ % block_size_;
  if (!first_) {
    first_ = new (std::nothrow) ListBlock(block_size_);
    if (!first_ || !first_->values) {
      delete first_;
      first_ = nullptr;
      return 0;
    }
  }
  ListBlock* block = first_;
  while (block->full && block->next) block = block->next;
  // Slot 0 with values present, as at count 1000, means that the last block has just been filled.
  if (count_ > 0 && slot == 0) {
    // Every block is used: the last is full, and a new one goes behind it.
    ListBlock* added = new (std::nothrow) ListBlock(block_size_);
    if (!added || !added->values) {
      delete added;
      return 0;
    }
    // Marked full only once the new block exists, so a failed allocation changes nothing and the
    // next call can retry.
    block->full = 1;
    block->next = added;
    block = added;
  }
  block->values[slot] = value;
  ++count_;
  return 1;
}

// Index 2500 follows two links and reads slot 500. A negative int turns into a huge unsigned value
// and is caught by the range test.
float Generic_Float_Buffer::getValue(unsigned index) {
  if (index >= static_cast<unsigned>(count_)) return -1.0f;
  const ListBlock* block = first_;
  for (unsigned b = index / block_size_; b > 0; --b) block = block->next;
  return block->values[index % block_size_];
}

int Generic_Float_Buffer::getCount() { return count_; }
