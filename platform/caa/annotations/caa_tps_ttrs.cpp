// Toleranced features, reference elements and their cells, construction
// geometry and threads (caa_tps_ttrs.h).
#include "platform/caa/annotations/caa_tps_ttrs.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/caa/annotations/caa_tps_store.h"
#include "platform/caa/annotations/caa_tps_values.h"
#include "platform/caa/core/caa_state.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/store/store_properties.h"

using namespace caa_tps;

namespace caa_tps {

// A tag that names no feature answers false, so a caller may pass one without looking it up first.
bool is_construction(const Store& store, int tag) {
  const Store_object* o = feature_at(store, tag);
  return o && o->properties[fe_type].text == geometry_type;
}

}  // namespace caa_tps

namespace {

// These words are both written into new features by make_feature_under and compared by of_type, so
// a changed word would leave the features already made under the old one unrecognised.
constexpr const char* ttrs_type = "TTRS";
constexpr const char* rge_type = "RGE";
constexpr const char* plane_type = "TPSThreadPlane";
constexpr const char* components_attribute = "TTRSComponents";
constexpr const char* annotation_ttrs = "TPSTTRS";

// False for a tag with no feature, which lets the checks below pass on the tag 0 of a null handle.
bool of_type(const Store& store, int tag, const char* type) {
  const Store_object* o = feature_at(store, tag);
  return o && o->properties[fe_type].text == type;
}

// Where a persistent tag is among the cells of the document's bodies: the
// body object and the cell's place, or a body of 0.
struct Cell_place {
  // The index runs through the three groups of cells of the body as one sequence, not within a
  // group.
  int body = 0, index = 0;
};

// The places of every cell tag of the store's bodies, kept while its
// bodies stay as they are (the watched stamp, which no other store shares).
struct Cell_places {
  long long stamp = -1;
  std::unordered_map<int, Cell_place> at;
};

// Finds a persistent tag through a map of all cells of the store, kept per thread and rebuilt when
// the store's stamp differs from the one it was built for. Calls that alternate between two stores
// therefore rebuild it each time. The place is answered by value, so a later rebuild does not
// disturb it.
Cell_place place_of(const Store& store, int persistent) {
  thread_local Cell_places cache;
  if (cache.stamp != store.watched_stamp) {
    cache.at.clear();
    for (const auto& [tag, o] : store.objects) {
      // A body whose row is too short to have the tags property is passed over; its cells then
      // count as not found.
      if (o.type != caa_body || o.properties.size() <= bo_tags) continue;
      const auto& t = o.properties[bo_tags].ints;
      if (t.size() < 4) continue;
      // The first three of four leading numbers are the counts of the tags that follow. With
      // counts 1, 2 and 3, n is 6, the list needs at least 10 numbers, and the tag at t[4 + i]
      // gets the index i. The sum is taken in long long so that large counts cannot overflow, and
      // a list shorter than its counts is skipped whole.
      const long long n = static_cast<long long>(t[0]) + t[1] + t[2];
      if (n < 0 || static_cast<long long>(t.size()) < 4 + n) continue;
      // emplace keeps the first entry, so a tag met again later in the walk does not move to the
      // later place.
      for (long long i = 0; i < n; ++i) cache.at.emplace(t[static_cast<std::size_t>(4 + i)], Cell_place{tag, static_cast<int>(i)});
    }
    cache.stamp = store.watched_stamp;
  }
  const auto it = cache.at.find(persistent);
  // An unknown tag gives the default place with body 0, which callers test as "the cell is gone".
  return it == cache.at.end() ? Cell_place{} : it->second;
}

// The row that ties an RGE to its cells: property 0 holds the RGE's tag alone, property 1 the
// persistent tags of the cells. It is searched among the users of the RGE instead of the whole
// store. The pointer leads into the store, so it must not be kept across a change of the store.
const Store_object* cell_link_of(const Store& store, int rge) {
  for (int user : store_users(store, rge)) {
    const Store_object* o = store_find(store, user);
    if (o && o->type == caa_cell_link && o->properties[0].ints.size() == 1 && o->properties[0].ints[0] == rge)
      return o;
  }
  return nullptr;
}

// Appends the object unless the list has it; a second call with the same object leaves the list
// alone and answers S_FALSE, which is still a success for FAILED. The comparison is by tag only,
// so callers must first make sure that the object is not null and is of the same document.
HRESULT add_once(const CATBaseUnknown* h, const char* name, const CATBaseUnknown_var& object) {
  const std::vector<int> had = object_tags(h, name);
  if (std::find(had.begin(), had.end(), object->ref().tag) != had.end()) return S_FALSE;
  return append_object(h, name, object);
}

// A TTRS of the set the object is under (the same father).
bool ttrs_beside(const Store& store, const Caa_ref& of, const CATBaseUnknown_var& ttrs) {
  // The order matters: the null test guards the uses of the handle, and the document test comes
  // before the tags are looked up, since a tag has a meaning only within its own document.
  return ttrs && same_document(ttrs->ref(), of) && of_type(store, ttrs->ref().tag, ttrs_type) &&
         father_of(store, ttrs->ref().tag) == father_of(store, of.tag);
}

std::vector<double> xyz(const CATMathPoint& p) { return {p.GetX(), p.GetY(), p.GetZ()}; }

// The parameter at counts points, not reals: for at 2 the attribute must have at least 9 reals,
// and the point is read from reals 6 to 8. A missing or shorter attribute is E_FAIL and leaves the
// point untouched.
HRESULT get_point(const CATBaseUnknown* h, const char* routine, const char* name, int at, CATMathPoint& point) {
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(h, routine, doc); FAILED(rc)) return rc;
  std::vector<double> v;
  if (FAILED(get_doubles(h, name, v)) || v.size() < static_cast<std::size_t>(3 * at + 3)) return E_FAIL;
  point = CATMathPoint(v.data() + 3 * at);
  return S_OK;
}

// The handle is checked before the attribute is read, so a handle that fails answers its own
// failure and not that of a missing value.
HRESULT get_real(const CATBaseUnknown* h, const char* routine, const char* name, double& value) {
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(h, routine, doc); FAILED(rc)) return rc;
  return get_double(h, name, value);
}

HRESULT get_int(const CATBaseUnknown* h, const char* routine, const char* name, int& value) {
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(h, routine, doc); FAILED(rc)) return rc;
  return get_integer(h, name, value);
}

HRESULT object_at(const CATBaseUnknown* h, const char* routine, const char* name, const char* interface_name,
                  CATBaseUnknown_var& object) {
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(h, routine, doc); FAILED(rc)) return rc;
  CATISpecObject_var o;
  // An attribute that cannot be read and one that holds no object both answer E_FAIL, with the
  // caller's handle unchanged.
  if (FAILED(get_object(h, name, o)) || !o) return E_FAIL;
  object = CATBaseUnknown_var::adopt(caa_make_handle(o->ref(), interface_name));
  return S_OK;
}

// The handles of a list attribute's objects: TTRS as CATITTRS, RGE as CATIRGE.
HRESULT components_of(const CATBaseUnknown* h, const char* routine, const char* name,
                      CATListValCATBaseUnknown_var& list) {
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(h, routine, doc); FAILED(rc)) return rc;
  for (int tag : object_tags(h, name)) {
    // The interface is chosen object by object, because a TTRS may hold either kind of component.
    // Whatever is not an RGE is given as CATITTRS. An empty list is S_OK with nothing added.
    const char* interface_name = of_type(doc->store, tag, rge_type) ? "CATIRGE" : "CATITTRS";
    append_handles(h->ref(), {tag}, interface_name, list);
  }
  return S_OK;
}

// Accepts the same numbers that caa_tps_geometry_type_text has a case for; 6, 12, 18 to 20 and 22
// are gaps and are refused. A new type has to be added in both places, or it would be refused here
// or read as "Unknown" there.
bool known_type(int type) {
  return (type >= 1 && type <= 5) || (type >= 7 && type <= 11) || (type >= 13 && type <= 17) || type == 21 ||
         type == 23 || type == 24 || type == 100;
}

// The same numbers as in caa_tps_geometry_status_text, and to be kept in step with it.
bool known_status(int status) { return (status >= 0 && status <= 10) || status == 100 || status == 4096 || status == 8192; }

// A new feature of the type and name under the set (CATITPSSet).
HRESULT made_on_set(const CATBaseUnknown_var& set, const char* routine, const char* type, const CATUnicodeString& name,
                    int& tag) {
  if (!set) return caa_fail(E_INVALIDARG, routine, "no set");
  // This check has to come before the next line, which uses the document found for the set without
  // testing it for null.
  if (const HRESULT rc = changeable(set.get(), routine); FAILED(rc)) return rc;
  if (!is_set(caa_find_document(set->ref())->store, set->ref().tag)) return caa_fail(E_INVALIDARG, routine, "no set");
  if (name.IsNull()) return caa_fail(E_INVALIDARG, routine, "an empty name");
  // The feature is made last, after every argument has been checked, so a refused call leaves
  // nothing behind in the set.
  tag = make_feature_under(set->ref(), type, name);
  return tag == 0 ? caa_fail(E_FAIL, routine, "the feature was not made") : S_OK;
}

HRESULT children_of_type(const CATBaseUnknown_var& set, const char* routine, const char* type,
                         const char* interface_name, CATListValCATBaseUnknown_var& list) {
  if (!set) return caa_fail(E_INVALIDARG, routine, "no set");
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(set.get(), routine, doc); FAILED(rc)) return rc;
  std::vector<int> tags = children_of(doc->store, set->ref().tag);
  // remove_if keeps the order of the tags that stay, so the list comes in the order of the set's
  // children.
  tags.erase(std::remove_if(tags.begin(), tags.end(), [&](int t) { return !of_type(doc->store, t, type); }),
             tags.end());
  append_handles(set->ref(), tags, interface_name, list);
  return S_OK;
}

}  // namespace

// Answers 0 for a sound link row, -1 for a malformed one (not exactly one RGE, no cell, or a
// second row for the same RGE) and -2 when a named cell is in no body any more. The cells are
// tested before the search for a second row, so a row with both troubles answers -2.
int caa_tps_cell_link_validate(const Store& store, int tag, const Store_object& o) {
  const auto& links = o.properties[0].ints;
  if (links.size() != 1 || !of_type(store, links[0], rge_type)) return -1;
  if (o.properties[1].ints.empty()) return -1;
  for (int persistent : o.properties[1].ints)
    if (place_of(store, persistent).body == 0) return -2;
  // One RGE may have only one link row, because cell_link_of takes the first it meets and would
  // pass over the cells of another.
  for (int user : store_users(store, links[0])) {
    const Store_object* other = store_find(store, user);
    if (user != tag && other && other->type == caa_cell_link && other->properties[0].ints == links) return -1;
  }
  return 0;
}

// Tells whether caa_tps_drop_dead_cells would have anything to remove; it changes nothing and
// stops at the first dead cell.
bool caa_tps_dead_cells(const Store& store) {
  for (const auto& [tag, o] : store.objects)
    if (o.type == caa_cell_link)
      for (int persistent : o.properties[1].ints)
        if (place_of(store, persistent).body == 0) return true;
  return false;
}

// Shortens each link row to the cells that still have a body: with tags 7, 9 and 12 where 9 is
// gone, the row is replaced by one with 7 and 12.
void caa_tps_drop_dead_cells(Store& store) {
  // The tags are gathered before anything is changed, since erasing or replacing rows while
  // walking store.objects could invalidate the iteration.
  std::vector<int> links;
  for (const auto& [tag, o] : store.objects)
    if (o.type == caa_cell_link) links.push_back(tag);
  for (int tag : links) {
    // A copy is edited, not the stored row, so that the change goes into the store through
    // store_replace.
    Store_object o = *store_find(store, tag);
    std::vector<int>& tags = o.properties[1].ints;
    tags.erase(std::remove_if(tags.begin(), tags.end(), [&](int t) { return place_of(store, t).body == 0; }),
               tags.end());
    // A row without cells would fail caa_tps_cell_link_validate, so it is erased instead of kept
    // empty. The RGE itself is not erased here; without its row it has a cell count of 0 and
    // GetCells answers E_FAIL. A row that lost no cell is not written again.
    if (tags.empty())
      store_erase(store, tag);
    else if (tags.size() != store_find(store, tag)->properties[1].ints.size())
      store_replace(store, tag, std::move(o));
  }
}

// ---------------------------------------------------------------- texts

const char* caa_tps_ttrs_class_text(int ttrs_class) {
  // Indexed by the class, so the order of the texts is fixed. Class 6, which caa_tps_create_ttrs
  // accepts, has no text here and reads "UnknownKO", as do numbers out of range.
  static const char* const texts[] = {"Spherical", "Cylindrical", "Planar", "Prismatic", "Revolute", "Complex"};
  return ttrs_class >= 0 && ttrs_class <= 5 ? texts[ttrs_class] : "UnknownKO";
}

const char* caa_tps_geometry_type_text(int type) {
  switch (type) {
    case 1: return "CATTPSConePoint";
    case 2: return "CATTPSIntersectingPoint";
    case 3: return "CATTPSCirclePoint";
    case 4: return "CATTPSSpherePoint";
    case 5: return "CATTPSTorusPoint";
    case 7: return "CATTPSCylindricalAxis";
    case 8: return "CATTPSConeAxis";
    case 9: return "CATTPSTorusAxis";
    case 10: return "CATTPSRevolutionAxis";
    case 11: return "CATTPSIntersectingAxis";
    case 13: return "CATTPSConePlane";
    case 14: return "CATTPSPassingPlane";
    case 15: return "CATTPSMedianPlane";
    case 16: return "CATTPSAnglePlane";
    case 17: return "CATTPSTorusPlane";
    case 21: return "CATTPSConeCircle";
    case 23: return "CATTPSCirclingCylinder";
    case 24: return "CATTPSRefCirclingCylinder";
    case 100: return "CATTPSUndefined";
    default: return "Unknown";
  }
}

const char* caa_tps_geometry_status_text(int status) {
  // The place of each text is its status number, 0 to 10; the larger statuses are apart and are
  // tested one by one below.
  static const char* const texts[] = {"CATTPSStatusUnknown",        "CATTPSStatusOK",
                                      "CATTPSStatusTTRSKO",         "CATTPSStatusTTRSUnknown",
                                      "CATTPSStatusSemanticKO",     "CATTPSStatusSemanticUnknown",
                                      "CATTPSStatusLeaderKO",       "CATTPSStatusAnnotationPlaneKO",
                                      "CATTPSStatusSketchKO",       "CATTPSStatusDraftingKO",
                                      "CATTPSStatusRestrictedAreaKO"};
  if (status >= 0 && status <= 10) return texts[status];
  if (status == 100) return "CATTPSStatusKO";
  if (status == 4096) return "CATTPSStatusStandardSwAsmeToIsoKO";
  if (status == 8192) return "CATTPSStatusStandardSwIsoToAsmeKO";
  return "Unknown";
}

// ---------------------------------------------------------------- making

HRESULT caa_tps_create_ttrs(const CATBaseUnknown_var& set, const CATUnicodeString& name, int ttrs_class,
                            CATVar<CATITTRS>& ttrs) {
  static const char* const routine = "CATITPSSet::CreateTTRS";
  if (ttrs_class < 0 || ttrs_class > 6) return caa_fail(E_INVALIDARG, routine, "no such class");
  int tag = 0;
  if (const HRESULT rc = made_on_set(set, routine, ttrs_type, name, tag); FAILED(rc)) return rc;
  CATVar<CATITTRS> made = CATVar<CATITTRS>::adopt(new CATITTRS(ref_at(set->ref(), caa_kind_feature, tag), "CATITTRS"));
  if (const HRESULT rc = set_integer(made.get(), "TTRSClass", ttrs_class); FAILED(rc))
    return caa_fail(rc, routine, "the class was not kept");
  // Handed over only once the class is kept, so on a failure the caller's handle stays as it was.
  ttrs = made;
  return S_OK;
}

// Makes the RGE feature and, beside it, a link row with the persistent tags of its cells. All
// cells are checked before the feature is made, so one bad cell refuses the whole call with
// nothing added.
HRESULT caa_tps_create_rge(const CATBaseUnknown_var& set, const CATUnicodeString& name,
                           const std::vector<CATCell>& cells, CATVar<CATIRGE>& rge) {
  static const char* const routine = "CATITPSSet::CreateRGE";
  if (cells.empty()) return caa_fail(E_INVALIDARG, routine, "no cell");
  // Tested here although made_on_set tests it too, because the set's reference is used before that
  // call.
  if (!set) return caa_fail(E_INVALIDARG, routine, "no set");
  Caa_doc* doc = caa_find_document(set->ref());
  std::vector<int> tags;
  for (const CATCell& cell : cells) {
    const Caa_ref& body = cell.body_ref();
    const int persistent = static_cast<int>(cell.GetPersistentTag());
    // The session and document are compared because place_of looks up a bare number, which another
    // document could have as well. The list is not empty, so this test also guarantees that doc is
    // not null after the loop.
    if (!doc || body.session != set->ref().session || body.document != set->ref().document || persistent == 0 ||
        place_of(doc->store, persistent).body == 0)
      return caa_fail(E_INVALIDARG, routine, "a cell of no body of the document");
    tags.push_back(persistent);
  }
  int tag = 0;
  if (const HRESULT rc = made_on_set(set, routine, rge_type, name, tag); FAILED(rc)) return rc;
  Store_object row;
  row.type = caa_cell_link;
  // The RGE's tag is stored as a link, which is what lets store_users lead from the RGE to this
  // row. The cell tags are plain numbers: they are persistent tags of cells, not tags of objects
  // in the store.
  row.properties = {store_ints_property({tag}, Store_kind::links), store_ints_property(tags)};
  if (store_insert(doc->store, std::move(row)) == 0) return caa_fail(E_OUTOFMEMORY, routine, "no tags left");
  rge = CATVar<CATIRGE>::adopt(new CATIRGE(ref_at(set->ref(), caa_kind_feature, tag), "CATIRGE"));
  return S_OK;
}

HRESULT caa_tps_create_geometry(const CATBaseUnknown_var& set, const CATUnicodeString& name, int type, int status,
                                CATVar<CATITPSGeometry>& item) {
  static const char* const routine = "CATITPSSet::CreateGeometry";
  if (!known_type(type) || !known_status(status)) return caa_fail(E_INVALIDARG, routine, "no such type or status");
  int tag = 0;
  if (const HRESULT rc = made_on_set(set, routine, geometry_type, name, tag); FAILED(rc)) return rc;
  CATVar<CATITPSGeometry> made =
      CATVar<CATITPSGeometry>::adopt(new CATITPSGeometry(ref_at(set->ref(), caa_kind_feature, tag), "CATITPSGeometry"));
  // The second value is written only if the first was kept, so rc holds the first failure.
  HRESULT rc = set_integer(made.get(), "TPSGeometryType", type);
  if (SUCCEEDED(rc)) rc = set_integer(made.get(), "TPSGeometryStatus", status);
  if (FAILED(rc)) return caa_fail(rc, routine, "the values were not kept");
  item = made;
  return S_OK;
}

// Turns an existing construction item into a thread by adding attributes to it; no feature is
// made. From then on caa_tps_ttrs_answers lets the item answer CATITPSThread.
HRESULT caa_tps_make_thread(const CATBaseUnknown_var& item, double diameter, const CATMathPoint& position,
                            const CATMathPoint& start, const CATMathPoint& end, const CATBaseUnknown_var& ttrs) {
  static const char* const routine = "CATITPSGeometry::MakeThread";
  if (!item) return caa_fail(E_INVALIDARG, routine, "no construction item");
  if (const HRESULT rc = changeable(item.get(), routine); FAILED(rc)) return rc;
  const Store& store = caa_find_document(item->ref())->store;
  if (!is_construction(store, item->ref().tag)) return caa_fail(E_INVALIDARG, routine, "no construction item");
  // The diameter attribute is the mark of a thread, so an item that has one cannot be given a
  // second set of values.
  if (has_attribute(store, item->ref().tag, "TPSThreadDiameter")) return caa_fail(E_FAIL, routine, "a thread already");
  if (!std::isfinite(diameter) || diameter <= 0 || !finite(position) || !finite(start) || !finite(end))
    return caa_fail(E_INVALIDARG, routine, "values that make no thread");
  if (!ttrs_beside(store, item->ref(), ttrs)) return caa_fail(E_INVALIDARG, routine, "no TTRS of the item's set");
  HRESULT rc = set_double(item.get(), "TPSThreadDiameter", diameter);
  // Nine reals in the order position, start, end. The getters of CATITPSThread read them back as
  // points 0, 1 and 2, so the start point is at reals 3 to 5; the order here and there must agree.
  std::vector<double> points = xyz(position);
  for (const CATMathPoint* p : {&start, &end})
    for (double v : xyz(*p)) points.push_back(v);
  if (SUCCEEDED(rc)) rc = append_doubles(item.get(), "TPSThreadPoints", points);
  if (SUCCEEDED(rc)) rc = set_object(item.get(), "TPSThreadTTRS", ttrs);
  return FAILED(rc) ? caa_fail(rc, routine, "the thread's values were not kept") : S_OK;
}

HRESULT caa_tps_construction_geometry(const CATBaseUnknown_var& set, CATListValCATBaseUnknown_var& items) {
  return children_of_type(set, "CATITPSSet::GetConstructionGeometry", geometry_type, "CATITPSGeometry", items);
}

HRESULT caa_tps_ttrs_of_set(const CATBaseUnknown_var& set, CATListValCATBaseUnknown_var& ttrs) {
  return children_of_type(set, "CATITPSSet::GetTTRSs", ttrs_type, "CATITTRS", ttrs);
}

// ---------------------------------------------------------------- TTRS

HRESULT CATITTRS::GetClass(int& ttrs_class) { return get_int(this, "CATITTRS::GetClass", "TTRSClass", ttrs_class); }

HRESULT CATITTRS::IsComposite(int& composite) {
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(this, "CATITTRS::IsComposite", doc); FAILED(rc)) return rc;
  const std::vector<int> tags = object_tags(this, components_attribute);
  // Looking at the first component is enough, because AddComponent refuses to mix TTRS and RGE in
  // one list. A TTRS with no component is not composite.
  composite = !tags.empty() && of_type(doc->store, tags.front(), ttrs_type) ? 1 : 0;
  return S_OK;
}

HRESULT CATITTRS::GetComponents(CATListValCATBaseUnknown_var& components) {
  return components_of(this, "CATITTRS::GetComponents", components_attribute, components);
}

// Adds a TTRS or an RGE of the same set. One that is already a component leaves the list as it is
// and answers S_FALSE.
HRESULT CATITTRS::AddComponent(const CATBaseUnknown_var& component) {
  static const char* const routine = "CATITTRS::AddComponent";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  const Store& store = caa_find_document(ref())->store;
  const int tag = component ? component->ref().tag : 0;
  const bool ttrs = component && of_type(store, tag, ttrs_type), rge = component && of_type(store, tag, rge_type);
  // The TTRS itself is refused as its own component, and the father must be the same, so that
  // components stay within one set.
  if (!component || !same_document(component->ref(), ref()) || (!ttrs && !rge) || tag == ref().tag ||
      father_of(store, tag) != father_of(store, ref().tag))
    return caa_fail(E_INVALIDARG, routine, "no other TTRS or RGE of the set");
  const std::vector<int> had = object_tags(this, components_attribute);
  // The first component fixes the kind for the later ones: after an RGE, adding a TTRS is
  // E_INVALIDARG. IsComposite relies on this.
  if (!had.empty() && of_type(store, had.front(), ttrs_type) != ttrs)
    return caa_fail(E_INVALIDARG, routine, "a component of the other kind");
  return add_once(this, components_attribute, component);
}

// ---------------------------------------------------------------- RGE

HRESULT CATIRGE::GetCellCount(int& count) {
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(this, "CATIRGE::GetCellCount", doc); FAILED(rc)) return rc;
  const Store_object* link = cell_link_of(doc->store, ref().tag);
  // Counts the cells named in the link row, including those whose body has since gone, so the
  // number can be larger than what GetCells delivers. Without a row the count is 0, where GetCells
  // fails.
  count = link ? static_cast<int>(link->properties[1].ints.size()) : 0;
  return S_OK;
}

// Resolves each persistent tag to its present body and place, so the cells are found anew at each
// call and not kept from when the RGE was made.
HRESULT CATIRGETopology::GetCells(std::vector<CATCell>& cells) {
  static const char* const routine = "CATIRGETopology::GetCells";
  if (const HRESULT rc = check(); FAILED(rc)) return caa_fail(rc, routine, "the object is gone");
  if (const HRESULT fault = caa_fault_check(routine); fault != 0) {
    caa_raise(fault, routine, "fault");
    return fault;
  }
  Caa_doc* doc = caa_find_document(ref());
  const Store_object* link = cell_link_of(doc->store, ref().tag);
  if (!link) return caa_fail(E_FAIL, routine, "the element names no cell");
  std::vector<CATCell> found;
  bool dead = false;
  const Caa_ref doc_ref = ref_at(ref(), caa_kind_document, 0);
  for (int persistent : link->properties[1].ints) {
    const Cell_place at = place_of(doc->store, persistent);
    if (at.body == 0) {
      // A dead cell does not end the walk; the cells after it are still looked up.
      dead = true;
      continue;
    }
    const CATBody body = Caa_body_access::body(doc_ref, at.body);
    // The index from place_of is used directly as the cell's index in the body, so both must
    // number the cells in the same order.
    found.push_back(Caa_body_access::cell(Caa_body_access::ref(body), at.index));
  }
  // The list is filled even when the answer is CAA_E_DEAD: of three cells with one gone, the
  // caller gets the two living ones together with the failure. The earlier failures leave the list
  // untouched.
  cells = std::move(found);
  return dead ? caa_fail(CAA_E_DEAD, routine, "a cell of a body since replaced") : S_OK;
}

// ---------------------------------------------------------------- annotations' link

HRESULT CATITPSGeometryLink::GetTTRSs(CATListValCATBaseUnknown_var& list) {
  return components_of(this, "CATITPSGeometryLink::GetTTRSs", annotation_ttrs, list);
}

HRESULT CATITPSGeometryLink::AddTTRS(const CATBaseUnknown_var& ttrs) {
  static const char* const routine = "CATITPSGeometryLink::AddTTRS";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  // The annotation and the TTRS must have the same father; a TTRS of another set of the same
  // document is refused.
  if (!ttrs_beside(caa_find_document(ref())->store, ref(), ttrs))
    return caa_fail(E_INVALIDARG, routine, "no TTRS of the annotation's set");
  return add_once(this, annotation_ttrs, ttrs);
}

// ---------------------------------------------------------------- construction geometry

HRESULT CATITPSGeometry::GetGeometryType(int& type) {
  return get_int(this, "CATITPSGeometry::GetGeometryType", "TPSGeometryType", type);
}

HRESULT CATITPSGeometry::GetStatus(int& status) {
  return get_int(this, "CATITPSGeometry::GetStatus", "TPSGeometryStatus", status);
}

HRESULT CATITPSGeometry::GetTTRSs(int which, CATListValCATBaseUnknown_var& list) {
  // The number is checked before the handle, so a wrong list number answers E_INVALIDARG even on a
  // handle that would fail.
  if (which != 1 && which != 2) return caa_fail(E_INVALIDARG, "CATITPSGeometry::GetTTRSs", "no such list");
  return components_of(this, "CATITPSGeometry::GetTTRSs", which == 1 ? "TPSFirstTTRS" : "TPSSecondTTRS", list);
}

HRESULT CATITPSGeometry::AddTTRS(int which, const CATBaseUnknown_var& ttrs) {
  static const char* const routine = "CATITPSGeometry::AddTTRS";
  if (which != 1 && which != 2) return caa_fail(E_INVALIDARG, routine, "no such list");
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  if (!ttrs_beside(caa_find_document(ref())->store, ref(), ttrs))
    return caa_fail(E_INVALIDARG, routine, "no TTRS of the item's set");
  // Each of the two lists is checked for duplicates by itself, so one TTRS may be in both.
  return add_once(this, which == 1 ? "TPSFirstTTRS" : "TPSSecondTTRS", ttrs);
}

// ---------------------------------------------------------------- threads

HRESULT CATITPSThread::GetDiameter(double& diameter) {
  return get_real(this, "CATITPSThread::GetDiameter", "TPSThreadDiameter", diameter);
}
HRESULT CATITPSThread::GetPosition(CATMathPoint& position) {
  return get_point(this, "CATITPSThread::GetPosition", "TPSThreadPoints", 0, position);
}
HRESULT CATITPSThread::GetStartPoint(CATMathPoint& point) {
  return get_point(this, "CATITPSThread::GetStartPoint", "TPSThreadPoints", 1, point);
}
HRESULT CATITPSThread::GetEndPoint(CATMathPoint& point) {
  return get_point(this, "CATITPSThread::GetEndPoint", "TPSThreadPoints", 2, point);
}
HRESULT CATITPSThread::GetTTRS(CATBaseUnknown_var& ttrs) {
  return object_at(this, "CATITPSThread::GetTTRS", "TPSThreadTTRS", "CATITTRS", ttrs);
}

namespace {

// The planes are told apart by their order among the thread's children of the plane type, not by
// their names: the first is the lower and the second the upper. For which 1 the first plane only
// raises the count, and the second one matches. With fewer planes the answer is E_FAIL.
HRESULT plane_of(const CATITPSThread* h, const char* routine, int which, CATBaseUnknown_var& plane) {
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(h, routine, doc); FAILED(rc)) return rc;
  int at = 0;
  for (int child : children_of(doc->store, h->ref().tag)) {
    if (!of_type(doc->store, child, plane_type)) continue;
    if (at++ == which) {
      plane = CATBaseUnknown_var::adopt(caa_make_handle(ref_at(h->ref(), caa_kind_feature, child), "CATITPSPlane"));
      return S_OK;
    }
  }
  return E_FAIL;
}

}  // namespace

HRESULT CATITPSThread::GetLowerPlane(CATBaseUnknown_var& plane) {
  return plane_of(this, "CATITPSThread::GetLowerPlane", 0, plane);
}
HRESULT CATITPSThread::GetUpperPlane(CATBaseUnknown_var& plane) {
  return plane_of(this, "CATITPSThread::GetUpperPlane", 1, plane);
}

// The lower plane (0) has to be set before the upper (1), and each can be set once; plane_of
// depends on that order of making.
HRESULT CATITPSThread::SetPlane(int which, const CATMathPoint points[5], double angle) {
  static const char* const routine = "CATITPSThread::SetPlane";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  if (which != 0 && which != 1) return caa_fail(E_INVALIDARG, routine, "no such plane");
  bool values = std::isfinite(angle);
  for (int i = 0; i < 5; ++i) values = values && finite(points[i]);
  if (!values) return caa_fail(E_INVALIDARG, routine, "values not finite");
  const Store& store = caa_find_document(ref())->store;
  int had = 0;
  for (int child : children_of(store, ref().tag)) had += of_type(store, child, plane_type) ? 1 : 0;
  // The number of planes present must equal the one asked for: 0 present allows only the lower, 1
  // present only the upper, and with 2 present both are refused.
  if (had != which) return caa_fail(E_FAIL, routine, which == 0 ? "a lower plane already" : "no lower plane, or an upper");
  const int tag = make_feature_under(ref(), plane_type, CATUnicodeString(which == 0 ? "Lower Plane" : "Upper Plane"));
  if (tag == 0) return caa_fail(E_FAIL, routine, "the plane's feature was not made");
  const CATVar<CATITPSPlane> plane =
      CATVar<CATITPSPlane>::adopt(new CATITPSPlane(ref_at(ref(), caa_kind_feature, tag), "CATITPSPlane"));
  // Fifteen reals in the order position, left down, left up, right down, right up, as the getters
  // of CATITPSPlane expect them: the right up point is number 4, at reals 12 to 14.
  std::vector<double> all;
  for (int i = 0; i < 5; ++i)
    for (double v : xyz(points[i])) all.push_back(v);
  HRESULT rc = append_doubles(plane.get(), "TPSPlanePoints", all);
  if (SUCCEEDED(rc)) rc = set_double(plane.get(), "TPSPlaneAngle", angle);
  return FAILED(rc) ? caa_fail(rc, routine, "the plane's values were not kept") : S_OK;
}

HRESULT CATITPSPlane::GetPosition(CATMathPoint& p) { return get_point(this, "CATITPSPlane::GetPosition", "TPSPlanePoints", 0, p); }
HRESULT CATITPSPlane::GetLeftDownPoint(CATMathPoint& p) {
  return get_point(this, "CATITPSPlane::GetLeftDownPoint", "TPSPlanePoints", 1, p);
}
HRESULT CATITPSPlane::GetLeftUpPoint(CATMathPoint& p) {
  return get_point(this, "CATITPSPlane::GetLeftUpPoint", "TPSPlanePoints", 2, p);
}
HRESULT CATITPSPlane::GetRightDownPoint(CATMathPoint& p) {
  return get_point(this, "CATITPSPlane::GetRightDownPoint", "TPSPlanePoints", 3, p);
}
HRESULT CATITPSPlane::GetRightUpPoint(CATMathPoint& p) {
  return get_point(this, "CATITPSPlane::GetRightUpPoint", "TPSPlanePoints", 4, p);
}
HRESULT CATITPSPlane::GetAngle(double& angle) { return get_real(this, "CATITPSPlane::GetAngle", "TPSPlaneAngle", angle); }

// ---------------------------------------------------------------- layer hooks

bool caa_tps_ttrs_answers(const Store& store, int tag, const std::string& n) {
  if (n == "CATITTRS") return of_type(store, tag, ttrs_type);
  if (n == "CATIRGE" || n == "CATIRGETopology") return of_type(store, tag, rge_type);
  if (n == "CATITPSGeometryLink") return row_of(store, tag) != nullptr;
  if (n == "CATITPSGeometry") return is_construction(store, tag);
  // A construction item answers this only after caa_tps_make_thread has given it a diameter;
  // before that it is a CATITPSGeometry alone.
  if (n == "CATITPSThread") return is_construction(store, tag) && has_attribute(store, tag, "TPSThreadDiameter");
  if (n == "CATITPSPlane") return of_type(store, tag, plane_type);
  return false;
}

// Makes the handle for the name without asking whether the object answers it; that is the part of
// caa_tps_ttrs_answers. Both must list the same names, or an interface would be answered with no
// handle to give. Null means that the name is none of these.
CATBaseUnknown* caa_tps_ttrs_make_handle(const Caa_ref& ref, const std::string& n) {
  if (n == "CATITTRS") return new CATITTRS(ref, "CATITTRS");
  if (n == "CATIRGE") return new CATIRGE(ref, "CATIRGE");
  if (n == "CATIRGETopology") return new CATIRGETopology(ref, "CATIRGETopology");
  if (n == "CATITPSGeometryLink") return new CATITPSGeometryLink(ref, "CATITPSGeometryLink");
  if (n == "CATITPSGeometry") return new CATITPSGeometry(ref, "CATITPSGeometry");
  if (n == "CATITPSThread") return new CATITPSThread(ref, "CATITPSThread");
  if (n == "CATITPSPlane") return new CATITPSPlane(ref, "CATITPSPlane");
  return nullptr;
}
