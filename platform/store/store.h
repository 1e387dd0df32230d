#pragma once
// The object store beneath the platform layers: a table of typed objects
// under stable tags, each object a row of typed properties (integers, reals,
// a text, links to other objects), the users of every object (the objects
// whose links name it), layer settings, and an undo journal with roll-back
// marks.  Each layer is a facade of its platform's routine names over one
// store; the text form is in store_text.h, the fault table in
// store_faults.h, argument checks in store_checks.h.
//
// Tags count up from 1 and are never used twice while the store lives: a
// tag whose object was erased or rolled back names nothing again, and marks
// take their tags from the same count.  While a mark exists every change is
// journalled (the object as it was before), so rolling back costs the
// changes made since the mark, whatever the size of the table.

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/store/store_pool.h"

enum class Store_kind : char { ints = 'i', reals = 'r', text = 't', links = 'l' };

struct Store_property {
  Store_kind kind = Store_kind::ints;
  std::vector<int> ints;  // the integers, or the linked tags (0: no link)
  std::vector<double> reals;
  std::string text;
};

struct Store_object {
  int type = 0;  // index of the object's type in the layer's schema
  std::vector<Store_property> properties;
};

struct Store;

// A property a type gained after its first version: the texts of the
// versions before `since` do not hold it, and a load gives it `missing`.
// A property whose `since` is beyond the schema's present version is the
// session's only until the schema reaches that version: a save leaves it
// out (the text is one of the present version) and a load gives it
// `missing`.
struct Store_later_property {
  int since = 1;
  Store_property missing;
};

// One object type of a layer: its name in the text form and the kinds of
// its properties, in order.  The properties it gained later are the last
// ones of the layout, oldest first, one entry of `later` each.
struct Store_type {
  std::string name;
  std::vector<Store_kind> layout;
  int since = 1;  // the first version of the layer's types that has it
  std::vector<Store_later_property> later = {};
};

// One layer setting: its name in the text form and the kind of its value.
struct Store_setting {
  std::string name;
  Store_kind kind = Store_kind::ints;
};

struct Store_schema {
  std::string layer;  // the layer's name in the header of the text form
  int version = 1;    // the version of the layer's types
  int oldest_version = 1;  // the oldest version a load still takes (its types are a part of today's)
  std::vector<Store_type> types;
  std::vector<Store_setting> settings;
  // Checks the values of one object and the types of the objects it links
  // to, in the store that holds it: 0, or the layer's failure code.
  int (*validate)(const Store& store, int tag, const Store_object& object) = nullptr;
  // Checks the value of one setting: 0, or the layer's failure code.
  int (*validate_setting)(const std::string& name, const Store_property& value) = nullptr;
  // True for the types of scratch objects (a kernel's lists) whose making,
  // change and removal leave the store's stamp as it is.
  bool (*unstamped)(int type) = nullptr;
  // True for the types whose objects a layer derives work from on their
  // own (see Store::watched_stamp).
  bool (*watched)(int type) = nullptr;
  // For the layers whose objects stand in ordered trees: the father the
  // object is placed under (0: none), its position there set.  The store
  // keeps every father's children in order (store_children).
  int (*placed)(const Store_object& object, int& position) = nullptr;
  // For the layers that count their objects by a word: the object's word,
  // or null when it is not counted (store_count).
  const std::string* (*counted)(const Store_object& object) = nullptr;
};

// The children of one father under the schema's `placed`.
struct Store_children {
  std::set<std::pair<int, int>> order;  // (position, tag), in order
  std::map<int, int> positions;         // position -> the children holding it
};

struct Store_mark {
  int tag = 0;
  int kind = 0;  // the layer's kind of mark
  std::size_t journal_size = 0;
};

// One journalled change: the object under the tag before it (none when the
// change created the object).
struct Store_change {
  int tag = 0;
  bool existed = false;
  Store_object before;
};

// The objects of a store by their tags, so that a lookup is one step:
// kept beside the table by the operations below, and the store's at the
// address `owner` alone.  A copy of a store starts without one (its objects
// are other nodes of another table); a moved store's index goes with its
// table under the old address.  A store whose index is not its own looks
// its objects up in the table, and its next change makes one, while the
// tags handed out are at most a few per object.
struct Store_tag_index {
  const void* owner = nullptr;
  std::vector<const Store_object*> at;  // by tag; null where none

  Store_tag_index() = default;
  Store_tag_index(const Store_tag_index&) {}
  Store_tag_index& operator=(const Store_tag_index& other) {
    if (this != &other) {
      owner = nullptr;
      at.clear();
    }
    return *this;
  }
  Store_tag_index(Store_tag_index&&) noexcept = default;
  Store_tag_index& operator=(Store_tag_index&&) noexcept = default;
};

// The table of objects is changed through the operations below (a layer
// reads it, and may change an object's values in place); a table changed
// by hand is made whole again by store_rebuild_users.
struct Store {
  const Store_schema* schema = nullptr;
  std::unordered_map<int, Store_object, std::hash<int>, std::equal_to<int>,
                     Store_node_allocator<std::pair<const int, Store_object>>>
      objects;
  // tag -> the tags that link to it (once per link)
  std::unordered_map<int, std::vector<int>, std::hash<int>, std::equal_to<int>,
                     Store_node_allocator<std::pair<const int, std::vector<int>>>>
      users;
  std::map<std::string, Store_property> settings;
  long long next_tag = 1;
  std::vector<Store_change> journal;  // kept only while a mark exists
  std::vector<Store_mark> marks;      // oldest first
  // A number that every change of the objects (a reset, insert, replace,
  // erase, roll-back or load; objects of the schema's unstamped types
  // aside) replaces by one no store had before: work derived from the
  // objects can be kept while it stays the same.
  long long stamp = 0;
  // The same, left as it is by an object added under a fresh tag (which no
  // object there before links to): work derived from objects and what they
  // link to, that does not hang on objects linking to them being absent,
  // can be kept while it stays the same.
  long long edit_stamp = 0;
  // The same for the objects of the schema's watched types alone: renewed
  // with the stamp by a reset, a load or a touch, and by every making,
  // change or removal of an object of a watched type, and only then.
  long long watched_stamp = 0;
  // Kept by every change of the objects, for the schema's `placed` and
  // `counted`: father -> its children; word -> the objects of it.
  std::unordered_map<int, Store_children> children;
  std::unordered_map<std::string, int> counts;
  Store_tag_index index;
};

// An empty store of the schema: no objects, no marks, tags from 1, the
// settings as given (every setting of the schema should be given).
void store_reset(Store& store, const Store_schema* schema);
// Gives the store a new stamp: for a change of its objects made without
// the operations below (a load).
void store_touch(Store& store);

// A new tag, or 0 when the 32-bit tags are used up.
int store_new_tag(Store& store);
// Whether the tag was handed out by this store (it may name nothing now).
bool store_issued(const Store& store, int tag);

// Adds the object under a new tag: the tag, or 0 (nothing added) when the
// tags are used up.  Every link must name an object of the store.
int store_insert(Store& store, Store_object object);
// The same, and the object as the store holds it (null when nothing was
// added; valid until the store next changes).
int store_insert(Store& store, Store_object object, const Store_object** inserted);
// Adds the object under a tag this store handed out that names nothing
// now: the tag, or 0 (nothing added) for a tag in use or never issued.
int store_insert_at(Store& store, int tag, Store_object object);
// The object under the tag, or null (through the tag index when the
// store's is its own, inline: the layers look objects up all the time).
const Store_object* store_find_in_table(const Store& store, int tag);
inline const Store_object* store_find(const Store& store, int tag) {
  if (store.index.owner == &store) {
    const std::vector<const Store_object*>& at = store.index.at;
    const auto slot = static_cast<std::size_t>(static_cast<unsigned>(tag));
    return slot < at.size() ? at[slot] : nullptr;
  }
  return store_find_in_table(store, tag);
}
// Replaces the object under a live tag.
void store_replace(Store& store, int tag, Store_object object);
// Removes the object under a live tag; the caller has removed its users.
void store_erase(Store& store, int tag);
// Removes the objects under the tags (those live; a tag twice counts once)
// as store_erase would one by one in that order, the same table, users
// index, children, counts and journal after; the links of each to the
// others are dropped wholesale rather than one by one.
void store_erase_all(Store& store, const std::vector<int>& tags);
// The tags whose objects link to the tag (a tag twice for two links).
const std::vector<int>& store_users(const Store& store, int tag);
// Builds the users index afresh from the objects (after a load), and the
// children, counts and tag index with it: whether every link names an
// object of the store.
bool store_rebuild_users(Store& store);
// Gives the store the objects of another (their table and tag index, the
// nodes as they are), leaving that one's table empty; the users index,
// children and counts are the caller's to move with them.
void store_take_objects(Store& store, Store& from);
// The children of a father under the schema's `placed`, or null when it
// has none.
const Store_children* store_children(const Store& store, int father);
// Whether the children's positions are 1 to their number, each once.
bool store_children_numbered(const Store_children& children);
// The number of objects of the word under the schema's `counted`.
int store_count(const Store& store, const std::string& word);

// A new mark of the layer's kind at the present state: its tag, or 0 when
// the tags are used up.
int store_mark(Store& store, int kind);
// The index in store.marks of the mark with this tag, or -1.
int store_find_mark(const Store& store, int tag);
// The index of the last mark of the kind, or -1.
int store_last_mark(const Store& store, int kind);
// Undoes every change made since the mark at the index and ends the marks
// made after it; the mark itself stays.
void store_roll_back(Store& store, int mark_index);
// Ends the last mark without rolling back (its changes stay journalled for
// the marks before it).
void store_drop_last_mark(Store& store);
// Ends the mark at the index without rolling back (its changes stay
// journalled for the marks before it; with none left the journal goes).
void store_drop_mark(Store& store, int mark_index);
// Ends every mark and forgets the journal.
void store_end_marks(Store& store);
