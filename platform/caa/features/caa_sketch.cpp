// Sketches, their 2D elements and constraints, and the pads and pockets
// swept from them (caa_sketch.h).
#include "platform/caa/features/caa_sketch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <set>
#include <tuple>
#include <string>
#include <vector>

#include "platform/caa/core/caa_state.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/features/caa_construction.h"
#include "platform/caa/geometry/caa_body.h"
#include "platform/parasolid/api/kernel_booleans.h"
#include "platform/parasolid/api/kernel_copies.h"
#include "platform/parasolid/api/kernel_face_box.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_solids.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "platform/store/store_properties.h"

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double join_tolerance = 1e-6;  // mm: ends of elements that meet

using V3 = std::array<double, 3>;
V3 cross(const V3& a, const V3& b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const V3& a) { return std::sqrt(dot(a, a)); }
V3 scaled(const V3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
V3 plus(const V3& a, const V3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

bool finite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

void delete_kernel(int entity) {
  int ifail = 0;
  if (entity != 0) DELENT(&entity, &ifail);
}

Caa_ref feature_ref(const Caa_ref& like, int tag) {
  Caa_ref r = like;
  r.kind = caa_kind_feature;
  r.tag = tag;
  r.cell = -1;
  r.extra = nullptr;
  return r;
}

template <class I>
CATVar<I> handle(const Caa_ref& ref) {
  return CATVar<I>::adopt(static_cast<I*>(caa_make_handle(ref, I::interface_name())));
}

// The row of a type that names the feature first, or 0.
int row_of(const Store& store, int type, int feature) {
  for (int user : store_users(store, feature)) {
    const Store_object* o = store_find(store, user);
    if (o && o->type == type && o->properties[0].ints[0] == feature) return user;
  }
  return 0;
}

const Store_object* feature_object(const Store& store, int tag) {
  const Store_object* o = store_find(store, tag);
  return o && o->type == caa_feature ? o : nullptr;
}

std::string next_name(const Caa_doc& doc, const char* type, const char* stem) {
  int n = 0;
  for (const auto& [tag, o] : doc.store.objects)
    if (o.type == caa_feature && o.properties[fe_type].text == type) ++n;
  return std::string(stem) + "." + std::to_string(n + 1);
}

// A new feature of the type under the feature `father` (0: the part's
// current body), with a row of the layer beside it, or null with the
// failure raised.
CATISpecObject_var new_feature(const CATBaseUnknown* h, Caa_doc& doc, const char* type, const char* stem, int father,
                               Store_object row, const char* routine) {
  CATVar<CATIPrtContainer> container = caa_construction_container(h);
  CATISpecObject_var under;
  if (father != 0) {
    under = handle<CATISpecObject>(feature_ref(h->ref(), father));
  } else if (CATISpecObject_var part = container ? container->GetPart() : CATISpecObject_var()) {
    CATVar<CATIPrtPart> p(part);
    under = p ? p->GetCurrentFeature() : CATISpecObject_var();
  }
  if (!under) {
    caa_raise(E_FAIL, routine, "the part has no current body");
    return CATISpecObject_var();
  }
  CATISpecObject_var made = container->CreateFeature(type, CATUnicodeString::from_utf8(next_name(doc, type, stem)));
  if (!made) return made;
  if (FAILED(CATVar<CATIDescendants>(under)->Append(made))) {
    caa_raise(E_FAIL, routine, "the feature cannot be put under its father");
    return CATISpecObject_var();
  }
  row.properties[0].ints.insert(row.properties[0].ints.begin(), made->ref().tag);
  if (store_insert(doc.store, std::move(row)) == 0) {
    caa_raise(E_OUTOFMEMORY, routine, "no tags left");
    return CATISpecObject_var();
  }
  return made;
}

// The sketches open for edition: (session generation, document, tag).
std::set<std::tuple<long long, int, int>>& editions() {
  static std::set<std::tuple<long long, int, int>> open;
  return open;
}
bool in_edition(const Caa_ref& r) { return editions().count({r.session, r.document, r.tag}) != 0; }

// ---------------------------------------------------------------- profiles

struct Frame {
  V3 origin{}, h{}, v{}, n{};
  V3 at(double u, double w) const { return plus(origin, plus(scaled(h, u), scaled(v, w))); }
  V3 along(double u, double w) const { return plus(scaled(h, u), scaled(v, w)); }
};

Frame frame_of(const Store& store, int sketch) {
  const auto& r = store_find(store, row_of(store, caa_sketch, sketch))->properties[1].reals;
  Frame f;
  f.origin = {r[0], r[1], r[2]};
  f.h = {r[3], r[4], r[5]};
  f.v = {r[6], r[7], r[8]};
  f.n = cross(f.h, f.v);
  return f;
}

struct Element {
  std::string kind;
  std::vector<double> x;
  // The point at the parameter (lines 0..1, arcs their angle).
  std::array<double, 2> point(double t) const {
    if (kind == "line") return {x[0] + t * (x[2] - x[0]), x[1] + t * (x[3] - x[1])};
    if (kind == "circle") return {x[0] + x[2] * std::cos(t), x[1] + x[2] * std::sin(t)};
    const double mx = x[2], my = x[3];
    return {x[0] + x[4] * std::cos(t) * mx - x[5] * std::sin(t) * my,
            x[1] + x[4] * std::cos(t) * my + x[5] * std::sin(t) * mx};
  }
  double first() const { return kind == "line" ? 0 : kind == "circle" ? x[3] : x[6]; }
  double last() const { return kind == "line" ? 1 : kind == "circle" ? x[4] : x[7]; }
  bool closed() const { return kind != "line" && std::abs(last() - first() - 2 * pi) < 1e-9; }
};

struct Use {
  int element;
  bool forward;
};

bool meets(const std::array<double, 2>& a, const std::array<double, 2>& b) {
  return std::hypot(a[0] - b[0], a[1] - b[1]) <= join_tolerance;
}

std::vector<Element> elements_of(const Store& store, int sketch) {
  std::vector<Element> out;
  std::vector<std::pair<int, Element>> rows;
  for (int user : store_users(store, sketch)) {
    const Store_object* o = store_find(store, user);
    if (!o || o->type != caa_element2d || o->properties[0].ints[1] != sketch) continue;
    const Store_object* f = feature_object(store, o->properties[0].ints[0]);
    if (!f || o->properties[1].text == "axis") continue;
    rows.push_back({f->properties[fe_flags].ints[2], Element{o->properties[1].text, o->properties[2].reals}});
  }
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& r : rows) out.push_back(std::move(r.second));
  return out;
}

// The elements chained into closed loops: false (why set) when one is left open.
bool loops_of(const std::vector<Element>& elements, std::vector<std::vector<Use>>& loops, std::string& why) {
  std::vector<bool> used(elements.size(), false);
  for (std::size_t s = 0; s < elements.size(); ++s) {
    if (used[s]) continue;
    used[s] = true;
    std::vector<Use> loop{{static_cast<int>(s), true}};
    if (!elements[s].closed()) {
      const auto start = elements[s].point(elements[s].first());
      auto cursor = elements[s].point(elements[s].last());
      while (!meets(cursor, start)) {
        bool found = false;
        for (std::size_t e = 0; e < elements.size() && !found; ++e) {
          if (used[e] || elements[e].closed()) continue;
          const auto a = elements[e].point(elements[e].first()), b = elements[e].point(elements[e].last());
          if (meets(a, cursor) || meets(b, cursor)) {
            const bool forward = meets(a, cursor);
            loop.push_back({static_cast<int>(e), forward});
            cursor = forward ? b : a;
            used[e] = found = true;
          }
        }
        if (!found) {
          why = "the profile is open: an end at (" + std::to_string(cursor[0]) + ", " + std::to_string(cursor[1]) +
                ") meets no other element";
          return false;
        }
      }
    }
    loops.push_back(std::move(loop));
  }
  if (loops.empty()) why = "the sketch holds no profile";
  return !loops.empty();
}

// Twice the loop's signed area about the sketch's normal.
double loop_area(const std::vector<Element>& elements, const std::vector<Use>& loop) {
  std::vector<std::array<double, 2>> points;
  for (const Use& u : loop) {
    const Element& e = elements[u.element];
    for (int i = 0; i < 32; ++i) {
      const double s = (u.forward ? i : 32 - i) / 32.0;
      points.push_back(e.point(e.first() + s * (e.last() - e.first())));
    }
  }
  double a = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const auto& p = points[i];
    const auto& q = points[(i + 1) % points.size()];
    a += p[0] * q[1] - q[0] * p[1];
  }
  return a;
}

int kernel_list(int type, const std::vector<int>& values, std::vector<int>& made) {
  int list = 0, ifail = 0;
  CRLIST(&type, &list, &ifail);
  if (ifail != 0) return 0;
  made.push_back(list);
  const int one = 1, n = static_cast<int>(values.size());
  if (n > 0) {
    if (type == KERNEL_LIST_TAGS)
      PTTGLI(&list, &one, &n, values.data(), &ifail);
    else
      PTINLI(&list, &one, &n, values.data(), &ifail);
  }
  return ifail == 0 ? list : 0;
}

// A sheet body of one planar face bounded by the loop, or 0.
int loop_sheet(const Frame& f, const std::vector<Element>& elements, const std::vector<Use>& loop) {
  const int k = static_cast<int>(loop.size());
  const bool anticlockwise = loop_area(elements, loop) > 0;
  std::vector<int> classes{KERNEL_CLASS_BODY, KERNEL_CLASS_SHELL, KERNEL_CLASS_FACE, KERNEL_CLASS_FACE,
                           KERNEL_CLASS_LOOP, KERNEL_CLASS_LOOP};
  std::vector<int> ids;
  const int first_edge = 7, first_vertex = 7 + k;
  for (int i = 0; i < k; ++i) classes.push_back(KERNEL_CLASS_EDGE);
  for (int i = 0; i < k; ++i) classes.push_back(KERNEL_CLASS_VERTEX);
  for (int i = 1; i <= 6 + 2 * k; ++i) ids.push_back(i);
  std::vector<int> uses, lists;
  std::vector<std::vector<int>> children{{2}, {3, 4}, {5}, {6}};
  for (int j = 0; j < k; ++j) uses.push_back(loop[j].forward ? first_edge + j : -(first_edge + j));
  std::vector<int> reversed;
  for (auto it = uses.rbegin(); it != uses.rend(); ++it) reversed.push_back(-*it);
  children.push_back(anticlockwise ? uses : reversed);
  children.push_back(anticlockwise ? reversed : uses);
  for (int j = 0; j < k; ++j) {
    const int a = first_vertex + j, b = first_vertex + (j + 1) % k;
    children.push_back(loop[j].forward ? std::vector<int>{a, b} : std::vector<int>{b, a});
  }
  std::vector<int> child_lists;
  for (const auto& c : children) {
    const int list = kernel_list(KERNEL_LIST_INTEGERS, c, lists);
    if (list == 0) break;
    child_lists.push_back(list);
  }
  int body = 0;
  auto drop_lists = [&] {
    for (int l : lists) delete_kernel(l);
  };
  if (child_lists.size() != children.size()) return drop_lists(), 0;
  for (int j = 0; j < k; ++j) child_lists.push_back(0);
  const int class_list = kernel_list(KERNEL_LIST_INTEGERS, classes, lists);
  const int id_list = kernel_list(KERNEL_LIST_INTEGERS, ids, lists);
  const int child_list = kernel_list(KERNEL_LIST_TAGS, child_lists, lists);
  const int option = KERNEL_CREATE_SHEET;
  int topology = 0, state = 0, failing = 0, ifail = 0;
  if (class_list && id_list && child_list)
    CRTOBY(&option, &class_list, &id_list, &child_list, &topology, &state, &failing, &ifail);
  if (!class_list || !id_list || !child_list || ifail != 0 || state != KERNEL_STATE_OK) return drop_lists(), 0;
  lists.push_back(topology);
  const int total = 6 + 2 * k, one = 1;
  std::vector<int> tags(static_cast<std::size_t>(total));
  GTTGLI(&topology, &one, &total, tags.data(), &ifail);
  if (ifail != 0) return drop_lists(), 0;
  body = tags[0];
  PIERCE(&tags[3], &ifail);
  int plane = 0;
  const int along = 1;
  if (ifail == 0) CRPLSU(f.origin.data(), f.n.data(), &plane, &ifail);
  if (ifail == 0) ATTGEO(&tags[2], &plane, &along, &ifail);
  for (int j = 0; j < k && ifail == 0; ++j) {
    const Element& e = elements[loop[j].element];
    int curve = 0;
    if (e.kind == "line") {
      const V3 p = f.at(e.x[0], e.x[1]), d = f.along(e.x[2] - e.x[0], e.x[3] - e.x[1]);
      CRLICU(p.data(), d.data(), &curve, &ifail);
    } else if (e.kind == "circle") {
      const V3 c = f.at(e.x[0], e.x[1]);
      CRCICU(c.data(), f.n.data(), &e.x[2], &curve, &ifail);
    } else {
      const V3 c = f.at(e.x[0], e.x[1]), m = f.along(e.x[2], e.x[3]);
      CRELCU(c.data(), f.n.data(), &e.x[4], m.data(), &e.x[5], &curve, &ifail);
    }
    if (ifail == 0) ATTGEO(&tags[first_edge - 1 + j], &curve, &along, &ifail);
    // The vertex where this use starts.
    const auto start = e.point(loop[j].forward ? e.first() : e.last());
    const V3 p = f.at(start[0], start[1]);
    int point = 0;
    if (ifail == 0) CRCAPO(p.data(), &point, &ifail);
    if (ifail == 0) ATTGEO(&tags[first_vertex - 1 + j], &point, &along, &ifail);
  }
  drop_lists();
  if (ifail != 0) {
    delete_kernel(body);
    return 0;
  }
  return body;
}

// ---------------------------------------------------------------- sketch factory helpers

bool unit_frame(const double* o, const double* a, const double* b, std::vector<double>& out) {
  if (!finite({o[0], o[1], o[2], a[0], a[1], a[2], b[0], b[1], b[2]})) return false;
  V3 h{a[0], a[1], a[2]}, v{b[0], b[1], b[2]};
  if (norm(h) < 1e-12 || norm(v) < 1e-12) return false;
  h = scaled(h, 1 / norm(h));
  V3 n = cross(h, v);
  if (norm(n) < 1e-9 * norm(v)) return false;
  n = scaled(n, 1 / norm(n));
  v = cross(n, h);
  out = {o[0], o[1], o[2], h[0], h[1], h[2], v[0], v[1], v[2]};
  return true;
}

Caa_doc* sketch_doc(CATBaseUnknown* h, const char* routine, bool changeable, int& sketch, HRESULT& rc) {
  rc = h->check();
  if (FAILED(rc)) {
    caa_fail(rc, routine, "the object is gone");
    return nullptr;
  }
  if ((rc = caa_fault_check(routine)) != 0) {
    caa_fail(rc, routine, "fault");
    return nullptr;
  }
  Caa_doc* doc = caa_find_document(h->ref());
  sketch = h->ref().tag;
  if (changeable && doc->read_only) {
    rc = caa_fail(CAA_E_LOCKED, routine, "the document is read only");
    return nullptr;
  }
  return doc;
}

}  // namespace

// ---------------------------------------------------------------- factories

CATISpecObject_var CATISketchFactory::CreateSketch(const double origin[3], const double first_axis[3],
                                                   const double second_axis[3]) {
  static const char* const routine = "CATISketchFactory::CreateSketch";
  HRESULT rc = S_OK;
  Caa_doc* doc = caa_construction_part(this, routine, true, rc);
  if (!doc) return CATISpecObject_var();
  std::vector<double> frame;
  if (!origin || !first_axis || !second_axis || !unit_frame(origin, first_axis, second_axis, frame)) {
    caa_raise(E_INVALIDARG, routine, "the origin and axes make no plane");
    return CATISpecObject_var();
  }
  Store_object row;
  row.type = caa_sketch;
  row.properties = {store_ints_property({}, Store_kind::links), store_reals_property(frame)};
  return new_feature(this, *doc, "Sketch", "Sketch", 0, std::move(row), routine);
}

CATISpecObject_var CATISketchFactory::CreateSketch(const CATISpecObject_var& plane) {
  static const char* const routine = "CATISketchFactory::CreateSketch";
  if (!plane || FAILED(plane->check()) || plane->GetType().utf8() != "RefPlane") {
    caa_raise(E_INVALIDARG, routine, "not a reference plane of the part");
    return CATISpecObject_var();
  }
  const std::string name = plane->GetName().utf8();
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
  if (name == "xy plane") return CreateSketch(o, x, y);
  if (name == "yz plane") return CreateSketch(o, y, z);
  if (name == "zx plane") return CreateSketch(o, z, x);
  caa_raise(E_INVALIDARG, routine, "the reference plane " + name + " is none of the part's three");
  return CATISpecObject_var();
}

HRESULT CATISketch::OpenEdition() {
  static const char* const routine = "CATISketch::OpenEdition";
  int sketch = 0;
  HRESULT rc = S_OK;
  if (!sketch_doc(this, routine, true, sketch, rc)) return rc;
  return editions().insert({ref().session, ref().document, sketch}).second ? S_OK : S_FALSE;
}

HRESULT CATISketch::CloseEdition() {
  static const char* const routine = "CATISketch::CloseEdition";
  int sketch = 0;
  HRESULT rc = S_OK;
  if (!sketch_doc(this, routine, false, sketch, rc)) return rc;
  return editions().erase({ref().session, ref().document, sketch}) != 0 ? S_OK : S_FALSE;
}

HRESULT CATISketch::GetAbsolutePosition(double origin[3], double first_axis[3], double second_axis[3]) {
  static const char* const routine = "CATISketch::GetAbsolutePosition";
  int sketch = 0;
  HRESULT rc = S_OK;
  Caa_doc* doc = sketch_doc(this, routine, false, sketch, rc);
  if (!doc) return rc;
  const Frame f = frame_of(doc->store, sketch);
  for (int i = 0; i < 3; ++i) origin[i] = f.origin[i], first_axis[i] = f.h[i], second_axis[i] = f.v[i];
  return S_OK;
}

namespace {

CATISpecObject_var new_element(CATBaseUnknown* factory, const char* type, const char* stem, const char* kind,
                               std::vector<double> values, const char* routine) {
  int sketch = 0;
  HRESULT rc = S_OK;
  Caa_doc* doc = sketch_doc(factory, routine, true, sketch, rc);
  if (!doc) return CATISpecObject_var();
  if (!in_edition(factory->ref())) {
    caa_raise(CAA_E_NOT_IN_EDITION, routine, "the sketch is not open for edition");
    return CATISpecObject_var();
  }
  for (double v : values)
    if (!std::isfinite(v)) {
      caa_raise(E_INVALIDARG, routine, "a value that is not finite");
      return CATISpecObject_var();
    }
  Store_object row;
  row.type = caa_element2d;
  row.properties = {store_ints_property({sketch}, Store_kind::links), store_text_property(kind),
                    store_reals_property(std::move(values)), store_ints_property({})};
  return new_feature(factory, *doc, type, stem, sketch, std::move(row), routine);
}

bool arc_limits(double start, double end) { return end > start && end - start <= 2 * pi + 1e-12; }

}  // namespace

CATISpecObject_var CATI2DWFFactory::CreateLine(const double start[2], const double end[2]) {
  static const char* const routine = "CATI2DWFFactory::CreateLine";
  if (!start || !end || std::hypot(end[0] - start[0], end[1] - start[1]) <= join_tolerance) {
    caa_raise(E_INVALIDARG, routine, "the line's ends coincide");
    return CATISpecObject_var();
  }
  return new_element(this, "Line2D", "Line", "line", {start[0], start[1], end[0], end[1]}, routine);
}

CATISpecObject_var CATI2DWFFactory::CreateLine(const double point[2], const double direction[2], int) {
  static const char* const routine = "CATI2DWFFactory::CreateLine";
  if (!point || !direction || !(std::hypot(direction[0], direction[1]) > 1e-12)) {
    caa_raise(E_INVALIDARG, routine, "the axis has no direction");
    return CATISpecObject_var();
  }
  return new_element(this, "Axis2D", "Axis", "axis", {point[0], point[1], direction[0], direction[1]}, routine);
}

CATISpecObject_var CATI2DWFFactory::CreateCircle(const double centre[2], double radius, double start, double end) {
  static const char* const routine = "CATI2DWFFactory::CreateCircle";
  if (!centre || !(radius > join_tolerance) || !arc_limits(start, end)) {
    caa_raise(E_INVALIDARG, routine, "no radius, or limits that make no arc");
    return CATISpecObject_var();
  }
  return new_element(this, "Circle2D", "Circle", "circle", {centre[0], centre[1], radius, start, end}, routine);
}

CATISpecObject_var CATI2DWFFactory::CreateEllipse(const double centre[2], const double major_direction[2],
                                                  double major_radius, double minor_radius, double start, double end) {
  static const char* const routine = "CATI2DWFFactory::CreateEllipse";
  const double length = major_direction ? std::hypot(major_direction[0], major_direction[1]) : 0;
  if (!centre || !(length > 1e-12) || !(minor_radius > join_tolerance) || !(major_radius >= minor_radius) ||
      !arc_limits(start, end)) {
    caa_raise(E_INVALIDARG, routine, "no direction, radii out of order or limits that make no arc");
    return CATISpecObject_var();
  }
  return new_element(this, "Ellipse2D", "Ellipse", "ellipse",
                     {centre[0], centre[1], major_direction[0] / length, major_direction[1] / length, major_radius,
                      minor_radius, start, end},
                     routine);
}

HRESULT CATI2DConstraintFactory::CreateConstraint(const CATISpecObject_var& element, int type) {
  static const char* const routine = "CATI2DConstraintFactory::CreateConstraint";
  int sketch = 0;
  HRESULT rc = S_OK;
  Caa_doc* doc = sketch_doc(this, routine, true, sketch, rc);
  if (!doc) return rc;
  if (!in_edition(ref())) return caa_fail(CAA_E_NOT_IN_EDITION, routine, "the sketch is not open for edition");
  if (type != CATCst2DType_Horizontal && type != CATCst2DType_Vertical)
    return caa_fail(E_INVALIDARG, routine, "constraints of type " + std::to_string(type) + " are not kept");
  const int row = element && SUCCEEDED(element->check()) && element->ref().document == ref().document
                      ? row_of(doc->store, caa_element2d, element->ref().tag)
                      : 0;
  if (row == 0 || store_find(doc->store, row)->properties[0].ints[1] != sketch ||
      store_find(doc->store, row)->properties[1].text != "line")
    return caa_fail(E_INVALIDARG, routine, "not a line of this sketch");
  Store_object o = *store_find(doc->store, row);
  const auto& x = o.properties[2].reals;
  const double length = std::hypot(x[2] - x[0], x[3] - x[1]);
  const double off = type == CATCst2DType_Horizontal ? std::abs(x[3] - x[1]) : std::abs(x[2] - x[0]);
  if (off > 1e-9 * length)
    return caa_fail(E_INVALIDARG, routine,
                    std::string("the line is not ") + (type == CATCst2DType_Horizontal ? "horizontal" : "vertical"));
  o.properties[3].ints.push_back(type);
  store_replace(doc->store, row, std::move(o));
  return S_OK;
}

HRESULT CATI2DConstraintFactory::GetConstraints(const CATISpecObject_var& element, std::vector<int>& types) {
  static const char* const routine = "CATI2DConstraintFactory::GetConstraints";
  types.clear();
  int sketch = 0;
  HRESULT rc = S_OK;
  Caa_doc* doc = sketch_doc(this, routine, false, sketch, rc);
  if (!doc) return rc;
  const int row = element && SUCCEEDED(element->check()) ? row_of(doc->store, caa_element2d, element->ref().tag) : 0;
  if (row == 0) return caa_fail(E_INVALIDARG, routine, "not an element of a sketch");
  types = store_find(doc->store, row)->properties[3].ints;
  return S_OK;
}

// ---------------------------------------------------------------- the layer's share

bool caa_sketch_answers(const Caa_ref& ref, const std::string& n) {
  const Caa_doc* doc = caa_find_document(ref);
  if (!doc) return false;
  if (ref.kind == caa_kind_document) return doc->type == "CATPart" && (n == "CATISketchFactory" || n == "CATIPrtFactory");
  if (ref.kind != caa_kind_feature || ref.cell >= 0) return false;
  if (n == "CATISketch" || n == "CATI2DWFFactory" || n == "CATI2DConstraintFactory")
    return row_of(doc->store, caa_sketch, ref.tag) != 0;
  if (n == "CATIPrism" || n == "CATIPad" || n == "CATIPocket") {
    const Store_object* f = feature_object(doc->store, ref.tag);
    if (!f || row_of(doc->store, caa_prism, ref.tag) == 0) return false;
    return n == "CATIPrism" || f->properties[fe_type].text == (n == "CATIPad" ? "Pad" : "Pocket");
  }
  return false;
}

CATBaseUnknown* caa_sketch_make_handle(const Caa_ref& ref, const std::string& n) {
  if (n == "CATISketchFactory") return new CATISketchFactory(ref, "CATISketchFactory");
  if (n == "CATIPrtFactory") return new CATIPrtFactory(ref, "CATIPrtFactory");
  if (n == "CATISketch") return new CATISketch(ref, "CATISketch");
  if (n == "CATI2DWFFactory") return new CATI2DWFFactory(ref, "CATI2DWFFactory");
  if (n == "CATI2DConstraintFactory") return new CATI2DConstraintFactory(ref, "CATI2DConstraintFactory");
  if (n == "CATIPrism") return new CATIPrism(ref, "CATIPrism");
  if (n == "CATIPad") return new CATIPad(ref, "CATIPad");
  if (n == "CATIPocket") return new CATIPocket(ref, "CATIPocket");
  return nullptr;
}

int caa_sketch_validate(const Store& store, const Store_object& o) {
  const auto& p = o.properties;
  const auto& l = p[0].ints;
  for (const auto& prop : p)
    for (double v : prop.reals)
      if (!std::isfinite(v)) return -1;
  switch (o.type) {
    case caa_sketch:
      return l.size() == 1 && feature_object(store, l[0]) && p[1].reals.size() == 9 ? 0 : -1;
    case caa_element2d: {
      if (l.size() != 2 || !feature_object(store, l[0]) || row_of(store, caa_sketch, l[1]) == 0) return -1;
      const std::string& k = p[1].text;
      const std::size_t n = p[2].reals.size();
      if (!((k == "line" && n == 4) || (k == "axis" && n == 4) || (k == "circle" && n == 5) || (k == "ellipse" && n == 8)))
        return -1;
      for (int t : p[3].ints)
        if (t != CATCst2DType_Horizontal && t != CATCst2DType_Vertical) return -1;
      return 0;
    }
    case caa_prism: {
      if (l.size() != 2 || !feature_object(store, l[0]) || row_of(store, caa_sketch, l[1]) == 0) return -1;
      if (p[1].ints.size() != 2 || p[2].reals.size() != 5) return -1;
      for (int t : p[1].ints)
        if (t != 0 && t != 1) return -1;
      return 0;
    }
    default:
      return -1;
  }
}

// The sketch's profile as a kernel sheet of one face (the caller's), or 0
// with the reason.
int caa_sketch_profile(const Caa_doc& doc, int sketch, std::string& why) {
  const std::vector<Element> elements = elements_of(doc.store, sketch);
  std::vector<std::vector<Use>> loops;
  if (!loops_of(elements, loops, why)) return 0;
  if (loops.size() != 1) {
    why = "the profile has " + std::to_string(loops.size()) + " loops: profiles of several loops are not built";
    return 0;
  }
  const int sheet = loop_sheet(frame_of(doc.store, sketch), elements, loops[0]);
  if (sheet == 0) why = "the kernel cannot make the profile's face";
  return sheet;
}

// The sketch's normal.
std::array<double, 3> caa_sketch_normal(const Caa_doc& doc, int sketch) { return frame_of(doc.store, sketch).n; }
std::array<double, 3> caa_sketch_origin(const Caa_doc& doc, int sketch) { return frame_of(doc.store, sketch).origin; }
