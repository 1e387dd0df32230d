// The feature tree and visual properties of the CATIA V5 layer.
#include "platform/caa/features/caa_spec.h"

#include "platform/caa/geometry/caa_body.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/caa/core/caa_state.h"
#include "platform/store/store_properties.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/features/caa_update_error.h"
#include "platform/caa/documents/caa_product_tree.h"

namespace {

// Indexes into the fe_flags integers of a feature row. insert_feature starts them as 1, 0, 0:
// active, not up to date, no position. Positions of children count from 1, and 0 goes with a
// feature that has no father.
enum { fl_active = 0, fl_up_to_date, fl_position };

// A type word, its super type, and a further word it is a kind of (a
// hybrid body is a body for every service that takes bodies).
struct Type_word {
  const char* type;
  const char* super;
  // Opens a second branch for the sub-type test without changing the super type. Only
  // walked_sub_type reads it, so a "HybridBody" passes as a "MechanicalTool" while super_of still
  // gives "MechanicalRoot" for it.
  const char* also = nullptr;
};
// The part keeps its stored word "Part" (older documents hold it) and
// answers "MechanicalPart".
const Type_word type_words[] = {
    {"Part", "MechanicalRoot", "MechanicalPart"},
    {"MechanicalPart", "MechanicalRoot"},
    {"MechanicalTool", "MechanicalRoot"},
    {"HybridBody", "MechanicalRoot", "MechanicalTool"},
    {"GSMTool", "MechanicalRoot"},
    {"CompParametersFeature", "MechanicalRoot"},
    {"MechanicalRoot", "Feature"},
    {"MechanicalFeature", "Feature"},
    {"Add", "BooleanOperation"},
    {"Remove", "BooleanOperation"},
    {"Intersect", "BooleanOperation"},
    {"Assemble", "BooleanOperation"},
    {"BooleanOperation", "MechanicalFeature"},
    {"Solid", "GeometricalElement3D"},
    {"Pad", "SketchBasedFeature"},
    {"Pocket", "SketchBasedFeature"},
    {"Shaft", "SketchBasedFeature"},
    {"Groove", "SketchBasedFeature"},
    {"Rib", "SketchBasedFeature"},
    {"Slot", "SketchBasedFeature"},
    {"Hole", "SketchBasedFeature"},
    {"SketchBasedFeature", "ShapeFeature"},
    {"EdgeFillet", "DressUpFeature"},
    {"Chamfer", "DressUpFeature"},
    {"Draft", "DressUpFeature"},
    {"Shell", "DressUpFeature"},
    {"Thickness", "DressUpFeature"},
    {"DressUpFeature", "ShapeFeature"},
    {"RectPattern", "TransformationFeature"},
    {"CircPattern", "TransformationFeature"},
    {"Mirror", "TransformationFeature"},
    {"TransformationFeature", "ShapeFeature"},
    {"Split", "SurfaceBasedFeature"},
    {"ThickSurface", "SurfaceBasedFeature"},
    {"CloseSurface", "SurfaceBasedFeature"},
    {"SurfaceBasedFeature", "ShapeFeature"},
    {"ShapeFeature", "GeometricalElement3D"},
    {"Sketch", "GeometricalElement"},
    {"Line2D", "Geometry2D"},
    {"Circle2D", "Geometry2D"},
    {"Ellipse2D", "Geometry2D"},
    {"Spline2D", "Geometry2D"},
    {"Axis2D", "Geometry2D"},
    {"Geometry2D", "Feature"},
    {"GeometricalElement3D", "GeometricalElement"},
    {"GSMPoint", "GSMGeom"},
    {"GSMLine", "GSMGeom"},
    {"GSMAxisLine", "GSMLine"},
    {"GSMPlane", "GSMGeom"},
    {"RefPlane", "GSMPlane"},
    {"GSMCurve", "GSMGeom"},
    {"GSMSurface", "GSMGeom"},
    {"GSMAssemble", "GSMGeom"},
    {"GSMTranslate", "GSMTransfo"},
    {"GSMRotate", "GSMTransfo"},
    {"GSMSymmetry", "GSMTransfo"},
    {"GSMAxisToAxis", "GSMTransfo"},
    {"GSMTransfo", "GSMGeom"},
    {"GSMGeom", "GeometricalElement"},
    {"AxisSystem", "GeometricalElement"},
    {"CATTPSSet", "CATEarlySpecAttr"},
    {"CATEarlySpecAttr", "Feature"},
    {"GeometricalElement", "Feature"},
    {"Feature", ""},
};

// The super type of a type word: the first row of the table for it,
// looked up by the word (the table is asked of every feature a read meets).
std::string super_of(const std::string& type) {
  // The views used as keys point at the string literals of type_words, which live as long as the
  // program. emplace keeps the entry already there, so the first row wins if a word were listed
  // twice.
  static const std::unordered_map<std::string_view, const char*> supers = [] {
    std::unordered_map<std::string_view, const char*> first;
    for (const auto& w : type_words) first.emplace(w.type, w.super);
    return first;
  }();
  const auto it = supers.find(type);
  // A word missing from the table is taken as a direct kind of "Feature". CreateFeature accepts
  // any type word, and this lets such a feature still answer as a "Feature".
  return it != supers.end() ? it->second : "Feature";
}

// Declared ahead because the two functions call each other: is_sub_type walks on a miss, and the
// walk asks is_sub_type about the further word of a row.
bool walked_sub_type(std::string type, const std::string& word);

// The type words stand fixed: each answer is kept, the table walked once
// per pair of words (a read asks it of every feature, by several words).
// (By type, then by word: a pair asked again is found without a key made
// of the two.)
bool is_sub_type(const std::string& type, const std::string& word) {
  static std::unordered_map<std::string, std::unordered_map<std::string, bool>> answers;
  if (const auto by_type = answers.find(type); by_type != answers.end())
    if (const auto it = by_type->second.find(word); it != by_type->second.end()) return it->second;
  // The walk can come back into is_sub_type and add entries to the same map, so the answer is
  // worked out before the map is touched again. No iterator or reference into it is held across
  // this call.
  const bool answer = walked_sub_type(type, word);
  answers[type].emplace(word, answer);
  return answer;
}

bool walked_sub_type(std::string type, const std::string& word) {
  // Climbs from the type to its super types until the word is met. "Pad" asked for
  // "GeometricalElement" goes through SketchBasedFeature, ShapeFeature and GeometricalElement3D,
  // then matches. The empty super type of "Feature" ends the climb, and the guard would end it if
  // rows ever formed a ring. At each step the further word is tried before the super type.
  for (int guard = 0; !type.empty() && guard < 32; ++guard) {
    if (type == word) return true;
    for (const auto& w : type_words)
      if (type == w.type && w.also && is_sub_type(w.also, word)) return true;
    type = super_of(type);
  }
  return false;
}

// The type word a feature answers for its stored one.
std::string answered_type(const std::string& stored) { return stored == "Part" ? "MechanicalPart" : stored; }

// The geometry kinds a feature of the type carries, as a bit set.
unsigned walked_kinds(const std::string& type);

// Each type's answer kept, as the type words stand fixed (the visual
// properties ask it of every feature read).
unsigned kinds_of(const std::string& type) {
  // The cache is keyed by the stored type word. It is never emptied, so an edit to type_words or
  // walked_kinds must not depend on anything that changes while the program runs.
  static std::unordered_map<std::string, unsigned> answers;
  if (const auto it = answers.find(type); it != answers.end()) return it->second;
  const unsigned kinds = walked_kinds(type);
  answers.emplace(type, kinds);
  return kinds;
}

unsigned walked_kinds(const std::string& type) {
  // Bit n stands for the geometry kind whose enum value is n, as the callers test with 1u <<
  // geometry; 0x15 therefore holds kinds 0, 2 and 4. The first matching line wins, so a narrower
  // type has to be tested before a wider one that would also match it. Booleans land here too,
  // since "BooleanOperation" is a "MechanicalFeature".
  if (is_sub_type(type, "MechanicalRoot") || is_sub_type(type, "MechanicalFeature")) return 0x3f;
  if (is_sub_type(type, "GSMPlane")) return 0x03;
  if (is_sub_type(type, "GSMPoint")) return 0x09;
  if (is_sub_type(type, "GSMLine") || is_sub_type(type, "GSMCurve")) return 0x15;
  // A sketch's 2D elements are curves too: each keeps its line colour, type
  // and width besides the kinds of other geometry.
  if (is_sub_type(type, "Geometry2D")) return 0x1f;
  // A join holds curves as well as surfaces.
  if (is_sub_type(type, "GSMAssemble")) return 0x1f;
  // Without this line an axis system would fall through to the last one and also carry kind 1,
  // since 0x0f has that bit and 0x0d does not.
  if (is_sub_type(type, "AxisSystem")) return 0x0d;
  return 0x0f;  // solids, surfaces and other geometry
}

bool known_property(int property) {
  return property == CATVPColor || property == CATVPOpacity || property == CATVPLineType ||
         property == CATVPWidth || property == CATVPLayer || property == CATVPShow || property == CATVPSymbol;
}

// Works as a range test, so it relies on the enum values between the two ends being contiguous.
// Callers need it to pass before they shift 1u by the kind.
bool known_kind(int kind) { return kind >= CATVPGlobalType && kind <= CATVPAsm; }

// The values a property holds, in range.
bool valid_values(int property, const std::vector<int>& v) {
  // Both bounds are included. The setters of CATVisPropertiesValues repeat these ranges, and
  // caa_spec_validate judges stored rows by them, so a changed limit has to be changed in the
  // setters as well. An unknown property has no valid value at all.
  auto in = [](int x, int lo, int hi) { return x >= lo && x <= hi; };
  switch (property) {
    case CATVPColor: return v.size() == 3 && in(v[0], 0, 255) && in(v[1], 0, 255) && in(v[2], 0, 255);
    case CATVPOpacity: return v.size() == 1 && in(v[0], 0, 255);
    case CATVPShow: return v.size() == 1 && in(v[0], 0, 3);
    case CATVPLayer: return v.size() == 1 && in(v[0], 0, 1023);
    case CATVPLineType: return v.size() == 1 && in(v[0], 1, 8);
    case CATVPWidth: return v.size() == 1 && in(v[0], 1, 55);
    case CATVPSymbol: return v.size() == 1 && in(v[0], 0, 13);
    default: return false;
  }
}

// The standard value of a property for a geometry kind (ours).
// (Each value a table's, made once: the reads ask for them all the time.)
const std::vector<int>& standard_value(int property, int kind) {
  // The vectors are static because the function returns references to them, which stay valid after
  // the call. The empty one answers an unknown property, and set_value refuses it because
  // valid_values does.
  static const std::vector<int> mesh = {210, 210, 255}, black = {0, 0, 0}, yellow = {255, 255, 0},
                                white = {255, 255, 255}, opaque = {255}, shown = {CATShowAttr},
                                no_layer = {static_cast<int>(CATVisLayerNone)}, one = {1}, zero = {0}, none = {};
  switch (property) {
    case CATVPColor:
      switch (kind) {
        case CATVPMesh: return mesh;
        case CATVPEdge: return black;
        case CATVPPoint: return yellow;
        case CATVPLine: return black;
        default: return white;
      }
    case CATVPOpacity: return opaque;
    case CATVPShow: return shown;
    case CATVPLayer: return no_layer;
    case CATVPLineType: return one;
    case CATVPWidth: return one;
    case CATVPSymbol: return zero;
    default: return none;
  }
}

struct Feature {
  Caa_doc* doc = nullptr;
  int tag = 0;
  const Store_object* object = nullptr;
  // These accessors read through object without a null test, so they are for use after feature_of
  // has succeeded. The layout they assume is that of a caa_feature row, not of a product instance.
  const std::string& type() const { return object->properties[fe_type].text; }
  int father() const { return object->properties[fe_father].ints[0]; }
  int flag(int i) const { return object->properties[fe_flags].ints[static_cast<std::size_t>(i)]; }
};

Caa_ref feature_ref(const Caa_doc& doc, int tag) {
  Caa_ref r;
  r.kind = caa_kind_feature;
  // The reference names its document by id and its session by generation, not by pointer. Without
  // a session the generation is 0.
  r.session = caa_state().session ? caa_state().session->generation : 0;
  r.document = doc.id;
  r.tag = tag;
  return r;
}

// The feature a handle stands for: S_OK, or the failure (recorded).
HRESULT feature_of(const CATBaseUnknown* h, const char* routine, Feature& f) {
  if (const HRESULT rc = caa_open_call(h, routine, f.doc, "the object is gone", caa_kind_feature, "not a feature");
      rc != S_OK)
    return rc;
  f.tag = h->ref().tag;
  // The pointer leads to the row held by the store. Code that changes a feature copies the row,
  // edits the copy and hands it to store_replace instead of writing through this pointer.
  f.object = store_find(f.doc->store, f.tag);
  return S_OK;
}

HRESULT changeable_feature(const CATBaseUnknown* h, const char* routine, Feature& f) {
  if (const HRESULT rc = feature_of(h, routine, f); FAILED(rc)) return rc;
  // The read-only test comes after the handle test, so a dead handle is reported as such even in a
  // locked document.
  if (f.doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  return S_OK;
}

// The owner of visual properties: a feature, or an instance of a product,
// which carries the global kind (show, layer) and the assembly kind alone
// and takes nothing from a father.
HRESULT vis_owner(const CATBaseUnknown* h, const char* routine, Feature& f, unsigned& kinds, bool& instance) {
  // The flag tells the caller which row layout f.object has. It must be looked at before fe_father
  // or another feature property is read, as GetPropertiesAtt does when it climbs.
  instance = h->ref().kind == caa_kind_product;
  if (!instance) {
    if (const HRESULT rc = feature_of(h, routine, f); FAILED(rc)) return rc;
    kinds = kinds_of(f.type());
    return S_OK;
  }
  if (const HRESULT rc = caa_open_call(h, routine, f.doc); rc != S_OK) return rc;
  f.tag = h->ref().tag;
  f.object = store_find(f.doc->store, f.tag);
  // The open call above names no expected kind, so the row's type is tested here by hand. This
  // also covers a tag that is no longer in the store.
  if (!f.object || f.object->type != caa_instance) return caa_fail(CAA_E_FOREIGN, routine, "not an instance");
  kinds = (1u << CATVPGlobalType) | (1u << CATVPAsm);
  return S_OK;
}

// The direct children of a feature, in order.
std::vector<int> children_of(const Store& store, int tag) {
  // A copy of the tags, in position order. Callers such as renumber replace rows of these very
  // children while looping, which they could not safely do over the store's own list.
  std::vector<int> tags;
  if (const Store_children* children = store_children(store, tag)) {
    tags.reserve(children->order.size());
    for (const auto& [pos, t] : children->order) tags.push_back(t);
  }
  return tags;
}

void set_flag(Caa_doc* doc, int tag, int index, int value) {
  const Store_object* held = store_find(doc->store, tag);
  // An unchanged value returns before any row is copied or replaced. renumber and mark_stale lean
  // on this, since most of their calls may find the value already there.
  if (held->properties[fe_flags].ints[static_cast<std::size_t>(index)] == value) return;
  Store_object o = *held;
  o.properties[fe_flags].ints[static_cast<std::size_t>(index)] = value;
  store_replace(doc->store, tag, std::move(o));
}

// Marks the feature and its fathers stale.
void mark_stale(Caa_doc* doc, int tag) {
  // Climbs to the top even when a father is stale already. It stops at father 0, at a missing row
  // or at one that is no feature, and the guard ends a ring of fathers.
  for (int guard = 0; tag != 0 && guard < 100000; ++guard) {
    const Store_object* o = store_find(doc->store, tag);
    if (!o || o->type != caa_feature) return;
    // The father is read before set_flag, which replaces the row that o points to.
    const int father = o->properties[fe_father].ints[0];
    set_flag(doc, tag, fl_up_to_date, 0);
    tag = father;
  }
}

// Whether `ancestor` is the feature or one of its fathers.
bool is_ancestor(const Store& store, int ancestor, int tag) {
  // The feature itself counts as its own ancestor. AddChild relies on that to refuse a feature as
  // its own child as well as a feature placed under one of its descendants.
  for (int guard = 0; tag != 0 && guard < 100000; ++guard) {
    if (tag == ancestor) return true;
    const Store_object* o = store_find(store, tag);
    if (!o || o->type != caa_feature) return false;
    tag = o->properties[fe_father].ints[0];
  }
  return false;
}

// Renumbers the children of a father 1.. in the given order.
void renumber(Caa_doc* doc, const std::vector<int>& order) {
  // The list must hold the complete set of children, else two could share a position. Tags 7, 9, 4
  // get positions 1, 2, 3, and a child already in place costs no write.
  for (std::size_t i = 0; i < order.size(); ++i) set_flag(doc, order[i], fl_position, static_cast<int>(i) + 1);
}

void collect(const Caa_doc& doc, int tag, const char* type, bool every_level, CATListValCATBaseUnknown_var& list,
             int depth) {
  // Bounds the recursion where a ring of fathers would otherwise run without end; deeper levels
  // are left out silently.
  if (depth > 10000) return;
  for (int c : children_of(doc.store, tag)) {
    const Store_object* o = store_find(doc.store, c);
    const Caa_ref r = feature_ref(doc, c);
    // A null or empty type takes every child. A child for which caa_fault_refused says yes is left
    // out without an error, so the list may be shorter than GetNumberOfChildren.
    if ((!type || !*type || is_sub_type(o->properties[fe_type].text, type)) && !caa_fault_refused(r, "CATISpecObject"))
      list.Append(CATBaseUnknown_var::adopt(new CATISpecObject(r, "CATISpecObject")));
    // The descent does not depend on the type test: a pad is found inside a body even when the
    // body itself is filtered out. A feature comes before its descendants in the list.
    if (every_level) collect(doc, c, type, true, list, depth + 1);
  }
}

// The visual objects of a store by feature, property and kind, read once
// while the store's stamp stays: a walk up the fathers asks features such
// as a geometrical set, whose users are every feature under it.  A key two
// visual objects share is not indexed (their users' order decides).
struct Visual_key {
  int feature = 0, property = 0, kind = 0;
  bool operator==(const Visual_key&) const = default;
};
// The keys' visual objects in one flat table of open addressing, so that a
// question is a probe or two in one block rather than a walk through nodes
// spread over the heap: tag 0 marks a free slot, -1 a key that two visual
// objects share.
class Visual_table {
 public:
  // Entries are dropped all together and never one by one. The probing in find depends on this,
  // because a slot freed in the middle of a run would hide the keys behind it.
  void clear() {
    slots_.clear();
    count_ = 0;
  }
  // The key's visual object: the first one put keeps it, a second makes it
  // shared.
  void put(const Visual_key& key, int tag) {
    // Grows before the table is more than half full: with 16 slots, a put on top of 8 keys finds
    // 18 > 16 and doubles to 32. There is always a free slot left, which is what ends the probe
    // loops. An empty table gets its first slots here too.
    if (2 * (count_ + 1) > slots_.size()) grow();
    Slot& s = slot(key);
    if (s.tag == 0) {
      s = {key, tag};
      ++count_;
    } else {
      // The slot was counted when its key first came, so count_ stays. A third object with the key
      // leaves the mark at -1.
      s.tag = -1;
    }
  }
  // The key's visual object, -1 when shared, 0 when none.
  int find(const Visual_key& key) const {
    // With no slots the mask below would wrap round to the largest value and the first read would
    // lie outside the vector.
    if (slots_.empty()) return 0;
    // The sizes are 16 and its doublings, so size minus 1 is all one bits and the mask does the
    // work of a modulo; adding 1 and masking wraps from the last slot to the first.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash(key) & mask;; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      // Reaching a free slot proves that the key is absent, as put would have used this slot.
      if (s.tag == 0) return 0;
      if (s.key == key) return s.tag;
    }
  }

 private:
  struct Slot {
    Visual_key key;
    int tag = 0;
  };
  // Every bit of the key mixed into the low ones the table takes.
  static std::size_t hash(const Visual_key& k) {
    // The casts to unsigned come before the widening, so a negative number would not spread its
    // sign over the upper half. The feature fills the upper 32 bits; property and kind share the
    // lower ones, eight bits apart.
    std::uint64_t x = (std::uint64_t{static_cast<unsigned>(k.feature)} << 32) ^
                      (std::uint64_t{static_cast<unsigned>(k.property)} << 8) ^ static_cast<unsigned>(k.kind);
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    x ^= x >> 31;
    return static_cast<std::size_t>(x);
  }
  // Gives the key's slot, or the free one where it belongs. It needs a table that has at least one
  // free slot, so put calls grow first.
  Slot& slot(const Visual_key& key) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash(key) & mask;; i = (i + 1) & mask)
      if (slots_[i].tag == 0 || slots_[i].key == key) return slots_[i];
  }
  void grow() {
    // The slot of a key depends on the table size, so every used entry is placed afresh. Entries
    // marked -1 are copied as they are, which keeps shared keys shared, and count_ stays right
    // because no key is added.
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 16 : 2 * old.size(), Slot{});
    for (const Slot& s : old)
      if (s.tag != 0) slot(s.key) = s;
  }
  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};
struct Visual_index {
  const Store* store = nullptr;
  // The store's address and its stamp together tell whether the index still fits. The read flag is
  // separate: a fitting index may still be unfilled.
  long long stamp = -1;
  bool read = false;
  Visual_table visuals;
};

// The visual object of a feature for a property and kind, or 0 (as the
// feature's users give it).
int visual_among_users(const Store& store, int feature, int property, int kind) {
  // The feature's users include more than visual objects, its children among them, so each is
  // tested for type and owner. The first match in user order wins.
  for (int user : store_users(store, feature)) {
    const Store_object* o = store_find(store, user);
    if (o && o->type == caa_visual && o->properties[vi_owner].ints[0] == feature) {
      const auto& v = o->properties[vi_values].ints;
      if (v[0] == property && v[1] == kind) return user;
    }
  }
  return 0;
}

// The same through the index: the first question after a change is
// answered from the users; the index is read when a second one comes with
// the store unchanged (a read of the document, not a writer setting and
// asking by turns).
int visual_of(const Store& store, int feature, int property, int kind) {
  // There is one index for all stores. Questions that alternate between two stores reset it each
  // time and are answered from the users, which gives the same results more slowly.
  static Visual_index index;
  if (index.store != &store || index.stamp != store.stamp) {
    index.store = &store;
    index.stamp = store.stamp;
    index.read = false;
    index.visuals.clear();
    return visual_among_users(store, feature, property, kind);
  }
  if (!index.read) {
    // Fills the table in one pass over the whole store. The row's first two integers are property
    // and kind, which caa_spec_validate demands of a visual object.
    for (const auto& [tag, o] : store.objects) {
      if (o.type != caa_visual) continue;
      const auto& v = o.properties[vi_values].ints;
      index.visuals.put({o.properties[vi_owner].ints[0], v[0], v[1]}, tag);
    }
    index.read = true;
  }
  const int found = index.visuals.find({feature, property, kind});
  // 0 means no such object and is returned as it is. With two colour rows for one feature and
  // kind, the table holds -1 and the users are asked, so the row chosen is the same as without the
  // index.
  return found >= 0 ? found : visual_among_users(store, feature, property, kind);
}

std::vector<int> visual_values(const Store& store, int visual) {
  // The tag must be that of a visual object in the store, as visual_of returns it. The first two
  // integers, property and kind, are skipped: a colour row of five integers gives its last three.
  const auto& v = store_find(store, visual)->properties[vi_values].ints;
  return std::vector<int>(v.begin() + 2, v.end());
}

HRESULT check_query(int property, int kind, const char* routine) {
  // Run this before a kind is used as a shift count. The property is judged first, so that is the
  // failure reported when both are wrong.
  if (!known_property(property)) return caa_fail(E_INVALIDARG, routine, "a property the layer does not keep");
  if (!known_kind(kind)) return caa_fail(E_INVALIDARG, routine, "no such geometry kind");
  return S_OK;
}

Caa_doc* part_document(const CATBaseUnknown* h, const char* routine) {
  // Callers learn of a failure from a null pointer; the open call is given the texts for the
  // error.
  Caa_doc* doc = nullptr;
  caa_open_call(h, routine, doc, "the document is gone", caa_kind_document, "not a document");
  return doc;
}

}  // namespace

int caa_part_feature(const Store& store) {
  auto is_part = [](const Store_object* o) {
    return o && o->type == caa_feature && o->properties[fe_father].ints[0] == 0 && o->properties[fe_type].text == "Part";
  };
  // The part feature found last, made early in its document: while it
  // stays the part and none below its tag has become one, it is the
  // answer, found without reading the whole store.
  static int last = 0;
  // last is shared by all stores and is no more than a hint, so it is tested against this store
  // before use. A tag that belonged to another document fails is_part or is confirmed here afresh.
  if (last > 0 && is_part(store_find(store, last))) {
    // The lowest tag wins, as in the full search below. With last at 3, tags 1 and 2 are tried,
    // and an earlier part found there becomes the new hint.
    for (int tag = 1; tag < last; ++tag)
      if (is_part(store_find(store, tag))) return last = tag;
    return last;
  }
  int found = 0;
  // The smallest tag is picked explicitly, so the result does not depend on the order in which the
  // store lists its objects.
  for (const auto& [tag, o] : store.objects)
    if (is_part(&o) && (found == 0 || tag < found)) found = tag;
  last = found;
  return found;
}

namespace {

int insert_feature(Caa_doc* doc, const std::string& type, const std::string& name) {
  Store_object o;
  o.type = caa_feature;
  // The order must match the fe_ indexes: father, type, name, alias, flags. The father 0 means
  // none, so the new feature hangs nowhere until AddChild places it. The tag returned is 0 when
  // the store has none left, which the callers test.
  o.properties = {store_ints_property({0}, Store_kind::links), store_text_property(type), store_text_property(name), store_text_property(""), store_ints_property({1, 0, 0})};
  return store_insert(doc->store, std::move(o));
}

}  // namespace

// ---------------------------------------------------------------- layer hooks

namespace {

// A feature made to take no alias (an attribute "NoAlias" on it) does not
// answer CATIAlias.  Only captures are made so; the question is asked of
// every feature, so others are not searched (a body's users are all its
// children).
bool refuses_alias(const Caa_ref& ref) {
  const Caa_doc* doc = caa_find_document(ref);
  if (!doc) return false;
  const Store_object* feature = store_find(doc->store, ref.tag);
  // The size test guards the read of the type that follows it in the same condition.
  if (!feature || feature->type != caa_feature || feature->properties.size() <= fe_type ||
      feature->properties[fe_type].text != "TPSCapture")
    return false;
  for (int user : store_users(doc->store, ref.tag)) {
    const Store_object* o = store_find(doc->store, user);
    // An attribute row links its owner in property 0 and carries its name in property 1. The link
    // is compared because a user of the feature need not be an attribute of it.
    if (o && o->type == caa_attribute && !o->properties[0].ints.empty() && o->properties[0].ints[0] == ref.tag &&
        o->properties[1].text == "NoAlias")
      return true;
  }
  return false;
}

}  // namespace

bool caa_spec_answers(const Caa_ref& ref, const std::string& name) {
  // Compared as a view: lengths first.
  const std::string_view n = name;
  // A document reference answers one interface here and must be of type "CATPart" for it. All the
  // names below are for features.
  if (ref.kind == caa_kind_document) {
    const Caa_doc* doc = caa_find_document(ref);
    return doc && doc->type == "CATPart" && n == "CATIPrtContainer";
  }
  if (ref.kind != caa_kind_feature) return false;
  // Stands ahead of the general names because it is the one among them that a feature may refuse.
  if (n == "CATIAlias") return !refuses_alias(ref);
  // Answered from the reference's kind alone, with no look into the store.
  if (n == "CATISpecObject" || n == "CATIDescendants" || n == "CATINavigateObject" ||
      n == "CATIMechanicalProperties" || n == "CATIVisProperties" || n == "CATIUpdateError")
    return true;
  if (n == "CATIPrtPart" || n == "CATIPartRequest") {
    const Caa_doc* doc = caa_find_document(ref);
    const Store_object* o = doc ? store_find(doc->store, ref.tag) : nullptr;
    // The stored word is compared, not the one GetType answers, in line with caa_part_feature.
    return o && o->type == caa_feature && o->properties[fe_type].text == "Part";
  }
  if (n == "CATIGeometricalElement") {
    const Caa_doc* doc = caa_find_document(ref);
    const Store_object* o = doc ? store_find(doc->store, ref.tag) : nullptr;
    // A boolean holds the solid of its target body after it.
    return o && o->type == caa_feature && (is_sub_type(o->properties[fe_type].text, "GeometricalElement") ||
                                           is_sub_type(o->properties[fe_type].text, "BooleanOperation"));
  }
  if (n == "CATIBodyRequest") {
    const Caa_doc* doc = caa_find_document(ref);
    const Store_object* o = doc ? store_find(doc->store, ref.tag) : nullptr;
    // The same two kinds as is_body, so what GetAllBodies lists also answers this interface. A
    // hybrid body passes through its further word "MechanicalTool".
    return o && o->type == caa_feature &&
           (is_sub_type(o->properties[fe_type].text, "MechanicalTool") ||
            is_sub_type(o->properties[fe_type].text, "GSMTool"));
  }
  return false;
}

// Builds the handle without testing the reference; caa_spec_answers is the place for that
// question. The two must be kept in step: a name added to one needs its entry in the other.
// Another name gives null, and the caller takes over the new handle.
CATBaseUnknown* caa_spec_make_handle(const Caa_ref& ref, const std::string& n) {
  using Maker = CATBaseUnknown* (*)(const Caa_ref&);
  // A handful of names: a scan comparing lengths first costs less than a
  // hash of the name.
  static const std::pair<std::string_view, Maker> own[] = {
      {"CATISpecObject", [](const Caa_ref& r) -> CATBaseUnknown* { return new CATISpecObject(r, "CATISpecObject"); }},
      {"CATIUpdateError", [](const Caa_ref& r) -> CATBaseUnknown* { return new CATIUpdateError(r, "CATIUpdateError"); }},
      {"CATIAlias", [](const Caa_ref& r) -> CATBaseUnknown* { return new CATIAlias(r, "CATIAlias"); }},
      {"CATIDescendants", [](const Caa_ref& r) -> CATBaseUnknown* { return new CATIDescendants(r, "CATIDescendants"); }},
      {"CATINavigateObject", [](const Caa_ref& r) -> CATBaseUnknown* { return new CATINavigateObject(r, "CATINavigateObject"); }},
      {"CATIMechanicalProperties", [](const Caa_ref& r) -> CATBaseUnknown* { return new CATIMechanicalProperties(r, "CATIMechanicalProperties"); }},
      {"CATIVisProperties", [](const Caa_ref& r) -> CATBaseUnknown* { return new CATIVisProperties(r, "CATIVisProperties"); }},
      {"CATIPrtContainer", [](const Caa_ref& r) -> CATBaseUnknown* { return new CATIPrtContainer(r, "CATIPrtContainer"); }},
      {"CATIPrtPart", [](const Caa_ref& r) -> CATBaseUnknown* { return new CATIPrtPart(r, "CATIPrtPart"); }},
      {"CATIPartRequest", [](const Caa_ref& r) -> CATBaseUnknown* { return new CATIPartRequest(r, "CATIPartRequest"); }},
      {"CATIGeometricalElement", [](const Caa_ref& r) -> CATBaseUnknown* { return new CATIGeometricalElement(r, "CATIGeometricalElement"); }},
      {"CATIBodyRequest", [](const Caa_ref& r) -> CATBaseUnknown* { return new CATIBodyRequest(r, "CATIBodyRequest"); }},
  };
  const std::string_view name = n;
  for (const auto& [known, make] : own)
    if (known == name) return make(ref);
  return nullptr;
}

// A closed document, an erased tag and a tag held by another type of object give the same code.
// Nothing is recorded through caa_fail here, so callers add their own message.
HRESULT caa_spec_check(const Caa_ref& ref) {
  const Caa_doc* doc = caa_find_document(ref);
  if (!doc) return CAA_E_DEAD;
  const Store_object* o = store_find(doc->store, ref.tag);
  return o && o->type == caa_feature ? S_OK : CAA_E_DEAD;
}

// Judges one row by itself: 0 accepts it and -1 refuses it. Rings of fathers cannot be seen from a
// single row; caa_spec_cyclic looks for those.
int caa_spec_validate(const Store& store, const Store_object& o) {
  const auto& p = o.properties;
  auto type_of = [&](int tag) {
    const Store_object* t = store_find(store, tag);
    return t ? t->type : -1;
  };
  if (o.type == caa_feature) {
    if (p[fe_father].ints.size() != 1) return -1;
    // Father 0 is a feature without father. Any other value must lead to an existing feature row.
    if (p[fe_father].ints[0] != 0 && type_of(p[fe_father].ints[0]) != caa_feature) return -1;
    // The alias may be empty, and readers then fall back on the name, which is why the name may
    // not be.
    if (p[fe_type].text.empty() || p[fe_name].text.empty()) return -1;
    const auto& f = p[fe_flags].ints;
    // The count of three is tested first since the rest indexes into the flags. Active and up to
    // date are 0 or 1, and the position may be any number from 0.
    if (f.size() != 3 || (f[0] != 0 && f[0] != 1) || (f[1] != 0 && f[1] != 1) || f[2] < 0) return -1;
    return 0;
  }
  if (o.type == caa_visual) {
    if (p[vi_owner].ints.size() != 1) return -1;
    const int owner = type_of(p[vi_owner].ints[0]);
    if (owner != caa_feature && owner != caa_instance) return -1;
    const auto& v = p[vi_values].ints;
    // The size test protects v[0] and v[1], and the kind must be known before the values are worth
    // judging.
    if (v.size() < 2 || !known_property(v[0]) || !known_kind(v[1])) return -1;
    // An instance carries the global and the assembly kinds alone.
    if (owner == caa_instance && v[1] != CATVPAsm && v[1] != CATVPGlobalType) return -1;
    return valid_values(v[0], std::vector<int>(v.begin() + 2, v.end())) ? 0 : -1;
  }
  return -1;
}

std::string caa_next_feature_name(const Store& store, const std::string& type, const std::string& stem) {
  // The number is the store's count plus one: a count of 2 with the stem "Pad" gives "Pad.3".
  return stem + "." + std::to_string(store_count(store, type) + 1);
}

bool caa_spec_cyclic(const Store& store) {
  for (const auto& [tag, o] : store.objects) {
    if (o.type != caa_feature) continue;
    // The set is fresh for each starting feature. Two children that share a father are therefore
    // no ring; only a tag met twice on one climb is.
    std::set<int> seen;
    int t = tag;
    while (t != 0) {
      if (!seen.insert(t).second) return true;
      const Store_object* f = store_find(store, t);
      // A father that is missing or no feature ends this climb without a verdict; that case is
      // caa_spec_validate's.
      if (!f || f->type != caa_feature) break;
      t = f->properties[fe_father].ints[0];
    }
  }
  return false;
}

// ---------------------------------------------------------------- spec objects

CATUnicodeString CATISpecObject::GetName() {
  // A reference that caa_parameter_node recognises is answered from the node, before feature_of
  // asks for a feature row. The other readers of this class that have this test keep the same
  // order.
  if (Caa_parameter_node node; caa_parameter_node(ref(), node)) return CATUnicodeString::from_utf8(node.name);
  Feature f;
  if (FAILED(feature_of(this, "CATISpecObject::GetName", f))) return CATUnicodeString();
  return CATUnicodeString::from_utf8(f.object->properties[fe_name].text);
}

HRESULT CATISpecObject::SetName(const CATUnicodeString& name) {
  static const char* const routine = "CATISpecObject::SetName";
  Feature f;
  if (const HRESULT rc = changeable_feature(this, routine, f); FAILED(rc)) return rc;
  // Refused because caa_spec_validate does not accept a feature row with an empty name.
  if (name.IsNull()) return caa_fail(E_INVALIDARG, routine, "an empty name");
  Store_object o = *f.object;
  o.properties[fe_name].text = name.utf8();
  store_replace(f.doc->store, f.tag, std::move(o));
  return S_OK;
}

CATUnicodeString CATISpecObject::GetDisplayName() {
  if (Caa_parameter_node node; caa_parameter_node(ref(), node)) return CATUnicodeString::from_utf8(node.name);
  Feature f;
  if (FAILED(feature_of(this, "CATISpecObject::GetDisplayName", f))) return CATUnicodeString();
  const auto& p = f.object->properties;
  // The alias shows when there is one, else the name. GetAlias and GetIdentificators follow the
  // same rule and should change with it.
  return CATUnicodeString::from_utf8(p[fe_alias].text.empty() ? p[fe_name].text : p[fe_alias].text);
}

CATUnicodeString CATISpecObject::GetType() {
  if (Caa_parameter_node node; caa_parameter_node(ref(), node)) return CATUnicodeString::from_utf8(node.type);
  Feature f;
  if (FAILED(feature_of(this, "CATISpecObject::GetType", f))) return CATUnicodeString();
  return CATUnicodeString::from_utf8(answered_type(f.type()));
}

CATUnicodeString CATISpecObject::GetSuperType() {
  if (Caa_parameter_node node; caa_parameter_node(ref(), node)) return CATUnicodeString::from_utf8(node.super_type);
  Feature f;
  if (FAILED(feature_of(this, "CATISpecObject::GetSuperType", f))) return CATUnicodeString();
  // Looked up by the stored word: a part answers "MechanicalPart" as its type and "MechanicalRoot"
  // here.
  return CATUnicodeString::from_utf8(super_of(f.type()));
}

int CATISpecObject::IsSubTypeOf(const CATUnicodeString& type) {
  // A parameter node is compared with its own type and its direct super type alone; the type table
  // is not climbed.
  if (Caa_parameter_node node; caa_parameter_node(ref(), node))
    return !type.IsNull() && (type.utf8() == node.type || type.utf8() == node.super_type) ? 1 : 0;
  Feature f;
  // A failed handle and a null type give 0 as well, so 0 does not tell "no" from "could not ask".
  if (FAILED(feature_of(this, "CATISpecObject::IsSubTypeOf", f)) || type.IsNull()) return 0;
  return is_sub_type(f.type(), type.utf8()) ? 1 : 0;
}

CATISpecObject* CATISpecObject::GetFather() {
  if (Caa_parameter_node node; caa_parameter_node(ref(), node)) {
    // A null pointer stands for no father. Otherwise the caller is handed a new handle.
    if (node.father == 0) return nullptr;
    return new CATISpecObject(feature_ref(*caa_find_document(ref()), node.father), "CATISpecObject");
  }
  Feature f;
  if (FAILED(feature_of(this, "CATISpecObject::GetFather", f)) || f.father() == 0) return nullptr;
  return new CATISpecObject(feature_ref(*f.doc, f.father()), "CATISpecObject");
}

namespace {

// The message of the last error of the code, for the update's diagnostic.
std::string last_message(HRESULT rc) {
  CATError* error = CATError::CATGetLastError(rc);
  if (!error) return std::string();
  // The text is copied before the error object is released, since the object may go with that
  // call.
  const std::string message = error->GetNLSMessage().utf8();
  error->Release();
  return message;
}

}  // namespace

int CATISpecObject::Update() {
  try {
    // Failures reach the diagnostic by two ways: update_feature notes those it returns as -1, and
    // the handler below notes those raised as a CATError. Success is noted here alone, so it is
    // recorded once the whole update has passed.
    const int rc = update_feature();
    if (rc == 0) caa_note_update_success(ref());
    return rc;
  } catch (CATError* error) {
    caa_note_update_failure(ref(), error->GetNLSMessage().utf8());
    // Rethrown as it came, and so not released here: the error still belongs to whoever catches it
    // further up.
    throw;
  }
}

int CATISpecObject::update_feature() {
  static const char* const routine = "CATISpecObject::Update";
  Feature f;
  if (const HRESULT rc = changeable_feature(this, routine, f); FAILED(rc)) {
    // The failure is noted only while the object itself still lives, as in a read-only document. A
    // dead reference has nothing to attach the note to.
    if (check() == S_OK) caa_note_update_failure(ref(), last_message(rc));
    return -1;
  }
  // Gathers the feature and all its descendants with a stack instead of recursion. A father comes
  // before its children, but siblings come out backwards: feature 2 with children 5 and 6 gives 2,
  // 6, 5. Steps that need the order of the tree have to take it from the store.
  std::vector<int> todo{f.tag}, all;
  while (!todo.empty()) {
    const int t = todo.back();
    todo.pop_back();
    all.push_back(t);
    for (int c : children_of(f.doc->store, t)) todo.push_back(c);
  }
  // The joins sew their elements first (a failure raised as a CATError),
  // then everything is up to date.
  for (int t : all)
    if (const HRESULT rc = caa_gsm_update(*f.doc, t, routine); FAILED(rc)) {
      caa_note_update_failure(ref(), last_message(rc));
      return -1;
    }
  // The pads and pockets of the bodies concerned, each body in its order.
  if (const HRESULT rc = caa_prism_update(*f.doc, all, routine); FAILED(rc)) {
    caa_note_update_failure(ref(), last_message(rc));
    return -1;
  }
  // Reached only when both stages have passed, so a failure leaves these flags as they were. The
  // fathers above the feature are not marked; they need an update of their own.
  for (int t : all) set_flag(f.doc, t, fl_up_to_date, 1);
  return 0;
}

int CATISpecObject::IsUpToDate() {
  Feature f;
  if (FAILED(feature_of(this, "CATISpecObject::IsUpToDate", f))) return 0;
  return f.flag(fl_up_to_date);
}

CATUnicodeString CATIAlias::GetAlias() {
  if (Caa_parameter_node node; caa_parameter_node(ref(), node)) return CATUnicodeString::from_utf8(node.name);
  Feature f;
  if (FAILED(feature_of(this, "CATIAlias::GetAlias", f))) return CATUnicodeString();
  const auto& p = f.object->properties;
  return CATUnicodeString::from_utf8(p[fe_alias].text.empty() ? p[fe_name].text : p[fe_alias].text);
}

HRESULT CATIAlias::SetAlias(const CATUnicodeString& alias) {
  Feature f;
  if (const HRESULT rc = changeable_feature(this, "CATIAlias::SetAlias", f); FAILED(rc)) return rc;
  Store_object o = *f.object;
  // An empty alias is allowed and takes the alias away: GetAlias then answers the name again.
  o.properties[fe_alias].text = alias.utf8();
  store_replace(f.doc->store, f.tag, std::move(o));
  return S_OK;
}

// The largest int lies beyond any count of children, and AddChild brings it down to the end of the
// list.
HRESULT CATIDescendants::Append(const CATISpecObject_var& child) { return AddChild(child, 0x7fffffff); }

HRESULT CATIDescendants::AddChild(const CATISpecObject_var& child, int position) {
  static const char* const routine = "CATIDescendants::AddChild";
  Feature f;
  if (const HRESULT rc = changeable_feature(this, routine, f); FAILED(rc)) return rc;
  if (!child) return caa_fail(E_INVALIDARG, routine, "a null child");
  if (const HRESULT rc = child->check(); FAILED(rc)) return caa_fail(rc, routine, "the child is gone");
  // Tags are numbers within one store, so a tag from another document or session could name an
  // unrelated feature here. The reference is compared before the tag is used.
  if (child->ref().kind != caa_kind_feature || child->ref().session != ref().session ||
      child->ref().document != ref().document)
    return caa_fail(CAA_E_FOREIGN, routine, "a feature of another document");
  const int c = child->ref().tag;
  const Store_object* co = store_find(f.doc->store, c);
  // A feature has one father at most. To move it, RemoveChild comes first.
  if (co->properties[fe_father].ints[0] != 0) return caa_fail(E_FAIL, routine, "the feature has a father already");
  // This keeps the tree free of rings, on which every climb up the fathers relies.
  if (is_ancestor(f.doc->store, c, f.tag)) return caa_fail(E_FAIL, routine, "the feature holds this one");
  const Store_children* children = store_children(f.doc->store, f.tag);
  const std::size_t count = children ? children->order.size() : 0;
  // Turns the position from 1 into an index from 0 and brings it into range. With 3 children,
  // position 0 gives index 0, position 2 gives index 1 and position 9 gives index 3, the end.
  const std::size_t at = position < 1 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(position) - 1, count);
  Store_object o = *co;
  o.properties[fe_father].ints[0] = f.tag;
  // Appending is the common case and writes a single row. It needs the present children to be
  // numbered 1 upwards without gaps; else the new number could fall before or onto an existing
  // one, and the full renumbering below is taken.
  if (at == count && (!children || store_children_numbered(*children))) {
    // Last of children numbered 1..: the others keep their positions.
    o.properties[fe_flags].ints[fl_position] = static_cast<int>(count) + 1;
    store_replace(f.doc->store, c, std::move(o));
  } else {
    // The order is read before the child's row is replaced. Read afterwards it would hold the
    // child already, and the insertion would list it twice.
    std::vector<int> order = children_of(f.doc->store, f.tag);
    store_replace(f.doc->store, c, std::move(o));
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), c);
    renumber(f.doc, order);
  }
  // The father and everything above it become stale, while the child keeps its own flag.
  mark_stale(f.doc, f.tag);
  return S_OK;
}

HRESULT CATIDescendants::RemoveChild(const CATISpecObject_var& child) {
  static const char* const routine = "CATIDescendants::RemoveChild";
  Feature f;
  if (const HRESULT rc = changeable_feature(this, routine, f); FAILED(rc)) return rc;
  if (!child) return caa_fail(E_INVALIDARG, routine, "a null child");
  // Read while the child still hangs here, so the list serves both to prove that it is a child and
  // to renumber the rest.
  std::vector<int> order = children_of(f.doc->store, f.tag);
  const int c = child->ref().tag;
  if (FAILED(child->check()) || child->ref().kind != caa_kind_feature || child->ref().document != ref().document ||
      child->ref().session != ref().session || std::find(order.begin(), order.end(), c) == order.end())
    return caa_fail(CAA_E_NOT_FOUND, routine, "not a child of this feature");
  Store_object o = *store_find(f.doc->store, c);
  // Father and position go back to 0, as in a new feature. The feature is not erased: it and its
  // descendants stay in the store and can be added elsewhere.
  o.properties[fe_father].ints[0] = 0;
  o.properties[fe_flags].ints[fl_position] = 0;
  store_replace(f.doc->store, c, std::move(o));
  order.erase(std::find(order.begin(), order.end(), c));
  // Closes the gap: after the second of three children goes, the third becomes number 2.
  renumber(f.doc, order);
  mark_stale(f.doc, f.tag);
  return S_OK;
}

int CATIDescendants::GetNumberOfChildren() {
  Feature f;
  if (FAILED(feature_of(this, "CATIDescendants::GetNumberOfChildren", f))) return 0;
  return static_cast<int>(children_of(f.doc->store, f.tag).size());
}

int CATIDescendants::GetPosition(const CATISpecObject_var& child) {
  Feature f;
  if (FAILED(feature_of(this, "CATIDescendants::GetPosition", f)) || !child) return 0;
  if (child->ref().kind != caa_kind_feature || child->ref().document != ref().document ||
      child->ref().session != ref().session)
    return 0;
  const std::vector<int> order = children_of(f.doc->store, f.tag);
  const auto it = std::find(order.begin(), order.end(), child->ref().tag);
  // Positions count from 1, which leaves 0 free for "not a child". The place in the ordered list
  // is given, not the stored number.
  return it == order.end() ? 0 : static_cast<int>(it - order.begin()) + 1;
}

HRESULT CATIDescendants::GetDirectChildren(const char* type, CATListValCATBaseUnknown_var& list) {
  Feature f;
  if (const HRESULT rc = feature_of(this, "CATIDescendants::GetDirectChildren", f); FAILED(rc)) return rc;
  // The matches are appended, so whatever the list held before the call stays in it.
  // GetAllChildren does the same.
  collect(*f.doc, f.tag, type, false, list, 0);
  return S_OK;
}

HRESULT CATIDescendants::GetAllChildren(const char* type, CATListValCATBaseUnknown_var& list) {
  Feature f;
  if (const HRESULT rc = feature_of(this, "CATIDescendants::GetAllChildren", f); FAILED(rc)) return rc;
  collect(*f.doc, f.tag, type, true, list, 0);
  return S_OK;
}

CATListValCATBaseUnknown_var* CATINavigateObject::GetChildren() {
  if (ref().kind == caa_kind_product) return caa_product_tree_children(*this);
  Feature f;
  if (FAILED(feature_of(this, "CATINavigateObject::GetChildren", f))) return nullptr;
  auto* list = new CATListValCATBaseUnknown_var;
  // The parameters go in ahead of the child features, so a reader of the list cannot take the
  // index as a child position. The list is new on each call and passes to the caller; a failure
  // gives null instead.
  caa_append_published_parameters(*f.doc, f.tag, *list);
  collect(*f.doc, f.tag, nullptr, false, *list, 0);
  return list;
}

CATListValCATUnicodeString* CATINavigateObject::GetIdentificators() {
  if (ref().kind == caa_kind_product) return caa_product_tree_texts(*this);
  Feature f;
  if (FAILED(feature_of(this, "CATINavigateObject::GetIdentificators", f))) return nullptr;
  const auto& p = f.object->properties;
  auto* list = new CATListValCATUnicodeString;
  list->Append(CATUnicodeString::from_utf8(p[fe_alias].text.empty() ? p[fe_name].text : p[fe_alias].text));
  // The stored word goes out unchanged: a part shows "Part" here while GetType answers
  // "MechanicalPart".
  list->Append(CATUnicodeString::from_utf8(p[fe_type].text));
  return list;
}

int CATIMechanicalProperties::IsInactive() {
  Feature f;
  if (FAILED(feature_of(this, "CATIMechanicalProperties::IsInactive", f))) return -1;
  // Three outcomes: 1 inactive, 0 active, and -1 from the line above when the handle fails. A
  // plain truth test would take the failure for inactive.
  return f.flag(fl_active) ? 0 : 1;
}

HRESULT CATIMechanicalProperties::Activate() {
  Feature f;
  if (const HRESULT rc = changeable_feature(this, "CATIMechanicalProperties::Activate", f); FAILED(rc)) return rc;
  // A feature that is active already returns early, so a call without effect does not make the
  // tree stale.
  if (f.flag(fl_active) == 1) return S_OK;
  set_flag(f.doc, f.tag, fl_active, 1);
  mark_stale(f.doc, f.tag);
  return S_OK;
}

HRESULT CATIMechanicalProperties::InActivate() {
  Feature f;
  if (const HRESULT rc = changeable_feature(this, "CATIMechanicalProperties::InActivate", f); FAILED(rc)) return rc;
  if (f.flag(fl_active) == 0) return S_OK;
  set_flag(f.doc, f.tag, fl_active, 0);
  mark_stale(f.doc, f.tag);
  return S_OK;
}

// ---------------------------------------------------------------- paths

CATPathElement::CATPathElement(CATBaseUnknown* root) { AddChildElement(root); }

HRESULT CATPathElement::SetFromRoot(CATBaseUnknown* object) {
  static const char* const routine = "CATPathElement::SetFromRoot";
  // Emptied before the checks, so a failure leaves an empty path and not the earlier one.
  elements_.RemoveAll();
  if (!object) return caa_fail(E_INVALIDARG, routine, "a null object");
  Feature f;
  if (const HRESULT rc = feature_of(object, routine, f); FAILED(rc)) return rc;
  std::vector<int> chain;
  // The climb runs from the feature to its root, and the loop below reverses it. A pad 9 in body 4
  // of part 1 gives the chain 9, 4, 1 and the path 1, 4, 9. The size test bounds the climb.
  for (int t = f.tag; t != 0 && chain.size() < 100000;) {
    chain.push_back(t);
    t = store_find(f.doc->store, t)->properties[fe_father].ints[0];
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    elements_.Append(CATBaseUnknown_var::adopt(new CATISpecObject(feature_ref(*f.doc, *it), "CATISpecObject")));
  return S_OK;
}

void CATPathElement::AddChildElement(CATBaseUnknown* object) {
  if (object) elements_.Append(CATBaseUnknown_var(object));
}

CATBaseUnknown* CATPathElement::operator[](int index) const {
  // Callers index the path from 0 while the list counts from 1, hence the shift below. An index
  // outside the path gives null.
  if (index < 0 || index >= elements_.Size()) return nullptr;
  return elements_[index + 1].get();
}

CATBaseUnknown* CATPathElement::CurrentElement() const {
  return elements_.Size() == 0 ? nullptr : elements_[elements_.Size()].get();
}

bool CATPathElement::operator==(const CATPathElement& other) const {
  if (elements_.Size() != other.elements_.Size()) return false;
  for (int i = 1; i <= elements_.Size(); ++i) {
    // Two elements are equal when their references are, even through different handles. The cell
    // is not part of the comparison.
    const Caa_ref& a = elements_[i]->ref();
    const Caa_ref& b = other.elements_[i]->ref();
    if (a.kind != b.kind || a.session != b.session || a.document != b.document || a.tag != b.tag) return false;
  }
  return true;
}

// ---------------------------------------------------------------- visual property values

HRESULT CATVisPropertiesValues::SetColor(unsigned int red, unsigned int green, unsigned int blue) {
  // The arguments are unsigned, so one upper bound is enough. All three are tested before the
  // first is stored, and a refused colour leaves the earlier one whole.
  if (red > 255 || green > 255 || blue > 255)
    return caa_fail(E_INVALIDARG, "CATVisPropertiesValues::SetColor", "a component outside 0..255");
  color_[0] = static_cast<int>(red);
  color_[1] = static_cast<int>(green);
  color_[2] = static_cast<int>(blue);
  return S_OK;
}

HRESULT CATVisPropertiesValues::GetColor(unsigned int& red, unsigned int& green, unsigned int& blue) const {
  // A negative first component marks a colour that was never set. The arguments are then left
  // alone and no error is recorded.
  if (color_[0] < 0) return E_FAIL;
  red = static_cast<unsigned>(color_[0]);
  green = static_cast<unsigned>(color_[1]);
  blue = static_cast<unsigned>(color_[2]);
  return S_OK;
}

namespace {

HRESULT set_field(int& field, unsigned int value, unsigned int lo, unsigned int hi, const char* routine) {
  // Both limits are included, and a refused value leaves the field as it was.
  if (value < lo || value > hi) return caa_fail(E_INVALIDARG, routine, "a value out of range");
  field = static_cast<int>(value);
  return S_OK;
}

HRESULT get_field(int field, unsigned int& value) {
  // Negative marks an unset field. Since set_field stores nothing below its lower limit, a set
  // value is never mistaken for it.
  if (field < 0) return E_FAIL;
  value = static_cast<unsigned>(field);
  return S_OK;
}

}  // namespace

HRESULT CATVisPropertiesValues::SetOpacity(unsigned int opacity) {
  return set_field(opacity_, opacity, 0, 255, "CATVisPropertiesValues::SetOpacity");
}
HRESULT CATVisPropertiesValues::GetOpacity(unsigned int& opacity) const { return get_field(opacity_, opacity); }
HRESULT CATVisPropertiesValues::SetShowAttr(CATShowAttribut show) {
  // The cast turns a negative value into a very large one, which the upper limit then refuses.
  return set_field(show_, static_cast<unsigned>(show), 0, 3, "CATVisPropertiesValues::SetShowAttr");
}
HRESULT CATVisPropertiesValues::GetShowAttr(CATShowAttribut& show) const {
  if (show_ < 0) return E_FAIL;
  show = static_cast<CATShowAttribut>(show_);
  return S_OK;
}
HRESULT CATVisPropertiesValues::SetLayer(unsigned int layer) {
  return set_field(layer_, layer, 0, 1023, "CATVisPropertiesValues::SetLayer");
}
HRESULT CATVisPropertiesValues::GetLayer(unsigned int& layer) const { return get_field(layer_, layer); }
HRESULT CATVisPropertiesValues::SetLineType(unsigned int type) {
  return set_field(line_type_, type, 1, 8, "CATVisPropertiesValues::SetLineType");
}
HRESULT CATVisPropertiesValues::GetLineType(unsigned int& type) const { return get_field(line_type_, type); }
HRESULT CATVisPropertiesValues::SetWidth(unsigned int width) {
  return set_field(width_, width, 1, 55, "CATVisPropertiesValues::SetWidth");
}
HRESULT CATVisPropertiesValues::GetWidth(unsigned int& width) const { return get_field(width_, width); }
HRESULT CATVisPropertiesValues::SetSymbolType(unsigned int type) {
  return set_field(symbol_, type, 0, 13, "CATVisPropertiesValues::SetSymbolType");
}
HRESULT CATVisPropertiesValues::GetSymbolType(unsigned int& type) const { return get_field(symbol_, type); }

// Assigning a fresh object puts all the fields back to their initial values, so a field added
// later is covered as well.
void CATVisPropertiesValues::Reset() { *this = CATVisPropertiesValues(); }

bool CATVisPropertiesValues::value_of(CATVisPropertyType property, std::vector<int>& values) const {
  switch (property) {
    case CATVPColor:
      if (color_[0] < 0) return false;
      values = {color_[0], color_[1], color_[2]};
      return true;
    case CATVPOpacity: values = {opacity_}; break;
    case CATVPShow: values = {show_}; break;
    case CATVPLayer: values = {layer_}; break;
    case CATVPLineType: values = {line_type_}; break;
    case CATVPWidth: values = {width_}; break;
    case CATVPSymbol: values = {symbol_}; break;
    default: return false;
  }
  // The vector is filled even when the field is unset, so callers must go by the result and not by
  // the vector's size.
  return values[0] >= 0;
}

HRESULT CATVisPropertiesValues::set_value(CATVisPropertyType property, const std::vector<int>& values) {
  // This test comes first because the cases below read values[0] to values[2] without looking at
  // the size. It returns the bare code and records no error.
  if (!valid_values(property, values)) return E_INVALIDARG;
  switch (property) {
    case CATVPColor:
      color_[0] = values[0];
      color_[1] = values[1];
      color_[2] = values[2];
      break;
    case CATVPOpacity: opacity_ = values[0]; break;
    case CATVPShow: show_ = values[0]; break;
    case CATVPLayer: layer_ = values[0]; break;
    case CATVPLineType: line_type_ = values[0]; break;
    case CATVPWidth: width_ = values[0]; break;
    case CATVPSymbol: symbol_ = values[0]; break;
    default: return E_INVALIDARG;
  }
  return S_OK;
}

// ---------------------------------------------------------------- visual properties

HRESULT CATIVisProperties::GetPropertiesAtt(CATVisPropertiesValues& values, CATVisPropertyType property,
                                            CATVisGeomType geometry, unsigned int path_index,
                                            unsigned int path_size) {
  static const char* const routine = "CATIVisProperties::GetPropertiesAtt";
  if (ref().kind == caa_kind_brep && (path_index != 0 || path_size != 0))
    return caa_fail(E_INVALIDARG, routine, "a path inside the object");
  // The last argument separates this call from GetStandardProperties, which passes true. Topology
  // has no feature row here, so it leaves before vis_owner.
  if (ref().kind == caa_kind_brep) return caa_brep_vis_get(ref(), values, property, geometry, false);
  Feature f;
  unsigned kinds = 0;
  bool instance = false;
  if (const HRESULT rc = vis_owner(this, routine, f, kinds, instance); FAILED(rc)) return rc;
  // Has to come before the shift by geometry below, which needs a kind in range.
  if (const HRESULT rc = check_query(property, geometry, routine); FAILED(rc)) return rc;
  if (path_index != 0 || path_size != 0) return caa_fail(E_INVALIDARG, routine, "a path inside the object");
  if ((kinds & (1u << geometry)) == 0) return caa_fail(E_FAIL, routine, "a kind the object does not carry");
  int tag = f.tag;
  // Looks for the nearest feature that holds a value, beginning with the object. With a colour on
  // body 4 and none on its pad 9, asking the pad finds nothing at 9, then the row at 4, and
  // returns CATVisInherited. S_OK is kept for a value of the object's own.
  for (int guard = 0; tag != 0 && guard < 100000; ++guard) {
    if (const int v = visual_of(f.doc->store, tag, property, geometry)) {
      values.set_value(property, visual_values(f.doc->store, v));
      return tag == f.tag ? S_OK : CATVisInherited;
    }
    // An instance row is no feature, so reading a father from it would be wrong; its search ends
    // after the first step.
    tag = instance ? 0 : store_find(f.doc->store, tag)->properties[fe_father].ints[0];
  }
  // Nothing was found up to the root, so the standard value fills in, with the same code as an
  // inherited one.
  values.set_value(property, standard_value(property, geometry));
  return CATVisInherited;
}

HRESULT CATIVisProperties::GetStandardProperties(CATVisPropertiesValues& values, CATVisPropertyType property,
                                                 CATVisGeomType geometry) {
  static const char* const routine = "CATIVisProperties::GetStandardProperties";
  if (ref().kind == caa_kind_brep) return caa_brep_vis_get(ref(), values, property, geometry, true);
  Feature f;
  unsigned kinds = 0;
  bool instance = false;
  if (const HRESULT rc = vis_owner(this, routine, f, kinds, instance); FAILED(rc)) return rc;
  if (const HRESULT rc = check_query(property, geometry, routine); FAILED(rc)) return rc;
  // No row is looked up, and a kind the object does not carry is answered too.
  values.set_value(property, standard_value(property, geometry));
  return CATVisInherited;
}

HRESULT CATIVisProperties::SetPropertiesAtt(const CATVisPropertiesValues& values, CATVisPropertyType property,
                                            CATVisGeomType geometry) {
  static const char* const routine = "CATIVisProperties::SetPropertiesAtt";
  Feature f;
  unsigned kinds = 0;
  bool instance = false;
  if (const HRESULT rc = vis_owner(this, routine, f, kinds, instance); FAILED(rc)) return rc;
  // vis_owner also serves the readers and does not test this, so each writer has to.
  if (f.doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  if (const HRESULT rc = check_query(property, geometry, routine); FAILED(rc)) return rc;
  if ((kinds & (1u << geometry)) == 0) return caa_fail(E_FAIL, routine, "a kind the object does not carry");
  std::vector<int> v;
  // Taken before the store is touched: an unset value fails without leaving a trace.
  if (!values.value_of(property, v)) return caa_fail(E_FAIL, routine, "the value is not set");
  // The row is laid out as property, kind, then the values, so a colour row has five integers.
  // visual_values and caa_spec_validate read it that way.
  std::vector<int> row{property, geometry};
  row.insert(row.end(), v.begin(), v.end());
  // An existing row is replaced under its own tag. This keeps one row for each feature, property
  // and kind, which lets the index answer without asking the users.
  if (const int existing = visual_of(f.doc->store, f.tag, property, geometry)) {
    Store_object o = *store_find(f.doc->store, existing);
    o.properties[vi_values].ints = row;
    store_replace(f.doc->store, existing, std::move(o));
    return S_OK;
  }
  Store_object o;
  o.type = caa_visual;
  o.properties = {store_ints_property({f.tag}, Store_kind::links), store_ints_property(row)};
  // A tag of 0 means the store could not take the row.
  if (store_insert(f.doc->store, std::move(o)) == 0) return caa_fail(E_OUTOFMEMORY, routine, "no tags left");
  return S_OK;
}

HRESULT CATIVisProperties::ResetPropertiesAtt(CATVisPropertyType property, CATVisGeomType geometry) {
  static const char* const routine = "CATIVisProperties::ResetPropertiesAtt";
  Feature f;
  unsigned kinds = 0;
  bool instance = false;
  if (const HRESULT rc = vis_owner(this, routine, f, kinds, instance); FAILED(rc)) return rc;
  if (f.doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  if (const HRESULT rc = check_query(property, geometry, routine); FAILED(rc)) return rc;
  // Only the object's own row is looked for. Once it is gone GetPropertiesAtt climbs to the
  // fathers again. S_FALSE, a success code, says that there was nothing to remove.
  const int existing = visual_of(f.doc->store, f.tag, property, geometry);
  if (!existing) return S_FALSE;
  store_erase(f.doc->store, existing);
  return S_OK;
}

int CATIVisProperties::IsGeomTypeDefined(CATVisGeomType geometry) {
  if (ref().kind == caa_kind_brep) return caa_brep_vis_kind(ref(), geometry);
  Feature f;
  unsigned kinds = 0;
  bool instance = false;
  // The kind is tested in the same condition so that the shift below gets a value in range.
  // Failures give 0, like a kind that is not carried.
  if (FAILED(vis_owner(this, "CATIVisProperties::IsGeomTypeDefined", f, kinds, instance)) || !known_kind(geometry))
    return 0;
  return (kinds & (1u << geometry)) ? 1 : 0;
}

// ---------------------------------------------------------------- parts

CATISpecObject_var CATIPrtContainer::GetPart() {
  static const char* const routine = "CATIPrtContainer::GetPart";
  Caa_doc* doc = part_document(this, routine);
  if (!doc) return CATISpecObject_var();
  int tag = caa_part_feature(doc->store);
  if (tag == 0) {
    // Asking for the part creates it when it is missing, which a locked document does not allow;
    // there the absence is reported instead.
    if (doc->read_only) {
      caa_fail(CAA_E_NOT_FOUND, routine, "the document has no part feature");
      return CATISpecObject_var();
    }
    // The part takes the document's "identifier" setting as its name. "Part" steps in when that is
    // empty, since a feature may not be nameless.
    tag = insert_feature(doc, "Part", doc->store.settings["identifier"].text.empty()
                                          ? std::string("Part")
                                          : doc->store.settings["identifier"].text);
    if (tag == 0) {
      caa_fail(E_OUTOFMEMORY, routine, "no tags left");
      return CATISpecObject_var();
    }
  }
  return CATISpecObject_var::adopt(new CATISpecObject(feature_ref(*doc, tag), "CATISpecObject"));
}

CATISpecObject_var CATIPrtContainer::CreateFeature(const char* type, const CATUnicodeString& name) {
  static const char* const routine = "CATIPrtContainer::CreateFeature";
  Caa_doc* doc = part_document(this, routine);
  if (!doc) return CATISpecObject_var();
  // Empty words are stopped here because caa_spec_validate refuses a feature row without a type or
  // a name.
  if (!type || !*type || name.IsNull()) {
    caa_fail(E_INVALIDARG, routine, "an empty type or name");
    return CATISpecObject_var();
  }
  if (doc->read_only) {
    caa_fail(CAA_E_LOCKED, routine, "the document is read only");
    return CATISpecObject_var();
  }
  // The type word is stored without a look at type_words. The new feature has no father;
  // CATIDescendants places it in the tree.
  const int tag = insert_feature(doc, type, name.utf8());
  if (tag == 0) {
    caa_fail(E_OUTOFMEMORY, routine, "no tags left");
    return CATISpecObject_var();
  }
  return CATISpecObject_var::adopt(new CATISpecObject(feature_ref(*doc, tag), "CATISpecObject"));
}

// The part document's geometric container: its geometry factory (made by
// the operators' side of the layer, caa_operators.h).
CATBaseUnknown_var CATIPrtContainer::GetGeometricContainer() {
  // The handle is tested first so that a dead one yields a recorded error and an empty result.
  if (const HRESULT rc = check(); FAILED(rc)) {
    caa_fail(rc, "CATIPrtContainer::GetGeometricContainer", "the object is gone");
    return CATBaseUnknown_var();
  }
  return CATBaseUnknown_var::adopt(caa_make_handle(ref(), "CATGeoFactory"));
}

CATISpecObject_var CATIPrtPart::GetMainTool() {
  Feature f;
  if (FAILED(feature_of(this, "CATIPrtPart::GetMainTool", f))) return CATISpecObject_var();
  // The main body is the first child whose stored word is exactly "MechanicalTool"; hybrid bodies
  // and geometrical sets before it are passed over. No separate mark is kept, so the order of the
  // children alone decides.
  for (int c : children_of(f.doc->store, f.tag))
    if (store_find(f.doc->store, c)->properties[fe_type].text == "MechanicalTool")
      return CATISpecObject_var::adopt(new CATISpecObject(feature_ref(*f.doc, c), "CATISpecObject"));
  return CATISpecObject_var();
}

HRESULT CATIPrtPart::SetMainTool(const CATISpecObject_var& body) {
  static const char* const routine = "CATIPrtPart::SetMainTool";
  Feature f;
  if (const HRESULT rc = changeable_feature(this, routine, f); FAILED(rc)) return rc;
  if (!body) return caa_fail(E_INVALIDARG, routine, "a null body");
  std::vector<int> order = children_of(f.doc->store, f.tag);
  const auto it = std::find(order.begin(), order.end(), body->ref().tag);
  if (FAILED(body->check()) || body->ref().kind != caa_kind_feature || body->ref().document != ref().document ||
      body->ref().session != ref().session || it == order.end())
    return caa_fail(CAA_E_NOT_FOUND, routine, "not a body of this part");
  if (store_find(f.doc->store, *it)->properties[fe_type].text != "MechanicalTool")
    return caa_fail(E_INVALIDARG, routine, "not a body");
  // The tag is copied out because erase makes the iterator invalid.
  const int t = *it;
  order.erase(it);
  order.insert(order.begin(), t);
  // Moving the body to the front is what makes GetMainTool find it. Children 3, 5, 8 with 8 chosen
  // become 8, 3, 5 at positions 1, 2, 3.
  renumber(f.doc, order);
  return S_OK;
}

namespace {

HRESULT check_context(const CATUnicodeString& context, const char* routine) {
  const std::string c = context.utf8();
  // An empty context, a single blank and "Unfolded" are taken alike, and no caller here goes on to
  // use the context for anything else.
  if (c.empty() || c == " " || c == "Unfolded") return S_OK;
  return caa_fail(E_INVALIDARG, routine, "no view context " + c);
}

bool is_body(const std::string& type) { return is_sub_type(type, "MechanicalTool") || is_sub_type(type, "GSMTool"); }

void bodies_under(const Caa_doc& doc, int tag, CATListValCATBaseUnknown_var& list, int depth) {
  if (depth > 10000) return;
  for (int c : children_of(doc.store, tag)) {
    // A child that is no body is skipped along with all below it, so only bodies nested directly
    // in bodies are reached. Each body comes before those it holds.
    if (!is_body(store_find(doc.store, c)->properties[fe_type].text)) continue;
    list.Append(CATBaseUnknown_var::adopt(new CATISpecObject(feature_ref(doc, c), "CATISpecObject")));
    bodies_under(doc, c, list, depth + 1);
  }
}

}  // namespace

HRESULT CATIPartRequest::GetAllBodies(const CATUnicodeString& context, CATListValCATBaseUnknown_var& bodies) {
  static const char* const routine = "CATIPartRequest::GetAllBodies";
  Feature f;
  if (const HRESULT rc = feature_of(this, routine, f); FAILED(rc)) return rc;
  if (const HRESULT rc = check_context(context, routine); FAILED(rc)) return rc;
  // Bodies are appended to the caller's list in tree order.
  bodies_under(*f.doc, f.tag, bodies, 0);
  return S_OK;
}

HRESULT CATIPartRequest::GetMainBody(const CATUnicodeString& context, CATBaseUnknown_var& body) {
  static const char* const routine = "CATIPartRequest::GetMainBody";
  Feature f;
  if (const HRESULT rc = feature_of(this, routine, f); FAILED(rc)) return rc;
  if (const HRESULT rc = check_context(context, routine); FAILED(rc)) return rc;
  // The same choice as GetMainTool makes, but with an error when there is none; body is then left
  // as it was.
  for (int c : children_of(f.doc->store, f.tag))
    if (store_find(f.doc->store, c)->properties[fe_type].text == "MechanicalTool") {
      body = CATBaseUnknown_var::adopt(new CATISpecObject(feature_ref(*f.doc, c), "CATISpecObject"));
      return S_OK;
    }
  return caa_fail(CAA_E_NOT_FOUND, routine, "the part has no main body");
}

HRESULT CATIBodyRequest::GetResults(const CATUnicodeString& context, CATListValCATBaseUnknown_var& results) {
  static const char* const routine = "CATIBodyRequest::GetResults";
  Feature f;
  if (const HRESULT rc = feature_of(this, routine, f); FAILED(rc)) return rc;
  if (const HRESULT rc = check_context(context, routine); FAILED(rc)) return rc;
  // The body's shape features (pads, pockets ...) and booleans make one
  // solid: the last one's result stands for them.
  CATListValCATBaseUnknown_var children;
  // The empty type takes every direct child, so the sorting out is left to the loop below. Deeper
  // levels are not looked at.
  collect(*f.doc, f.tag, "", false, children, 0);
  static const CATUnicodeString shape_feature("ShapeFeature"), boolean_operation("BooleanOperation"),
      geometrical_element("GeometricalElement"), solid("Solid");
  auto shape_step = [&](const CATISpecObject_var& s) {
    return s && (s->IsSubTypeOf(shape_feature) || s->IsSubTypeOf(boolean_operation));
  };
  // The children that count, each asked its kind once: whether it is a
  // shape step.
  struct Member {
    // The place in children, which counts from 1, not a tag.
    int child = 0;
    bool step = false;
  };
  std::vector<Member> all;
  for (int i = 1; i <= children.Size(); ++i) {
    const CATISpecObject_var s{children[i]};
    const bool step = shape_step(s);
    // A child that is neither a step nor a geometrical element is dropped. Sketches stay, as
    // "Sketch" is a "GeometricalElement".
    if (step || (s && s->IsSubTypeOf(geometrical_element))) all.push_back({i, step});
  }
  // A place in all counted from 1, so that 0 can mean that the body has no shape step.
  std::size_t last_shape = 0;
  for (std::size_t i = 1; i <= all.size(); ++i)
    if (all[i - 1].step) last_shape = i;
  // A solid datum before the last step is the solid the steps start from.
  auto absorbed = [&](std::size_t i) {
    // Without any step last_shape is 0 and nothing is absorbed, so a body that holds just a solid
    // datum still gives that solid.
    if (i >= last_shape) return false;
    CATISpecObject_var s{children[all[i - 1].child]};
    return s && s->GetType() == solid;
  };
  // For Solid, Sketch, Pad, Pocket, GSMPlane the steps are 3 and 4, so last_shape is 4. The solid
  // is absorbed, the pad is covered by the pocket, and the results are the sketch, the pocket and
  // the plane. The order of the children is kept.
  for (std::size_t i = 1; i <= all.size(); ++i)
    if (i == last_shape || (!all[i - 1].step && !absorbed(i))) results.Append(children[all[i - 1].child]);
  return S_OK;
}
