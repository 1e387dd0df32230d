// Result bodies of the CATIA V5 layer over the kernel layer.
#include "platform/caa/geometry/caa_body.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/caa/core/caa_state.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/geometry/caa_cgm.h"
#include "platform/caa/geometry/caa_geometry_records.h"
#include "platform/caa/geometry/caa_kernel_units.h"
#include "platform/parasolid/api/kernel_clash.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/api/kernel_transforms.h"
#include "platform/parasolid/api/kernel_transmit.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"

namespace {

constexpr unsigned first_persistent_tag = 1001;

std::size_t take_count(int entity, int entity_class) {
  std::vector<int> found;
  return caa_kernel_constituents(entity, entity_class, found) ? found.size() : 0;
}

// The cells of a kernel body: faces, edges, vertices.
bool cells_of(int body, std::vector<int>& faces, std::vector<int>& edges, std::vector<int>& vertices) {
  return caa_kernel_constituents(body, KERNEL_CLASS_FACE, faces) && caa_kernel_constituents(body, KERNEL_CLASS_EDGE, edges) &&
         caa_kernel_constituents(body, KERNEL_CLASS_VERTEX, vertices);
}

void delete_kernel(int entity) {
  int ifail = 0;
  DELENT(&entity, &ifail);
}

bool is_body(int entity) {
  int type = 0, ifail = 0;
  ENBYTY(&entity, &type, &ifail);
  return ifail == 0 && type != 0;
}

int body_type(int body) {
  int type = 0, ifail = 0;
  ENBYTY(&body, &type, &ifail);
  return ifail == 0 ? type : 0;
}

// The body object of a feature, or 0.
int body_object_of(const Store& store, int feature) {
  for (int user : store_users(store, feature)) {
    const Store_object* o = store_find(store, user);
    if (o && o->type == caa_body && o->properties[bo_owner].ints[0] == feature) return user;
  }
  return 0;
}

// The kernel body of a body object, received from its text when needed.
int kernel_of(Caa_doc& doc, int object) {
  if (const Store_object* o = store_find(doc.store, object); o && o->type == caa_body && caa_cgm_is_built(*o))
    return caa_cgm_twin(doc, object, nullptr);
  std::map<int, int>& bodies = caa_kernel_bodies(doc);
  const auto it = bodies.find(object);
  if (it != bodies.end() && is_body(it->second)) return it->second;
  const Store_object* o = store_find(doc.store, object);
  if (!o || o->type != caa_body) return 0;
  kernel_session_setting();  // a standalone kernel session when none runs
  int part = 0;
  std::string why;
  if (kernel_receive_text(o->properties[bo_text].text, &part, &why) != 0) return 0;
  bodies[object] = part;
  return part;
}

Caa_doc* doc_of(const Caa_ref& ref) { return caa_find_document(ref); }

// Deletes the kernel body held for a body object (received again from its
// text when next asked for).
void end_held_kernel(Caa_doc& doc, int object) {
  std::map<int, int>& bodies = caa_kernel_bodies(doc);
  const auto it = bodies.find(object);
  if (it == bodies.end()) return;
  if (is_body(it->second)) delete_kernel(it->second);
  bodies.erase(it);
}

}  // namespace

bool caa_kernel_constituents(int entity, int entity_class, std::vector<int>& found) {
  return kernel_constituents(entity, entity_class, found) == 0;
}

namespace {

// The kernel point of a vertex.
bool vertex_xyz(int vertex, double xyz[3]) {
  int point = 0, ifail = 0;
  IDPOFV(&vertex, &point, &ifail);
  if (ifail != 0 || point == 0) return false;
  OUTPOI(&point, xyz, &ifail);
  return ifail == 0;
}

}  // namespace

bool caa_fin_runs_along(int edge, int fin) {
  const int which = 1;
  int curve = 0, kind = 0, sense = 0, ifail = 0;
  double start[3], end[3], t0 = 0, t1 = 0;
  IDCOFE(&fin, &curve, &ifail);
  if (ifail != 0 || curve == 0) return false;
  OUGEEF(&fin, &which, &curve, &kind, start, &t0, end, &t1, &sense, &ifail);
  if (ifail != 0) return false;
  std::vector<int> ends;
  double a[3], b[3];
  if (!caa_kernel_constituents(edge, KERNEL_CLASS_VERTEX, ends) || ends.size() != 2 || !vertex_xyz(ends[0], a) ||
      !vertex_xyz(ends[1], b))
    return sense != 0;
  const double* first = sense != 0 ? start : end;
  auto distance = [first](const double* p) { return std::hypot(first[0] - p[0], first[1] - p[1], first[2] - p[2]); };
  return distance(a) <= distance(b);
}

int caa_edge_curve_carrier(int edge, bool* against, int* curve) {
  *against = false;
  int own = 0, ifail = 0;
  int& found = curve ? *curve : own;
  found = 0;
  IDCOFE(&edge, &found, &ifail);
  if (ifail == 0 && found != 0) return edge;
  std::vector<int> fins;
  if (!caa_kernel_constituents(edge, KERNEL_CLASS_FIN, fins)) return found = 0;
  int other = 0, other_curve = 0;
  for (int fin : fins) {
    ifail = 0;
    found = 0;
    IDCOFE(&fin, &found, &ifail);
    if (ifail != 0 || found == 0) continue;
    if (caa_fin_runs_along(edge, fin)) return fin;
    if (other == 0) other = fin, other_curve = found;
  }
  *against = other != 0;
  found = other_curve;
  return other;
}

std::shared_ptr<const Caa_kernel_cells> caa_kernel_cells(int body) {
  static long long session = -1;
  static std::map<int, std::shared_ptr<const Caa_kernel_cells>> listed;
  const long long now = kernel_session_number();
  if (now != session) listed.clear(), session = now;
  if (auto it = listed.find(body); it != listed.end()) return it->second;
  auto cells = std::make_shared<Caa_kernel_cells>();
  if (!cells_of(body, cells->faces, cells->edges, cells->vertices)) return nullptr;
  cells->all.reserve(cells->faces.size() + cells->edges.size() + cells->vertices.size());
  for (const auto* list : {&cells->faces, &cells->edges, &cells->vertices})
    cells->all.insert(cells->all.end(), list->begin(), list->end());
  cells->places.reserve(cells->all.size());
  for (std::size_t i = 0; i < cells->all.size(); ++i) cells->places.emplace_back(cells->all[i], static_cast<int>(i));
  // A tag twice keeps its last place, as the map it stands for did.
  std::stable_sort(cells->places.begin(), cells->places.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::size_t kept = 0;
  for (std::size_t i = 0; i < cells->places.size(); ++i) {
    if (kept > 0 && cells->places[kept - 1].first == cells->places[i].first) cells->places[kept - 1] = cells->places[i];
    else cells->places[kept++] = cells->places[i];
  }
  cells->places.resize(kept);
  if (listed.size() >= 256) listed.clear();  // those of bodies long gone
  listed[body] = cells;
  return cells;
}

namespace {

// The most fins of the kernel bodies told so far in this kernel session.
std::map<int, int>& most_fins_told() {
  static long long session = -1;
  static std::map<int, int> told;
  const long long now = kernel_session_number();
  if (now != session) told.clear(), session = now;
  return told;
}

}  // namespace

void caa_note_most_fins(int body, int most) { most_fins_told()[body] = most; }

int caa_kernel_most_fins(int body) {
  std::map<int, int>& told = most_fins_told();
  if (auto it = told.find(body); it != told.end()) return it->second;
  int most = 0;
  if (kernel_body_most_fins(body, &most) != 0) return -1;
  told[body] = most;
  return most;
}

// ---------------------------------------------------------------- checks

namespace {

Caa_load_receipts*& active_receipts() {
  static Caa_load_receipts* active = nullptr;
  return active;
}

}  // namespace

Caa_load_receipts::Caa_load_receipts() : outer_(active_receipts()) { active_receipts() = this; }

Caa_load_receipts::~Caa_load_receipts() {
  active_receipts() = outer_;
  drop();
}

void Caa_load_receipts::drop() {
  // Those of an ended kernel session are gone with it.
  if (session_ == kernel_session_number())
    for (const auto& [tag, part] : parts_)
      if (is_body(part)) delete_kernel(part);
  parts_.clear();
}

void Caa_load_receipts::give_to(Caa_doc& doc) {
  if (session_ == kernel_session_number()) {
    std::map<int, int>& bodies = caa_kernel_bodies(doc);
    // In tag order: each one placed after the last at once when the
    // document holds none beyond it (a document just opened).
    for (const auto& [tag, part] : parts_) {
      int& held = bodies.try_emplace(bodies.end(), tag, 0)->second;
      if (held != 0 && held != part && is_body(held)) delete_kernel(held);
      held = part;
    }
  }
  parts_.clear();
}

void Caa_load_receipts::keep(int tag, int part) {
  const long long session = kernel_session_number();
  if (session_ != session) {
    drop();
    session_ = session;
  }
  // The load checks its bodies in tag order: most parts go at the end.
  auto at = parts_.end();
  if (!parts_.empty() && parts_.back().first >= tag)
    at = std::lower_bound(parts_.begin(), parts_.end(), tag, [](const auto& p, int t) { return p.first < t; });
  if (at != parts_.end() && at->first == tag) {
    if (at->second != 0 && is_body(at->second)) delete_kernel(at->second);
    at->second = part;
    return;
  }
  parts_.emplace(at, tag, part);
}

int caa_body_validate(const Store& store, int tag, const Store_object& o) {
  const auto& p = o.properties;
  // The owner is a geometry feature, or 0 for a body of the geometry
  // factory.
  if (p[bo_owner].ints.size() != 1) return -1;
  const Store_object* owner = store_find(store, p[bo_owner].ints[0]);
  if (p[bo_owner].ints[0] != 0 && (!owner || owner->type != caa_feature)) return -1;
  if (caa_cgm_is_built(o)) return caa_cgm_validate(store, o);
  if (!p[bo_cgm_links].ints.empty() || !p[bo_cgm_reals].reals.empty()) return -1;
  const auto& t = p[bo_tags].ints;
  if (t.size() < 3 || t[0] < 0 || t[1] < 0 || t[2] < 0) return -1;
  const std::size_t cells_end =
      4 + static_cast<std::size_t>(t[0]) + static_cast<std::size_t>(t[1]) + static_cast<std::size_t>(t[2]);
  // The cells' tags, then optionally the domains' (count, tags).
  if (t.size() != cells_end && (t.size() <= cells_end || t[cells_end] < 0 ||
                                t.size() != cells_end + 1 + static_cast<std::size_t>(t[cells_end])))
    return -1;
  const auto& colours = p[bo_face_colours].ints;
  if (colours.size() != 4 * static_cast<std::size_t>(t[0])) return -1;
  for (std::size_t i = 0; i < colours.size(); i += 4) {
    const bool none = colours[i] == -1 && colours[i + 1] == -1 && colours[i + 2] == -1 && colours[i + 3] == -1;
    bool valid = true;
    for (std::size_t k = 0; k < 4; ++k) valid = valid && colours[i + k] >= 0 && colours[i + k] <= 255;
    if (!none && !valid) return -1;
  }
  // The persistent tags, each once.
  std::vector<int> seen;
  seen.reserve(t.size());
  for (std::size_t i = 3; i < t.size(); ++i) {
    if (i == cells_end) continue;
    if (t[i] < static_cast<int>(first_persistent_tag)) return -1;
    seen.push_back(t[i]);
  }
  std::sort(seen.begin(), seen.end());
  if (std::adjacent_find(seen.begin(), seen.end()) != seen.end()) return -1;
  kernel_session_setting();
  int part = 0;
  std::string why;
  if (kernel_receive_text(p[bo_text].text, &part, &why) != 0) return -1;
  // The cells' numbers alone, counted in one walk of the body, and the
  // most fins of its edges with them for the manifold query of a body kept.
  int faces = 0, edges = 0, vertices = 0, most_fins = 0;
  const bool fits = kernel_body_cell_counts(part, &faces, &edges, &vertices, &most_fins) == 0 && faces == t[0] &&
                    edges == t[1] && vertices == t[2];
  if (fits && active_receipts()) {
    active_receipts()->keep(tag, part);
    caa_note_most_fins(part, most_fins);
  }
  else delete_kernel(part);
  return fits ? 0 : -1;
}

int caa_body_texts_to_metres(Store& store, std::string& why) {
  const double to_metres[16] = {caa_to_kernel(1), 0, 0, 0, 0, caa_to_kernel(1), 0, 0,
                                0, 0, caa_to_kernel(1), 0, 0, 0, 0, 1};
  for (auto& [tag, o] : store.objects) {
    if (o.type != caa_body || caa_cgm_is_built(o)) continue;
    kernel_session_setting();
    int part = 0, transform = 0, ifail = 0;
    std::string text, reason;
    if (kernel_receive_text(o.properties[bo_text].text, &part, &reason) != 0) {
      why = "the body " + std::to_string(tag) + " does not load: " + reason;
      return -1;
    }
    CRETFM(to_metres, &transform, &ifail);
    if (ifail == 0) APPTRA(&part, &transform, &ifail);
    if (ifail == 0 && kernel_transmit_text(part, &text) != 0) ifail = -1;
    delete_kernel(transform);
    delete_kernel(part);
    if (ifail != 0) {
      why = "the body " + std::to_string(tag) + " cannot be scaled to metres";
      return -1;
    }
    o.properties[bo_text].text = std::move(text);
  }
  return 0;
}

// ---------------------------------------------------------------- features

CATBody* CATIGeometricalElement::GetBodyResult() {
  static const char* const routine = "CATIGeometricalElement::GetBodyResult";
  if (const HRESULT rc = check(); FAILED(rc)) {
    caa_fail(rc, routine, "the object is gone");
    return nullptr;
  }
  Caa_doc* doc = doc_of(ref());
  const int object = body_object_of(doc->store, ref().tag);
  if (object == 0) return nullptr;
  auto* body = new CATBody;
  body->ref_ = ref();
  body->ref_.tag = object;
  return body;
}

void CATIGeometricalElement::end_kernel_result() {
  if (FAILED(check())) return;
  Caa_doc* doc = doc_of(ref());
  end_held_kernel(*doc, body_object_of(doc->store, ref().tag));
}

HRESULT CATIGeometricalElement::SetResult(CATBody* body) {
  static const char* const routine = "CATIGeometricalElement::SetResult";
  if (const HRESULT rc = check(); FAILED(rc)) return caa_fail(rc, routine, "the object is gone");
  Caa_doc* doc = doc_of(ref());
  if (doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  const Caa_ref* b = body ? &Caa_body_access::ref(*body) : nullptr;
  const Store_object* o = b && b->session == ref().session && b->document == ref().document
                              ? store_find(doc->store, b->tag)
                              : nullptr;
  const auto built = o && o->type == caa_body ? Caa_cgm::of(*b) : nullptr;
  if (!built || !built->completed || o->properties[bo_owner].ints[0] != 0)
    return caa_fail(E_INVALIDARG, routine, "not a completed body of the factory built cell by cell");
  const int old = body_object_of(doc->store, ref().tag);
  if (old != 0) {
    std::map<int, int>& bodies = caa_kernel_bodies(*doc);
    if (auto it = bodies.find(old); it != bodies.end()) {
      delete_kernel(it->second);
      bodies.erase(it);
    }
    store_erase(doc->store, old);
  }
  Store_object owned = *o;
  owned.properties[bo_owner].ints = {ref().tag};
  store_replace(doc->store, b->tag, std::move(owned));
  return S_OK;
}

namespace {

// The next tag of the store last read, while the stamp of its bodies,
// points, curves and surfaces stays.
struct Next_tag {
  const Store* store = nullptr;
  long long stamp = -1;
  int next = 0;
};
Next_tag& next_tag_cache() {
  static Next_tag cache;
  return cache;
}

}  // namespace

int caa_next_persistent_tag(const Store& store) {
  Next_tag& cache = next_tag_cache();
  if (cache.store == &store && cache.stamp == store.watched_stamp)
    return std::max(cache.next, caa_cgm_tag_floor(store));
  int next = static_cast<int>(first_persistent_tag);
  for (const auto& [tag, o] : store.objects) {
    if (o.type == caa_body) {
      const auto& t = o.properties[bo_tags].ints;
      for (std::size_t i = 3; i < t.size(); ++i) next = std::max(next, t[i] + 1);
    }
    if (o.type == caa_point) next = std::max(next, o.properties[po_tag].ints[0] + 1);
    if (o.type == caa_curve || o.type == caa_surface) next = std::max(next, o.properties[ge_ints].ints[0] + 1);
  }
  cache = {&store, store.watched_stamp, next};
  return std::max(next, caa_cgm_tag_floor(store));
}

void caa_note_persistent_tag(const Store& store, int highest, long long before) {
  Next_tag& cache = next_tag_cache();
  if (cache.store != &store || cache.stamp != before) return;  // read again next time
  cache.next = std::max(cache.next, highest + 1);
  cache.stamp = store.watched_stamp;
}

namespace {

// The counts of a body's cells and domains (caa_topology.h: a volume's and
// a shell's for each shell, then one for each loop of each face).
struct Body_counts {
  std::size_t faces = 0, edges = 0, vertices = 0, domains = 0;
};

// A body object of the owner with the text and new tags for those counts,
// in place of `replaced` when not 0 (the kernel body held for that goes);
// `held`, when not 0, the kernel body kept for it.  The object's tag, or 0
// with the code (recorded) in *rc.
int insert_body_text(Caa_doc& doc, int owner, std::string text, const Body_counts& n, int replaced, int held,
                     const char* routine, HRESULT* rc) {
  // New tags above every tag the document holds.
  int next = caa_next_persistent_tag(doc.store);
  std::vector<int> tags{static_cast<int>(n.faces), static_cast<int>(n.edges), static_cast<int>(n.vertices)};
  for (std::size_t i = 0; i < 1 + n.faces + n.edges + n.vertices; ++i) tags.push_back(next++);
  tags.push_back(static_cast<int>(n.domains));
  for (std::size_t i = 0; i < n.domains; ++i) tags.push_back(next++);
  Store_object o;
  o.type = caa_body;
  Store_property owner_link, body_text, cell_tags;
  owner_link.kind = Store_kind::links;
  owner_link.ints = {owner};
  body_text.kind = Store_kind::text;
  body_text.text = std::move(text);
  cell_tags.kind = Store_kind::ints;
  cell_tags.ints = std::move(tags);
  Store_property colours;
  colours.kind = Store_kind::ints;
  colours.ints.assign(4 * n.faces, -1);
  Store_property records, named, reals;
  named.kind = Store_kind::links;
  reals.kind = Store_kind::reals;
  o.properties = {owner_link, body_text, cell_tags, colours, records, named, reals};
  std::map<int, int>& bodies = caa_kernel_bodies(doc);
  if (replaced != 0) {
    if (auto it = bodies.find(replaced); it != bodies.end()) {
      delete_kernel(it->second);
      bodies.erase(it);
    }
    store_replace(doc.store, replaced, std::move(o));
    if (held != 0) bodies[replaced] = held;
    return replaced;
  }
  const long long before = doc.store.watched_stamp;
  const int made = store_insert(doc.store, std::move(o));
  if (made == 0) {
    *rc = caa_fail(E_OUTOFMEMORY, routine, "no tags left");
    return 0;
  }
  caa_note_persistent_tag(doc.store, next - 1, before);
  if (held != 0) bodies[made] = held;
  return made;
}

// caa_insert_body's work: the body object of the kernel body `copy`, which
// is kept for it when `hold` (else it stays the caller's, and the next
// kernel_of receives the body object's text).
int insert_body(Caa_doc& doc, int owner, int copy, const std::string* written, int replaced, const char* routine,
                HRESULT* rc, bool hold) {
  std::string text;
  if (written) {
    text = *written;
  } else if (kernel_transmit_text(copy, &text) != 0) {
    *rc = caa_fail(E_FAIL, routine, "the kernel cannot write the body");
    return 0;
  }
  std::vector<int> faces, edges, vertices;
  if (!cells_of(copy, faces, edges, vertices)) {
    *rc = caa_fail(E_FAIL, routine, "the body's cells cannot be listed");
    return 0;
  }
  Body_counts n{faces.size(), edges.size(), vertices.size(), 2 * take_count(copy, KERNEL_CLASS_SHELL)};
  for (int f : faces) n.domains += take_count(f, KERNEL_CLASS_LOOP);
  return insert_body_text(doc, owner, std::move(text), n, replaced, hold ? copy : 0, routine, rc);
}

}  // namespace

int caa_insert_body(Caa_doc& doc, int owner, int copy, const std::string* written, int replaced, const char* routine,
                    HRESULT* rc, bool hold) {
  return insert_body(doc, owner, copy, written, replaced, routine, rc, hold);
}

namespace {

// A kernel body's text as the feature's result; with `read_back` the body
// object holds the copy the text gives back (its cells in the text's
// order), else no kernel body.
HRESULT kernel_result(CATIGeometricalElement& element, int kernel_body, bool read_back) {
  static const char* const routine = "CATIGeometricalElement::SetResultFromKernel";
  if (const HRESULT rc = element.check(); FAILED(rc)) return caa_fail(rc, routine, "the object is gone");
  Caa_doc* doc = doc_of(element.ref());
  if (doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  if (!is_body(kernel_body)) return caa_fail(E_INVALIDARG, routine, "not a kernel body");
  std::string text;
  // Written in the time the body's size takes, however many entities the
  // session holds: the writer's tables span the tags of the body's own
  // entities (some of a body made cell by cell come before the body's).
  if (kernel_transmit_text(kernel_body, &text) != 0)
    return caa_fail(E_FAIL, routine, "the kernel cannot write the body");
  // The cells as the text gives them back; without the copy their counts
  // are the body's own (its text gives the same topology back).
  int copy = kernel_body;
  std::string why;
  if (read_back && kernel_receive_own_text(text, &copy, &why) != 0)
    return caa_fail(E_FAIL, routine, "the body does not read back: " + why);
  const int feature = element.ref().tag;
  HRESULT rc = S_OK;
  if (insert_body(*doc, feature, copy, &text, body_object_of(doc->store, feature), routine, &rc, read_back) == 0 &&
      read_back)
    delete_kernel(copy);
  return rc;
}

}  // namespace

HRESULT CATIGeometricalElement::SetResultFromKernel(int kernel_body) { return kernel_result(*this, kernel_body, true); }

HRESULT CATIGeometricalElement::set_result_text_from_kernel(int kernel_body) {
  return kernel_result(*this, kernel_body, false);
}


namespace {

// The counts of a body object whose text stands for its kernel body
// (CATBody::kept_as_text), or false: a point's body, one face and one
// vertex in one shell and one loop, no edge (none of an older writer's
// texts whose vertices on edges the kernel reads otherwise than written).
bool text_counts(Caa_doc& doc, int object, Body_counts& n) {
  const Store_object* o = store_find(doc.store, object);
  if (!o || o->type != caa_body || caa_cgm_is_built(*o)) return false;
  const std::vector<int>& t = o->properties[bo_tags].ints;
  // A body kept without its domains' tags has them counted on its kernel
  // body.
  const std::size_t cells_end = 4 + 1 + 1;
  if (t.size() <= cells_end || t[0] != 1 || t[1] != 0 || t[2] != 1 || t[cells_end] != 3) return false;
  const std::map<int, int>& bodies = caa_kernel_bodies(doc);
  if (const auto it = bodies.find(object); it != bodies.end() && is_body(it->second)) return false;
  n = Body_counts{1, 0, 1, 3};
  return true;
}

}  // namespace

int CATBody::kept_as_text() const {
  Caa_doc* doc = doc_of(ref_);
  Body_counts n;
  return doc && text_counts(*doc, ref_.tag, n) ? 1 : 0;
}

HRESULT CATIGeometricalElement::set_result_text_of(const CATBody& body) {
  static const char* const routine = "CATIGeometricalElement::SetResultFromKernel";
  if (const HRESULT rc = check(); FAILED(rc)) return caa_fail(rc, routine, "the object is gone");
  Caa_doc* doc = doc_of(ref());
  if (doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  Body_counts n;
  if (body.ref_.session != ref().session || body.ref_.document != ref().document ||
      !text_counts(*doc, body.ref_.tag, n))
    return caa_fail(E_INVALIDARG, routine, "not a point's body of this document kept as its text");
  HRESULT rc = S_OK;
  std::string text = store_find(doc->store, body.ref_.tag)->properties[bo_text].text;
  insert_body_text(*doc, ref().tag, std::move(text), n, body_object_of(doc->store, ref().tag), 0, routine, &rc);
  return rc;
}

int caa_kernel_body(Caa_doc& doc, int object) { return kernel_of(doc, object); }

std::vector<int> caa_body_domain_tags(const std::vector<int>& t) {
  if (t.size() < 3) return {};
  const std::size_t cells_end =
      4 + static_cast<std::size_t>(t[0]) + static_cast<std::size_t>(t[1]) + static_cast<std::size_t>(t[2]);
  if (t.size() <= cells_end) return {};
  return std::vector<int>(t.begin() + static_cast<std::ptrdiff_t>(cells_end) + 1, t.end());
}

std::map<int, int>& caa_kernel_bodies(Caa_doc& doc) {
  const long long now = kernel_session_number();
  if (doc.kernel_session != now) {
    doc.kernel_bodies.clear();
    doc.kernel_geometry.clear();
    doc.kernel_session = now;
  }
  return doc.kernel_bodies;
}

void caa_release_kernel_bodies(Caa_doc& doc) {
  caa_cgm_release(doc);
  if (doc.kernel_bodies.empty() && doc.kernel_geometry.empty()) return;
  // The newest first: the bodies of a large part go in about two thirds of
  // the time they take oldest first (the records each deletion walks and
  // unlinks are then those the last one left nearest at hand).
  std::vector<int> bodies;
  bodies.reserve(doc.kernel_bodies.size());
  for (const auto& [object, body] : caa_kernel_bodies(doc)) bodies.push_back(body);
  std::sort(bodies.begin(), bodies.end(), std::greater<int>());
  for (int body : bodies)
    if (is_body(body)) delete_kernel(body);
  doc.kernel_bodies.clear();
  for (const auto& [object, entity] : doc.kernel_geometry) delete_kernel(entity);
  doc.kernel_geometry.clear();
}

// ---------------------------------------------------------------- bodies

int CATBody::kernel_body() const {
  Caa_doc* doc = doc_of(ref_);
  return doc ? kernel_of(*doc, ref_.tag) : 0;
}

void CATBody::end_kernel() const {
  Caa_doc* doc = doc_of(ref_);
  const Store_object* o = doc ? store_find(doc->store, ref_.tag) : nullptr;
  if (!o || o->type != caa_body) return;
  if (caa_cgm_is_built(*o)) return caa_cgm_end_twin(*doc, ref_.tag);
  end_held_kernel(*doc, ref_.tag);
}

unsigned int CATBody::GetPersistentTag() const {
  Caa_doc* doc = doc_of(ref_);
  const Store_object* o = doc ? store_find(doc->store, ref_.tag) : nullptr;
  return o && o->type == caa_body ? static_cast<unsigned>(o->properties[bo_tags].ints[3]) : 0;
}

int CATBody::GetNbDomains() const {
  if (const auto built = Caa_cgm::of(ref_)) return static_cast<int>(built->body_domains.size());
  return kernel_body() != 0 ? 1 : 0;
}

int CATBody::GetDomainDimension(int index) const {
  if (const auto built = Caa_cgm::of(ref_)) {
    if (index < 1 || index > static_cast<int>(built->body_domains.size())) return -1;
    const Cgm_domain& d = built->domains[static_cast<std::size_t>(built->body_domains[static_cast<std::size_t>(index - 1)])];
    return d.kind == cgm_lump ? d.low : d.kind == cgm_shell ? 2 : 1;
  }
  const int body = kernel_body();
  if (body == 0 || index != 1) return -1;
  switch (body_type(body)) {
    case KERNEL_BODY_SOLID: return 3;
    case KERNEL_BODY_SHEET: return 2;
    case KERNEL_BODY_WIRE: return 1;
    default: return 0;
  }
}

HRESULT CATBody::GetAllCells(std::vector<CATCell>& cells, int dimension) const {
  if (const auto built = Caa_cgm::of(ref_)) {
    for (int cell : built->at_place)
      if (dimension < 0 || built->cells[static_cast<std::size_t>(cell)].dim == dimension)
        cells.push_back(Caa_cgm::cell_handle(ref_, *built, cell));
    if (dimension == 3)
      for (std::size_t i = 0; i < built->cells.size(); ++i)
        if (built->cells[i].dim == 3) cells.push_back(Caa_cgm::cell_handle(ref_, *built, static_cast<int>(i)));
    return S_OK;
  }
  Caa_doc* doc = doc_of(ref_);
  const int body = doc ? kernel_of(*doc, ref_.tag) : 0;
  if (body == 0) return caa_fail(CAA_E_DEAD, "CATBody::GetAllCells", "the body is gone");
  const auto& t = store_find(doc->store, ref_.tag)->properties[bo_tags].ints;
  const int counts[3] = {t[0], t[1], t[2]};
  const int dims[3] = {2, 1, 0};
  int index = 0;
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < counts[k]; ++i, ++index) {
      if (dimension >= 0 && dims[k] != dimension) continue;
      CATCell c;
      c.body_ = ref_;
      c.index_ = index;
      c.dimension_ = dims[k];
      c.persistent_ = static_cast<unsigned>(t[4 + static_cast<std::size_t>(index)]);
      cells.push_back(c);
    }
  return S_OK;
}

HRESULT CATBody::GetBox(double box[6]) const {
  if (const auto built = Caa_cgm::of(ref_)) {
    bool empty = true;
    for (std::size_t i = 0; box && i < built->cells.size(); ++i) {
      double b[6];
      if (built->cells[i].dim > 1 || FAILED(caa_cgm_cell_box(ref_, *built, static_cast<int>(i), b))) continue;
      for (int k = 0; k < 3; ++k) {
        box[k] = empty ? b[k] : std::min(box[k], b[k]);
        box[k + 3] = empty ? b[k + 3] : std::max(box[k + 3], b[k + 3]);
      }
      empty = false;
    }
    return empty ? E_FAIL : S_OK;
  }
  const int body = kernel_body();
  if (body == 0 || !box) return E_FAIL;
  int ifail = 0;
  ENBXEN(&body, box, &ifail);
  if (ifail != 0) return E_FAIL;
  caa_from_kernel_values(box, 6);
  return S_OK;
}

// ---------------------------------------------------------------- cells

int CATCell::kernel_entity() const {
  Caa_doc* doc = doc_of(body_);
  const Store_object* object = doc ? store_find(doc->store, body_.tag) : nullptr;
  if (!object || object->type != caa_body) return 0;
  if (caa_cgm_is_built(*object)) {
    // The cell's entity in the body's kernel twin.
    const std::vector<int>* entities = nullptr;
    const auto built = Caa_cgm::of(body_);
    const int cell = built ? Caa_cgm::cell_of(*built, *this) : -1;
    if (cell < 0 || caa_cgm_twin(*doc, body_.tag, &entities) == 0) return 0;
    return (*entities)[static_cast<std::size_t>(cell)];
  }
  const int body = doc ? kernel_of(*doc, body_.tag) : 0;
  if (body == 0) return 0;
  // A cell of a result since replaced is gone: its place holds another tag.
  const auto& t = store_find(doc->store, body_.tag)->properties[bo_tags].ints;
  const std::size_t at = 4 + static_cast<std::size_t>(index_);
  if (at >= t.size() || static_cast<unsigned>(t[at]) != persistent_) return 0;
  const std::shared_ptr<const Caa_kernel_cells> cells = caa_kernel_cells(body);
  const auto i = static_cast<std::size_t>(index_);
  return cells && i < cells->all.size() ? cells->all[i] : 0;
}

HRESULT CATCell::GetPoint(CATMathPoint& point) const {
  if (dimension_ != 0) return E_FAIL;
  if (const auto built = Caa_cgm::of(body_)) {
    const int cell = Caa_cgm::cell_of(*built, *this);
    if (cell < 0 || built->cells[static_cast<std::size_t>(cell)].geometry == 0) return E_FAIL;
    const double* p = built->cells[static_cast<std::size_t>(cell)].xyz;
    point = CATMathPoint(p[0], p[1], p[2]);
    return S_OK;
  }
  int vertex = kernel_entity(), p = 0, ifail = 0;
  if (vertex == 0) return E_FAIL;
  IDPOFV(&vertex, &p, &ifail);
  if (ifail != 0 || p == 0) return E_FAIL;
  double xyz[3];
  OUTPOI(&p, xyz, &ifail);
  if (ifail != 0) return E_FAIL;
  caa_from_kernel_values(xyz, 3);
  point = CATMathPoint(xyz[0], xyz[1], xyz[2]);
  return S_OK;
}

HRESULT CATCell::GetPlane(CATMathPlane& plane) const {
  if (dimension_ != 2) return E_FAIL;
  if (const auto built = Caa_cgm::of(body_)) {
    // A built face on one of the factory's planes: that plane.
    const int cell = Caa_cgm::cell_of(*built, *this);
    Caa_doc* doc = doc_of(body_);
    const Store_object* o =
        cell < 0 || !doc ? nullptr : store_find(doc->store, built->cells[static_cast<std::size_t>(cell)].geometry);
    if (!o || o->type != caa_surface || geo_kind(*o) != gk_plane) return E_FAIL;
    const double* g = o->properties[ge_reals].reals.data() + 4;
    plane = CATMathPlane(CATMathPoint(g[0], g[1], g[2]), CATMathVector(g[3], g[4], g[5]), CATMathVector(g[6], g[7], g[8]));
    return S_OK;
  }
  int face = kernel_entity(), surface = 0, sense = 0, ifail = 0;
  if (face == 0) return E_FAIL;
  IDSOFF(&face, &surface, &sense, &ifail);
  if (ifail != 0 || surface == 0) return E_FAIL;
  int kind = 0, n = 0;
  double d[11];
  OUTSUR(&surface, &kind, &n, d, &ifail);
  if (ifail != 0 || kind != KERNEL_SURFACE_PLANE) return E_FAIL;
  const CATMathVector normal(d[3], d[4], d[5]), first(d[6], d[7], d[8]);
  // second = normal x first, so first x second is the normal again.
  const CATMathVector second(normal.GetY() * first.GetZ() - normal.GetZ() * first.GetY(),
                             normal.GetZ() * first.GetX() - normal.GetX() * first.GetZ(),
                             normal.GetX() * first.GetY() - normal.GetY() * first.GetX());
  plane = CATMathPlane(CATMathPoint(caa_from_kernel(d[0]), caa_from_kernel(d[1]), caa_from_kernel(d[2])), first, second);
  return S_OK;
}

// ---------------------------------------------------------------- face colours

namespace {

HRESULT set_face(const Caa_ref& ref, const CATCell& face, const std::vector<int>& rgba, const char* routine) {
  Caa_doc* doc = doc_of(ref);
  const Store_object* o = doc ? store_find(doc->store, ref.tag) : nullptr;
  if (!o || o->type != caa_body) return caa_fail(CAA_E_DEAD, routine, "the body is gone");
  if (doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  const int index = face.face_index(ref);
  if (index < 0) return caa_fail(E_INVALIDARG, routine, "not a face of this body");
  Store_object changed = *o;
  for (std::size_t k = 0; k < 4; ++k)
    changed.properties[bo_face_colours].ints[4 * static_cast<std::size_t>(index) + k] = rgba[k];
  store_replace(doc->store, ref.tag, std::move(changed));
  return S_OK;
}

}  // namespace

int CATCell::face_index(const Caa_ref& body) const {
  if (dimension_ != 2 || body_.session != body.session || body_.document != body.document || body_.tag != body.tag)
    return -1;
  return index_;
}

HRESULT CATBody::SetFaceColour(const CATCell& face, unsigned red, unsigned green, unsigned blue, unsigned opacity) {
  if (red > 255 || green > 255 || blue > 255 || opacity > 255)
    return caa_fail(E_INVALIDARG, "CATBody::SetFaceColour", "a value outside 0..255");
  return set_face(ref_, face,
                  {static_cast<int>(red), static_cast<int>(green), static_cast<int>(blue), static_cast<int>(opacity)},
                  "CATBody::SetFaceColour");
}

HRESULT CATBody::ResetFaceColour(const CATCell& face) {
  return set_face(ref_, face, {-1, -1, -1, -1}, "CATBody::ResetFaceColour");
}

HRESULT CATMmrApplicativeAttributes::GetColorsAndOpacityOnFaces(const std::vector<CATCell>& faces,
                                                                std::vector<int>& red, std::vector<int>& green,
                                                                std::vector<int>& blue, std::vector<int>& opacity) {
  static const char* const routine = "CATMmrApplicativeAttributes::GetColorsAndOpacityOnFaces";
  red.clear();
  green.clear();
  blue.clear();
  opacity.clear();
  if (faces.empty()) return caa_fail(E_INVALIDARG, routine, "no faces");
  std::size_t found = 0;
  for (const CATCell& f : faces) {
    int rgba[4] = {-1, -1, -1, -1};
    Caa_doc* doc = doc_of(f.body_);
    const Store_object* o = doc ? store_find(doc->store, f.body_.tag) : nullptr;
    if (o && o->type == caa_body && f.dimension_ == 2) {
      const auto& c = o->properties[bo_face_colours].ints;
      const std::size_t at = 4 * static_cast<std::size_t>(f.index_);
      if (at + 3 < c.size() && c[at] >= 0)
        for (std::size_t k = 0; k < 4; ++k) rgba[k] = c[at + k];
    }
    if (rgba[0] >= 0) ++found;
    red.push_back(rgba[0]);
    green.push_back(rgba[1]);
    blue.push_back(rgba[2]);
    opacity.push_back(rgba[3]);
  }
  if (found == 0) return caa_fail(E_FAIL, routine, "no face has a colour");
  return found == faces.size() ? S_OK : S_FALSE;
}

// ---------------------------------------------------------------- access

CATBody Caa_body_access::body(const Caa_ref& doc_ref, int object) {
  CATBody b;
  b.ref_ = doc_ref;
  b.ref_.kind = caa_kind_feature;
  b.ref_.tag = object;
  b.ref_.cell = -1;
  return b;
}

CATCell Caa_body_access::cell(const Caa_ref& body_ref, int index) {
  CATCell c;
  if (const auto built = Caa_cgm::of(body_ref))
    return index >= 0 && static_cast<std::size_t>(index) < built->at_place.size()
               ? Caa_cgm::cell_handle(body_ref, *built, built->at_place[static_cast<std::size_t>(index)])
               : c;
  Caa_doc* doc = doc_of(body_ref);
  const Store_object* o = doc ? store_find(doc->store, body_ref.tag) : nullptr;
  if (!o || o->type != caa_body || index < 0) return c;
  const auto& t = o->properties[bo_tags].ints;
  const int dims[3] = {2, 1, 0};
  int first = 0;
  for (int k = 0; k < 3; ++k) {
    if (index < first + t[static_cast<std::size_t>(k)]) {
      c.body_ = body_ref;
      c.body_.cell = -1;
      c.index_ = index;
      c.dimension_ = dims[k];
      c.persistent_ = static_cast<unsigned>(t[4 + static_cast<std::size_t>(index)]);
      return c;
    }
    first += t[static_cast<std::size_t>(k)];
  }
  return c;
}

const Caa_ref& Caa_body_access::ref(const CATBody& body) { return body.ref_; }
