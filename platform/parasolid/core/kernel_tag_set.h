// A set of entity tags for walks that must meet each entity once.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// The tags met on a walk of the topology: a short list searched in place
// (most walks meet a few entities), then one flat table of open addressing
// (0 marks a free slot, which no entity has), so that no tag costs a node.
class Kernel_tag_set {
 public:
  // True when the tag was not in the set before (never for 0).
  bool insert(int tag) {
    if (tag == 0) return false;
    if (slots_.empty()) {
      const auto end = few_.begin() + static_cast<std::ptrdiff_t>(count_);
      if (std::find(few_.begin(), end, tag) != end) return false;
      if (count_ < few_.size()) {
        few_[count_++] = tag;
        return true;
      }
      grow();
    } else if (2 * (count_ + 1) > slots_.size()) {
      grow();
    }
    return put(tag);
  }
  bool contains(int tag) const {
    if (tag == 0) return false;
    if (slots_.empty()) {
      const auto end = few_.begin() + static_cast<std::ptrdiff_t>(count_);
      return std::find(few_.begin(), end, tag) != end;
    }
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash(tag) & mask;; i = (i + 1) & mask) {
      if (slots_[i] == tag) return true;
      if (slots_[i] == 0) return false;
    }
  }

 private:
  // The high half of the product, so that tags of any stride spread.
  static std::size_t hash(int tag) {
    return static_cast<std::size_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(tag)) *
                                     0x9E3779B97F4A7C15ull) >> 32);
  }
  bool put(int tag) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash(tag) & mask;; i = (i + 1) & mask) {
      if (slots_[i] == tag) return false;
      if (slots_[i] == 0) {
        slots_[i] = tag;
        ++count_;
        return true;
      }
    }
  }
  // The table at four times the short list's room at first, then at twice
  // its room, every tag put again.
  void grow() {
    std::vector<int> old;
    std::size_t room = 4 * few_.size();
    if (slots_.empty()) {
      old.assign(few_.begin(), few_.begin() + static_cast<std::ptrdiff_t>(count_));
    } else {
      room = 2 * slots_.size();
      old.swap(slots_);
    }
    slots_.assign(room, 0);
    count_ = 0;
    for (int tag : old)
      if (tag != 0) put(tag);
  }
  std::array<int, 32> few_{};
  std::vector<int> slots_;
  std::size_t count_ = 0;
};
