#pragma once
// The layer's tables keyed by tags, for the many objects of a large part.
//
// Nx_tag_table: a value under each of a set of 32-bit tags that are mostly
// handed out in a row (the session's tags, a part's store tags).  The tags
// lie in pages of a fixed run of tags, each page an array, found through a
// small directory: a lookup is two steps into memory that the neighbouring
// tags share, not a walk of a hash bucket's nodes across the heap, and a
// page whose tags all went is freed.  A stray large tag (a part file's own
// numbering) costs one page, never a table up to it.
//
// Nx_name_tags: the tags of the objects that carry one name, in tag order;
// the one tag of a name carried once (the common case) is held in place.
// Nx_name_index: the names of a part's objects, each with its tags: the
// names lie in one array, found through a table of places (open
// addressing) that keeps a part of each name's hash beside its place, so a
// lookup reads one place and the one name it leads to.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/nxopen/api/uf_types.h"

template <class V>
class Nx_tag_table {
 public:
  Nx_tag_table() = default;
  Nx_tag_table(const Nx_tag_table& other) { copy_from(other); }
  Nx_tag_table& operator=(const Nx_tag_table& other) {
    if (this != &other) {
      clear();
      copy_from(other);
    }
    return *this;
  }
  Nx_tag_table(Nx_tag_table&& other) noexcept
      : pages_(std::move(other.pages_)), size_(std::exchange(other.size_, 0)) {
    other.pages_.clear();
  }
  Nx_tag_table& operator=(Nx_tag_table&& other) noexcept {
    if (this != &other) {
      clear();
      pages_ = std::move(other.pages_);
      other.pages_.clear();
      size_ = std::exchange(other.size_, 0);
    }
    return *this;
  }

  // The value under the tag, or null.
  const V* find(std::uint32_t tag) const {
    const Page* page = page_of(tag);
    if (!page) return nullptr;
    const std::size_t at = tag % PAGE;
    return page->held[at] ? &page->values[at] : nullptr;
  }
  bool contains(std::uint32_t tag) const { return find(tag) != nullptr; }

  // Sets the value under the tag (added or replaced).
  void set(std::uint32_t tag, const V& value) {
    Page*& slot = pages_[tag / PAGE];
    if (!slot) slot = new_page();
    Page& page = *slot;
    const std::size_t at = tag % PAGE;
    if (!page.held[at]) {
      page.held[at] = true;
      ++page.count;
      ++size_;
    }
    page.values[at] = value;
  }

  // Removes the tag's value: whether it had one.
  bool erase(std::uint32_t tag) {
    const auto it = pages_.find(tag / PAGE);
    if (it == pages_.end()) return false;
    Page& page = *it->second;
    const std::size_t at = tag % PAGE;
    if (!page.held[at]) return false;
    page.held[at] = false;
    page.values[at] = V{};
    --size_;
    if (--page.count == 0) {
      delete it->second;
      pages_.erase(it);
    }
    return true;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Calls f(tag, value) for every tag held, in no particular order.
  template <class F>
  void for_each(F f) const {
    for (const auto& [number, page] : pages_)
      for (std::uint32_t at = 0; at < PAGE; ++at)
        if (page->held[at]) f(number * PAGE + at, page->values[at]);
  }
  void clear() {
    for (auto& [number, page] : pages_) delete page;
    pages_.clear();
    size_ = 0;
  }
  ~Nx_tag_table() { clear(); }

 private:
  static constexpr std::uint32_t PAGE = 1024;
  struct Page {
    std::array<V, PAGE> values{};
    std::array<bool, PAGE> held{};
    std::size_t count = 0;
  };

  static Page* new_page() { return new Page(); }
  const Page* page_of(std::uint32_t tag) const {
    const auto it = pages_.find(tag / PAGE);
    return it == pages_.end() ? nullptr : it->second;
  }
  void copy_from(const Nx_tag_table& other) {
    pages_.reserve(other.pages_.size());
    for (const auto& [number, page] : other.pages_) pages_.emplace(number, new Page(*page));
    size_ = other.size_;
  }

  std::unordered_map<std::uint32_t, Page*> pages_;  // page number -> page (owned)
  std::size_t size_ = 0;
};

class Nx_name_tags {
 public:
  // Adds a tag (a tag held already stays once).
  void insert(tag_t tag) {
    if (many_.empty()) {
      if (!has_one_) {
        one_ = tag;
        has_one_ = true;
        return;
      }
      if (one_ == tag) return;
      many_ = one_ < tag ? std::vector<tag_t>{one_, tag} : std::vector<tag_t>{tag, one_};
      has_one_ = false;
      return;
    }
    const auto at = std::lower_bound(many_.begin(), many_.end(), tag);
    if (at == many_.end() || *at != tag) many_.insert(at, tag);
  }
  // Removes a tag, when held.
  void erase(tag_t tag) {
    if (many_.empty()) {
      if (has_one_ && one_ == tag) has_one_ = false;
      return;
    }
    const auto at = std::lower_bound(many_.begin(), many_.end(), tag);
    if (at == many_.end() || *at != tag) return;
    many_.erase(at);
    if (many_.size() == 1) {
      one_ = many_.front();
      has_one_ = true;
      many_.clear();
      many_.shrink_to_fit();
    }
  }
  bool empty() const { return many_.empty() && !has_one_; }
  std::size_t size() const { return many_.empty() ? (has_one_ ? 1 : 0) : many_.size(); }
  // The tags in order.
  const tag_t* begin() const { return many_.empty() ? &one_ : many_.data(); }
  const tag_t* end() const { return begin() + size(); }
  // The first tag after `tag`, as a place among them.
  const tag_t* upper_bound(tag_t tag) const { return std::upper_bound(begin(), end(), tag); }

 private:
  std::vector<tag_t> many_;  // two tags or more, in order (else empty)
  tag_t one_ = NULL_TAG;     // the one tag, while there is one
  bool has_one_ = false;
};

class Nx_name_index {
 public:
  // The tags of the name, or null when no object carries it.
  const Nx_name_tags* find(std::string_view name) const {
    if (slots_.empty()) return nullptr;
    const std::size_t hash = hash_of(name);
    for (std::size_t at = hash & mask(); slots_[at].entry != 0; at = (at + 1) & mask())
      if (slots_[at].check == check_of(hash)) {
        const Entry& e = entries_[slots_[at].entry - 1];
        if (e.name == name) return &e.tags;
      }
    return nullptr;
  }
  bool contains(std::string_view name) const { return find(name) != nullptr; }

  // The object of the tag carries the name.
  void insert(std::string_view name, tag_t tag) {
    if ((live_ + 1) * 2 > slots_.size()) grow(live_ + 1);
    const std::size_t hash = hash_of(name);
    std::size_t at = hash & mask();
    for (; slots_[at].entry != 0; at = (at + 1) & mask())
      if (slots_[at].check == check_of(hash)) {
        Entry& e = entries_[slots_[at].entry - 1];
        if (e.name == name) {
          e.tags.insert(tag);
          return;
        }
      }
    std::uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = static_cast<std::uint32_t>(entries_.size());
      entries_.emplace_back();
    }
    Entry& e = entries_[index];
    e.name.assign(name);
    e.hash = hash;
    e.tags.insert(tag);
    slots_[at] = {check_of(hash), index + 1};
    ++live_;
  }

  // The object of the tag no longer carries the name (a name no object
  // carries is dropped).
  void erase(std::string_view name, tag_t tag) {
    if (slots_.empty()) return;
    const std::size_t hash = hash_of(name);
    for (std::size_t at = hash & mask(); slots_[at].entry != 0; at = (at + 1) & mask()) {
      if (slots_[at].check != check_of(hash)) continue;
      const std::uint32_t index = slots_[at].entry - 1;
      Entry& e = entries_[index];
      if (e.name != name) continue;
      e.tags.erase(tag);
      if (!e.tags.empty()) return;
      e = Entry{};
      free_.push_back(index);
      --live_;
      vacate(at);
      return;
    }
  }

  // Room for this many names without growing the table of places.
  void reserve(std::size_t names) {
    if (names * 2 > slots_.size()) grow(names);
  }
  std::size_t size() const { return live_; }

 private:
  struct Entry {
    std::string name;
    Nx_name_tags tags;
    std::size_t hash = 0;
  };
  struct Slot {
    std::uint32_t check = 0;
    std::uint32_t entry = 0;  // the entry's index + 1; 0: an empty place
  };

  static std::size_t hash_of(std::string_view name) { return std::hash<std::string_view>{}(name); }
  static std::uint32_t check_of(std::size_t hash) { return static_cast<std::uint32_t>(hash >> 32) | 1u; }
  std::size_t mask() const { return slots_.size() - 1; }

  // A table of places for at least `names` names at half load, rebuilt
  // from the entries.
  void grow(std::size_t names) {
    std::size_t size = slots_.empty() ? 16 : slots_.size();
    while (size < names * 2) size *= 2;
    slots_.assign(size, Slot{});
    for (std::size_t index = 0; index < entries_.size(); ++index) {
      const Entry& e = entries_[index];
      if (e.tags.empty()) continue;
      std::size_t at = e.hash & mask();
      while (slots_[at].entry != 0) at = (at + 1) & mask();
      slots_[at] = {check_of(e.hash), static_cast<std::uint32_t>(index + 1)};
    }
  }

  // Empties a place, moving back the places after it that their probes
  // reach through it (no place is left marked as removed).
  void vacate(std::size_t hole) {
    for (std::size_t at = (hole + 1) & mask(); slots_[at].entry != 0; at = (at + 1) & mask()) {
      const std::size_t home = entries_[slots_[at].entry - 1].hash & mask();
      // The place stays when its home lies after the hole, up to it.
      const bool stays = hole <= at ? hole < home && home <= at : hole < home || home <= at;
      if (stays) continue;
      slots_[hole] = slots_[at];
      hole = at;
    }
    slots_[hole] = Slot{};
  }

  std::vector<Entry> entries_;         // the names, and free entries (no tags)
  std::vector<std::uint32_t> free_;    // the free entries
  std::vector<Slot> slots_;            // a power of two long, or empty
  std::size_t live_ = 0;
};
