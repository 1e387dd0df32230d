// The transmit writer: a part's entities as nodes of the XT format, in the
// text form, written through the program's file interface.
//
// How this kernel's records map to the nodes:
// - A solid of shells S0 (outer), S1.. (voids) has the exterior void
//   region, one solid region holding a shell per Si (the faces' backs) and
//   a void region per void shell; each Si also gives the void side's shell
//   (the faces' fronts).  A solid of several lumps (kernel_solid_lumps) has
//   a solid region per lump holding its shells' backs, the outer shells'
//   fronts in the exterior.  A sheet has one void region whose shells hold
//   their faces on both sides; a wire one void region whose shells hold
//   wireframe edges; a minimum body one void region whose shell holds its
//   vertex.
// - An edge's first fin is the one along it, the other the one against it;
//   an edge with one face (or none) gets dummy fins.  The fin chains at a
//   vertex hold the real fins of edges that point to it (along) or away
//   from it (against).
// - Edge senses live in their curves, face senses combine with their
//   surfaces' ('+' here).  The XT cone has its axis away from the half in
//   use and its natural normal towards the axis: a cone of this kernel
//   whose radius grows along its axis is written with the axis reversed
//   (u reversed), one whose radius shrinks with v reversed.  The XT spun
//   surface's natural normal is the profile's direction crossed with the
//   swing, this kernel's the swing crossed with the profile's: a face on
//   one is written with its sense turned.
// - Tolerant edges (geometry on the fins) have no curve; each fin has a
//   trimmed SP curve, in the edge's direction.  An edge with both a curve
//   and a tolerance is written exact when its curve lies on its faces and
//   its vertices on it to the kernel's accuracy; else tolerant, its fins'
//   SP curves their own or projected from the edge's curve.
// - A trimmed curve runs along its basis (sense +): an edge against a
//   piece of a line, conic or B-curve is written along a piece of the
//   basis reversed.
// - Attribute definitions: runs of fields of one type are one field of
//   the definition; the system definitions get their type ids.
#include "platform/parasolid/api/kernel_transmit.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/parasolid/api/kernel_body.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/api/kernel_xt.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_frustrum.h"
#include "platform/parasolid/core/kernel_occt.h"
#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_state.h"

std::string kernel_transmit_header_data() { return std::string("SCH=") + KERNEL_SCHEMA_KEY + ";USFLD_SIZE=0;"; }

namespace {

enum Key_kind { K_ENTITY, K_REGION, K_FRONT_SHELL, K_DUMMY_FIN, K_SUB, K_OWNER, K_VALUES, K_NAME, K_LIST,
                K_BLOCK, K_TRANSFORM, K_TRIM, K_LOOP_FIN, K_PLANE_SUB };

using Key = std::tuple<int, int, int>;

// A map of integer keys (or keys of three) without an allocation per key:
// open addressing with linear probing in a power of two slots, at most half
// full.  A reference into it holds until the next key is added.
inline std::uint64_t mixed(std::uint64_t h, int x) {
  return (h + static_cast<std::uint32_t>(x)) * 0x9E3779B97F4A7C15ull;
}
inline std::uint64_t mixed(std::uint64_t h, const Key& k) {
  return mixed(mixed(mixed(h, std::get<0>(k)), std::get<1>(k)), std::get<2>(k));
}

template <class K, class V>
class Flat_map {
 public:
  // The value under the key; absent, `fresh` is put under it and *added set.
  V& emplace(const K& key, V fresh, bool* added) {
    if (2 * (used_ + 1) > slots_.size()) grow();
    std::size_t at = slot_of(key);
    for (;;) {
      Slot& s = slots_[at];
      if (!s.used) {
        s.key = key;
        s.value = std::move(fresh);
        s.used = true;
        ++used_;
        *added = true;
        return s.value;
      }
      if (s.key == key) {
        *added = false;
        return s.value;
      }
      at = (at + 1) & (slots_.size() - 1);
    }
  }
  V& operator[](const K& key) {
    bool added = false;
    return emplace(key, V{}, &added);
  }
  const V* find(const K& key) const {
    if (slots_.empty()) return nullptr;
    for (std::size_t at = slot_of(key);; at = (at + 1) & (slots_.size() - 1)) {
      const Slot& s = slots_[at];
      if (!s.used) return nullptr;
      if (s.key == key) return &s.value;
    }
  }
  std::size_t count(const K& key) const { return find(key) ? 1 : 0; }
  std::size_t size() const { return used_; }
  // Room for n keys without growing (none is taken for no key: the first
  // key added makes the first room, the same as reserving room for one).
  void reserve(std::size_t n) {
    if (n == 0) return;
    std::size_t size = slots_.empty() ? first_size : slots_.size();
    while (2 * n > size) size *= 2;
    if (size > slots_.size()) rehash(size);
  }
  template <class F>
  void for_each(F&& f) const {
    for (const Slot& s : slots_)
      if (s.used) f(s.key, s.value);
  }

 private:
  struct Slot {
    K key{};
    V value{};
    bool used = false;
  };
  std::size_t slot_of(const K& k) const {
    return static_cast<std::size_t>(mixed(0, k) >> 32) & (slots_.size() - 1);
  }
  // Small at first: most bodies a translator writes are of a few cells.
  static constexpr std::size_t first_size = 16;
  void grow() { rehash(slots_.empty() ? first_size : 2 * slots_.size()); }
  void rehash(std::size_t size) {
    std::vector<Slot> old(size);
    old.swap(slots_);
    used_ = 0;
    bool added = false;
    for (Slot& s : old)
      if (s.used) emplace(s.key, std::move(s.value), &added);
  }
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

// A short list of tags (the faces on one surface, the edges along one
// curve): most hold one or two, kept without an allocation.
class Tag_run {
 public:
  std::size_t size() const { return size_; }
  int operator[](std::size_t i) const { return i < 2 ? first_[i] : rest_[i - 2]; }
  int front() const { return first_[0]; }
  void push_back(int tag) {
    if (size_ < 2) first_[size_] = tag;
    else rest_.push_back(tag);
    ++size_;
  }

 private:
  int first_[2] = {0, 0};
  std::vector<int> rest_;
  std::size_t size_ = 0;
};

// Values by tag: for the tags of the writer's tables (from a first tag,
// as many as it holds) in a vector by tag, made when the first is put;
// for the others in a Flat_map.
template <class V>
class Tag_values {
 public:
  Tag_values(int base, std::size_t size) : base_(base), size_(size) {}
  const V* find(int tag) const {
    if (const std::size_t t = slot(tag); t != NO_SLOT) return t < held_.size() && held_[t] ? &values_[t] : nullptr;
    return rest_.find(tag);
  }
  std::size_t count(int tag) const { return find(tag) ? 1 : 0; }
  // The value under the tag, put (a V{}) when absent; a reference that
  // holds until the next tag outside the tables is added.
  V& operator[](int tag) {
    if (const std::size_t t = slot(tag); t != NO_SLOT) {
      if (held_.empty()) {
        held_.assign(size_, 0);
        values_.resize(size_);
      }
      held_[t] = 1;
      return values_[t];
    }
    return rest_[tag];
  }

 private:
  static constexpr std::size_t NO_SLOT = static_cast<std::size_t>(-1);
  std::size_t slot(int tag) const {
    if (tag < base_) return NO_SLOT;
    const std::size_t at = static_cast<std::size_t>(tag - base_);
    return at < size_ ? at : NO_SLOT;
  }
  int base_;
  std::size_t size_;
  std::vector<unsigned char> held_;
  std::vector<V> values_;
  Flat_map<int, V> rest_;
};

// Values added in layout order (room for most nodes' from the start).
struct Fields {
  Fields() { values.reserve(16); }
  explicit Fields(std::size_t n) { values.reserve(n); }
  std::pmr::vector<Xt_value> values;
  void d(double x) { values.push_back(xt_number(x)); }
  void p(int index) { d(index); }
  void f(double x) {
    if (!std::isfinite(x)) bad = true;
    d(x);
  }
  void null() { values.push_back(xt_null()); }
  void v(const double* x) {
    for (int i = 0; i < 3; ++i) f(x[i]);
  }
  void null_vector() {
    for (int i = 0; i < 3; ++i) null();
  }
  void c(char x) { values.push_back(xt_character(x)); }
  void l(bool x) { c(x ? 'T' : 'F'); }
  bool bad = false;
};

bool has_node_id(int type) {
  switch (type) {
    case XT_INSTANCE: case XT_SHELL: case XT_FACE: case XT_LOOP: case XT_EDGE: case XT_VERTEX: case XT_REGION:
    case XT_POINT: case XT_LINE: case XT_CIRCLE: case XT_ELLIPSE: case XT_PLANE: case XT_CYLINDER: case XT_CONE:
    case XT_SPHERE: case XT_TORUS: case XT_SWEPT_SURF: case XT_SPUN_SURF: case XT_ATTRIBUTE: case XT_TRANSFORM:
    case XT_B_SURFACE: case XT_TRIMMED_CURVE: case XT_B_CURVE: case XT_SP_CURVE: return true;
    default: return false;
  }
}

// The tags the writer's tables hold: from `first` up to the store's next
// (or up to `end` before it).
std::size_t table_tags(const Store& s, int first, long long end) {
  const long long last = std::min<long long>(end < 0 ? s.next_tag : std::min(end, s.next_tag), INT32_MAX);
  return static_cast<std::size_t>(std::max<long long>(last - std::max(first, 1), 0));
}

struct Writer {
  const Store& store;
  Flat_map<Key, int> indices;
  std::vector<Xt_node> nodes;  // by index - 1
  std::vector<int> part_of;    // the part (root node index) of each node
  int part = 0;
  int code = 0;
  bool attributes = true;  // false: the part's entities are known to hold none
  std::map<int, std::vector<int>> attributes_of;  // owner tag -> attribute tags
  // Dependent geometry -> the geometry referring to it, and the dependent
  // tags in the order they came.
  Flat_map<int, std::vector<int>> referrers;
  std::vector<int> dependents;
  std::vector<int>& referring(int dependent) {
    bool added = false;
    std::vector<int>& list = referrers.emplace(dependent, {}, &added);
    if (added) dependents.push_back(dependent);
    return list;
  }
  std::vector<int> definitions;                   // in order of first use
  // The pieces of curves that generate swept or spun surfaces, each written
  // as the B-curve of the piece (the file's generators are whole curves):
  // in the piece's place when no edge runs along it, else the B-curve made
  // for the surfaces alone.
  std::unordered_map<int, Store_object> generator_pieces;
  std::unordered_map<int, int> made_generator;     // piece -> its made B-curve
  // The B-curves over their pieces' own parameters of the pieces that
  // generate surfaces carrying SP curves, or the failure of making one.
  std::unordered_map<int, std::pair<int, Store_object>> kept_pieces;
  std::unordered_map<int, int> surface_generator;  // surface -> the made B-curve written as its generator
  // The generator written for a swept or spun surface.
  int generator(int surface, const Store_object& o) const {
    const auto m = surface_generator.find(surface);
    return m != surface_generator.end() ? m->second : o.properties[0].ints[0];
  }

  // The tables by tag hold the tags from `first` up to the store's next
  // (or up to `end` before it); a tag below or past them is looked up
  // without them (as one past the store would be), giving the same nodes.
  Writer(const Store& s, int first, long long end = -1)
      : store(s),
        base(std::max(first, 1)),
        entity_index(table_tags(s, first, end), 0),
        found(entity_index.size(), nullptr),
        made_base(static_cast<int>(std::min<long long>(s.next_tag, INT32_MAX / 2))),
        made_fin_curve(base, found.size()),
        exact_edges(base, found.size()),
        made_tolerant(base, found.size()),
        edge_curve(base, found.size()) {}

  // The made records go with their blocks asked for ahead of their
  // freeing (they lie apart, as their walks do).
  ~Writer() {
    for (std::size_t k = 0; k < made.size(); ++k) {
      ahead(made.size(), k, [this](std::size_t i, auto&& use) { use(made_base + static_cast<int>(i)); });
      made[k].reset();
    }
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  int base;                       // the tag of the tables' first slot
  std::vector<int> entity_index;  // K_ENTITY keys by tag (0: none yet)
  std::vector<const Store_object*> found;  // the objects looked up, by tag
  static constexpr std::size_t NO_SLOT = static_cast<std::size_t>(-1);
  // The slot of the tag in the tables, or NO_SLOT.
  std::size_t slot(int tag) const {
    if (tag < base) return NO_SLOT;
    const std::size_t at = static_cast<std::size_t>(tag - base);
    return at < found.size() ? at : NO_SLOT;
  }
  int count = 0;
  int index(int kind, int a, int b = 0) {
    if (const std::size_t t = kind == K_ENTITY ? slot(a) : NO_SLOT; t != NO_SLOT) {
      int& at = entity_index[t];
      if (at == 0) at = ++count;
      return at;
    }
    bool added = false;
    const int found = indices.emplace(Key{kind, a, b}, count + 1, &added);
    if (added) ++count;
    return found;
  }
  // The node under the key: its fields, with the variable part's count.
  void put(int type, int at, Fields&& fields, int count = 0, std::string text = {}) {
    if (fields.bad) fail(KERNEL_TRANSMIT_NOT_VALID);
    if (static_cast<int>(nodes.size()) < at) {
      nodes.resize(at);
      part_of.resize(at);
    }
    Xt_node& n = nodes[at - 1];
    n.type = type;
    n.index = at;
    n.values = std::move(fields.values);
    n.count = count;
    n.text = std::move(text);
    part_of[at - 1] = part;
  }
  void fail(int failure) {
    if (code == 0) code = failure;
  }
  // Room for n more nodes (doubling, for the bodies of an assembly) and
  // for `keys` more keys of nodes without a tag of the table.
  void room_for_nodes(std::size_t n, std::size_t keys) {
    if (const std::size_t want = nodes.size() + n; want > nodes.capacity()) {
      nodes.reserve(std::max(want, 2 * nodes.capacity()));
      part_of.reserve(nodes.capacity());
    }
    indices.reserve(indices.size() + keys);
  }
  // Geometry the writer makes for the file alone (the SP curves of edges
  // written tolerant), under tags past the store's.
  // The made records are the tags from made_base on, in order.
  int made_base;
  std::vector<std::unique_ptr<Store_object>> made;  // (no room taken while the writer makes none)
  Tag_values<int> made_fin_curve;  // fin -> its made SP curve
  Tag_values<char> exact_edges;    // edges with a tolerance written exact
  Tag_values<double> made_tolerant;  // edges with a curve written tolerant, their tolerance
  Tag_values<int> edge_curve;  // edge -> the curve written for it in place of its own (along it)
  std::unordered_map<int, int> reversed_piece;     // a trimmed curve -> its piece made to run the other way
  std::unordered_map<int, std::array<double, 6>> made_piece_ends;  // made piece -> its start and end points
  // The projections onto the faces' surfaces of the samples of edges
  // tolerant in the store.
  Occt_surface_projections projections{store};
  // The store of the records a made curve is evaluated from, emptied for
  // each (made_curve_points).
  Store alone;
  int make(Store_object o) {
    const int tag = made_base + static_cast<int>(made.size());
    made.push_back(std::make_unique<Store_object>(std::move(o)));
    return tag;
  }
  // A record the writer made, or null.
  const Store_object* made_record(int tag) const {
    if (tag < made_base || static_cast<std::size_t>(tag - made_base) >= made.size()) return nullptr;
    return made[static_cast<std::size_t>(tag - made_base)].get();
  }
  const Store_object* find(int tag) {
    const std::size_t t = slot(tag);
    if (t == NO_SLOT) {
      if (const Store_object* m = made_record(tag)) return m;
      return store_find(store, tag);
    }
    const Store_object*& o = found[t];
    if (!o) o = store_find(store, tag);
    return o;
  }
  // A record the body refers to must be there; a missing one ends the
  // write as a body not valid to transmit.
  struct Missing_record {
    int tag;
  };
  const Store_object& object(int tag) {
    const Store_object* o = find(tag);
    if (!o) throw Missing_record{tag};
    return *o;
  }
  // The first user of the tag of the type (kernel_owner).
  int owner(int tag, int type) {
    for (int user : store_users(store, tag)) {
      const Store_object* o = find(user);
      if (o && o->type == type) return user;
    }
    return 0;
  }
  // The parts of a body, as kernel_body_parts gives them, in lists the
  // next call fills again.
  const Kernel_body_parts& body_parts(int body);
  Kernel_parts_room parts_room;
  std::vector<int> seen;  // by tag: the stamp of the body_parts call that met it
  int stamp = 0;
  // What body_parts read of the fins and edges it met, by tag, so that the
  // writer need not read their records again.
  struct Fin_facts {
    int loop = 0;  // -1: met in more than one place
    int next = 0, previous = 0;  // in the loop's ring
    int edge = 0, sense = 0;
    int curve = 0, curve_sense = 0;  // the fin's own curve
    int surface = 0;                 // the surface of the loop's face
  };
  struct Edge_facts {
    int start = 0, end = 0, curve = 0, sense = 0;
    double tolerance = 0;
  };
  struct Vertex_facts {
    int point = 0;
    double tolerance = 0;
  };
  // The facts in lists of their kind, and by tag (for the tags of the
  // table) the place of a tag's: its place in its kind's list times 4 plus
  // the kind, 0 for none.  (Lists by tag would span all the tags from the
  // body's first to its last, most of them of geometry, and take far more
  // room than the body's topology.)
  enum Fact_kind : std::uint32_t { FIN_FACTS = 1, EDGE_FACTS = 2, VERTEX_FACTS = 3 };
  std::vector<std::uint32_t> fact_at;
  std::vector<Fin_facts> fin_facts;
  std::vector<Edge_facts> edge_facts;
  std::vector<Vertex_facts> vertex_facts;
  template <class V>
  const V* facts(const std::vector<V>& list, Fact_kind kind, int tag) const {
    const std::size_t t = slot(tag);
    if (t >= fact_at.size() || (fact_at[t] & 3) != kind) return nullptr;
    return &list[fact_at[t] >> 2];
  }
  // The facts of the tag in the slot, made (as V{}) when it has none.
  template <class V>
  V& put_facts(std::vector<V>& list, Fact_kind kind, std::size_t t) {
    if ((fact_at[t] & 3) != kind) {
      fact_at[t] = static_cast<std::uint32_t>(list.size() << 2) | kind;
      list.emplace_back();
    }
    return list[fact_at[t] >> 2];
  }
  // Room in a list for n more (doubling, for the bodies of an assembly).
  template <class V>
  static void room_for(std::vector<V>& list, std::size_t n) {
    if (list.size() + n > list.capacity()) list.reserve(std::max(list.size() + n, 2 * list.capacity()));
  }
  // The facts of a fin met once, or null.
  const Fin_facts* fin_known(int fin) const {
    const Fin_facts* f = facts(fin_facts, FIN_FACTS, fin);
    return f && f->loop > 0 ? f : nullptr;
  }
  // A fin's own curve and its sense.
  void fin_curve(int fin, int* curve, int* curve_sense) {
    if (const Fin_facts* f = facts(fin_facts, FIN_FACTS, fin)) {
      *curve = f->curve;
      *curve_sense = f->curve_sense;
      return;
    }
    const Store_object& f = object(fin);
    *curve = f.properties[KN_CURVE].ints[0];
    *curve_sense = f.properties[KN_CURVE_SENSE].ints[0];
  }
  // A vertex's point and tolerance.
  Vertex_facts vertex_of(int vertex) {
    if (const Vertex_facts* f = facts(vertex_facts, VERTEX_FACTS, vertex)) return *f;
    return read_vertex(vertex);
  }
  Vertex_facts read_vertex(int vertex) {
    const Store_object& v = object(vertex);
    return Vertex_facts{v.properties[KV_POINT].ints[0], v.properties[KV_TOLERANCE].reals[0]};
  }
  // Asks for the records a walk over n items reads before it reads them,
  // in stages for the loads that hang on each other: at step i, of the
  // tags that tags(k, use) gives use() for item k, the records of item
  // i + 3 * AHEAD's, the properties of item i + 2 * AHEAD's (their records
  // asked for AHEAD steps before) and the values of item i + AHEAD's.  The
  // records of a body too large for the cache are far apart.
  static constexpr std::size_t AHEAD = 4;
  template <class Tags>
  void ahead(std::size_t n, std::size_t i, Tags&& tags) {
    if (i + 3 * AHEAD < n)
      tags(i + 3 * AHEAD, [this](int tag) {
        if (const Store_object* o = find(tag)) __builtin_prefetch(o);
      });
    if (i + 2 * AHEAD < n)
      tags(i + 2 * AHEAD, [this](int tag) {
        if (const Store_object* o = find(tag)) {
          const char* p = reinterpret_cast<const char*>(o->properties.data());
          const std::size_t bytes = o->properties.size() * sizeof(Store_property);
          for (std::size_t b = 0; b < bytes; b += 64) __builtin_prefetch(p + b);
        }
      });
    if (i + AHEAD < n)
      tags(i + AHEAD, [this](int tag) {
        if (const Store_object* o = find(tag))
          for (const Store_property& p : o->properties) {
            if (!p.ints.empty()) __builtin_prefetch(p.ints.data());
            if (!p.reals.empty()) __builtin_prefetch(p.reals.data());
          }
      });
  }
  void ahead(const std::vector<int>& tags, std::size_t i) {
    ahead(tags.size(), i, [&tags](std::size_t k, auto&& use) { use(tags[k]); });
  }
  // A fin's loop (its first user that is one) and the fins after and before
  // its first place in the loop's ring.
  int loop_of(int fin, int* next, int* previous) {
    if (const Fin_facts* f = fin_known(fin)) {
      *next = f->next;
      *previous = f->previous;
      return f->loop;
    }
    const int loop = owner(fin, KT_LOOP);
    const std::vector<int>& ring = object(loop).properties[KL_FINS].ints;
    const std::size_t p = static_cast<std::size_t>(std::find(ring.begin(), ring.end(), fin) - ring.begin());
    *next = ring[(p + 1) % ring.size()];
    *previous = ring[(p + ring.size() - 1) % ring.size()];
    return loop;
  }
  // A fin's edge and sense.
  void fin_of(int fin, int* edge, int* sense) {
    if (const Fin_facts* f = facts(fin_facts, FIN_FACTS, fin)) {
      *edge = f->edge;
      *sense = f->sense;
      return;
    }
    const Store_object& f = object(fin);
    *edge = f.properties[KN_EDGE].ints[0];
    *sense = f.properties[KN_SENSE].ints[0];
  }
  // An edge's facts.
  Edge_facts edge_of(int edge) {
    if (const Edge_facts* f = facts(edge_facts, EDGE_FACTS, edge)) return *f;
    return read_edge(edge);
  }
  Edge_facts read_edge(int edge) {
    const Store_object& e = object(edge);
    const std::vector<int>& v = e.properties[KE_VERTICES].ints;
    Edge_facts f;
    f.start = v.empty() ? 0 : v.front();
    f.end = v.empty() ? 0 : v.back();
    f.curve = e.properties[KE_CURVE].ints[0];
    f.sense = e.properties[KE_SENSE].ints[0];
    f.tolerance = e.properties[KE_TOLERANCE].reals[0];
    return f;
  }
};

const Kernel_body_parts& Writer::body_parts(int body) {
  Kernel_body_parts& parts = parts_room.parts();
  for (auto* list : {&parts.shells, &parts.faces, &parts.loops, &parts.fins, &parts.edges, &parts.vertices})
    list->clear();
  const Store_object* b = find(body);
  if (!b || b->type != KT_BODY) return parts;
  if (seen.empty()) {
    seen.assign(found.size(), 0);
    fact_at.assign(found.size(), 0);
  }
  ++stamp;
  std::set<int> beyond;  // tags past the table
  auto first_time = [&](int tag) {
    if (const std::size_t t = slot(tag); t != NO_SLOT) {
      if (seen[t] == stamp) return false;
      seen[t] = stamp;
      return true;
    }
    return beyond.insert(tag).second;
  };
  auto add_once = [&](std::vector<int>& list, int tag) {
    if (tag != 0 && first_time(tag)) list.push_back(tag);
  };
  // Level by level (faces, loops, fins, edges, vertices), each list's
  // records asked for ahead of their reading; the vertices in the order of
  // a walk face by face: a loop's vertex, then the vertices of the edges
  // its fins meet first.
  for (int shell : b->properties[KB_SHELLS].ints) {
    parts.shells.push_back(shell);
    for (int face : object(shell).properties[0].ints) parts.faces.push_back(face);
  }
  std::vector<int> surface_of_loop;  // by place in parts.loops
  for (std::size_t i = 0; i < parts.faces.size(); ++i) {
    ahead(parts.faces, i);
    const Store_object& f = object(parts.faces[i]);
    const int surface = f.properties[KF_SURFACE].ints[0];
    for (int loop : f.properties[KF_LOOPS].ints) {
      parts.loops.push_back(loop);
      surface_of_loop.push_back(surface);
    }
  }
  std::vector<int> loop_vertex(parts.loops.size());
  std::vector<std::size_t> ring_at(parts.loops.size() + 1);  // each loop's first place in parts.fins
  for (std::size_t i = 0; i < parts.loops.size(); ++i) {
    ahead(parts.loops, i);
    const Store_object& l = object(parts.loops[i]);
    loop_vertex[i] = l.properties[KL_VERTEX].ints[0];
    ring_at[i] = parts.fins.size();
    const std::vector<int>& ring = l.properties[KL_FINS].ints;
    parts.fins.insert(parts.fins.end(), ring.begin(), ring.end());
  }
  ring_at[parts.loops.size()] = parts.fins.size();
  room_for(fin_facts, parts.fins.size());
  // The edge each fin meets first (0: none, or met before).
  std::vector<int> first_edge(parts.fins.size(), 0);
  for (std::size_t i = 0, j = 0; i < parts.loops.size(); ++i) {
    const std::size_t from = ring_at[i], size = ring_at[i + 1] - from;
    for (std::size_t at = 0; at < size; ++at, ++j) {
      ahead(parts.fins, j);
      const int fin = parts.fins[j];
      const Store_object& fo = object(fin);
      const int edge = fo.properties[KN_EDGE].ints[0];
      if (const std::size_t t = slot(fin); t != NO_SLOT) {
        if (seen[t] == stamp) {
          put_facts(fin_facts, FIN_FACTS, t).loop = -1;
        } else {
          seen[t] = stamp;
          Fin_facts& known = put_facts(fin_facts, FIN_FACTS, t);
          known.loop = parts.loops[i];
          known.next = parts.fins[from + (at + 1) % size];
          known.previous = parts.fins[from + (at + size - 1) % size];
          known.edge = edge;
          known.sense = fo.properties[KN_SENSE].ints[0];
          known.curve = fo.properties[KN_CURVE].ints[0];
          known.curve_sense = fo.properties[KN_CURVE_SENSE].ints[0];
          known.surface = surface_of_loop[i];
        }
      }
      if (edge == 0 || !first_time(edge)) continue;
      parts.edges.push_back(edge);
      first_edge[j] = edge;
    }
  }
  std::vector<const std::vector<int>*> edge_vertices(parts.edges.size());
  room_for(edge_facts, parts.edges.size());
  for (std::size_t k = 0; k < parts.edges.size(); ++k) {
    ahead(parts.edges, k);
    const int edge = parts.edges[k];
    const Edge_facts facts = read_edge(edge);
    if (const std::size_t t = slot(edge); t != NO_SLOT) put_facts(edge_facts, EDGE_FACTS, t) = facts;
    edge_vertices[k] = &object(edge).properties[KE_VERTICES].ints;
  }
  for (std::size_t i = 0, k = 0; i < parts.loops.size(); ++i) {
    add_once(parts.vertices, loop_vertex[i]);
    for (std::size_t j = ring_at[i]; j < ring_at[i + 1]; ++j)
      if (first_edge[j] != 0)
        for (int vertex : *edge_vertices[k++]) add_once(parts.vertices, vertex);
  }
  room_for(vertex_facts, parts.vertices.size());
  for (std::size_t k = 0; k < parts.vertices.size(); ++k) {
    ahead(parts.vertices, k);
    const int vertex = parts.vertices[k];
    const Vertex_facts facts = read_vertex(vertex);
    if (const std::size_t t = slot(vertex); t != NO_SLOT) put_facts(vertex_facts, VERTEX_FACTS, t) = facts;
  }
  return parts;
}

// A character value the text form carries: printable ASCII, no leading
// space, no two spaces together.
bool plain_text(const std::string& s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 32 || c > 126) return false;
    if (c == ' ' && (i == 0 || s[i - 1] == ' ')) return false;
  }
  return true;
}

// Distinct knots and their multiplicities.
void distinct_knots(const std::vector<double>& knots, std::vector<double>* values, std::vector<double>* mults) {
  for (double k : knots) {
    if (!values->empty() && values->back() == k) {
      mults->back() += 1;
    } else {
      values->push_back(k);
      mults->push_back(1);
    }
  }
}

void put_reals(Writer& w, int type, int at, const std::vector<double>& reals) {
  Fields f(reals.size());
  for (double x : reals) f.f(x);
  w.put(type, at, std::move(f), static_cast<int>(reals.size()));
}

// The NURBS curve node of control points (space + 1 values each when
// rational, weight last, not multiplied) and a full knot vector, its nodes
// under the keys (kind, owner_tag, 0..3): K_SUB for a curve's tag,
// K_PLANE_SUB for an SP curve's tag (its parameter curve has no tag).
int put_nurbs_curve(Writer& w, int kind, int owner_tag, int space, int dimension, int order, int n,
                    const std::vector<double>& poles, const std::vector<double>& knots) {
  const bool rational = dimension == space + 1;
  std::vector<double> vertices(poles);
  if (rational)
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < space; ++k) vertices[i * dimension + k] *= poles[i * dimension + space];
  std::vector<double> values, mults;
  distinct_knots(knots, &values, &mults);
  const int at = w.index(kind, owner_tag, 0);
  const int vx = w.index(kind, owner_tag, 1), km = w.index(kind, owner_tag, 2), ks = w.index(kind, owner_tag, 3);
  bool closed = false;
  if (mults.front() == order && mults.back() == order) {
    // The end points are the first and last control points themselves
    // (held unweighted).
    double gap = 0;
    for (int k = 0; k < space; ++k) gap += std::pow(poles[k] - poles[(n - 1) * dimension + k], 2);
    closed = std::sqrt(gap) <= KERNEL_RESOLUTION;
  }
  Fields f;
  f.d(order - 1);
  f.d(n);
  f.d(dimension);
  f.d(static_cast<double>(values.size()));
  f.d(1);  // knot type unset
  f.l(false);
  f.l(closed);
  f.l(rational);
  f.d(1);  // curve form unset
  f.p(vx);
  f.p(km);
  f.p(ks);
  w.put(XT_NURBS_CURVE, at, std::move(f));
  put_reals(w, XT_BSPLINE_VERTICES, vx, vertices);
  Fields m;
  for (double x : mults) m.d(x);
  w.put(XT_KNOT_MULT, km, std::move(m), static_cast<int>(mults.size()));
  put_reals(w, XT_KNOT_SET, ks, values);
  return at;
}

// The common fields of a curve or surface node.
void geometry_head(Writer& w, Fields& f, int tag, int owner, int next, int previous, char sense) {
  f.d(0);  // node id, set at the end
  f.p(0);  // attributes, set at the end
  f.p(owner);
  f.p(next);
  f.p(previous);
  f.p(!w.referrers.find(tag) || tag == 0 ? 0 : w.index(K_OWNER, tag, 0));
  f.c(sense);
}

// How a cone is written: its XT axis and the map of (u, v).
struct Cone_form {
  bool reversed_axis = false;  // radius grows along the kernel's axis
};

Cone_form cone_form(const Store_object& cone) { return Cone_form{cone.properties[0].reals[10] < 0}; }

// The XT (u, v) of a kernel (u, v) on a surface.
void xt_uv(const Store_object& surface, double* u, double* v) {
  if (surface.type != KT_CONE) return;
  if (cone_form(surface).reversed_axis) *u = -*u;
  else *v = -*v;
}

bool made_curve_point(Writer& w, const Store_object& curve, double t, double point[3]);
bool made_curve_ends(Writer& w, const Store_object& curve, double t0, double t1, double a[3], double b[3]);

// The B-curve over the piece's own parameters that a piece generating a
// surface with SP curves is written as (made once), or null with *code
// the failure.
const Store_object* kept_generator(Writer& w, int piece, int* code = nullptr) {
  auto known = w.kept_pieces.find(piece);
  if (known == w.kept_pieces.end()) {
    Store_object bcurve;
    bool same_parameters = false;
    const int failure = occt_piece_bcurve(w.store, piece, true, &bcurve, &same_parameters);
    known = w.kept_pieces.emplace(piece, std::make_pair(failure, std::move(bcurve))).first;
  }
  if (code) *code = known->second.first;
  return known->second.first == 0 ? &known->second.second : nullptr;
}

// Whether an SP curve lies on a swept or spun surface whose generator is a
// piece: its points as the store will evaluate them once received come
// from the piece's B-curve.
bool on_piece_generated(Writer& w, const Store_object& sp) {
  if (sp.type != KT_SPCURVE) return false;
  const Store_object* s = w.find(sp.properties[0].ints[0]);
  if (!s || (s->type != KT_SWEPT && s->type != KT_SPUN)) return false;
  const Store_object* g = w.find(s->properties[0].ints[0]);
  return g && g->type == KT_TRIMMED;
}

// The B-curve written in place of a swept or spun surface's generator (a
// piece's), or null when the generator is written as it is.
const Store_object* replaced_generator(Writer& w, int surface) {
  const Store_object* s = w.find(surface);
  if (!s || (s->type != KT_SWEPT && s->type != KT_SPUN)) return nullptr;
  const int written = w.generator(surface, *s);
  if (const auto piece = w.generator_pieces.find(written); piece != w.generator_pieces.end()) return &piece->second;
  if (const Store_object* made = w.made_record(written)) return made;
  return nullptr;
}

// The point at t of a swept or spun surface's generator as written: a
// piece's B-curve evaluated as the store will evaluate it once received,
// so that what the writer derives from it is written alike again.
bool written_generator_point(Writer& w, int surface, double t, double point[3]) {
  if (const Store_object* replaced = replaced_generator(w, surface)) return made_curve_point(w, *replaced, t, point);
  return occt_curve_point(w.store, w.object(surface).properties[0].ints[0], t, point) == 0;
}

// The range of that generator as written.
bool written_generator_range(Writer& w, int surface, double range[2]) {
  if (const Store_object* replaced = replaced_generator(w, surface)) {
    const std::vector<int>& head = replaced->properties[0].ints;
    const std::vector<double>& knots = replaced->properties[2].reals;
    range[0] = knots[static_cast<std::size_t>(head[1] - 1)];
    range[1] = knots[static_cast<std::size_t>(head[2])];
    return true;
  }
  bool periodic = false;
  return kernel_curve_range(w.store, w.object(surface).properties[0].ints[0], range, &periodic) == 0;
}

void put_surface(Writer& w, int tag, int owner, int next, int previous) {
  const Store_object& o = w.object(tag);
  const int at = w.index(K_ENTITY, tag);
  Fields f;
  geometry_head(w, f, tag, owner, next, previous, '+');
  const bool generated = o.type == KT_SWEPT || o.type == KT_SPUN;
  const std::vector<double>& r = o.properties[generated ? 1 : 0].reals;
  switch (o.type) {
    case KT_PLANE:
      f.v(&r[0]);
      f.v(&r[3]);
      f.v(&r[6]);
      w.put(XT_PLANE, at, std::move(f));
      return;
    case KT_CYLINDER:
      f.v(&r[0]);
      f.v(&r[3]);
      f.f(r[9]);
      f.v(&r[6]);
      w.put(XT_CYLINDER, at, std::move(f));
      return;
    case KT_CONE: {
      const bool reversed = cone_form(o).reversed_axis;
      const double axis[3] = {reversed ? -r[3] : r[3], reversed ? -r[4] : r[4], reversed ? -r[5] : r[5]};
      const double half = std::fabs(r[10]);
      f.v(&r[0]);
      f.v(axis);
      f.f(r[9]);
      f.f(std::sin(half));
      f.f(std::cos(half));
      f.v(&r[6]);
      w.put(XT_CONE, at, std::move(f));
      return;
    }
    case KT_SPHERE:
      f.v(&r[0]);
      f.f(r[9]);
      f.v(&r[3]);
      f.v(&r[6]);
      w.put(XT_SPHERE, at, std::move(f));
      return;
    case KT_TORUS:
      f.v(&r[0]);
      f.v(&r[3]);
      f.f(r[9]);
      f.f(r[10]);
      f.v(&r[6]);
      w.put(XT_TORUS, at, std::move(f));
      return;
    case KT_BSURFACE: {
      const std::vector<int>& head = o.properties[0].ints;
      const int dimension = head[0], nu = head[3], nv = head[4];
      const std::vector<double>& poles = o.properties[1].reals;
      const bool rational = dimension == 4;
      // The XT vertices run in v within each u.
      std::vector<double> vertices;
      vertices.reserve(poles.size());
      for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
          const double* p = poles.data() + (static_cast<std::size_t>(j) * nu + i) * dimension;
          const double weight = rational ? p[3] : 1.0;
          for (int k = 0; k < 3; ++k) vertices.push_back(p[k] * weight);
          if (rational) vertices.push_back(weight);
        }
      std::vector<double> uk, um, vk, vm;
      distinct_knots(o.properties[2].reals, &uk, &um);
      distinct_knots(o.properties[3].reals, &vk, &vm);
      const int nurbs = w.index(K_SUB, tag, 0), vx = w.index(K_SUB, tag, 1), umi = w.index(K_SUB, tag, 2),
                vmi = w.index(K_SUB, tag, 3), uki = w.index(K_SUB, tag, 4), vki = w.index(K_SUB, tag, 5);
      f.p(nurbs);
      f.p(0);
      w.put(XT_B_SURFACE, at, std::move(f));
      Fields n(20);
      n.l(false);
      n.l(false);
      n.d(head[1] - 1);
      n.d(head[2] - 1);
      n.d(nu);
      n.d(nv);
      n.d(1);
      n.d(1);
      n.d(static_cast<double>(uk.size()));
      n.d(static_cast<double>(vk.size()));
      n.l(rational);
      n.l(false);
      n.l(false);
      n.d(1);
      n.d(dimension);
      n.p(vx);
      n.p(umi);
      n.p(vmi);
      n.p(uki);
      n.p(vki);
      w.put(XT_NURBS_SURF, nurbs, std::move(n));
      put_reals(w, XT_BSPLINE_VERTICES, vx, vertices);
      Fields a, b;
      for (double x : um) a.d(x);
      for (double x : vm) b.d(x);
      w.put(XT_KNOT_MULT, umi, std::move(a), static_cast<int>(um.size()));
      w.put(XT_KNOT_MULT, vmi, std::move(b), static_cast<int>(vm.size()));
      put_reals(w, XT_KNOT_SET, uki, uk);
      put_reals(w, XT_KNOT_SET, vki, vk);
      return;
    }
    case KT_SWEPT:
      f.p(w.index(K_ENTITY, w.generator(tag, o)));
      f.v(&r[0]);
      f.null();
      w.put(XT_SWEPT_SURF, at, std::move(f));
      return;
    case KT_SPUN: {
      f.p(w.index(K_ENTITY, w.generator(tag, o)));
      f.v(&r[0]);
      f.v(&r[3]);
      f.null_vector();
      f.null_vector();
      f.null();
      f.null();
      // The profile's plane, when it holds the axis: the direction from the
      // axis to the profile's middle.
      double range[2] = {0, 0}, mid[3];
      bool planar = written_generator_range(w, tag, range) &&
                    written_generator_point(w, tag, 0.5 * (range[0] + range[1]), mid);
      double x[3] = {0, 0, 0};
      if (planar) {
        const double d[3] = {mid[0] - r[0], mid[1] - r[1], mid[2] - r[2]};
        const double along = d[0] * r[3] + d[1] * r[4] + d[2] * r[5];
        for (int k = 0; k < 3; ++k) x[k] = d[k] - along * r[3 + k];
        const double len = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
        planar = len > KERNEL_RESOLUTION;
        for (int k = 0; k < 3 && planar; ++k) x[k] /= len;
        const double normal[3] = {r[4] * x[2] - r[5] * x[1], r[5] * x[0] - r[3] * x[2], r[3] * x[1] - r[4] * x[0]};
        for (int s = 0; s <= 8 && planar; ++s) {
          double q[3];
          if (!written_generator_point(w, tag, range[0] + (range[1] - range[0]) * s / 8.0, q)) {
            planar = false;
            break;
          }
          const double off = (q[0] - r[0]) * normal[0] + (q[1] - r[1]) * normal[1] + (q[2] - r[2]) * normal[2];
          planar = std::fabs(off) <= KERNEL_RESOLUTION * 10;
        }
      }
      if (planar) f.v(x);
      else f.null_vector();
      f.null();
      w.put(XT_SPUN_SURF, at, std::move(f));
      return;
    }
    default: w.fail(KERNEL_TRANSMIT_NOT_VALID);
  }
}

void put_curve(Writer& w, int tag, int owner, int next, int previous, char sense) {
  const Store_object& o = w.object(tag);
  const int at = w.index(K_ENTITY, tag);
  Fields f;
  geometry_head(w, f, tag, owner, next, previous, sense);
  if (const auto piece = w.generator_pieces.find(tag); piece != w.generator_pieces.end()) {
    const Store_object& b = piece->second;
    const std::vector<int>& head = b.properties[0].ints;
    f.p(put_nurbs_curve(w, K_SUB, tag, 3, head[0], head[1], head[2], b.properties[1].reals, b.properties[2].reals));
    f.p(0);
    w.put(XT_B_CURVE, at, std::move(f));
    return;
  }
  const std::vector<double>& r = o.properties[0].reals;
  switch (o.type) {
    case KT_LINE:
      f.v(&r[0]);
      f.v(&r[3]);
      w.put(XT_LINE, at, std::move(f));
      return;
    case KT_CIRCLE:
      f.v(&r[0]);
      f.v(&r[3]);
      f.v(&r[6]);
      f.f(r[9]);
      w.put(XT_CIRCLE, at, std::move(f));
      return;
    case KT_ELLIPSE:
      f.v(&r[0]);
      f.v(&r[3]);
      f.v(&r[6]);
      f.f(r[9]);
      f.f(r[10]);
      w.put(XT_ELLIPSE, at, std::move(f));
      return;
    case KT_BCURVE: {
      const std::vector<int>& head = o.properties[0].ints;
      f.p(put_nurbs_curve(w, K_SUB, tag, 3, head[0], head[1], head[2], o.properties[1].reals, o.properties[2].reals));
      f.p(0);
      w.put(XT_B_CURVE, at, std::move(f));
      return;
    }
    case KT_SPCURVE: {
      const int surface = o.properties[0].ints[0];
      const std::vector<int>& head = o.properties[1].ints;
      const Store_object& s = w.object(surface);
      std::vector<double> poles = o.properties[2].reals;
      for (int i = 0; i < head[2]; ++i) xt_uv(s, &poles[i * head[0]], &poles[i * head[0] + 1]);
      const int plane_curve = w.index(K_SUB, tag, 9);
      f.p(w.index(K_ENTITY, surface));
      f.p(plane_curve);
      f.p(0);
      f.null();
      w.put(XT_SP_CURVE, at, std::move(f));
      // The 2D B-curve: no id, no owner, in no chain.
      Fields b;
      b.d(0);
      b.p(0);
      b.p(0);
      b.p(0);
      b.p(0);
      b.p(0);
      b.c('+');
      b.p(put_nurbs_curve(w, K_PLANE_SUB, tag, 2, head[0], head[1], head[2], poles, o.properties[3].reals));
      b.p(0);
      w.put(XT_B_CURVE, plane_curve, std::move(b));
      return;
    }
    case KT_TRIMMED: {
      const int basis = o.properties[0].ints[0];
      const double t0 = o.properties[1].reals[0], t1 = o.properties[1].reals[1];
      double a[3], b[3];
      const Store_object& bo = w.object(basis);
      if (auto m = w.made_piece_ends.find(tag); m != w.made_piece_ends.end()) {
        std::copy(m->second.begin(), m->second.begin() + 3, a);
        std::copy(m->second.begin() + 3, m->second.end(), b);
      } else if (on_piece_generated(w, bo)) {
        // On a surface whose generator is written as a B-curve: its ends as
        // they will be evaluated once received.
        if (!made_curve_ends(w, bo, t0, t1, a, b)) w.fail(KERNEL_EVALUATION_FAILED);
      } else if (occt_curve_point(w.store, basis, t0, a) != 0 || occt_curve_point(w.store, basis, t1, b) != 0) {
        w.fail(KERNEL_EVALUATION_FAILED);
      }
      f.p(w.index(K_ENTITY, basis));
      f.v(a);
      f.v(b);
      f.f(t0);
      f.f(t1);
      w.put(XT_TRIMMED_CURVE, at, std::move(f));
      return;
    }
    default: w.fail(KERNEL_TRANSMIT_NOT_VALID);
  }
}

// Whether the curve is a trimmed curve over the whole range of an SP curve
// and holds no attribute.
bool whole_sp_piece(Writer& w, int curve) {
  const Store_object& c = w.object(curve);
  if (c.type != KT_TRIMMED) return false;
  const int basis = c.properties[0].ints[0];
  const Store_object* b = w.find(basis);
  double range[2];
  bool periodic = false;
  if (!b || b->type != KT_SPCURVE || kernel_curve_range(w.store, basis, range, &periodic) != 0 ||
      c.properties[1].reals[0] != range[0] || c.properties[1].reals[1] != range[1])
    return false;
  for (int user : store_users(w.store, curve)) {
    const Store_object* u = w.find(user);
    if (u && u->type == KT_ATTRIBUTE && u->properties[0].ints[0] == curve) return false;
  }
  return true;
}

// The curve a tolerant edge's fin is written with: its own, or the SP
// curve of a piece along the whole of it without attributes (the file
// cannot tell the two apart, and the reader makes the SP curve the fin's
// curve).
int fin_curve_written(Writer& w, int fin) {
  if (const int* m = w.made_fin_curve.find(fin)) return *m;
  int curve = 0, curve_sense = 0, edge = 0, sense = 0;
  w.fin_curve(fin, &curve, &curve_sense);
  w.fin_of(fin, &edge, &sense);
  const bool along_edge = (curve_sense == 1) == (sense == 1);
  return along_edge && whole_sp_piece(w, curve) ? w.object(curve).properties[0].ints[0] : curve;
}

// The point at t of a curve the writer made, evaluated as the store would
// evaluate it once received: in a store of its own holding a copy of it
// and of the geometry it rests on (an SP curve's surface, a swept or spun
// surface's generator).
// The points at n parameters of such a curve (ts[i] gives points[3i..]),
// from one such store.
bool made_curve_points(Writer& w, const Store_object& curve, int n, const double* ts, double* points) {
  // An SP curve on a surface of the store that reads no other record: its
  // points there, as on a store of the two records alone.
  if (curve.type == KT_SPCURVE) {
    const int surface = curve.properties[0].ints[0];
    const Store_object* on = store_find(w.store, surface);
    if (on && on == w.find(surface) && on->type != KT_SWEPT && on->type != KT_SPUN)
      return occt_spcurve_points(w.store, curve, n, ts, points) == 0;
  }
  Store& alone = w.alone;
  store_reset(alone, w.store.schema);
  auto copy_of = [&](int tag) -> int {
    const Store_object* o = w.find(tag);
    if (!o) return 0;
    Store_object c = *o;
    if (c.type == KT_SWEPT || c.type == KT_SPUN) {
      // The generator as written: a piece's B-curve over its parameters
      // (the curves evaluated here lie on the surface).
      const Store_object* g = w.find(c.properties[0].ints[0]);
      if (g && g->type == KT_TRIMMED) g = kept_generator(w, c.properties[0].ints[0]);
      if (!g || g->type == KT_TRIMMED || g->type == KT_SPCURVE) return 0;
      const int generator = store_insert(alone, *g);
      if (generator == 0) return 0;
      c.properties[0].ints[0] = generator;
    }
    return store_insert(alone, std::move(c));
  };
  Store_object c = curve;
  if (c.type == KT_SPCURVE) {
    const int surface = copy_of(c.properties[0].ints[0]);
    if (surface == 0) return false;
    c.properties[0].ints[0] = surface;
  }
  const int tag = store_insert(alone, std::move(c));
  return tag != 0 && occt_curve_points(alone, tag, n, ts, points) == 0;
}

bool made_curve_point(Writer& w, const Store_object& curve, double t, double point[3]) {
  return made_curve_points(w, curve, 1, &t, point);
}

// Its points at t0 (a) and t1 (b).
bool made_curve_ends(Writer& w, const Store_object& curve, double t0, double t1, double a[3], double b[3]) {
  const double ts[2] = {t0, t1};
  double points[6];
  if (!made_curve_points(w, curve, 2, ts, points)) return false;
  std::copy(points, points + 3, a);
  std::copy(points + 3, points + 6, b);
  return true;
}

// A piece of a curve that an edge runs against, made to run the edge's
// way (a piece runs along its basis in the file): the basis reversed
// (a line's direction, a conic's normal, a B-curve's or SP curve's poles
// and knots) so that its parameter s is the original's -s, over [-t1, -t0]
// (a conic's moved into its first period).  0 for a basis of another kind.
int reversed_piece(Writer& w, int piece) {
  if (auto known = w.reversed_piece.find(piece); known != w.reversed_piece.end()) return known->second;
  const Store_object& p = w.object(piece);
  const int basis_tag = p.properties[0].ints[0];
  Store_object basis = w.object(basis_tag);
  const std::size_t head = basis.type == KT_SPCURVE ? 1 : 0;  // the spline's dimension, order, count
  std::vector<double>& r = basis.properties[basis.type == KT_BCURVE ? 1 : basis.type == KT_SPCURVE ? 2 : 0].reals;
  double t0 = -p.properties[1].reals[1], t1 = -p.properties[1].reals[0];
  switch (basis.type) {
    case KT_LINE:
      for (int k = 3; k < 6; ++k) r[k] = -r[k];
      break;
    case KT_CIRCLE:
    case KT_ELLIPSE: {
      for (int k = 3; k < 6; ++k) r[k] = -r[k];
      const double shift = KERNEL_TWO_PI * std::floor(t0 / KERNEL_TWO_PI);
      t0 -= shift;
      t1 -= shift;
      break;
    }
    case KT_BCURVE:
    case KT_SPCURVE: {
      const int dimension = basis.properties[head].ints[0], n = basis.properties[head].ints[2];
      std::vector<double> poles(r.size());
      for (int i = 0; i < n; ++i)
        for (int k = 0; k < dimension; ++k)
          poles[static_cast<std::size_t>(i * dimension + k)] = r[static_cast<std::size_t>((n - 1 - i) * dimension + k)];
      r = std::move(poles);
      std::vector<double>& knots = basis.properties[head + 2].reals;
      std::reverse(knots.begin(), knots.end());
      for (double& k : knots) k = -k;
      break;
    }
    default: return 0;
  }
  std::array<double, 6> ends{};
  if (!made_curve_ends(w, basis, t0, t1, ends.data(), ends.data() + 3)) return 0;
  const int made_basis = w.make(std::move(basis));
  const int made = w.make(kernel_record(KT_TRIMMED, {kernel_links({made_basis}), kernel_reals({t0, t1})}));
  w.made_piece_ends[made] = ends;
  w.reversed_piece[piece] = made;
  return made;
}

// The range of an SP curve the writer made and the points at its ends.
bool made_spcurve_ends(Writer& w, const Store_object& sp, double range[2], double a[3], double b[3]) {
  const std::vector<int>& head = sp.properties[1].ints;
  const std::vector<double>& poles = sp.properties[2].reals;
  const std::vector<double>& knots = sp.properties[3].reals;
  const int dimension = head[0], order = head[1], n = head[2];
  range[0] = knots[static_cast<std::size_t>(order - 1)];
  range[1] = knots[static_cast<std::size_t>(n)];
  if (made_curve_ends(w, sp, range[0], range[1], a, b)) return true;
  const int surface = sp.properties[0].ints[0];
  const std::size_t last = static_cast<std::size_t>((n - 1) * dimension);
  return occt_surface_point(w.store, surface, poles[0], poles[1], a) == 0 &&
         occt_surface_point(w.store, surface, poles[last], poles[last + 1], b) == 0;
}

// Whether an edge with a curve and a tolerance needs the tolerance: its
// curve between its vertices lies farther than the kernel's accuracy from
// the surface of a face of it, or a vertex off the curve.  With a face, the
// SP curves of its fins without curves of their own are made (in the
// edge's direction); *worst is the largest distance found.
bool edge_needs_tolerance(Writer& w, int edge, int along, int against, double tolerance, double* worst) {
  Kernel_edge_piece piece;
  if (kernel_edge_piece(w.store, edge, &piece) != 0) return true;
  *worst = std::max(piece.start_gap, piece.end_gap);
  const int curve = w.edge_of(edge).curve;
  const bool forwards = w.edge_of(edge).sense == 1;
  constexpr int SAMPLES = 16;
  std::array<double, SAMPLES + 1> ts{};
  for (int k = 0; k <= SAMPLES; ++k) ts[k] = piece.t0 + (piece.t1 - piece.t0) * k / SAMPLES;
  std::array<double, 3 * (SAMPLES + 1)> points{};
  bool tried_points = false, points_ok = false;
  std::vector<std::pair<int, int>> fin_surfaces;
  for (int fin : {along, against}) {
    if (fin == 0) continue;
    int surface = 0;
    if (const Writer::Fin_facts* known = w.fin_known(fin)) {
      surface = known->surface;
    } else {
      int next = 0, previous = 0;
      const int face = w.owner(w.loop_of(fin, &next, &previous), KT_FACE);
      surface = face == 0 ? 0 : w.object(face).properties[KF_SURFACE].ints[0];
    }
    if (surface == 0) return true;
    fin_surfaces.push_back({fin, surface});
    // The curve's samples, the same for both fins, and their distances from
    // the fin's surface, the surface made once.
    if (!tried_points) points_ok = occt_curve_points(w.store, curve, SAMPLES + 1, ts.data(), points.data()) == 0;
    tried_points = true;
    std::array<double, SAMPLES + 1> d{};
    if (points_ok && w.projections.distances(surface, SAMPLES + 1, points.data(), d.data()) == 0) {
      for (double x : d) *worst = std::max(*worst, x);
      continue;
    }
    // An evaluation failed: sample by sample up to the failure.
    for (int k = 0; k <= SAMPLES; ++k) {
      double p[3], u = 0, v = 0, distance = 0;
      if (occt_curve_point(w.store, curve, ts[k], p) != 0 ||
          occt_surface_parameters(w.store, surface, p, &u, &v, &distance) != 0)
        return true;
      *worst = std::max(*worst, distance);
    }
  }
  if (*worst <= KERNEL_EXACT_TOLERANCE || fin_surfaces.empty()) return false;
  for (const auto& [fin, surface] : fin_surfaces) {
    int own = 0, own_sense = 0;
    w.fin_curve(fin, &own, &own_sense);
    if (own != 0) continue;  // the fin's own curve is its SP curve
    Store_object sp;
    double deviation = 0;
    const int code = occt_spcurve_of_curve(w.store, w.projections, surface, curve, piece.t0, piece.t1,
                                           std::max(tolerance, *worst) * 1.01, forwards, &sp, &deviation);
    if (code != 0) {
      w.fail(KERNEL_TRANSMIT_NOT_VALID);
      return true;
    }
    w.made_fin_curve[fin] = w.make(std::move(sp));
  }
  return true;
}

// The trimmed SP curve of a tolerant edge's fin, in the edge's direction:
// the fin's curve itself when it is a piece, else a piece of the whole of
// it.  Gives the node and whether the SP curve runs against the edge.
int put_fin_curve(Writer& w, int fin, std::vector<std::pair<int, char>>& curves) {
  int own = 0, own_sense = 0, fin_edge = 0, fin_sense = 0;
  w.fin_curve(fin, &own, &own_sense);
  w.fin_of(fin, &fin_edge, &fin_sense);
  const int curve = fin_curve_written(w, fin);
  const bool made = w.made_fin_curve.count(fin) != 0;
  const bool along_fin = own_sense == 1;
  const bool along = made || along_fin == (fin_sense == 1);
  const Store_object& c = w.object(curve);
  if (c.type == KT_TRIMMED) {
    // A piece given by the kernel runs along its basis.
    if (!along) w.fail(KERNEL_TRANSMIT_NOT_VALID);
    curves.push_back({curve, '+'});
    curves.push_back({c.properties[0].ints[0], '+'});
    return w.index(K_ENTITY, curve);
  }
  double range[2];
  bool periodic = false;
  double a[3], b[3];
  // An SP curve on a surface whose generator is written as a B-curve: its
  // ends as they will be evaluated once received.
  const bool on_replaced = on_piece_generated(w, c);
  if (made ? !made_spcurve_ends(w, c, range, a, b)
      : on_replaced
          ? kernel_curve_range(w.store, curve, range, &periodic) != 0 || !made_curve_ends(w, c, range[0], range[1], a, b)
          : kernel_curve_range(w.store, curve, range, &periodic) != 0 ||
                occt_curve_point(w.store, curve, range[0], a) != 0 || occt_curve_point(w.store, curve, range[1], b) != 0) {
    w.fail(KERNEL_EVALUATION_FAILED);
    return 0;
  }
  // The piece runs from the edge's start to its end: where the edge has
  // two vertices, its way along the SP curve is the one that puts the
  // curve's ends at them (the fin's sense and curve sense say the same of
  // a body whose records agree).
  bool along_edge = along;
  if (!made) {
    int edge = 0, sense = 0;
    w.fin_of(fin, &edge, &sense);
    const Writer::Edge_facts e = w.edge_of(edge);
    double start[3], end[3];
    if (e.start != 0 && e.end != 0 && e.start != e.end && kernel_vertex_point(w.store, e.start, start) &&
        kernel_vertex_point(w.store, e.end, end)) {
      auto apart = [](const double* p, const double* q) {
        return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
      };
      along_edge = apart(a, start) + apart(b, end) <= apart(a, end) + apart(b, start);
    }
  }
  const int at = w.index(K_TRIM, fin);
  curves.push_back({-fin, '+'});
  curves.push_back({curve, along_edge ? '+' : '-'});
  Fields f;
  f.d(0);
  f.p(0);
  f.p(0);  // owner, next, previous: set with the chain
  f.p(0);
  f.p(0);
  f.p(0);
  f.c('+');
  f.p(w.index(K_ENTITY, curve));
  f.v(along_edge ? a : b);
  f.v(along_edge ? b : a);
  f.f(along_edge ? range[0] : range[1]);
  f.f(along_edge ? range[1] : range[0]);
  w.put(XT_TRIMMED_CURVE, at, std::move(f));
  return at;
}


// Sets the owner, next and previous of a chain of geometry nodes and the
// rings of geometric owners of the geometry other geometry refers to.
void chain_geometry(Writer& w, const std::vector<std::pair<int, int>>& chain) {
  for (std::size_t i = 0; i < chain.size(); ++i) {
    Xt_node& n = w.nodes[chain[i].first - 1];
    n.values[2].number = chain[i].second;
    n.values[3].number = i + 1 < chain.size() ? chain[i + 1].first : 0;
    n.values[4].number = i > 0 ? chain[i - 1].first : 0;
  }
}

void put_geometric_owners(Writer& w) {
  // In the order of the dependents' nodes, which a part read back and
  // written again keeps (its tags may come in another order).
  // (Each node's index looked up once: most of the made geometry's are
  // in the table of keys, far apart.)
  std::vector<std::pair<int, int>> by_node;  // (node index, tag)
  by_node.reserve(w.dependents.size());
  for (int dependent : w.dependents) by_node.push_back({w.index(K_ENTITY, dependent), dependent});
  std::sort(by_node.begin(), by_node.end(),
            [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first < b.first; });
  std::vector<int> owners;  // the dependent's owner nodes by place in the ring, 0 until looked up
  for (const std::pair<int, int>& by : by_node) {
    // (Plain names: not every compiler lets a lambda take a structured binding's.)
    const int node = by.first, dependent = by.second;
    const std::vector<int>& referring = *w.referrers.find(dependent);
    const int m = static_cast<int>(referring.size());
    owners.assign(referring.size(), 0);
    auto owner = [&](int j) {
      int& at = owners[static_cast<std::size_t>(j)];
      if (at == 0) at = w.index(K_OWNER, dependent, j);
      return at;
    };
    for (int j = 0; j < m; ++j) {
      Fields f;
      f.p(referring[j] > 0 ? w.index(K_ENTITY, referring[j]) : w.index(K_TRIM, -referring[j]));
      f.p(owner((j + 1) % m));
      f.p(owner((j + m - 1) % m));
      f.p(node);
      w.put(XT_GEOMETRIC_OWNER, owner(j), std::move(f));
    }
  }
}

// The attributes of the entity (owner node at): heads the owner's chain.
int attributes_head(Writer& w, int tag) {
  auto it = w.attributes_of.find(tag);
  return it == w.attributes_of.end() ? 0 : w.index(K_ENTITY, it->second.front());
}

// Collects the attributes of the part's entities (fins may hold none).
void collect_attributes(Writer& w, const std::vector<int>& entities) {
  if (!w.attributes) return;
  for (int tag : entities) {
    for (int user : store_users(w.store, tag)) {
      const Store_object* u = w.find(user);
      if (!u || u->type != KT_ATTRIBUTE || u->properties[0].ints[0] != tag) continue;
      if (w.object(tag).type == KT_FIN) w.fail(KERNEL_TRANSMIT_NOT_VALID);
      std::vector<int>& list = w.attributes_of[tag];
      if (std::find(list.begin(), list.end(), user) == list.end()) list.push_back(user);
    }
  }
}

int definition_type_id(const std::string& name) {
  if (name == "SDL/TYSA_COLOUR") return 8001;
  if (name == "SDL/TYSA_TRANSLUCENCY") return 8015;
  if (name == "SDL/TYSA_NAME") return 8017;
  if (name == "SDL/TYSA_DENSITY") return 8004;
  return 9000;
}

int xt_field_type(int field) {
  switch (field) {
    case KERNEL_FIELD_INTEGER: return 1;
    case KERNEL_FIELD_REAL: return 2;
    case KERNEL_FIELD_CHARACTERS: return 3;
    default: return 5;
  }
}

// The runs of one field type of a definition: (XT field type, count).
std::vector<std::pair<int, int>> field_runs(const std::vector<int>& fields) {
  std::vector<std::pair<int, int>> runs;
  for (int field : fields) {
    const int t = xt_field_type(field);
    if (!runs.empty() && runs.back().first == t && t != 3) ++runs.back().second;
    else runs.push_back({t, 1});
  }
  return runs;
}


void put_definition(Writer& w, int tag) {
  const Store_object& d = w.object(tag);
  const std::string& name = d.properties[0].text;
  const int attribute_class = d.properties[1].ints[0];
  if (!plain_text(name) || attribute_class < 1 || attribute_class > 7) w.fail(KERNEL_TRANSMIT_NOT_VALID);
  const int at = w.index(K_ENTITY, tag), id = w.index(K_NAME, tag);
  const std::vector<std::pair<int, int>> runs = field_runs(d.properties[4].ints);
  Fields f;
  f.p(0);
  f.p(id);
  f.d(definition_type_id(name));
  for (int a : xt_class_actions[std::min(std::max(attribute_class, 1), 7) - 1]) f.d(a);
  const std::vector<int>& owners = d.properties[3].ints;
  for (int owner : owners) {
    if (std::find(std::begin(xt_owner_classes), std::end(xt_owner_classes), owner) == std::end(xt_owner_classes))
      w.fail(KERNEL_TRANSMIT_NOT_VALID);
  }
  for (int slot : xt_owner_classes) f.l(slot > 0 && std::find(owners.begin(), owners.end(), slot) != owners.end());
  for (const auto& run : runs) f.d(run.first);
  const int saved_part = w.part;
  w.part = 0;
  w.put(XT_ATTRIB_DEF, at, std::move(f), static_cast<int>(runs.size()));
  w.put(XT_ATT_DEF_ID, id, Fields{}, static_cast<int>(name.size()), name);
  w.part = saved_part;
}

// The attributes of a part, their chains of one definition, and the part's
// list of the chains' heads.  Gives the list's node (0 for none).
int put_attributes(Writer& w, const std::vector<int>& entities, int part_tag) {
  std::map<int, std::vector<int>> of_type;
  std::vector<int> order;
  for (int tag : entities) {
    auto it = w.attributes_of.find(tag);
    if (it == w.attributes_of.end()) continue;
    const std::vector<int>& chain = it->second;
    for (std::size_t i = 0; i < chain.size(); ++i) {
      const Store_object& a = w.object(chain[i]);
      const int definition = a.properties[0].ints[1];
      if (!of_type.count(definition)) order.push_back(definition);
      of_type[definition].push_back(chain[i]);
      if (std::find(w.definitions.begin(), w.definitions.end(), definition) == w.definitions.end()) {
        w.definitions.push_back(definition);
        put_definition(w, definition);
      }
    }
  }
  for (int definition : order) {
    const std::vector<int>& typed = of_type[definition];
    const Store_object& d = w.object(definition);
    const std::vector<std::pair<int, int>> runs = field_runs(d.properties[4].ints);
    for (std::size_t k = 0; k < typed.size(); ++k) {
      const Store_object& a = w.object(typed[k]);
      const int owner = a.properties[0].ints[0];
      const std::vector<int>& chain = w.attributes_of[owner];
      const std::size_t pos = std::find(chain.begin(), chain.end(), typed[k]) - chain.begin();
      Fields f;
      f.d(0);
      f.p(w.index(K_ENTITY, definition));
      f.p(w.index(K_ENTITY, owner));
      f.p(pos + 1 < chain.size() ? w.index(K_ENTITY, chain[pos + 1]) : 0);
      f.p(pos > 0 ? w.index(K_ENTITY, chain[pos - 1]) : 0);
      f.p(k + 1 < typed.size() ? w.index(K_ENTITY, typed[k + 1]) : 0);
      f.p(k > 0 ? w.index(K_ENTITY, typed[k - 1]) : 0);
      std::size_t ints = 0, reals = 0, vectors = 0;
      for (std::size_t r = 0; r < runs.size(); ++r) f.p(w.index(K_VALUES, typed[k], static_cast<int>(r)));
      w.put(XT_ATTRIBUTE, w.index(K_ENTITY, typed[k]), std::move(f), static_cast<int>(runs.size()));
      for (std::size_t r = 0; r < runs.size(); ++r) {
        const int at = w.index(K_VALUES, typed[k], static_cast<int>(r));
        const int n = runs[r].second;
        Fields v;
        switch (runs[r].first) {
          case 1:
            for (int i = 0; i < n; ++i) v.d(a.properties[1].ints[ints++]);
            w.put(XT_INT_VALUES, at, std::move(v), n);
            break;
          case 2:
            for (int i = 0; i < n; ++i) v.f(a.properties[2].reals[reals++]);
            w.put(XT_REAL_VALUES, at, std::move(v), n);
            break;
          case 3:
            if (!plain_text(a.properties[3].text)) w.fail(KERNEL_TRANSMIT_NOT_VALID);
            w.put(XT_CHAR_VALUES, at, Fields{}, static_cast<int>(a.properties[3].text.size()), a.properties[3].text);
            break;
          default:
            for (int i = 0; i < n; ++i, ++vectors) v.v(&a.properties[4].reals[vectors * 3]);
            w.put(XT_VECTOR_VALUES, at, std::move(v), n);
        }
      }
    }
  }
  if (order.empty()) return 0;
  const int list = w.index(K_LIST, part_tag);
  const int blocks = static_cast<int>((order.size() + 19) / 20);
  Fields l;
  l.d(0);
  l.p(w.index(K_ENTITY, part_tag));
  l.p(0);
  l.p(0);
  l.d(4);
  l.d(static_cast<double>(order.size()));
  l.d(20);
  l.d(1);
  l.p(w.index(K_BLOCK, part_tag, 0));
  l.p(w.index(K_BLOCK, part_tag, 0));
  l.d(1);
  l.l(true);
  w.put(XT_LIST, list, std::move(l));
  for (int b = 0; b < blocks; ++b) {
    Fields p;
    const int n = std::min<int>(20, static_cast<int>(order.size()) - b * 20);
    p.d(n);
    p.p(b + 1 < blocks ? w.index(K_BLOCK, part_tag, b + 1) : 0);
    for (int i = 0; i < 20; ++i) p.p(i < n ? w.index(K_ENTITY, of_type[order[b * 20 + i]].front()) : 0);
    w.put(XT_POINTER_LIS_BLOCK, w.index(K_BLOCK, part_tag, b), std::move(p), 20);
  }
  return list;
}

// The fins of an XT edge: along first, against second (0 for a dummy).
struct Edge_fins {
  int along = 0, against = 0;
};

void put_body(Writer& w, int body) {
  const Store_object& b = w.object(body);
  const int kind = b.properties[KB_KIND].ints[0];
  const std::vector<int>& shells = b.properties[KB_SHELLS].ints;
  const Kernel_body_parts& parts = w.body_parts(body);
  // Up to about six nodes a cell of the body's topology (its geometry, the
  // trimmed curves of its fins, the parts of NURBS geometry...), about
  // four of them under keys other than a tag of the table.
  const std::size_t cells = 1 + parts.shells.size() + parts.faces.size() + parts.loops.size() + parts.fins.size() +
                            parts.edges.size() + parts.vertices.size();
  w.room_for_nodes(6 * cells, 4 * cells);
  const int at = w.index(K_ENTITY, body);
  w.part = at;
  const bool solid = kind == KERNEL_BODY_SOLID, wire = kind == KERNEL_BODY_WIRE, acorn = kind == KERNEL_BODY_MINIMUM;
  if (shells.empty()) w.fail(KERNEL_TRANSMIT_NOT_VALID);

  // Geometry and attributes of the body.
  std::vector<int> entities;
  entities.reserve(1 + parts.shells.size() + parts.faces.size() + parts.loops.size() + parts.fins.size() +
                   parts.edges.size() + parts.vertices.size());
  entities.push_back(body);
  for (const auto* list : {&parts.shells, &parts.faces, &parts.loops, &parts.fins, &parts.edges, &parts.vertices}) {
    // A wire's and a minimum body's faces and loops are not written.
    if ((wire || acorn) && (list == &parts.faces || list == &parts.loops || list == &parts.fins)) continue;
    entities.insert(entities.end(), list->begin(), list->end());
  }
  std::vector<std::pair<int, char>> curves;  // (tag, sense); a negative tag: a fin's piece
  std::vector<int> surfaces, points;
  Flat_map<int, Tag_run> faces_on, edges_on;
  Flat_map<int, int> place_on;  // a face's place in faces_on, an edge's in edges_on
  Flat_map<int, char> curve_sense;
  Flat_map<int, char> listed;  // the surfaces listed
  faces_on.reserve(parts.faces.size());
  listed.reserve(parts.faces.size());
  edges_on.reserve(parts.edges.size());
  curve_sense.reserve(parts.edges.size());
  place_on.reserve(parts.faces.size() + parts.edges.size());
  auto add_unique = [&listed](std::vector<int>& list, int tag) {
    bool added = false;
    listed.emplace(tag, 1, &added);
    if (added) list.push_back(tag);
  };
  const std::vector<int> no_faces;
  const std::vector<int>& faces = wire || acorn ? no_faces : parts.faces;
  for (std::size_t k = 0; k < faces.size(); ++k) {
    w.ahead(faces, k);
    const int face = faces[k];
    const Store_object& f = w.object(face);
    const int surface = f.properties[KF_SURFACE].ints[0];
    if (surface == 0) w.fail(KERNEL_TRANSMIT_NOT_VALID);
    else {
      add_unique(surfaces, surface);
      Tag_run& on = faces_on[surface];
      place_on[face] = static_cast<int>(on.size());
      on.push_back(face);
    }
  }
  Flat_map<int, Edge_fins> fins_of;
  fins_of.reserve(parts.edges.size());
  Tag_values<int> fin_curve(w.base, w.found.size());  // fin -> its node
  if (!wire) {
    for (int fin : parts.fins) {
      int edge = 0, sense = 0;
      w.fin_of(fin, &edge, &sense);
      Edge_fins& e = fins_of[edge];
      int& slot = sense == 1 ? e.along : e.against;
      if (slot != 0) w.fail(KERNEL_TRANSMIT_NOT_VALID);
      slot = fin;
    }
  }
  // An edge with a curve and a tolerance is written exact where its
  // geometry meets to the kernel's accuracy, else tolerant in the file's
  // form: no curve, an SP curve on each fin.
  Flat_map<int, double> needs_tolerance;  // such an edge written tolerant -> its tolerance
  // The records an edge's writing reads: the edge, its curve, its vertices
  // and their points, its fins' SP curves made for the file.
  auto edge_tags = [&](std::size_t k, auto&& use) {
    const int edge = parts.edges[k];
    use(edge);
    const Writer::Edge_facts* e = w.facts(w.edge_facts, Writer::EDGE_FACTS, edge);
    if (!e) return;
    if (e->curve != 0) use(e->curve);
    for (int v : {e->start, e->end})
      if (const Writer::Vertex_facts* f = v == 0 ? nullptr : w.facts(w.vertex_facts, Writer::VERTEX_FACTS, v)) {
        use(v);
        use(f->point);
      }
    if (const Edge_fins* ef = fins_of.find(edge))
      for (int fin : {ef->along, ef->against})
        if (const int* made = fin == 0 ? nullptr : w.made_fin_curve.find(fin)) use(*made);
  };
  for (std::size_t k = 0; k < parts.edges.size(); ++k) {
    w.ahead(parts.edges.size(), k, edge_tags);
    const int edge = parts.edges[k];
    const Writer::Edge_facts e = w.edge_of(edge);
    if (e.curve == 0 || e.tolerance <= 0) continue;
    const Edge_fins& ef = wire ? Edge_fins{} : fins_of[edge];
    double worst = 0;
    if (wire || !edge_needs_tolerance(w, edge, ef.along, ef.against, e.tolerance, &worst)) w.exact_edges[edge] = 1;
    else needs_tolerance[edge] = std::max(e.tolerance, worst);
  }
  // A tolerant vertex is written exact where it lies within the resolution
  // of the curves of all its edges, every one of them exact; else an exact
  // edge at it runs along a piece of its curve whose ends lie on the curve
  // near the vertex (the format's rule for exact edges at tolerant
  // vertices).
  Flat_map<int, char> tolerant_vertex;  // a vertex with a tolerance -> 1 written tolerant, 0 exact
  Flat_map<int, Kernel_edge_piece> edge_piece;  // an exact edge at such a vertex -> its piece
  for (int edge : parts.edges) {
    const Writer::Edge_facts e = w.edge_of(edge);
    const int ends[2] = {e.start, e.end};
    bool at_tolerant = false;
    for (int v : ends) at_tolerant = at_tolerant || (v != 0 && w.vertex_of(v).tolerance > 0);
    if (!at_tolerant) continue;
    Kernel_edge_piece piece;
    const bool exact = e.curve != 0 && !needs_tolerance.count(edge);
    const bool known = exact && kernel_edge_piece(w.store, edge, &piece) == 0;
    if (known) edge_piece[edge] = piece;
    const double gaps[2] = {piece.start_gap, piece.end_gap};
    for (int k = 0; k < 2; ++k) {
      if (ends[k] == 0 || w.vertex_of(ends[k]).tolerance <= 0) continue;
      bool added = false;
      char& tolerant = tolerant_vertex.emplace(ends[k], 0, &added);
      if (!known || gaps[k] > KERNEL_RESOLUTION) tolerant = 1;
    }
  }
  auto at_tolerant_vertex = [&](const Writer::Edge_facts& e) {
    for (int v : {e.start, e.end})
      if (const char* t = v == 0 ? nullptr : tolerant_vertex.find(v); t && *t) return true;
    return false;
  };
  for (std::size_t k = 0; k < parts.edges.size(); ++k) {
    w.ahead(parts.edges.size(), k, edge_tags);
    const int edge = parts.edges[k];
    const Writer::Edge_facts e = w.edge_of(edge);
    int curve = e.curve;
    char sense = e.sense == 1 ? '+' : '-';
    if (const double* tolerance = needs_tolerance.find(edge)) {
      const Edge_fins& ef = fins_of[edge];
      w.made_tolerant[edge] = *tolerance;
      for (int fin : {ef.along, ef.against})
        if (fin != 0) fin_curve[fin] = put_fin_curve(w, fin, curves);
      continue;
    }
    if (curve != 0 && w.object(curve).type != KT_TRIMMED && at_tolerant_vertex(e)) {
      const Kernel_edge_piece* piece = edge_piece.find(edge);
      std::array<double, 6> points{};
      if (!piece || occt_curve_point(w.store, curve, piece->t0, points.data()) != 0 ||
          occt_curve_point(w.store, curve, piece->t1, points.data() + 3) != 0) {
        w.fail(KERNEL_TRANSMIT_NOT_VALID);
        continue;
      }
      // On a basis of its own, so that the curve's sense in the file is
      // not bound by the edges that run along the whole of it.
      const int basis = w.make(w.object(curve));
      curve = w.make(kernel_record(KT_TRIMMED, {kernel_links({basis}), kernel_reals({piece->t0, piece->t1})}));
      w.made_piece_ends[curve] = points;
      if (sense == '+') {
        w.edge_curve[edge] = curve;
        curves.push_back({curve, '+'});
        curves.push_back({basis, '+'});
        Tag_run& on = edges_on[curve];
        place_on[edge] = static_cast<int>(on.size());
        on.push_back(edge);
        continue;
      }
    }
    if (curve != 0 && sense == '-' && w.object(curve).type == KT_TRIMMED) {
      // A piece runs along its basis: an edge against one gets a piece
      // made to run its way.
      const int made = reversed_piece(w, curve);
      if (made == 0) {
        w.fail(KERNEL_TRANSMIT_NOT_VALID);
        continue;
      }
      w.edge_curve[edge] = made;
      bool added = false;
      curve_sense.emplace(made, '+', &added);
      if (added) {
        curves.push_back({made, '+'});
        curves.push_back({w.object(made).properties[0].ints[0], '+'});
      }
      Tag_run& on = edges_on[made];
      place_on[edge] = static_cast<int>(on.size());
      on.push_back(edge);
      continue;
    }
    if (curve != 0) {
      bool added = false;
      if (curve_sense.emplace(curve, sense, &added) != sense) w.fail(KERNEL_TRANSMIT_NOT_VALID);
      if (added) {
        curves.push_back({curve, sense});
        const Store_object& c = w.object(curve);
        if (c.type == KT_TRIMMED) curves.push_back({c.properties[0].ints[0], '+'});
      }
      Tag_run& on = edges_on[curve];
      place_on[edge] = static_cast<int>(on.size());
      on.push_back(edge);
    } else {
      const Edge_fins& ef = fins_of[edge];
      for (int fin : {ef.along, ef.against}) {
        if (fin == 0) continue;
        int own = 0, own_sense = 0;
        w.fin_curve(fin, &own, &own_sense);
        if (own == 0) w.fail(KERNEL_BODY_INCOMPLETE);
        else fin_curve[fin] = put_fin_curve(w, fin, curves);
      }
    }
  }
  for (int vertex : parts.vertices) {
    const int point = w.vertex_of(vertex).point;
    if (point == 0) w.fail(KERNEL_BODY_INCOMPLETE);
    else points.push_back(point);
  }
  // Dependent geometry: bases, generators, the surfaces of SP curves.
  Flat_map<int, char> sp_surfaces;
  // The tags of the curves, none for a fin's piece.
  auto curve_tags = [&curves](std::size_t k, auto&& use) {
    if (curves[k].first > 0) use(curves[k].first);
  };
  w.referrers.reserve(w.referrers.size() + curves.size());
  for (std::size_t i = 0; i < curves.size(); ++i) {
    w.ahead(curves.size(), i, curve_tags);
    const int tag = curves[i].first;
    if (tag < 0) {
      w.referring(fin_curve_written(w, -tag)).push_back(tag);
      continue;
    }
    const Store_object& c = w.object(tag);
    if (c.type == KT_TRIMMED) w.referring(c.properties[0].ints[0]).push_back(tag);
    if (c.type == KT_SPCURVE) {
      const int surface = c.properties[0].ints[0];
      sp_surfaces[surface] = 1;
      add_unique(surfaces, surface);
      w.referring(surface).push_back(tag);
    }
  }
  // A piece generating a surface that carries SP curves goes as a B-curve
  // over the piece's own parameters, which the SP curves hold.
  std::unordered_set<int> parameters_kept;
  for (int surface : surfaces) {
    const Store_object& s = w.object(surface);
    if ((s.type == KT_SWEPT || s.type == KT_SPUN) && sp_surfaces.count(surface))
      parameters_kept.insert(s.properties[0].ints[0]);
  }
  for (std::size_t i = 0; i < surfaces.size(); ++i) {
    const Store_object& s = w.object(surfaces[i]);
    if (s.type == KT_SWEPT || s.type == KT_SPUN) {
      int generator = s.properties[0].ints[0];
      if (w.object(generator).type == KT_TRIMMED && !w.generator_pieces.count(generator)) {
        // A piece an edge also runs along stays a piece there; the surfaces
        // get a B-curve of their own.
        const bool on_edge = curve_sense.count(generator) != 0;
        int* made = on_edge ? &w.made_generator[generator] : nullptr;
        if (!made || *made == 0) {
          Store_object bcurve;
          bool same_parameters = false;
          int code = 0;
          if (!parameters_kept.count(generator)) code = occt_piece_bcurve(w.store, generator, false, &bcurve, &same_parameters);
          else if (const Store_object* kept = kept_generator(w, generator, &code)) bcurve = *kept;
          if (code != 0) {
            w.fail(code == KERNEL_NOT_OFFERED || code == KERNEL_APPROXIMATION ? KERNEL_TRANSMIT_NOT_VALID : code);
            continue;
          }
          if (made) *made = w.make(std::move(bcurve));
          else w.generator_pieces.emplace(generator, std::move(bcurve));
        }
        if (made) {
          w.surface_generator[surfaces[i]] = *made;
          generator = *made;
        }
      }
      if (!curve_sense.count(generator)) {
        curve_sense[generator] = '+';
        curves.push_back({generator, '+'});
      }
      w.referring(generator).push_back(surfaces[i]);
    }
  }
  collect_attributes(w, entities);
  {
    std::vector<int> geometry(surfaces);
    for (const auto& c : curves)
      if (c.first > 0) geometry.push_back(c.first);
    geometry.insert(geometry.end(), points.begin(), points.end());
    collect_attributes(w, geometry);
    entities.insert(entities.end(), geometry.begin(), geometry.end());
  }

  // Regions and XT shells.  A solid's lumps (one, unless it has several
  // outer shells): lump_of and outer per shell, the shells of each lump
  // (its outer shell first).
  std::vector<std::vector<std::size_t>> lumps;
  std::vector<std::size_t> lump_of(shells.size(), 0);
  std::vector<char> outer(shells.size(), 0);
  if (solid) {
    std::vector<std::vector<int>> by_tag;
    if (shells.size() > 1 && kernel_solid_lumps(body, &by_tag) == 0 && by_tag.size() > 1) {
      std::unordered_map<int, std::size_t> place;
      for (std::size_t i = 0; i < shells.size(); ++i) place[shells[i]] = i;
      for (const std::vector<int>& lump : by_tag) {
        lumps.emplace_back();
        for (int shell : lump) lumps.back().push_back(place.at(shell));
      }
    } else {
      lumps.emplace_back();
      for (std::size_t i = 0; i < shells.size(); ++i) lumps.back().push_back(i);
    }
    for (std::size_t j = 0; j < lumps.size(); ++j) {
      for (std::size_t i : lumps[j]) lump_of[i] = j;
      outer[lumps[j].front()] = 1;
    }
  }
  const int exterior = w.index(K_REGION, body, 0);
  std::vector<int> back(shells.size()), front(shells.size()), void_regions(shells.size(), exterior);
  for (std::size_t i = 0; i < shells.size(); ++i) {
    back[i] = w.index(K_ENTITY, shells[i]);
    front[i] = solid ? w.index(K_FRONT_SHELL, shells[i]) : back[i];
    if (solid && !outer[i]) void_regions[i] = w.index(K_REGION, body, static_cast<int>(i) + 1);
  }
  // The solid region of each lump: the first's key 1, the others' after
  // the void regions' keys.
  std::vector<int> solid_regions;
  for (std::size_t j = 0; j < lumps.size(); ++j)
    solid_regions.push_back(w.index(K_REGION, body, j == 0 ? 1 : static_cast<int>(shells.size() + j)));
  // Each region with its first shell; the outer shells' fronts face the
  // exterior one after the other.
  std::vector<std::pair<int, int>> regions = {{exterior, solid ? front[lumps[0].front()] : back[0]}};
  std::vector<int> next_front(shells.size(), 0);
  for (std::size_t j = 0; j < lumps.size(); ++j) {
    regions.push_back({solid_regions[j], back[lumps[j].front()]});
    if (j + 1 < lumps.size()) next_front[lumps[j].front()] = front[lumps[j + 1].front()];
  }
  for (std::size_t i = 0; i < shells.size(); ++i)
    if (solid && !outer[i]) regions.push_back({void_regions[i], front[i]});
  for (std::size_t r = 0; r < regions.size(); ++r) {
    Fields f;
    f.d(0);
    f.p(0);
    f.p(at);
    f.p(r + 1 < regions.size() ? regions[r + 1].first : 0);
    f.p(r > 0 ? regions[r - 1].first : 0);
    f.p(regions[r].second);
    f.c(solid && r >= 1 && r <= lumps.size() ? 'S' : 'V');
    w.put(XT_REGION, regions[r].first, std::move(f));
  }
  // Shells: their faces (or wireframe edges, or the vertex).
  std::unordered_map<int, int> shell_of_edge;
  for (std::size_t i = 0; i < shells.size(); ++i) {
    const std::vector<int>& faces = wire || acorn ? std::vector<int>{} : w.object(shells[i]).properties[0].ints;
    std::vector<int> wire_edges;
    std::unordered_set<int> in_wire;
    int vertex = 0;
    if (wire || acorn) {
      for (int face : w.object(shells[i]).properties[0].ints)
        for (int loop : w.object(face).properties[KF_LOOPS].ints) {
          const Store_object& l = w.object(loop);
          for (int fin : l.properties[KL_FINS].ints) {
            const int edge = w.object(fin).properties[KN_EDGE].ints[0];
            if (in_wire.insert(edge).second) wire_edges.push_back(edge);
          }
          if (acorn) vertex = l.properties[KL_VERTEX].ints[0];
        }
      if (acorn && vertex == 0) w.fail(KERNEL_TRANSMIT_NOT_VALID);
    }
    for (std::size_t k = 0; k < wire_edges.size(); ++k) shell_of_edge[wire_edges[k]] = back[i];
    const int head = faces.empty() ? 0 : w.index(K_ENTITY, faces.front());
    for (int side = 0; side < (solid ? 2 : 1); ++side) {
      Fields f;
      f.d(0);
      f.p(side == 0 ? attributes_head(w, shells[i]) : 0);
      f.p(side == 0 ? at : 0);
      if (solid) {
        // The next shell of the lump (backs), or of the exterior (fronts).
        const std::vector<std::size_t>& lump = lumps[lump_of[i]];
        const auto at_lump = std::find(lump.begin(), lump.end(), i);
        f.p(side == 1 ? next_front[i] : at_lump + 1 != lump.end() ? back[*(at_lump + 1)] : 0);
      } else {
        f.p(i + 1 < shells.size() ? back[i + 1] : 0);
      }
      f.p(side == 0 ? head : 0);
      f.p(wire_edges.empty() ? 0 : w.index(K_ENTITY, wire_edges.front()));
      f.p(vertex == 0 ? 0 : w.index(K_ENTITY, vertex));
      f.p(solid ? (side == 0 ? solid_regions[lump_of[i]] : void_regions[i]) : exterior);
      f.p(solid ? (side == 1 ? head : 0) : head);
      w.put(XT_SHELL, side == 0 ? back[i] : front[i], std::move(f));
    }
    // The faces of the shell.
    for (std::size_t k = 0; k < faces.size(); ++k) {
      const Store_object& face = w.object(faces[k]);
      const int surface = face.properties[KF_SURFACE].ints[0];
      const Tag_run& on = faces_on[surface];
      const int* place = place_on.find(faces[k]);
      const std::size_t pos = place ? static_cast<std::size_t>(*place) : on.size();
      const int next = k + 1 < faces.size() ? w.index(K_ENTITY, faces[k + 1]) : 0;
      const int previous = k > 0 ? w.index(K_ENTITY, faces[k - 1]) : 0;
      const std::vector<int>& loops = face.properties[KF_LOOPS].ints;
      bool parallel = face.properties[KF_SENSE].ints[0] == 1;
      if (surface != 0 && (w.object(surface).type == KT_CONE || w.object(surface).type == KT_SPUN)) parallel = !parallel;
      Fields f;
      f.d(0);
      f.p(attributes_head(w, faces[k]));
      f.null();
      f.p(next);
      f.p(previous);
      f.p(loops.empty() ? 0 : w.index(K_ENTITY, loops.front()));
      f.p(back[i]);
      f.p(surface == 0 ? 0 : w.index(K_ENTITY, surface));
      f.c(parallel ? '+' : '-');
      f.p(pos + 1 < on.size() ? w.index(K_ENTITY, on[pos + 1]) : 0);
      f.p(pos > 0 && pos < on.size() ? w.index(K_ENTITY, on[pos - 1]) : 0);
      f.p(next);
      f.p(previous);
      f.p(front[i]);
      w.put(XT_FACE, w.index(K_ENTITY, faces[k]), std::move(f));
      // Its loops and their fins.
      for (std::size_t j = 0; j < loops.size(); ++j) {
        const Store_object& l = w.object(loops[j]);
        const std::vector<int>& fins = l.properties[KL_FINS].ints;
        const int vertex_of_loop = l.properties[KL_VERTEX].ints[0];
        Fields lf;
        lf.d(0);
        lf.p(attributes_head(w, loops[j]));
        lf.p(fins.empty() ? w.index(K_LOOP_FIN, loops[j]) : w.index(K_ENTITY, fins.front()));
        lf.p(w.index(K_ENTITY, faces[k]));
        lf.p(j + 1 < loops.size() ? w.index(K_ENTITY, loops[j + 1]) : 0);
        w.put(XT_LOOP, w.index(K_ENTITY, loops[j]), std::move(lf));
        if (fins.empty()) {
          const int iso = w.index(K_LOOP_FIN, loops[j]);
          Fields ff;
          ff.p(0);
          ff.p(w.index(K_ENTITY, loops[j]));
          ff.p(iso);
          ff.p(iso);
          ff.p(vertex_of_loop == 0 ? 0 : w.index(K_ENTITY, vertex_of_loop));
          ff.p(0);
          ff.p(0);
          ff.p(0);
          ff.p(0);
          ff.c('+');
          w.put(XT_FIN, iso, std::move(ff));
        }
      }
    }
  }
  // Edges and their fins.
  Flat_map<int, std::vector<int>> at_vertex;  // vertex -> its fin chain
  at_vertex.reserve(parts.vertices.size());
  auto edge_vertices = [&](int edge, int* start, int* end) {
    const Writer::Edge_facts e = w.edge_of(edge);
    *start = e.start;
    *end = e.end;
  };
  auto fin_index = [&](int edge, int fin, bool along) {
    return fin != 0 ? w.index(K_ENTITY, fin) : w.index(K_DUMMY_FIN, edge, along ? 1 : 0);
  };
  for (int edge : parts.edges) {
    int start = 0, end = 0;
    edge_vertices(edge, &start, &end);
    const Edge_fins ef = wire ? Edge_fins{} : fins_of[edge];
    if (ef.along != 0 && end != 0) at_vertex[end].push_back(w.index(K_ENTITY, ef.along));
    if (ef.against != 0 && start != 0) at_vertex[start].push_back(w.index(K_ENTITY, ef.against));
  }
  // Fin node -> the next in its vertex's chain (0: none), by node index:
  // every fin node has its index by now.
  std::vector<int> next_at;
  at_vertex.for_each([&next_at](int, const std::vector<int>& chain) {
    for (std::size_t k = 0; k + 1 < chain.size(); ++k) {
      const std::size_t at = static_cast<std::size_t>(chain[k]);
      if (at >= next_at.size()) next_at.resize(std::max(at + 1, 2 * next_at.size()), 0);
      next_at[at] = chain[k + 1];
    }
  });
  // A wire's edges by shell, in the body's order, and each one's place.
  Flat_map<int, std::vector<int>> edges_of_shell;
  Flat_map<int, int> place_in_shell;
  if (wire)
    for (int edge : parts.edges) {
      std::vector<int>& same = edges_of_shell[shell_of_edge[edge]];
      place_in_shell[edge] = static_cast<int>(same.size());
      same.push_back(edge);
    }
  for (std::size_t k = 0; k < parts.edges.size(); ++k) {
    const int edge = parts.edges[k];
    const Writer::Edge_facts facts = w.edge_of(edge);
    const int start = facts.start, end = facts.end;
    const Edge_fins ef = wire ? Edge_fins{} : fins_of[edge];
    const bool made_tolerant = w.made_tolerant.count(edge) != 0;
    const int* substitute = w.edge_curve.find(edge);
    const int curve = made_tolerant ? 0 : substitute ? *substitute : facts.curve;
    static const Tag_run none;
    const Tag_run& on = curve == 0 ? none : edges_on[curve];
    const int* place = curve == 0 ? nullptr : place_on.find(edge);
    const std::size_t pos = place ? static_cast<std::size_t>(*place) : on.size();
    const bool tolerant = curve == 0;
    const double tolerance = w.exact_edges.count(edge) ? 0.0
                             : made_tolerant   ? *w.made_tolerant.find(edge)
                                               : facts.tolerance;
    Fields f;
    f.d(0);
    f.p(attributes_head(w, edge));
    if (tolerant) f.f(tolerance > 0 ? tolerance : KERNEL_EXACT_TOLERANCE);
    else if (tolerance > 0) f.f(tolerance);
    else f.null();
    f.p(fin_index(edge, ef.along, true));
    if (wire) {
      const std::vector<int>& same = *edges_of_shell.find(shell_of_edge[edge]);
      const std::size_t s = static_cast<std::size_t>(*place_in_shell.find(edge));
      f.p(s > 0 ? w.index(K_ENTITY, same[s - 1]) : 0);
      f.p(s + 1 < same.size() ? w.index(K_ENTITY, same[s + 1]) : 0);
    } else {
      f.p(k > 0 ? w.index(K_ENTITY, parts.edges[k - 1]) : 0);
      f.p(k + 1 < parts.edges.size() ? w.index(K_ENTITY, parts.edges[k + 1]) : 0);
    }
    f.p(curve == 0 ? 0 : w.index(K_ENTITY, curve));
    f.p(pos + 1 < on.size() ? w.index(K_ENTITY, on[pos + 1]) : 0);
    f.p(pos > 0 && pos < on.size() ? w.index(K_ENTITY, on[pos - 1]) : 0);
    f.p(wire ? shell_of_edge[edge] : at);
    w.put(XT_EDGE, w.index(K_ENTITY, edge), std::move(f));
    for (int along = 1; along >= 0; --along) {
      const int fin = along ? ef.along : ef.against;
      const int node = fin_index(edge, fin, along);
      const int other = fin_index(edge, along ? ef.against : ef.along, !along);
      Fields ff;
      const int vertex = along ? end : start;
      if (fin != 0) {
        int next = 0, previous = 0, fin_edge = 0, sense = 0;
        const int loop = w.loop_of(fin, &next, &previous);
        w.fin_of(fin, &fin_edge, &sense);
        ff.p(0);
        ff.p(w.index(K_ENTITY, loop));
        ff.p(w.index(K_ENTITY, next));
        ff.p(w.index(K_ENTITY, previous));
        ff.p(vertex == 0 ? 0 : w.index(K_ENTITY, vertex));
        ff.p(other);
        ff.p(w.index(K_ENTITY, edge));
        const int* fin_curve_node = fin_curve.find(fin);
        ff.p(fin_curve_node ? *fin_curve_node : 0);
        ff.p(static_cast<std::size_t>(node) < next_at.size() ? next_at[static_cast<std::size_t>(node)] : 0);
        ff.c(sense == 1 ? '+' : '-');
      } else {
        ff.p(0);
        ff.p(0);
        ff.p(0);
        ff.p(0);
        ff.p(vertex == 0 ? 0 : w.index(K_ENTITY, vertex));
        ff.p(other);
        ff.p(w.index(K_ENTITY, edge));
        ff.p(0);
        ff.p(0);
        ff.c(along ? '+' : '-');
      }
      w.put(XT_FIN, node, std::move(ff));
    }
  }
  // Vertices (one of an isolated loop heads its chain with the loop's fin).
  std::unordered_map<int, int> isolated;
  for (int loop : wire || acorn ? std::vector<int>{} : parts.loops)
    if (const int v = w.object(loop).properties[KL_VERTEX].ints[0]) isolated[v] = w.index(K_LOOP_FIN, loop);
  for (std::size_t k = 0; k < parts.vertices.size(); ++k) {
    const int vertex = parts.vertices[k];
    const Writer::Vertex_facts v = w.vertex_of(vertex);
    const double tolerance = v.tolerance;
    int head = 0;
    if (at_vertex.count(vertex)) head = at_vertex[vertex].front();
    if (isolated.count(vertex)) head = isolated[vertex];
    Fields f;
    f.d(0);
    f.p(attributes_head(w, vertex));
    f.p(head);
    f.p(k > 0 ? w.index(K_ENTITY, parts.vertices[k - 1]) : 0);
    f.p(k + 1 < parts.vertices.size() ? w.index(K_ENTITY, parts.vertices[k + 1]) : 0);
    const int point = v.point;
    f.p(point == 0 ? 0 : w.index(K_ENTITY, point));
    const char* written_tolerant = tolerant_vertex.find(vertex);
    if (tolerance > 0 && (!written_tolerant || *written_tolerant)) f.f(tolerance);
    else f.null();
    f.p(acorn ? back[0] : at);
    w.put(XT_VERTEX, w.index(K_ENTITY, vertex), std::move(f));
  }
  // Geometry, chained; a fin's own piece is owned by the fin (the last
  // fin, in the body's order, of a piece two fins share).
  Flat_map<int, int> fin_of_node;
  for (int fin : parts.fins)
    if (const int* node = fin_curve.find(fin)) fin_of_node[*node] = fin;
  std::vector<std::pair<int, int>> surface_chain, curve_chain, point_chain;
  for (std::size_t k = 0; k < surfaces.size(); ++k) {
    w.ahead(surfaces, k);
    const int s = surfaces[k];
    const Tag_run* on = faces_on.find(s);
    put_surface(w, s, 0, 0, 0);
    surface_chain.push_back({w.index(K_ENTITY, s), on ? w.index(K_ENTITY, on->front()) : 0});
  }
  for (std::size_t k = 0; k < curves.size(); ++k) {
    w.ahead(curves.size(), k, curve_tags);
    const auto [tag, sense] = curves[k];
    if (tag < 0) {
      curve_chain.push_back({w.index(K_TRIM, -tag), w.index(K_ENTITY, -tag)});
      continue;
    }
    const Tag_run* on = edges_on.find(tag);
    put_curve(w, tag, 0, 0, 0, sense);
    int owner = on ? w.index(K_ENTITY, on->front()) : 0;
    if (const int* fin = fin_of_node.find(w.index(K_ENTITY, tag))) owner = w.index(K_ENTITY, *fin);
    curve_chain.push_back({w.index(K_ENTITY, tag), owner});
  }
  for (std::size_t k = 0; k < points.size(); ++k) {
    w.ahead(points, k);
    Fields f;
    f.d(0);
    f.p(attributes_head(w, points[k]));
    f.p(0);
    f.p(0);
    f.p(0);
    f.v(w.object(points[k]).properties[0].reals.data());
    w.put(XT_POINT, w.index(K_ENTITY, points[k]), std::move(f));
    point_chain.push_back({w.index(K_ENTITY, points[k]), w.index(K_ENTITY, parts.vertices[k])});
  }
  chain_geometry(w, surface_chain);
  chain_geometry(w, curve_chain);
  chain_geometry(w, point_chain);
  for (const auto& [tag, sense] : curves)
    if (tag > 0) w.nodes[w.index(K_ENTITY, tag) - 1].values[1].number = attributes_head(w, tag);
  for (int s : surfaces) w.nodes[w.index(K_ENTITY, s) - 1].values[1].number = attributes_head(w, s);
  const int list = put_attributes(w, entities, body);

  Fields f;
  f.d(0);  // highest node id, set at the end
  f.p(attributes_head(w, body));
  f.p(list);
  f.p(0);
  f.p(0);
  f.p(0);
  f.p(0);
  f.f(2 * KERNEL_BOX_HALF_SIZE);
  f.f(KERNEL_RESOLUTION);
  f.p(0);  // instances: set by the assembly
  f.p(0);
  f.p(0);
  f.d(1);
  f.p(0);
  f.d(solid ? 1 : wire || acorn ? 2 : 3);
  f.d(1);
  f.p(back[0]);
  f.p(surface_chain.empty() ? 0 : surface_chain.front().first);
  f.p(curve_chain.empty() ? 0 : curve_chain.front().first);
  f.p(point_chain.empty() ? 0 : point_chain.front().first);
  f.p(exterior);
  f.p(wire || parts.edges.empty() ? 0 : w.index(K_ENTITY, parts.edges.front()));
  f.p(parts.vertices.empty() ? 0 : w.index(K_ENTITY, parts.vertices.front()));
  w.put(XT_BODY, at, std::move(f));
}


// The parts an assembly holds, each once, depth first, and the instances
// of each part in that order.
void collect_parts(Writer& w, int assembly, std::vector<int>* parts, std::map<int, std::vector<int>>* instances_of,
                   std::set<int>* seen) {
  for (int instance : w.object(assembly).properties[1].ints) {
    const int part = w.object(instance).properties[KI_LINKS].ints[1];
    (*instances_of)[part].push_back(instance);
    if (!seen->insert(part).second) continue;
    parts->push_back(part);
    if (w.object(part).type == KT_ASSEMBLY) collect_parts(w, part, parts, instances_of, seen);
  }
}

void put_assembly(Writer& w, int assembly, const std::map<int, std::vector<int>>& instances_of) {
  const int at = w.index(K_ENTITY, assembly);
  w.part = at;
  const std::vector<int>& instances = w.object(assembly).properties[1].ints;
  std::vector<int> entities = {assembly};
  entities.insert(entities.end(), instances.begin(), instances.end());
  collect_attributes(w, entities);
  for (std::size_t k = 0; k < instances.size(); ++k) {
    const Store_object& i = w.object(instances[k]);
    const int part = i.properties[KI_LINKS].ints[1], transform = i.properties[KI_LINKS].ints[2];
    const std::vector<int>& of_part = instances_of.at(part);
    const std::size_t pos = std::find(of_part.begin(), of_part.end(), instances[k]) - of_part.begin();
    Fields f;
    f.d(0);
    f.p(attributes_head(w, instances[k]));
    f.d(1);
    f.p(w.index(K_ENTITY, part));
    f.p(transform == 0 ? 0 : w.index(K_TRANSFORM, instances[k]));
    f.p(at);
    f.p(k + 1 < instances.size() ? w.index(K_ENTITY, instances[k + 1]) : 0);
    f.p(k > 0 ? w.index(K_ENTITY, instances[k - 1]) : 0);
    f.p(pos + 1 < of_part.size() ? w.index(K_ENTITY, of_part[pos + 1]) : 0);
    f.p(pos > 0 ? w.index(K_ENTITY, of_part[pos - 1]) : 0);
    w.put(XT_INSTANCE, w.index(K_ENTITY, instances[k]), std::move(f));
    if (transform == 0) continue;
    const std::vector<double>& r = w.object(transform).properties[0].reals;
    Fields t;
    t.d(0);
    t.p(w.index(K_ENTITY, instances[k]));
    t.p(0);
    t.p(0);
    for (int a = 0; a < 9; ++a) t.f(r[a]);
    t.v(&r[9]);
    t.f(1);
    t.d(xt_transform_flags(r.data()));
    t.null_vector();
    w.put(XT_TRANSFORM, w.index(K_TRANSFORM, instances[k]), std::move(t));
  }
  const int list = put_attributes(w, entities, assembly);
  Fields f;
  f.d(0);
  f.p(attributes_head(w, assembly));
  f.p(list);
  for (int k = 0; k < 5; ++k) f.p(0);
  f.f(2 * KERNEL_BOX_HALF_SIZE);
  f.f(KERNEL_RESOLUTION);
  const auto referenced = instances_of.find(assembly);
  f.p(referenced == instances_of.end() ? 0 : w.index(K_ENTITY, referenced->second.front()));
  f.p(0);
  f.p(0);
  f.d(1);
  f.p(0);
  f.d(1);
  f.p(instances.empty() ? 0 : w.index(K_ENTITY, instances.front()));
  w.put(XT_ASSEMBLY, at, std::move(f));
}

// The lowest and highest tags of a body, its topology and the geometry of
// its faces, edges and vertices (records that are missing are the
// writer's to find: they are passed over here).
std::pair<int, int> body_tag_span(const Store& s, int body) {
  int low = body, high = body;
  auto take = [&](int tag) -> const Store_object* {
    if (tag <= 0) return nullptr;
    low = std::min(low, tag);
    high = std::max(high, tag);
    return store_find(s, tag);
  };
  auto first_of = [](const Store_object* o, int property) {
    return o && static_cast<std::size_t>(property) < o->properties.size() && !o->properties[property].ints.empty()
               ? o->properties[property].ints[0]
               : 0;
  };
  auto all_of = [](const Store_object* o, int property) -> const std::vector<int>& {
    static const std::vector<int> none;
    return o && static_cast<std::size_t>(property) < o->properties.size() ? o->properties[property].ints : none;
  };
  const Store_object* b = store_find(s, body);
  for (int shell : all_of(b, KB_SHELLS))
    for (int face : all_of(take(shell), 0)) {
      const Store_object* f = take(face);
      take(first_of(f, KF_SURFACE));
      for (int loop : all_of(f, KF_LOOPS)) {
        const Store_object* l = take(loop);
        take(first_of(take(first_of(l, KL_VERTEX)), KV_POINT));
        for (int fin : all_of(l, KL_FINS)) {
          const Store_object* e = take(first_of(take(fin), KN_EDGE));
          take(first_of(e, KE_CURVE));
          for (int vertex : all_of(e, KE_VERTICES)) take(first_of(take(vertex), KV_POINT));
        }
      }
    }
  return {low, high};
}

}  // namespace

int kernel_transmit_nodes(int part, std::vector<Xt_node>* nodes) { return kernel_transmit_nodes(part, nodes, true); }

int kernel_transmit_nodes(int part, std::vector<Xt_node>* nodes, bool attributes) {
  return kernel_transmit_nodes(part, nodes, attributes, 1);
}

namespace {

// The writers run on a thread of the kernel's own, one for the process,
// while their caller waits.  A writer takes and gives back a great many
// small blocks (its tables, the records it makes, the evaluations of the
// geometry behind them), and the C library serves each thread from a heap
// of its own: on this thread they come from a heap that only writers use
// and leave whole again when they end, rather than from the free holes a
// large model's making left scattered over the caller's heap, each a cache
// miss once that heap has outgrown the caches.
class Writer_thread {
 public:
  // Runs the job there (at once when called from there); what the job
  // throws is thrown here.  Without a thread to be had the job runs here.
  void run(const std::function<void()>& job) {
    if (on_writer_thread) return job();
    const std::lock_guard<std::mutex> one_caller(calls_);
    std::unique_lock<std::mutex> lock(lock_);
    if (!thread_.joinable()) {
      // The thread takes no signal sent to the process (an interrupt, the
      // end of a run, an alarm): the callers' threads take them as before,
      // waiting here rather than inside the allocator or another lock a
      // handler may take.  Faults of its own code still reach it.
      sigset_t others, before;
      ::sigfillset(&others);
      for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT}) ::sigdelset(&others, fault);
      ::pthread_sigmask(SIG_BLOCK, &others, &before);
      try {
        thread_ = std::thread([this] { serve(); });
      } catch (const std::system_error&) {
        ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
        lock.unlock();
        return job();
      }
      ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }
    job_ = &job;
    done_ = false;
    changed_.notify_all();
    changed_.wait(lock, [this] { return done_; });
    if (std::exception_ptr failure = std::exchange(failure_, nullptr)) std::rethrow_exception(failure);
  }

 private:
  void serve() {
    on_writer_thread = true;
    std::unique_lock<std::mutex> lock(lock_);
    for (;;) {
      changed_.wait(lock, [this] { return job_ != nullptr; });
      const std::function<void()>* job = std::exchange(job_, nullptr);
      lock.unlock();
      std::exception_ptr failure;
      try {
        (*job)();
      } catch (...) {
        failure = std::current_exception();
      }
      lock.lock();
      failure_ = failure;
      done_ = true;
      changed_.notify_all();
    }
  }

  static thread_local bool on_writer_thread;
  std::mutex calls_;  // one caller at a time
  std::mutex lock_;   // the fields below
  std::condition_variable changed_;
  const std::function<void()>* job_ = nullptr;
  bool done_ = false;
  std::exception_ptr failure_;
  std::thread thread_;
};
thread_local bool Writer_thread::on_writer_thread = false;

// Kept to the process's end (its thread waits for the next job until
// then).  A child made by fork has no such thread: it makes its own, the
// parent's object left as it was.
std::atomic<Writer_thread*> kept_writer{nullptr};
std::atomic<Writer_thread*> writer_before_fork{nullptr};

Writer_thread& writer_thread() {
  static const bool forks_seen = [] {
    return ::pthread_atfork(nullptr, nullptr, [] {
             writer_before_fork.store(kept_writer.exchange(nullptr));
           }) == 0;
  }();
  (void)forks_seen;
  Writer_thread* w = kept_writer.load(std::memory_order_acquire);
  if (!w) {
    auto* made = new Writer_thread;
    if (kept_writer.compare_exchange_strong(w, made, std::memory_order_acq_rel)) w = made;
    else delete made;
  }
  return *w;
}

// The tags a part's writer takes its tables over: from `first` up to
// `end` (-1: up to the store's next), or the code of a part that cannot
// be written.
struct Tables_span {
  int code = 0;
  const Store_object* part = nullptr;  // the part's record
  int first = 1;
  long long end = -1;
};

Tables_span tables_span(int part, int first_tag, const std::vector<const Store_object*>* objects) {
  Tables_span span{0, nullptr, first_tag, -1};
  span.code = kernel_lookup(&part, &span.part);
  const Store_object* o = span.part;
  if (span.code == 0 && o->type != KT_BODY && o->type != KT_ASSEMBLY) span.code = KERNEL_WRONG_CLASS;
  // A body written from the session's start: its tables span the tags of
  // the body's topology and geometry alone, not the session's (a
  // translator writes each of thousands of bodies this way).
  if (span.code == 0 && first_tag <= 1 && !objects && o->type == KT_BODY) {
    const std::pair<int, int> tags = body_tag_span(kernel_session().store, part);
    span.first = tags.first;
    span.end = static_cast<long long>(tags.second) + 1;
  }
  return span;
}

// A writer whose tables span fewer tags (some tens of milliseconds of
// writing) works on the caller's thread: the hand over to the writers'
// thread and back, some tens of microseconds, would cost a translator
// writing thousands of small bodies more than the heap there saves it.
constexpr std::size_t WRITERS_THREAD_TAGS = 10000;

// The code of a writer's work, done on the writers' thread for a large
// part.
template <class Work>
int written(const Tables_span& span, Work&& work) {
  if (table_tags(kernel_session().store, span.first, span.end) < WRITERS_THREAD_TAGS) return work();
  int code = 0;
  writer_thread().run([&] { code = work(); });
  return code;
}

int write_nodes(int part, std::vector<Xt_node>* nodes, bool attributes, const Tables_span& span,
                const std::vector<const Store_object*>* objects);

}  // namespace

int kernel_transmit_nodes(int part, std::vector<Xt_node>* nodes, bool attributes, int first_tag,
                          const std::vector<const Store_object*>* objects) {
  const Tables_span span = tables_span(part, first_tag, objects);
  if (span.code != 0) return span.code;
  return written(span, [&] { return write_nodes(part, nodes, attributes, span, objects); });
}

namespace {

int write_nodes(int part, std::vector<Xt_node>* nodes, bool attributes, const Tables_span& span,
                const std::vector<const Store_object*>* objects) {
  Kernel_session& session = kernel_session();
  const Store_object* o = span.part;
  const int first_tag = span.first;
  Writer w(session.store, first_tag, span.end);
  if (objects && w.base == first_tag) {
    const std::size_t n = std::min(objects->size(), w.found.size());
    std::copy(objects->begin(), objects->begin() + static_cast<std::ptrdiff_t>(n), w.found.begin());
  }
  w.attributes = attributes;
  // Room for as many nodes as the caller's vector holds room for: an empty
  // one's own room, taken over.
  const std::size_t room = nodes->capacity();
  if (nodes->empty()) w.nodes.swap(*nodes);
  else w.nodes.reserve(room);
  w.part_of.reserve(room);
  // Room for the nodes without a tag of their own (regions, the parts of
  // NURBS geometry, owner lists...), fewer than half of them in most parts,
  // at once rather than table by table as they come.
  w.indices.reserve(room / 2);
  w.index(K_ENTITY, part);
  try {
    if (o->type == KT_BODY) {
      put_body(w, part);
    } else {
      std::vector<int> parts;
      std::map<int, std::vector<int>> instances_of;
      std::set<int> seen = {part};
      collect_parts(w, part, &parts, &instances_of, &seen);
      put_assembly(w, part, instances_of);
      for (int p : parts) {
        if (w.object(p).type == KT_ASSEMBLY) {
          put_assembly(w, p, instances_of);
        } else {
          put_body(w, p);
          w.nodes[w.index(K_ENTITY, p) - 1].values[9].number = w.index(K_ENTITY, instances_of[p].front());
        }
      }
    }
    put_geometric_owners(w);
  } catch (const Writer::Missing_record&) {
    return KERNEL_TRANSMIT_NOT_VALID;
  }
  if (w.code != 0) return w.code;
  if (static_cast<int>(w.nodes.size()) != w.count) return KERNEL_TRANSMIT_NOT_VALID;
  for (const Xt_node& n : w.nodes)
    if (n.type == 0) return KERNEL_TRANSMIT_NOT_VALID;
  // Node ids in index order (none for 2D B-curves), each part's highest.
  std::vector<unsigned char> plane_curves(static_cast<std::size_t>(w.count) + 1, 0);  // by node index
  w.indices.for_each([&plane_curves](const Key& key, int index) {
    if (std::get<0>(key) == K_SUB && std::get<2>(key) == 9) plane_curves[static_cast<std::size_t>(index)] = 1;
  });
  std::map<int, int> highest;
  int id = 0;
  for (std::size_t i = 0; i < w.nodes.size(); ++i) {
    Xt_node& n = w.nodes[i];
    if (!has_node_id(n.type) || plane_curves[static_cast<std::size_t>(n.index)]) continue;
    n.values[0].number = ++id;
    highest[w.part_of[i]] = id;
  }
  for (Xt_node& n : w.nodes)
    if (n.type == XT_BODY || n.type == XT_ASSEMBLY) n.values[0].number = highest[n.index];
  *nodes = std::move(w.nodes);
  return 0;
}

}  // namespace

int kernel_transmit_text(int part, std::string* text) { return kernel_transmit_text(part, text, 1); }

namespace {

// The texts transmitted while the session's objects stay as they are: a
// part transmitted again with no object of the session changed since (a
// part saved again, or saved after a copy of its bodies was written) gets
// the same text without its tables made again.  The texts go as soon as
// any object changes, or the session is another; at most kept_text_bytes
// of them are kept.
struct Kept_texts {
  long long session = -1;
  long long stamp = -1;
  std::size_t bytes = 0;
  // (part, first tag) -> text, held with the session's receipt while it
  // is the receipt's.
  std::map<std::pair<int, int>, std::shared_ptr<const std::string>> by_part;
};
Kept_texts kept_texts;
constexpr std::size_t kept_text_bytes = std::size_t{64} << 20;

}  // namespace

void kernel_transmit_keep_body_texts(long long before) {
  Kernel_session& session = kernel_session();
  if (kept_texts.session != session.number || kept_texts.stamp != before) return;
  for (auto it = kept_texts.by_part.begin(); it != kept_texts.by_part.end();) {
    const Store_object* o = store_find(session.store, it->first.first);
    // A body written from the session's start spans its own entities'
    // tags alone; one told another first tag spans the session's from
    // there, instances too.
    if (o && o->type == KT_BODY && it->first.second <= 1) {
      ++it;
    } else {
      kept_texts.bytes -= it->second->size();
      it = kept_texts.by_part.erase(it);
    }
  }
  kept_texts.stamp = session.store.stamp;
}

namespace {

bool kept_text(int part, int first_tag, std::string* text);
int write_text(int part, std::string* text, int first_tag, const Tables_span& span);
int write_bytes(int part, std::string* bytes, const Tables_span& span);

}  // namespace

int kernel_transmit_text(int part, std::string* text, int first_tag) {
  if (kept_text(part, first_tag, text)) return 0;
  const Tables_span span = tables_span(part, first_tag, nullptr);
  if (span.code != 0) return span.code;
  return written(span, [&] { return write_text(part, text, first_tag, span); });
}

int kernel_transmit_bytes(int part, std::string* bytes) {
  const Tables_span span = tables_span(part, 1, nullptr);
  if (span.code != 0) return span.code;
  return written(span, [&] { return write_bytes(part, bytes, span); });
}

namespace {

// The part's kept text into the caller's room, if one is kept: the texts
// kept go first when the session or its objects are others.
bool kept_text(int part, int first_tag, std::string* text) {
  Kernel_session& session = kernel_session();
  if (kept_texts.session != session.number || kept_texts.stamp != session.store.stamp) {
    kept_texts.by_part.clear();
    kept_texts.bytes = 0;
    kept_texts.session = session.number;
    kept_texts.stamp = session.store.stamp;
  }
  const std::pair<int, int> key(part, first_tag);
  if (const auto kept = kept_texts.by_part.find(key); kept != kept_texts.by_part.end()) {
    // Into the caller's room; the receipt holds the kept text itself.
    text->assign(*kept->second);
    session.receipt.number = session.number;
    session.receipt.stamp = session.store.stamp;
    session.receipt.text = kept->second;
    return true;
  }
  return false;
}

int write_text(int part, std::string* text, int first_tag, const Tables_span& span) {
  Kernel_session& session = kernel_session();
  const std::pair<int, int> key(part, first_tag);
  std::string out;
  {
    const Xt_arena arena;
    std::vector<Xt_node> nodes;
    const int code = write_nodes(part, &nodes, true, span, nullptr);
    if (code != 0) return code;
    out = xt_prefix();
    // Room for more than the nodes of a part take (52-58 bytes a node for
    // sheets whose fins carry SP curves), so that the text is not moved
    // to a larger block near its end.
    out.reserve(nodes.size() * 64);
    for (const Xt_node& n : nodes) {
      if (kernel_abort_taken()) return KERNEL_ABORTED;
      xt_emit(n, out);
    }
    out += "1 0 ";
  }
  // One copy for the receipt and the kept text alike, kept only while the
  // making of the text left the objects as they were.
  auto copy = std::make_shared<const std::string>(out);
  if (kept_texts.stamp == session.store.stamp && kept_texts.bytes + out.size() <= kept_text_bytes) {
    kept_texts.bytes += out.size();
    kept_texts.by_part.emplace(key, copy);
  }
  session.receipt.number = session.number;
  session.receipt.stamp = session.store.stamp;
  session.receipt.text = std::move(copy);
  *text = std::move(out);
  return 0;
}

int write_bytes(int part, std::string* bytes, const Tables_span& span) {
  const Xt_arena arena;
  std::vector<Xt_node> nodes;
  const int code = write_nodes(part, &nodes, true, span, nullptr);
  if (code != 0) return code;
  std::string out = xt_binary_prefix();
  out.reserve(nodes.size() * 64);
  for (const Xt_node& n : nodes) {
    if (kernel_abort_taken()) return KERNEL_ABORTED;
    if (!xt_emit_binary(n, out)) return KERNEL_TRANSMIT_NOT_VALID;
  }
  xt_put_binary_integer(XT_TERMINATOR, 2, out);
  xt_put_binary_integer(0, 4, out);
  *bytes = std::move(out);
  return 0;
}

// A string taking the room of a kept one, and giving its room back when it
// goes (unless the room has grown past the bound).
struct Text_room {
  explicit Text_room(std::string& kept) : kept_(kept), text(std::move(kept)) {
    kept_.clear();
    text.clear();
  }
  ~Text_room() {
    constexpr std::size_t most_kept = std::size_t{1} << 26;
    if (text.capacity() > most_kept) return;
    text.clear();
    kept_ = std::move(text);
  }
  Text_room(const Text_room&) = delete;
  Text_room& operator=(const Text_room&) = delete;
  std::string& kept_;
  std::string text;
};

}  // namespace

int PK_PART_transmit(int n_parts, const int* parts, const char* key, const Kernel_transmit_options* options) {
  const char* routine = "PK_PART_transmit";
  if (const int fault = kernel_enter_pk(routine)) return fault;
  if (!parts || !key || !options) return kernel_result(routine, KERNEL_NULL_ARGUMENT);
  if (options->version != KERNEL_TRANSMIT_OPTIONS_VERSION) return kernel_result(routine, KERNEL_ARRAY_SIZE);
  const bool binary = options->transmit_format == KERNEL_TRANSMIT_FORMAT_NEUTRAL;
  if (options->transmit_format != KERNEL_TRANSMIT_FORMAT_TEXT && !binary)
    return kernel_result(routine, KERNEL_NOT_OFFERED);
  if (options->transmit_version != 0 && options->transmit_version < KERNEL_VERSION)
    return kernel_result(routine, KERNEL_TRANSMIT_OLD_VERSION);
  if (n_parts != 1) return kernel_result(routine, KERNEL_TRANSMIT_NOT_VALID);
  // The text's room is kept from one transmit to the next (up to a bound).
  static std::string kept_room;
  Text_room room(kept_room);
  std::string& text = room.text;
  int code = binary ? kernel_transmit_bytes(parts[0], &text) : kernel_transmit_text(parts[0], &text);
  if (code != 0) return kernel_result(routine, code);
  const Kernel_frustrum* f = kernel_running_frustrum();
  if (!f) return kernel_result(routine, KERNEL_TRANSMIT_OPEN_FAILED);
  // The text goes in records (each cut from the text as it is written),
  // the binary form in blocks of at most 4096 bytes.
  const std::size_t records_end = binary ? text.size() : xt_records_end(text);
  std::size_t size = 0;
  if (binary) {
    size = text.size();
  } else {
    for (std::size_t at = 0, n = 0; at < records_end; at += n) {
      n = xt_record_length(text, at, records_end);
      size += n + 1;
    }
  }
  Kernel_session& session = kernel_session();
  session.transmit_made += static_cast<long long>(size);
  const int guise = KERNEL_GUISE_TRANSMIT, format = binary ? KERNEL_FORMAT_BINARY : KERNEL_FORMAT_TEXT;
  const int key_length = static_cast<int>(std::min<std::size_t>(std::strlen(key), INT32_MAX));
  const std::string header = kernel_transmit_header_data();
  const int header_length = static_cast<int>(header.size());
  int stream = -1, status = -1;
  f->ffopwr(&guise, &format, key, &key_length, header.data(), &header_length, &stream, &status);
  if (status != 0) {
    session.transmit_deleted += static_cast<long long>(size);
    return kernel_result(routine, status == 1 ? KERNEL_TRANSMIT_BAD_NAME : KERNEL_TRANSMIT_OPEN_FAILED);
  }
  char record[81];
  for (std::size_t at = 0; at < records_end && code == 0;) {
    if (kernel_abort_taken()) {
      code = KERNEL_ABORTED;
      break;
    }
    const char* data = text.data() + at;
    std::size_t n = 0;
    if (binary) {
      n = std::min<std::size_t>(records_end - at, 4096);
    } else {
      // The record and its line feed.
      n = xt_record_length(text, at, records_end);
      std::memcpy(record, data, n);
      record[n] = '\n';
      data = record;
    }
    const int count = static_cast<int>(binary ? n : n + 1);
    status = -1;
    f->ffwrit(&guise, &stream, &count, data, &status);
    if (status != 0) code = KERNEL_TRANSMIT_WRITE_FAILED;
    at += n;
  }
  const int action = code == 0 ? 1 : 2;
  status = -1;
  f->ffclos(&guise, &stream, &action, &status);
  if (status != 0 && code == 0) code = KERNEL_TRANSMIT_WRITE_FAILED;
  session.transmit_deleted += static_cast<long long>(size);
  return kernel_result(routine, code);
}
