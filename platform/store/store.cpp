// The object table, its users index and the undo journal of the store.
#include "platform/store/store.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace {

const std::vector<int> no_users;

// The links from the first'th on of a property, added to or taken from the
// users of their targets.
void add_link_run(Store& store, int tag, const std::vector<int>& links, std::size_t first) {
  for (std::size_t k = first; k < links.size(); ++k) {
    const int target = links[k];
    if (target == 0) continue;
    // Most records have a few users: room for them at once.
    std::vector<int>& users = store.users[target];
    if (users.capacity() == 0) users.reserve(4);
    users.push_back(tag);
  }
}

void remove_link_run(Store& store, int tag, const std::vector<int>& links, std::size_t first) {
  for (std::size_t k = first; k < links.size(); ++k) {
    const int target = links[k];
    if (target == 0) continue;
    auto it = store.users.find(target);
    if (it == store.users.end()) continue;
    std::vector<int>& list = it->second;
    auto at = std::find(list.begin(), list.end(), tag);
    if (at != list.end()) list.erase(at);
    if (list.empty()) store.users.erase(it);
  }
}

void add_links(Store& store, int tag, const Store_object& object) {
  for (const Store_property& p : object.properties)
    if (p.kind == Store_kind::links) add_link_run(store, tag, p.ints, 0);
}

void remove_links(Store& store, int tag, const Store_object& object) {
  for (const Store_property& p : object.properties)
    if (p.kind == Store_kind::links) remove_link_run(store, tag, p.ints, 0);
}

void journal(Store& store, int tag) {
  if (store.marks.empty()) return;
  Store_change change;
  change.tag = tag;
  auto it = store.objects.find(tag);
  if (it != store.objects.end()) {
    change.existed = true;
    change.before = it->second;
  }
  store.journal.push_back(std::move(change));
}

// The links of a replaced object updated in the users index: the links
// both forms share as the same leading run of a property stay as they are,
// so that a list that only grows (an assembly's instances) costs its new
// links alone.
void replace_links(Store& store, int tag, const Store_object& before, const Store_object& after) {
  // The run both forms share at the start of property i (0 where either
  // has no links there).
  const auto same_start = [&](std::size_t i) {
    if (i >= before.properties.size() || i >= after.properties.size()) return std::size_t{0};
    const Store_property& b = before.properties[i];
    const Store_property& a = after.properties[i];
    std::size_t same = 0;
    if (b.kind == Store_kind::links && a.kind == Store_kind::links)
      while (same < b.ints.size() && same < a.ints.size() && b.ints[same] == a.ints[same]) ++same;
    return same;
  };
  // Every link gone first, then every link added, as a removal of the old
  // object and an insertion of the new one would.
  for (std::size_t i = 0; i < before.properties.size(); ++i)
    if (before.properties[i].kind == Store_kind::links)
      remove_link_run(store, tag, before.properties[i].ints, same_start(i));
  for (std::size_t i = 0; i < after.properties.size(); ++i)
    if (after.properties[i].kind == Store_kind::links)
      add_link_run(store, tag, after.properties[i].ints, same_start(i));
}

// The tag index (Store_tag_index): at most a few slots per object.
bool index_fits(const Store& store, std::size_t slots) { return slots <= 4 * store.objects.size() + 4096; }

void drop_index(Store& store) {
  store.index.owner = nullptr;
  store.index.at = {};
}

// Whether the store's index is its own, made afresh from the table when it
// is not and would fit (the tags handed out foretell it; a table not made
// by this store's operations, a load's, is measured).
bool own_index(Store& store) {
  Store_tag_index& index = store.index;
  if (index.owner == &store) return true;
  index.owner = nullptr;
  index.at.clear();
  if (!index_fits(store, static_cast<std::size_t>(std::max(store.next_tag, 1LL)))) return false;
  std::size_t slots = 1;
  for (const auto& entry : store.objects) {
    if (entry.first <= 0) return false;
    slots = std::max(slots, static_cast<std::size_t>(entry.first) + 1);
  }
  if (!index_fits(store, slots)) return false;
  index.at.assign(slots, nullptr);
  for (const auto& [tag, object] : store.objects) index.at[static_cast<std::size_t>(tag)] = &object;
  index.owner = &store;
  return true;
}

// The object now under the tag (null: none) entered in the index.
void index_tag(Store& store, int tag, const Store_object* object) {
  if (!own_index(store) || tag <= 0) return;
  std::vector<const Store_object*>& at = store.index.at;
  const auto slot = static_cast<std::size_t>(tag);
  if (slot >= at.size()) {
    if (!object) return;
    if (!index_fits(store, slot + 1)) {
      drop_index(store);
      return;
    }
    at.resize(slot + 1, nullptr);
  }
  at[slot] = object;
}

// A stamp no store had before (the last one handed out, to any store, is
// kept here).
long long new_stamp() {
  static long long last_stamp = 0;
  return ++last_stamp;
}

void touch(Store& store) {
  store.stamp = new_stamp();
  store.edit_stamp = store.stamp;
}

bool watched(const Store& store, int type) {
  return store.schema && store.schema->watched && store.schema->watched(type);
}

void touch_watched(Store& store) { store.watched_stamp = new_stamp(); }

bool unstamped(const Store& store, int type) {
  return store.schema && store.schema->unstamped && store.schema->unstamped(type);
}

// Where the schema places an object: its father (0: none) and position.
std::pair<int, int> place_of(const Store& store, const Store_object& object) {
  int position = 0;
  const int father = store.schema && store.schema->placed ? store.schema->placed(object, position) : 0;
  return {father, father == 0 ? 0 : position};
}

const std::string* word_of(const Store& store, const Store_object& object) {
  return store.schema && store.schema->counted ? store.schema->counted(object) : nullptr;
}

// The object under the tag added to (step 1) or taken from (step -1) the
// children and counts.
void index_place(Store& store, int tag, std::pair<int, int> place, int step) {
  const auto [father, position] = place;
  if (father == 0) return;
  if (step > 0) {
    Store_children& c = store.children[father];
    c.order.emplace(position, tag);
    ++c.positions[position];
    return;
  }
  auto it = store.children.find(father);
  if (it == store.children.end()) return;
  it->second.order.erase({position, tag});
  if (auto p = it->second.positions.find(position); p != it->second.positions.end() && --p->second == 0)
    it->second.positions.erase(p);
  if (it->second.order.empty()) store.children.erase(it);
}

void index_word(Store& store, const std::string* word, int step) {
  if (!word) return;
  if (step > 0) {
    ++store.counts[*word];
    return;
  }
  auto it = store.counts.find(*word);
  if (it != store.counts.end() && --it->second == 0) store.counts.erase(it);
}

void index_object(Store& store, int tag, const Store_object& object, int step) {
  index_place(store, tag, place_of(store, object), step);
  index_word(store, word_of(store, object), step);
}

// The children and counts following a change of the object under the tag
// (null: none there before, or none after).
void reindex(Store& store, int tag, const Store_object* before, const Store_object* after) {
  if (!store.schema || (!store.schema->placed && !store.schema->counted)) return;
  const std::pair<int, int> none{0, 0};
  const auto was = before ? place_of(store, *before) : none, is = after ? place_of(store, *after) : none;
  if (was != is) {
    index_place(store, tag, was, -1);
    index_place(store, tag, is, 1);
  }
  const std::string* old_word = before ? word_of(store, *before) : nullptr;
  const std::string* new_word = after ? word_of(store, *after) : nullptr;
  if ((old_word == nullptr) != (new_word == nullptr) || (old_word && *old_word != *new_word)) {
    index_word(store, old_word, -1);
    index_word(store, new_word, 1);
  }
}

// Puts the object under the tag (or removes it), keeping the users index,
// the children and the counts.
void put(Store& store, int tag, bool present, Store_object object) {
  auto it = store.objects.find(tag);
  const bool old_free = it == store.objects.end() || unstamped(store, it->second.type);
  if (!old_free || (present && !unstamped(store, object.type))) touch(store);
  if ((it != store.objects.end() && watched(store, it->second.type)) || (present && watched(store, object.type)))
    touch_watched(store);
  if (it != store.objects.end()) {
    reindex(store, tag, &it->second, present ? &object : nullptr);
    if (present) {
      replace_links(store, tag, it->second, object);
      it->second = std::move(object);
    } else {
      remove_links(store, tag, it->second);
      store.objects.erase(it);
      index_tag(store, tag, nullptr);
    }
    return;
  }
  if (!present) return;
  reindex(store, tag, nullptr, &object);
  add_links(store, tag, object);
  const auto placed = store.objects.emplace(tag, std::move(object)).first;
  index_tag(store, tag, &placed->second);
}

}  // namespace

void store_touch(Store& store) {
  touch(store);
  store.watched_stamp = new_stamp();
}

void store_reset(Store& store, const Store_schema* schema) {
  store.schema = schema;
  store.objects.clear();
  store.users.clear();
  store.children.clear();
  store.counts.clear();
  store.settings.clear();
  store.next_tag = 1;
  store.journal.clear();
  store.marks.clear();
  drop_index(store);
  own_index(store);
  store_touch(store);
}

int store_new_tag(Store& store) {
  if (store.next_tag > INT_MAX) return 0;
  return static_cast<int>(store.next_tag++);
}

bool store_issued(const Store& store, int tag) { return tag > 0 && tag < store.next_tag; }

int store_insert(Store& store, Store_object object) {
  const Store_object* inserted = nullptr;
  return store_insert(store, std::move(object), &inserted);
}

int store_insert(Store& store, Store_object object, const Store_object** inserted) {
  *inserted = nullptr;
  const int tag = store_new_tag(store);
  if (tag == 0) return 0;
  auto [it, added] = store.objects.try_emplace(tag);
  if (!added) {
    journal(store, tag);
    put(store, tag, true, std::move(object));
    *inserted = store_find(store, tag);
    return tag;
  }
  // A tag that named nothing: journalled as made, its object put in place.
  if (!store.marks.empty()) {
    Store_change change;
    change.tag = tag;
    store.journal.push_back(std::move(change));
  }
  reindex(store, tag, nullptr, &object);
  add_links(store, tag, object);
  // A fresh tag: nothing there before links to it, so the edit stamp stays.
  if (!unstamped(store, object.type)) store.stamp = new_stamp();
  if (watched(store, object.type)) touch_watched(store);
  it->second = std::move(object);
  *inserted = &it->second;
  index_tag(store, tag, &it->second);
  return tag;
}

int store_insert_at(Store& store, int tag, Store_object object) {
  if (!store_issued(store, tag) || store.objects.count(tag)) return 0;
  if (!store.marks.empty()) {
    Store_change change;
    change.tag = tag;
    store.journal.push_back(std::move(change));
  }
  reindex(store, tag, nullptr, &object);
  add_links(store, tag, object);
  // Objects there before may link to the tag it takes again: both stamps
  // are renewed, as for a change.
  if (!unstamped(store, object.type)) touch(store);
  if (watched(store, object.type)) touch_watched(store);
  const auto placed = store.objects.emplace(tag, std::move(object)).first;
  index_tag(store, tag, &placed->second);
  return tag;
}

const Store_object* store_find_in_table(const Store& store, int tag) {
  auto it = store.objects.find(tag);
  return it == store.objects.end() ? nullptr : &it->second;
}

void store_replace(Store& store, int tag, Store_object object) {
  if (!store.objects.count(tag)) return;
  journal(store, tag);
  put(store, tag, true, std::move(object));
}

void store_erase(Store& store, int tag) {
  if (!store.objects.count(tag)) return;
  journal(store, tag);
  put(store, tag, false, Store_object{});
}

void store_erase_all(Store& store, const std::vector<int>& tags) {
  // The live tags, in order, each once; and the same sorted, to look up.
  std::vector<int> gone, sorted;
  gone.reserve(tags.size());
  for (int tag : tags)
    if (store.objects.count(tag)) gone.push_back(tag);
  sorted = gone;
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
    std::set<int> seen;
    std::vector<int> once;
    once.reserve(gone.size());
    for (int tag : gone)
      if (seen.insert(tag).second) once.push_back(tag);
    gone = std::move(once);
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  }
  const auto erased = [&sorted](int tag) { return std::binary_search(sorted.begin(), sorted.end(), tag); };
  // Each object journalled, stamped and taken from the children and counts
  // as its own erasure would; the targets of its links listed.
  std::vector<int> targets;
  for (int tag : gone) {
    journal(store, tag);
    const Store_object& o = store.objects.find(tag)->second;
    if (!unstamped(store, o.type)) touch(store);
    if (watched(store, o.type)) touch_watched(store);
    reindex(store, tag, &o, nullptr);
    for (const Store_property& p : o.properties)
      if (p.kind == Store_kind::links)
        for (int target : p.ints)
          if (target != 0) targets.push_back(target);
  }
  // Every link of the erased objects leaves its target's users at once,
  // the other users kept in their order.
  std::sort(targets.begin(), targets.end());
  targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
  for (int target : targets) {
    auto it = store.users.find(target);
    if (it == store.users.end()) continue;
    std::vector<int>& list = it->second;
    list.erase(std::remove_if(list.begin(), list.end(), erased), list.end());
    if (list.empty()) store.users.erase(it);
  }
  for (int tag : gone) {
    store.objects.erase(tag);
    index_tag(store, tag, nullptr);
  }
}

const std::vector<int>& store_users(const Store& store, int tag) {
  auto it = store.users.find(tag);
  return it == store.users.end() ? no_users : it->second;
}

bool store_rebuild_users(Store& store) {
  store.users.clear();
  store.children.clear();
  store.counts.clear();
  // The tag index first, so that each link's target is looked up in it;
  // the users index sized once for about a list per object.
  drop_index(store);
  own_index(store);
  store.users.reserve(store.objects.size());
  bool linked = true;
  for (const auto& [tag, object] : store.objects) {
    for (const Store_property& p : object.properties) {
      if (p.kind != Store_kind::links) continue;
      for (int target : p.ints)
        if (target != 0 && !store_find(store, target)) linked = false;
      add_link_run(store, tag, p.ints, 0);
    }
    index_object(store, tag, object, 1);
  }
  return linked;
}

void store_take_objects(Store& store, Store& from) {
  const bool indexed = from.index.owner == &from;
  store.objects = std::move(from.objects);
  from.objects.clear();
  store.index = std::move(from.index);
  drop_index(from);
  // The same nodes, now this store's.
  if (indexed) store.index.owner = &store;
  else drop_index(store);
}

const Store_children* store_children(const Store& store, int father) {
  auto it = store.children.find(father);
  return it == store.children.end() ? nullptr : &it->second;
}

bool store_children_numbered(const Store_children& children) {
  const auto n = static_cast<long long>(children.order.size());
  return static_cast<long long>(children.positions.size()) == n && n > 0 && children.positions.begin()->first == 1 &&
         children.positions.rbegin()->first == n;
}

int store_count(const Store& store, const std::string& word) {
  auto it = store.counts.find(word);
  return it == store.counts.end() ? 0 : it->second;
}

int store_mark(Store& store, int kind) {
  const int tag = store_new_tag(store);
  if (tag == 0) return 0;
  store.marks.push_back({tag, kind, store.journal.size()});
  return tag;
}

int store_find_mark(const Store& store, int tag) {
  for (std::size_t i = store.marks.size(); i-- > 0;)
    if (store.marks[i].tag == tag) return static_cast<int>(i);
  return -1;
}

int store_last_mark(const Store& store, int kind) {
  for (std::size_t i = store.marks.size(); i-- > 0;)
    if (store.marks[i].kind == kind) return static_cast<int>(i);
  return -1;
}

void store_roll_back(Store& store, int mark_index) {
  if (mark_index < 0 || mark_index >= static_cast<int>(store.marks.size())) return;
  const std::size_t keep = store.marks[mark_index].journal_size;
  while (store.journal.size() > keep) {
    Store_change& change = store.journal.back();
    put(store, change.tag, change.existed, std::move(change.before));
    store.journal.pop_back();
  }
  store.marks.resize(mark_index + 1);
}

void store_drop_mark(Store& store, int mark_index) {
  if (mark_index < 0 || mark_index >= static_cast<int>(store.marks.size())) return;
  store.marks.erase(store.marks.begin() + mark_index);
  if (store.marks.empty()) store.journal.clear();
}

void store_drop_last_mark(Store& store) { store_drop_mark(store, static_cast<int>(store.marks.size()) - 1); }

void store_end_marks(Store& store) {
  store.marks.clear();
  store.journal.clear();
}
