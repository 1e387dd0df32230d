// Bodies of the CATIA V5 layer built cell by cell: their records, the
// building calls and their completion.
#include "platform/caa/geometry/caa_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/caa/core/caa_state.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/geometry/caa_cgm.h"
#include "platform/caa/geometry/caa_geometry_records.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "platform/store/store_properties.h"

namespace {

constexpr int records_format = 1;
constexpr unsigned first_tag = 1001;

// ---------------------------------------------------------------- records

// The tags a body object lists for its records: the counts of faces,
// edges and vertices, the body's own tag, the cells' by dimension, then the
// volumes' and domains' with their number.
std::vector<int> records_tags(const Cgm_body& b, int body_tag) {
  std::vector<int> tags{b.counts[0], b.counts[1], b.counts[2], body_tag};
  for (int dim : {2, 1, 0})
    for (const Cgm_cell& c : b.cells)
      if (c.dim == dim) tags.push_back(c.tag);
  std::vector<int> rest;
  for (const Cgm_cell& c : b.cells)
    if (c.dim == 3) rest.push_back(c.tag);
  for (const Cgm_domain& d : b.domains) rest.push_back(d.tag);
  tags.push_back(static_cast<int>(rest.size()));
  tags.insert(tags.end(), rest.begin(), rest.end());
  return tags;
}

// The geometry the records name (the cells' and the uses'), each once, in
// order.
std::vector<int> records_named(const Cgm_body& b) {
  std::vector<int> named;
  for (const Cgm_cell& c : b.cells)
    if (c.geometry > 0) named.push_back(c.geometry);
  for (const Cgm_domain& d : b.domains)
    for (const Cgm_use& u : d.uses)
      if (u.geometry > 0) named.push_back(u.geometry);
  std::sort(named.begin(), named.end());
  named.erase(std::unique(named.begin(), named.end()), named.end());
  return named;
}

void put_records(const Cgm_body& b, Store_object& o) {
  std::vector<int> r{records_format,
                     b.completed ? 1 : 0,
                     b.frozen ? 1 : 0,
                     static_cast<int>(b.cells.size()),
                     static_cast<int>(b.domains.size()),
                     static_cast<int>(b.body_domains.size())};
  r.insert(r.end(), b.body_domains.begin(), b.body_domains.end());
  std::vector<double> reals;
  for (const Cgm_cell& c : b.cells) {
    r.insert(r.end(), {c.dim, c.tag, c.geometry, c.orientation, c.start, c.end, static_cast<int>(c.domains.size())});
    r.insert(r.end(), c.domains.begin(), c.domains.end());
    if (c.dim == 1) reals.insert(reals.end(), {c.range[0], c.range[1]});
    if (c.dim == 0) reals.insert(reals.end(), {c.xyz[0], c.xyz[1], c.xyz[2]});
  }
  for (const Cgm_domain& d : b.domains) {
    r.insert(r.end(), {d.kind, d.tag, d.orientation, d.location, d.owner, d.low, static_cast<int>(d.uses.size())});
    for (const Cgm_use& u : d.uses) r.insert(r.end(), {u.cell, u.orientation, u.side, u.geometry});
  }
  o.properties[bo_tags].ints = records_tags(b, o.properties[bo_tags].ints.at(3));
  o.properties[bo_cgm].ints = std::move(r);
  o.properties[bo_cgm_links].ints = records_named(b);
  o.properties[bo_cgm_reals].reals = std::move(reals);
  // A face colour for each face, those kept staying with their faces.
  o.properties[bo_face_colours].ints.resize(4 * static_cast<std::size_t>(b.counts[0]), -1);
}

// Reads the records; false for records that do not hold together.
bool get_records(const Store_object& o, Cgm_body& b) {
  const std::vector<int>& r = o.properties[bo_cgm].ints;
  const std::vector<double>& reals = o.properties[bo_cgm_reals].reals;
  std::size_t at = 0, real_at = 0;
  const auto take = [&](int& v) {
    if (at >= r.size()) return false;
    v = r[at++];
    return true;
  };
  int format = 0, completed = 0, frozen = 0, n_cells = 0, n_domains = 0, n_body = 0;
  if (!take(format) || format != records_format || !take(completed) || !take(frozen) || !take(n_cells) ||
      !take(n_domains) || !take(n_body) || n_cells < 0 || n_domains < 0 || n_body < 0 ||
      static_cast<std::size_t>(n_cells) > r.size() || static_cast<std::size_t>(n_domains) > r.size())
    return false;
  b = Cgm_body();
  b.completed = completed == 1;
  b.frozen = frozen == 1;
  if ((completed != 0 && completed != 1) || (frozen != 0 && frozen != 1) || (b.frozen && !b.completed)) return false;
  b.body_domains.resize(static_cast<std::size_t>(n_body));
  for (int& d : b.body_domains)
    if (!take(d) || d < 0 || d >= n_domains) return false;
  b.cells.resize(static_cast<std::size_t>(n_cells));
  for (Cgm_cell& c : b.cells) {
    int n = 0;
    if (!take(c.dim) || !take(c.tag) || !take(c.geometry) || !take(c.orientation) || !take(c.start) ||
        !take(c.end) || !take(n) || n < 0 || static_cast<std::size_t>(n) > r.size())
      return false;
    c.domains.resize(static_cast<std::size_t>(n));
    for (int& d : c.domains)
      if (!take(d) || d < 0 || d >= n_domains) return false;
    const std::size_t need = c.dim == 1 ? 2 : c.dim == 0 ? 3 : 0;
    if (c.dim < 0 || c.dim > 3 || real_at + need > reals.size()) return false;
    if (c.dim == 1) c.range[0] = reals[real_at], c.range[1] = reals[real_at + 1];
    if (c.dim == 0) std::copy(reals.begin() + static_cast<std::ptrdiff_t>(real_at),
                              reals.begin() + static_cast<std::ptrdiff_t>(real_at + 3), c.xyz);
    real_at += need;
  }
  if (real_at != reals.size()) return false;
  b.domains.resize(static_cast<std::size_t>(n_domains));
  for (Cgm_domain& d : b.domains) {
    int n = 0;
    if (!take(d.kind) || !take(d.tag) || !take(d.orientation) || !take(d.location) || !take(d.owner) ||
        !take(d.low) || !take(n) || n < 0 || static_cast<std::size_t>(n) > r.size())
      return false;
    d.uses.resize(static_cast<std::size_t>(n));
    for (Cgm_use& u : d.uses)
      if (!take(u.cell) || !take(u.orientation) || !take(u.side) || !take(u.geometry)) return false;
  }
  if (at != r.size()) return false;
  for (const Cgm_cell& c : b.cells) {
    if (b.by_tag.count(c.tag)) return false;
    b.by_tag[c.tag] = static_cast<int>(&c - b.cells.data());
    if (c.dim <= 2) ++b.counts[2 - c.dim];
    b.max_tag = std::max(b.max_tag, c.tag);
  }
  for (const Cgm_domain& d : b.domains) b.max_tag = std::max(b.max_tag, d.tag);
  for (const Cgm_domain& d : b.domains)
    for (const Cgm_use& u : d.uses)
      if (u.cell < 0 || static_cast<std::size_t>(u.cell) >= b.cells.size()) return false;
  b.derive();
  return true;
}

// ---------------------------------------------------------------- working copies

// The records of the bodies of the session's documents: being built (not
// yet kept: dirty) or read from their objects (kept while the store's
// stamp stays).
struct Working {
  const Store* store = nullptr;
  std::shared_ptr<Cgm_body> body;
  bool dirty = false;
  long long stamp = 0;
  // The kernel twin of `twin_of` in kernel session `twin_session`.
  int twin = 0;
  const Cgm_body* twin_of = nullptr;
  long long twin_session = -1;
  std::vector<int> twin_cells;
  // The store's stamp left by the last completion of these records: while
  // it stays, the records and every object they name are as that
  // completion found them.
  long long completed_stamp = -1;
  void drop_twin() {
    int ifail = 0;
    if (twin != 0 && twin_session == kernel_session_number()) DELENT(&twin, &ifail);
    twin = 0;
    twin_of = nullptr;
    twin_cells.clear();
  }
  Working() = default;
  Working(const Working&) = delete;
  Working& operator=(const Working&) = delete;
  ~Working() { drop_twin(); }
};
using Key = std::tuple<long long, int, int>;  // session generation, document, object
std::map<Key, Working>& working_copies() {
  static std::map<Key, Working> copies;
  return copies;
}
// The working copies made dirty since the tag floor last read them (some
// of them since kept, or gone): the floor reads these, not every copy.
std::set<Key>& dirty_copies() {
  static std::set<Key> keys;
  return keys;
}
Key key_of(const Caa_doc& doc, int object) {
  const Caa_state& s = caa_state();
  return {s.session ? s.session->generation : 0, doc.id, object};
}

const Store_object* body_object(const Caa_doc& doc, int object) {
  const Store_object* o = store_find(doc.store, object);
  return o && o->type == caa_body && caa_cgm_is_built(*o) ? o : nullptr;
}

Working* working(Caa_doc& doc, int object) {
  const Store_object* o = body_object(doc, object);
  auto& copies = working_copies();
  const Key key = key_of(doc, object);
  if (!o) {
    copies.erase(key);
    return nullptr;
  }
  Working& w = copies[key];
  if (w.body && w.store == &doc.store && (w.dirty || w.stamp == doc.store.stamp)) return &w;
  w.drop_twin();
  auto b = std::make_shared<Cgm_body>();
  if (!get_records(*o, *b)) {
    copies.erase(key);
    return nullptr;
  }
  w.store = &doc.store;
  w.body = std::move(b);
  w.dirty = false;
  w.stamp = doc.store.stamp;
  return &w;
}

HRESULT raise(HRESULT code, const char* routine, const std::string& message) {
  caa_raise(code, routine, message);
  return code;
}

// A body being built: its document and working records, or null with the
// failure raised.
struct Built {
  Caa_doc* doc = nullptr;
  Working* w = nullptr;
  int object = 0;
  Cgm_body& b() const { return *w->body; }
};
Built built_of(const Caa_ref& ref, const char* routine, HRESULT* rc, bool changing = true) {
  Built out;
  Caa_doc* doc = caa_find_document(ref);
  const Store_object* o = doc ? store_find(doc->store, ref.tag) : nullptr;
  HRESULT code = S_OK;
  if (!o || o->type != caa_body) code = CAA_E_DEAD;
  else if (!caa_cgm_is_built(*o)) code = E_INVALIDARG;
  if (SUCCEEDED(code)) code = caa_fault_check(routine);
  Working* w = SUCCEEDED(code) ? working(*doc, ref.tag) : nullptr;
  if (SUCCEEDED(code) && !w) code = CAA_E_DEAD;
  if (SUCCEEDED(code) && changing && doc->read_only) code = CAA_E_LOCKED;
  if (SUCCEEDED(code) && changing && w->body->frozen) code = CAA_E_FROZEN;
  if (FAILED(code)) {
    *rc = raise(code, routine,
                code == CAA_E_FROZEN   ? "the body is frozen"
                : code == E_INVALIDARG ? "the body is not one built cell by cell"
                : code == CAA_E_LOCKED ? "the document is read only"
                                       : "the body is gone");
    return out;
  }
  out.doc = doc;
  out.w = w;
  out.object = ref.tag;
  return out;
}

// A change begins: the records are the session's until completed again.
void changing(Built& k) {
  k.w->drop_twin();
  if (k.w->body.use_count() > 1) k.w->body = std::make_shared<Cgm_body>(*k.w->body);
  k.w->dirty = true;
  dirty_copies().insert(key_of(*k.doc, k.object));
  k.w->body->completed = false;
}

int new_tag(Built& k) {
  return std::max({caa_next_persistent_tag(k.doc->store), static_cast<int>(first_tag), k.b().max_tag + 1});
}

bool same_body(const Caa_ref& a, const Caa_ref& b) {
  return a.session == b.session && a.document == b.document && a.tag == b.tag;
}

// The cell of a handle in a body being built, or -1.
int cell_id(const Cgm_body& b, const CATCell& c, const Caa_ref& body) {
  return same_body(c.body_ref(), body) ? Caa_cgm::cell_of(b, c) : -1;
}

bool same_doc(const Caa_ref& a, const Caa_ref& b) { return a.session == b.session && a.document == b.document; }

// The store tag of a live geometric object of the document and its kind,
// or 0.
int geometry_tag(const Caa_ref& body, const CATICGMObject* g, Geo_kind* kind) {
  if (!g || !same_doc(g->ref(), body)) return 0;
  Caa_doc* doc = caa_find_document(body);
  const Store_object* o = doc ? store_find(doc->store, g->ref().tag) : nullptr;
  if (!o) return 0;
  *kind = o->type == caa_point ? gk_none : geo_kind(*o);
  if (o->type != caa_point && *kind == gk_none) return 0;
  return g->ref().tag;
}

}  // namespace

// ---------------------------------------------------------------- derived values

void Cgm_body::add_cell(const Cgm_cell& c) {
  by_tag[c.tag] = static_cast<int>(cells.size());
  cells.push_back(c);
  if (c.dim <= 2) ++counts[2 - c.dim];
  max_tag = std::max(max_tag, c.tag);
  stale = true;
}

void Cgm_body::derive() {
  place.assign(cells.size(), -1);
  at_place.assign(static_cast<std::size_t>(counts[0] + counts[1] + counts[2]), -1);
  int next[3] = {0, counts[0], counts[0] + counts[1]};
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const int d = cells[i].dim;
    if (d > 2) continue;
    const int p = next[2 - d]++;
    place[i] = p;
    at_place[static_cast<std::size_t>(p)] = static_cast<int>(i);
  }
  edge_faces.assign(cells.size(), {});
  for (const Cgm_domain& d : domains)
    if (d.kind == cgm_loop && d.owner >= 0)
      for (const Cgm_use& u : d.uses) edge_faces[static_cast<std::size_t>(u.cell)].push_back(d.owner);
  stale = false;
}

bool caa_cgm_is_built(const Store_object& o) {
  return o.properties.size() > bo_cgm && !o.properties[bo_cgm].ints.empty();
}

bool caa_cgm_read(const Store_object& o, Cgm_body& out) { return caa_cgm_is_built(o) && get_records(o, out); }

std::shared_ptr<const Cgm_body> caa_cgm_records(Caa_doc& doc, int object) {
  Working* w = working(doc, object);
  if (!w) return nullptr;
  if (w->body->stale) {
    if (w->body.use_count() > 1) w->body = std::make_shared<Cgm_body>(*w->body);
    w->body->derive();
  }
  return w->body;
}

void caa_cgm_forget(Caa_doc& doc, int object) { working_copies().erase(key_of(doc, object)); }

void caa_cgm_release(Caa_doc& doc) {
  auto& copies = working_copies();
  for (auto it = copies.begin(); it != copies.end();)
    it = it->second.store == &doc.store ? copies.erase(it) : std::next(it);
}

int caa_cgm_twin(Caa_doc& doc, int object, const std::vector<int>** cells) {
  Working* w = working(doc, object);
  if (!w || w->dirty || !w->body->completed) return 0;
  const long long session = kernel_session_number();
  if (w->twin_of == nullptr || w->twin_session != session) {
    w->drop_twin();
    kernel_session_setting();  // a standalone kernel session when none runs
    w->twin = caa_cgm_make_twin(doc, *w->body, w->twin_cells);
    w->twin_of = w->body.get();
    w->twin_session = kernel_session_number();
  }
  if (cells) *cells = &w->twin_cells;
  return w->twin;
}

int caa_cgm_traced_twin(Caa_doc& doc, int object) {
  Working* w = working(doc, object);
  if (!w || w->dirty || !w->body->completed) return 0;
  kernel_session_setting();  // a standalone kernel session when none runs
  std::vector<int> cells;
  return caa_cgm_make_twin(doc, *w->body, cells, true);
}

void caa_cgm_end_twin(Caa_doc& doc, int object) {
  const auto it = working_copies().find(key_of(doc, object));
  if (it != working_copies().end()) it->second.drop_twin();
}

int caa_cgm_tag_floor(const Store& store) {
  int floor = 0;
  const auto& copies = working_copies();
  std::set<Key>& dirty = dirty_copies();
  for (auto it = dirty.begin(); it != dirty.end();) {
    const auto w = copies.find(*it);
    if (w == copies.end() || !w->second.dirty) {
      it = dirty.erase(it);
      continue;
    }
    if (w->second.store == &store && w->second.body) floor = std::max(floor, w->second.body->max_tag + 1);
    ++it;
  }
  return floor;
}

int caa_cgm_insert_body(Caa_doc& doc, const char* routine, HRESULT* rc) {
  Store_object o;
  o.type = caa_body;
  Store_property named, reals;
  named.kind = Store_kind::links;
  reals.kind = Store_kind::reals;
  o.properties = {store_ints_property({0}, Store_kind::links), store_text_property(""),
                  store_ints_property({0, 0, 0, caa_next_persistent_tag(doc.store), 0}), store_ints_property({}),
                  store_ints_property({}), named, reals};
  Cgm_body empty;
  put_records(empty, o);
  const int tag = o.properties[bo_tags].ints[3];
  const long long before = doc.store.watched_stamp;
  const int made = store_insert(doc.store, std::move(o));
  if (made == 0) *rc = raise(E_OUTOFMEMORY, routine, "no tags left");
  else caa_note_persistent_tag(doc.store, tag, before);
  return made;
}

// ---------------------------------------------------------------- validation

namespace {

// What is wrong with the topology of the records, or "" (the links of
// cells and domains alone; the geometry is Completed's).
std::string topology_finding(const Cgm_body& b) {
  const auto n_cells = static_cast<int>(b.cells.size());
  const auto n_domains = static_cast<int>(b.domains.size());
  const auto cell_ok = [&](int c, int dim) { return c >= 0 && c < n_cells && b.cells[static_cast<std::size_t>(c)].dim == dim; };
  const auto tag = [&](int c) { return std::to_string(b.cells[static_cast<std::size_t>(c)].tag); };
  for (int i = 0; i < n_cells; ++i) {
    const Cgm_cell& c = b.cells[static_cast<std::size_t>(i)];
    if (c.orientation != 1 && c.orientation != -1) return "cell " + tag(i) + " has a bad orientation";
    if (c.dim == 1 && ((c.start >= 0 && !cell_ok(c.start, 0)) || (c.end >= 0 && !cell_ok(c.end, 0))))
      return "edge " + tag(i) + " is bounded by a cell that is no vertex";
    if (c.dim != 1 && (c.start != -1 || c.end != -1)) return "cell " + tag(i) + " has vertices";
    for (int d : c.domains) {
      const Cgm_domain& dom = b.domains[static_cast<std::size_t>(d)];
      const bool fits = (c.dim == 2 && dom.kind == cgm_loop) || (c.dim == 3 && dom.kind == cgm_shell);
      if (!fits || dom.owner != i) return "cell " + tag(i) + " holds a domain that is not its own";
    }
  }
  for (int i = 0; i < n_domains; ++i) {
    const Cgm_domain& d = b.domains[static_cast<std::size_t>(i)];
    const std::string name = std::to_string(d.tag);
    if (d.kind < cgm_lump || d.kind > cgm_wire) return "domain " + name + " is of no kind";
    if (d.owner >= 0) {
      if (d.owner >= n_cells) return "domain " + name + " bounds no cell";
      const std::vector<int>& held = b.cells[static_cast<std::size_t>(d.owner)].domains;
      if (std::find(held.begin(), held.end(), i) == held.end()) return "domain " + name + " is not held by its cell";
    }
    const int want = d.kind == cgm_lump ? (d.low == 3 ? 3 : 0) : d.kind == cgm_shell ? 2 : d.kind == cgm_loop ? 1 : 1;
    if (d.kind == cgm_lump && d.low != 3 && d.low != 0) return "lump " + name + " is of a bad dimension";
    for (const Cgm_use& u : d.uses) {
      const bool vertex_loop = d.kind == cgm_loop && cell_ok(u.cell, 0) && d.uses.size() == 1;
      if (!cell_ok(u.cell, want) && !vertex_loop) return "domain " + name + " uses a cell of the wrong dimension";
      if (u.orientation != 1 && u.orientation != -1) return "domain " + name + " has a use of a bad orientation";
    }
    if (d.kind == cgm_loop && d.owner < 0 && b.completed) return "loop " + name + " is of no face";
  }
  return "";
}

}  // namespace

int caa_cgm_validate(const Store& store, const Store_object& o) {
  Cgm_body b;
  if (!get_records(o, b) || !o.properties[bo_text].text.empty()) return -1;
  if (!topology_finding(b).empty()) return -1;
  // The tags and the geometry the object lists are the records' own (as
  // the records written again would list them from the body's own tag).
  if (records_tags(b, o.properties[bo_tags].ints.at(3)) != o.properties[bo_tags].ints) return -1;
  if (records_named(b) != o.properties[bo_cgm_links].ints) return -1;
  if (o.properties[bo_face_colours].ints.size() != 4 * static_cast<std::size_t>(b.counts[0])) return -1;
  // Geometry of the right kind for each cell.
  for (const Cgm_cell& c : b.cells) {
    if (c.geometry <= 0) continue;
    const Store_object* g = store_find(store, c.geometry);
    const Geo_kind k = g && g->type != caa_point ? geo_kind(*g) : gk_none;
    const bool fits = (c.dim == 0 && g && g->type == caa_point) || (c.dim == 1 && k != gk_none && !geo_info(k).surface) ||
                      (c.dim == 2 && k != gk_none && geo_info(k).surface);
    if (!fits) return -1;
  }
  return 0;
}

// ---------------------------------------------------------------- making cells and domains

namespace {

CATCell make_cell(Built& k, const Caa_ref& body, int dim) {
  changing(k);
  Cgm_body& b = k.b();
  Cgm_cell c;
  c.dim = dim;
  c.tag = new_tag(k);
  b.add_cell(c);
  return Caa_cgm::cell_handle(body, b, static_cast<int>(b.cells.size()) - 1);
}

CATDomain make_domain(Built& k, const Caa_ref& body, int kind, int low, int orientation) {
  changing(k);
  Cgm_body& b = k.b();
  Cgm_domain d;
  d.kind = kind;
  d.low = low;
  d.tag = new_tag(k);
  b.max_tag = std::max(b.max_tag, d.tag);
  d.orientation = orientation >= 0 ? 1 : -1;
  d.location = kind == cgm_loop || kind == cgm_shell ? CATLocationUnknown : CATLocation3DSpace;
  b.domains.push_back(d);
  return Caa_cgm::domain_handle(body, b, static_cast<int>(b.domains.size()) - 1);
}

}  // namespace

CATCell CATBody::CreateVertex() {
  HRESULT rc = S_OK;
  Built k = built_of(ref_, "CATBody::CreateVertex", &rc);
  return k.w ? make_cell(k, ref_, 0) : CATCell();
}
CATCell CATBody::CreateEdge() {
  HRESULT rc = S_OK;
  Built k = built_of(ref_, "CATBody::CreateEdge", &rc);
  return k.w ? make_cell(k, ref_, 1) : CATCell();
}
CATCell CATBody::CreateFace() {
  HRESULT rc = S_OK;
  Built k = built_of(ref_, "CATBody::CreateFace", &rc);
  return k.w ? make_cell(k, ref_, 2) : CATCell();
}
CATCell CATBody::CreateVolume() {
  HRESULT rc = S_OK;
  Built k = built_of(ref_, "CATBody::CreateVolume", &rc);
  return k.w ? make_cell(k, ref_, 3) : CATCell();
}
CATDomain CATBody::CreateLoop(CATOrientation orientation) {
  HRESULT rc = S_OK;
  Built k = built_of(ref_, "CATBody::CreateLoop", &rc);
  return k.w ? make_domain(k, ref_, cgm_loop, 1, orientation) : CATDomain();
}
CATDomain CATBody::CreateShell(CATOrientation orientation) {
  HRESULT rc = S_OK;
  Built k = built_of(ref_, "CATBody::CreateShell", &rc);
  return k.w ? make_domain(k, ref_, cgm_shell, 2, orientation) : CATDomain();
}
CATDomain CATBody::CreateWire() {
  HRESULT rc = S_OK;
  Built k = built_of(ref_, "CATBody::CreateWire", &rc);
  return k.w ? make_domain(k, ref_, cgm_wire, 1, 1) : CATDomain();
}
CATDomain CATBody::CreateLump(int dimension) {
  HRESULT rc = S_OK;
  if (dimension != 3 && dimension != 0) {
    raise(E_INVALIDARG, "CATBody::CreateLump", "a lump is of volumes (3) or points (0)");
    return CATDomain();
  }
  Built k = built_of(ref_, "CATBody::CreateLump", &rc);
  return k.w ? make_domain(k, ref_, cgm_lump, dimension, 1) : CATDomain();
}

namespace {

// The domain of a handle in a body being built, or -1.
int domain_id(const Cgm_body& b, const CATDomain& d, const Caa_ref& body) {
  if (!same_body(Caa_cgm::body_of(d), body)) return -1;
  const int i = d.built_index();
  return i >= 0 && static_cast<std::size_t>(i) < b.domains.size() &&
                 static_cast<unsigned>(b.domains[static_cast<std::size_t>(i)].tag) == d.GetPersistentTag()
             ? i
             : -1;
}

}  // namespace

HRESULT CATBody::AddDomain(CATDomain& domain, CATLocation location) {
  static const char* const routine = "CATBody::AddDomain";
  HRESULT rc = S_OK;
  Built k = built_of(ref_, routine, &rc);
  if (!k.w) return rc;
  const int d = domain_id(k.b(), domain, ref_);
  if (d < 0) return raise(E_INVALIDARG, routine, "not a domain of this body");
  Cgm_domain& dom = k.b().domains[static_cast<std::size_t>(d)];
  if (dom.kind == cgm_loop || dom.owner >= 0) return raise(E_INVALIDARG, routine, "a loop, or a domain of a cell");
  std::vector<int>& held = k.b().body_domains;
  if (std::find(held.begin(), held.end(), d) != held.end()) return raise(E_INVALIDARG, routine, "the domain is the body's already");
  changing(k);
  k.b().body_domains.push_back(d);
  (void)location;  // a body's domains lie in 3D space
  return S_OK;
}

HRESULT CATCell::AddDomain(CATDomain& domain, CATLocation location) {
  static const char* const routine = "CATCell::AddDomain";
  HRESULT rc = S_OK;
  Built k = built_of(body_, routine, &rc);
  if (!k.w) return rc;
  const int c = cell_id(k.b(), *this, body_);
  const int d = domain_id(k.b(), domain, body_);
  if (c < 0 || d < 0) return raise(E_INVALIDARG, routine, "not a cell and a domain of this body");
  Cgm_cell& cell = k.b().cells[static_cast<std::size_t>(c)];
  Cgm_domain& dom = k.b().domains[static_cast<std::size_t>(d)];
  const bool fits = (cell.dim == 2 && dom.kind == cgm_loop) || (cell.dim == 3 && dom.kind == cgm_shell);
  if (!fits) return raise(E_INVALIDARG, routine, "a face takes loops, a volume shells");
  if (dom.owner >= 0) return raise(E_INVALIDARG, routine, "the domain bounds a cell already");
  const std::vector<int>& held = k.b().body_domains;
  if (std::find(held.begin(), held.end(), d) != held.end()) return raise(E_INVALIDARG, routine, "the domain is the body's");
  changing(k);
  Cgm_domain& changed = k.b().domains[static_cast<std::size_t>(d)];
  changed.owner = c;
  k.b().stale = true;
  if (location != CATLocationUnknown) changed.location = location;
  k.b().cells[static_cast<std::size_t>(c)].domains.push_back(d);
  return S_OK;
}

namespace {

HRESULT set_geometry(CATCell& cell, const CATICGMObject* g, CATOrientation orientation, int dim, const char* routine) {
  HRESULT rc = S_OK;
  Built k = built_of(cell.body_ref(), routine, &rc);
  if (!k.w) return rc;
  const int c = cell_id(k.b(), cell, cell.body_ref());
  Geo_kind kind = gk_none;
  const int tag = geometry_tag(cell.body_ref(), g, &kind);
  if (c < 0 || k.b().cells[static_cast<std::size_t>(c)].dim != dim)
    return raise(E_INVALIDARG, routine, "not a cell of this body of that dimension");
  if (orientation != CATOrientationPositive && orientation != CATOrientationNegative)
    return raise(E_INVALIDARG, routine, "the orientation is neither positive nor negative");
  const Store_object* o = tag ? store_find(k.doc->store, tag) : nullptr;
  const bool fits = o && (dim == 0 ? o->type == caa_point : dim == 1 ? !geo_info(kind).surface : geo_info(kind).surface);
  if (!fits) return raise(E_INVALIDARG, routine, "no geometry of this document for the cell");
  changing(k);
  Cgm_cell& changed = k.b().cells[static_cast<std::size_t>(c)];
  changed.geometry = tag;
  changed.orientation = orientation;
  if (dim == 1) {
    double limits[4];
    const std::vector<double>& r = o->properties[ge_reals].reals;
    if (r.size() >= 2) changed.range[0] = r[0], changed.range[1] = r[1];
    else if (geo_max_limits(k.doc->store, tag, limits)) changed.range[0] = limits[0], changed.range[1] = limits[1];
  }
  if (dim == 0) std::copy(o->properties[po_coords].reals.begin(), o->properties[po_coords].reals.begin() + 3, changed.xyz);
  return S_OK;
}

}  // namespace

HRESULT CATCell::SetSurface(CATSurface* surface, CATOrientation orientation) {
  return set_geometry(*this, surface, orientation, 2, "CATFace::SetSurface");
}
HRESULT CATCell::SetCurve(CATCurve* curve, CATOrientation orientation) {
  return set_geometry(*this, curve, orientation, 1, "CATEdge::SetCurve");
}
HRESULT CATCell::SetPoint(CATPoint* point) {
  return set_geometry(*this, point, CATOrientationPositive, 0, "CATVertex::SetPoint");
}

HRESULT CATCell::AddBoundingCell(const CATCell& bounding, CATSide side, CATDomain* domain, CATICGMObject* geometry) {
  static const char* const routine = "CATCell::AddBoundingCell";
  HRESULT rc = S_OK;
  Built k = built_of(body_, routine, &rc);
  if (!k.w) return rc;
  Cgm_body& b = k.b();
  const int c = cell_id(b, *this, body_);
  const int by = cell_id(b, bounding, body_);
  if (c < 0 || by < 0) return raise(E_INVALIDARG, routine, "not cells of this body");
  const int dim = b.cells[static_cast<std::size_t>(c)].dim;
  if (b.cells[static_cast<std::size_t>(by)].dim != dim - 1)
    return raise(E_INVALIDARG, routine, "the bounding cell is not of the dimension below");
  if (side != CATSideLeft && side != CATSideRight && !(dim == 3 && side == CATSideFull))
    return raise(E_INVALIDARG, routine, "the side is neither left nor right");
  if (dim == 1) {
    changing(k);
    Cgm_cell& edge = k.b().cells[static_cast<std::size_t>(c)];
    (side == CATSideLeft ? edge.start : edge.end) = by;
    return S_OK;
  }
  const int d = domain ? domain_id(b, *domain, body_) : -1;
  if (d < 0 || b.domains[static_cast<std::size_t>(d)].owner != c)
    return raise(E_INVALIDARG, routine, "the domain is not one of the cell's");
  int tag = 0;
  if (geometry) {
    Geo_kind kind = gk_none;
    tag = geometry_tag(body_, geometry, &kind);
    const bool fits = dim == 2 ? geo_is_pcurve(kind) : kind != gk_none && geo_info(kind).surface;
    if (!fits) return raise(E_INVALIDARG, routine, dim == 2 ? "not a P-curve of this document" : "not a surface of this document");
    if (dim == 3 && tag != b.cells[static_cast<std::size_t>(by)].geometry)
      return raise(E_INVALIDARG, routine, "not the face's surface");
  }
  changing(k);
  Cgm_body& changed = k.b();
  Cgm_use u;
  u.cell = by;
  u.side = side;
  if (dim == 2) {
    // The loop runs along the edge when the face, seen from the face's
    // normal, lies to its left (caa_topology.h), whichever way the face
    // runs to its surface.
    u.orientation = side;
    u.geometry = tag;
  }
  changed.domains[static_cast<std::size_t>(d)].uses.push_back(u);
  changed.stale = true;
  return S_OK;
}

HRESULT CATDomain::AddCell(const CATCell& cell, CATOrientation orientation, CATSide side) {
  static const char* const routine = "CATDomain::AddCell";
  HRESULT rc = S_OK;
  Built k = built_of(body_, routine, &rc);
  if (!k.w) return rc;
  Cgm_body& b = k.b();
  const int d = domain_id(b, *this, body_);
  const int c = cell_id(b, cell, body_);
  if (d < 0 || c < 0) return raise(E_INVALIDARG, routine, "not a domain and a cell of this body");
  const Cgm_domain& dom = b.domains[static_cast<std::size_t>(d)];
  const int dim = b.cells[static_cast<std::size_t>(c)].dim;
  const bool fits = (dom.kind == cgm_lump && dim == dom.low) || (dom.kind == cgm_wire && dim == 1) ||
                    (dom.kind == cgm_shell && dim == 2);
  if (!fits) return raise(E_INVALIDARG, routine, "the cell is of the wrong dimension for the domain");
  if (orientation != CATOrientationPositive && orientation != CATOrientationNegative)
    return raise(E_INVALIDARG, routine, "the orientation is neither positive nor negative");
  changing(k);
  Cgm_use u;
  u.cell = c;
  u.orientation = orientation;
  u.side = dom.kind == cgm_shell ? side : CATSideUnknown;
  k.b().domains[static_cast<std::size_t>(d)].uses.push_back(u);
  return S_OK;
}

// ---------------------------------------------------------------- completion

namespace {

std::string cell_name(const Cgm_body& b, int c) { return std::to_string(b.cells[static_cast<std::size_t>(c)].tag); }

// Where a loop's use starts and ends (the vertices, in the loop's
// direction).
void use_ends(const Cgm_body& b, const Cgm_use& u, int& from, int& to) {
  const Cgm_cell& e = b.cells[static_cast<std::size_t>(u.cell)];
  from = u.orientation > 0 ? e.start : e.end;
  to = u.orientation > 0 ? e.end : e.start;
}

std::string loop_finding(const Cgm_body& b, const Cgm_domain& d) {
  if (d.uses.empty()) return "loop " + std::to_string(d.tag) + " is empty";
  if (b.cells[static_cast<std::size_t>(d.uses[0].cell)].dim == 0) return "";  // a loop of one vertex
  for (std::size_t i = 0; i < d.uses.size(); ++i) {
    int from = 0, to = 0, next_from = 0, next_to = 0;
    use_ends(b, d.uses[i], from, to);
    use_ends(b, d.uses[(i + 1) % d.uses.size()], next_from, next_to);
    if (to < 0 || to != next_from)
      return "loop " + std::to_string(d.tag) + " is open after edge " + cell_name(b, d.uses[i].cell);
  }
  return "";
}

double distance(const double a[3], const double b[3]) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

// The point of a P-curve on its surface at t.
bool pcurve_point(Caa_doc& doc, int pcurve, double t, double xyz[3]) {
  const Store_object* o = store_find(doc.store, pcurve);
  if (!o || o->properties[ge_links].ints.empty()) return false;
  double uv[4][2], s[4][4][3];
  if (FAILED(geo_eval_uv(doc, pcurve, t, 0, uv)) ||
      FAILED(geo_eval_surface(doc, o->properties[ge_links].ints[0], uv[0][0], uv[0][1], 0, s)))
    return false;
  std::copy(s[0][0], s[0][0] + 3, xyz);
  return true;
}

// The distance from a point to an edge's curve over its range: the
// nearest of 64 samples, followed to its foot by golden sections.
constexpr int curve_samples = 64;

double distance_to_sample(Caa_doc& doc, int curve, double t, const double xyz[3]) {
  double p[4][3];
  return SUCCEEDED(geo_eval_curve(doc, curve, t, 0, p)) ? distance(p[0], xyz) : 1e300;
}

double distance_to_curve(Caa_doc& doc, int curve, const double range[2], const double xyz[3]) {
  const auto at = [&](double t) { return distance_to_sample(doc, curve, t, xyz); };
  const int n = curve_samples;
  const double step = (range[1] - range[0]) / n;
  int best = 0;
  double best_d = 1e300;
  for (int i = 0; i <= n; ++i) {
    const double d = at(range[0] + step * i);
    if (d < best_d) best_d = d, best = i;
  }
  double lo = range[0] + step * std::max(0, best - 1), hi = range[0] + step * std::min(n, best + 1);
  const double g = 0.6180339887498949;
  for (int k = 0; k < 60; ++k) {
    const double a = hi - g * (hi - lo), c = lo + g * (hi - lo);
    if (at(a) < at(c)) hi = c;
    else lo = a;
  }
  return std::min(best_d, at((lo + hi) / 2));
}

// Whether distance_to_curve would find the point within the resolution of
// the curve, told without following it when one of the samples it takes
// (at a place from 0 to 64 given as a guess) is near enough already: that
// distance finds at most any sample's.  The distance itself otherwise,
// in `found`.
bool near_curve(Caa_doc& doc, int curve, const double range[2], const double xyz[3],
                std::initializer_list<int> guesses, double& found) {
  const double step = (range[1] - range[0]) / curve_samples;
  for (int i : guesses)
    if (distance_to_sample(doc, curve, range[0] + step * i, xyz) <= geo_resolution) return true;
  found = distance_to_curve(doc, curve, range, xyz);
  return found <= geo_resolution;
}

// The signed area in (u, v) of a loop of P-curves along the loop's
// direction, or false when a use has none.
bool loop_uv_area(Caa_doc& doc, const Cgm_body& b, const Cgm_domain& d, double& area) {
  std::vector<std::array<double, 2>> points;
  for (const Cgm_use& u : d.uses) {
    if (u.geometry <= 0) return false;
    const Store_object* o = store_find(doc.store, u.geometry);
    if (!o || o->properties[ge_reals].reals.size() < 2) return false;
    const double t0 = o->properties[ge_reals].reals[0], t1 = o->properties[ge_reals].reals[1];
    // The P-curve runs as its edge's curve does: the use's direction is
    // the edge's, turned by the edge's orientation to its curve.
    const int along = u.orientation * b.cells[static_cast<std::size_t>(u.cell)].orientation;
    for (int i = 0; i < 16; ++i) {
      const double s = i / 16.0;
      double uv[4][2];
      if (FAILED(geo_eval_uv(doc, u.geometry, along > 0 ? t0 + (t1 - t0) * s : t1 - (t1 - t0) * s, 0, uv))) return false;
      points.push_back({uv[0][0], uv[0][1]});
    }
  }
  area = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const auto& p = points[i];
    const auto& q = points[(i + 1) % points.size()];
    area += (p[0] * q[1] - q[0] * p[1]) / 2;
  }
  return true;
}

// The finding of the body's geometry against its topology, or "".
std::string geometry_finding(Caa_doc& doc, const Cgm_body& b) {
  const Geo_eval_lookups lookups(doc);
  for (std::size_t i = 0; i < b.cells.size(); ++i) {
    const Cgm_cell& c = b.cells[i];
    const std::string tag = std::to_string(c.tag);
    if (c.dim == 0 && c.geometry == 0) return "vertex " + tag + " has no point";
    if (c.dim == 2 && c.geometry == 0) return "face " + tag + " has no surface";
    if (c.dim != 1) continue;
    if (c.geometry == 0) return "edge " + tag + " has no curve";
    if (c.start < 0 || c.end < 0) return "edge " + tag + " has no vertices";
    for (int end = 0; end < 2; ++end) {
      const double t = c.range[(end == 0) == (c.orientation > 0) ? 0 : 1];
      double p[4][3];
      if (FAILED(geo_eval_curve(doc, c.geometry, t, 0, p))) return "edge " + tag + " has a curve that does not evaluate";
      const Cgm_cell& v = b.cells[static_cast<std::size_t>(end == 0 ? c.start : c.end)];
      const double d = distance(p[0], v.xyz);
      if (d > geo_resolution) return "edge " + tag + " misses vertex " + std::to_string(v.tag) + " by " + number(d);
    }
  }
  for (const Cgm_domain& d : b.domains) {
    if (d.kind != cgm_loop || d.owner < 0) continue;
    for (const Cgm_use& u : d.uses) {
      if (u.geometry <= 0) continue;
      const Cgm_cell& e = b.cells[static_cast<std::size_t>(u.cell)];
      const Store_object* o = store_find(doc.store, u.geometry);
      const Cgm_cell& face = b.cells[static_cast<std::size_t>(d.owner)];
      if (!o || o->properties[ge_links].ints.empty() || o->properties[ge_links].ints[0] != face.geometry)
        return "edge " + std::to_string(e.tag) + " on face " + std::to_string(face.tag) +
               ": the P-curve is not on the face's surface";
      const double t0 = o->properties[ge_reals].reals[0], t1 = o->properties[ge_reals].reals[1];
      // The worst distance of those beyond the resolution (those within
      // it cannot be the worst when one is beyond), 0 when none is.
      double worst = 0;
      for (int k = 0; k <= 8; ++k) {
        double xyz[3];
        if (!pcurve_point(doc, u.geometry, t0 + (t1 - t0) * k / 8.0, xyz))
          return "edge " + std::to_string(e.tag) + ": the P-curve does not evaluate";
        // The P-curve runs along the edge's curve one way or the other.
        const int along = curve_samples * k / 8;
        double d = 0;
        if (!near_curve(doc, e.geometry, e.range, xyz, {along, curve_samples - along}, d)) worst = std::max(worst, d);
      }
      if (worst > geo_resolution)
        return "edge " + std::to_string(e.tag) + " on face " + std::to_string(face.tag) +
               ": the P-curve misses the edge's curve by " + number(worst);
    }
  }
  return "";
}

std::string completion_finding(Caa_doc& doc, const Cgm_body& b) {
  std::string f = topology_finding(b);
  if (!f.empty()) return f;
  for (const Cgm_domain& d : b.domains) {
    if (d.kind == cgm_loop && d.owner < 0) return "loop " + std::to_string(d.tag) + " is of no face";
    if (d.kind == cgm_loop && !(f = loop_finding(b, d)).empty()) return f;
    if (d.kind == cgm_shell && d.uses.empty()) return "shell " + std::to_string(d.tag) + " is empty";
  }
  return geometry_finding(doc, b);
}

// The locations left to completion.
void find_locations(Caa_doc& doc, Cgm_body& b) {
  const Geo_eval_lookups lookups(doc);
  for (Cgm_domain& d : b.domains) {
    if (d.location != CATLocationUnknown) continue;
    double area = 0;
    if (d.kind == cgm_shell && d.owner >= 0) d.location = d.orientation > 0 ? CATLocationOuter : CATLocationInner;
    if (d.kind == cgm_shell && d.owner < 0) d.location = CATLocation3DSpace;
    if (d.kind == cgm_loop && d.owner >= 0 && loop_uv_area(doc, b, d, area)) {
      // Anticlockwise in (u, v) about the face's normal: (u, v) turn as
      // the face's normal does when the face keeps its surface's.  A loop
      // that encloses nothing in (u, v) goes round its surface: outer.
      const int face = b.cells[static_cast<std::size_t>(d.owner)].orientation;
      d.location = std::fabs(area) <= 1e-12 || area * face > 0 ? CATLocationOuter : CATLocationInner;
    }
  }
}

}  // namespace

HRESULT CATBody::Completed(const void* journal, const char* name, int unused) {
  static const char* const routine = "CATBody::Completed";
  (void)journal, (void)name, (void)unused;
  HRESULT rc = S_OK;
  Built k = built_of(ref_, routine, &rc);
  if (!k.w) return rc;
  if (k.b().completed && !k.w->dirty && k.w->completed_stamp == k.doc->store.stamp) {
    // Completed again with nothing changed since: the findings and the
    // records would be the same.
    k.w->drop_twin();
    return S_OK;
  }
  auto next = std::make_shared<Cgm_body>(k.b());
  next->finding = completion_finding(*k.doc, *next);
  if (!next->finding.empty()) {
    k.w->body->finding = next->finding;
    return raise(CAA_E_TOPOLOGY, routine, next->finding);
  }
  find_locations(*k.doc, *next);
  next->completed = true;
  next->derive();
  Store_object o = *store_find(k.doc->store, ref_.tag);
  put_records(*next, o);
  const long long before = k.doc->store.watched_stamp;
  store_replace(k.doc->store, ref_.tag, std::move(o));
  // Its cells' and domains' tags are the only ones the change brings.
  caa_note_persistent_tag(k.doc->store, next->max_tag, before);
  k.w->drop_twin();
  k.w->body = std::move(next);
  k.w->dirty = false;
  k.w->stamp = k.w->completed_stamp = k.doc->store.stamp;
  return S_OK;
}

const char* CATBody::GetCompletionFinding() const {
  Caa_doc* doc = caa_find_document(ref_);
  Working* w = doc ? working(*doc, ref_.tag) : nullptr;
  return w ? w->body->finding.c_str() : "";
}

HRESULT CATBody::Freeze() {
  static const char* const routine = "CATBody::Freeze";
  HRESULT rc = S_OK;
  Built k = built_of(ref_, routine, &rc);
  if (!k.w) return rc;
  if (!k.b().completed) return raise(CAA_E_TOPOLOGY, routine, "the body is not completed");
  auto next = std::make_shared<Cgm_body>(k.b());
  next->frozen = true;
  Store_object o = *store_find(k.doc->store, ref_.tag);
  put_records(*next, o);
  store_replace(k.doc->store, ref_.tag, std::move(o));
  k.w->drop_twin();
  k.w->body = std::move(next);
  k.w->stamp = k.doc->store.stamp;
  return S_OK;
}

int CATBody::IsFrozen() const {
  Caa_doc* doc = caa_find_document(ref_);
  Working* w = doc ? working(*doc, ref_.tag) : nullptr;
  return w && w->body->frozen ? 1 : 0;
}

int CATBody::is_built() const {
  Caa_doc* doc = caa_find_document(ref_);
  return doc && body_object(*doc, ref_.tag) ? 1 : 0;
}

HRESULT CATDomain::Completed() {
  static const char* const routine = "CATLoop::Done";
  HRESULT rc = S_OK;
  Built k = built_of(body_, routine, &rc, false);
  if (!k.w) return rc;
  const int d = domain_id(k.b(), *this, body_);
  if (d < 0 || k.b().domains[static_cast<std::size_t>(d)].kind != cgm_loop)
    return raise(E_INVALIDARG, routine, "not a loop of this body");
  const std::string f = loop_finding(k.b(), k.b().domains[static_cast<std::size_t>(d)]);
  return f.empty() ? S_OK : raise(CAA_E_TOPOLOGY, routine, f);
}

std::vector<std::string> caa_cgm_check(Caa_doc& doc, const Cgm_body& b) {
  std::vector<std::string> out;
  std::string f = topology_finding(b);
  if (!f.empty()) return {f};  // the rest does not hold without the links
  for (const Cgm_domain& d : b.domains)
    if (d.kind == cgm_loop && !(f = loop_finding(b, d)).empty()) out.push_back(f);
  std::map<int, std::set<int>> faces_of_edge;
  std::map<int, int> uses_of_edge;
  for (const Cgm_domain& d : b.domains)
    if (d.kind == cgm_loop && d.owner >= 0)
      for (const Cgm_use& u : d.uses) {
        faces_of_edge[u.cell].insert(d.owner);
        ++uses_of_edge[u.cell];
      }
  for (const auto& [edge, n] : uses_of_edge)
    if (n > 2)
      out.push_back("edge " + cell_name(b, edge) + ": non-manifold, used by " +
                    std::to_string(faces_of_edge[edge].size()) + " faces");
  if (!(f = geometry_finding(doc, b)).empty()) out.push_back(f);
  return out;
}

// ---------------------------------------------------------------- for the operators

HRESULT caa_cgm_edge_range(const CATCell& edge, double low, double high) {
  static const char* const routine = "CATEdge::SetRange";
  HRESULT rc = S_OK;
  Built k = built_of(edge.body_ref(), routine, &rc);
  if (!k.w) return rc;
  const int c = cell_id(k.b(), edge, edge.body_ref());
  if (c < 0 || k.b().cells[static_cast<std::size_t>(c)].dim != 1 || !(low < high))
    return raise(E_INVALIDARG, routine, "not an edge of this body, or limits that do not rise");
  changing(k);
  Cgm_cell& e = k.b().cells[static_cast<std::size_t>(c)];
  e.range[0] = low;
  e.range[1] = high;
  return S_OK;
}

HRESULT caa_cgm_place_vertex(const CATCell& vertex, const double xyz[3]) {
  static const char* const routine = "CATVertex::SetPosition";
  HRESULT rc = S_OK;
  Built k = built_of(vertex.body_ref(), routine, &rc);
  if (!k.w) return rc;
  const int c = cell_id(k.b(), vertex, vertex.body_ref());
  if (c < 0 || k.b().cells[static_cast<std::size_t>(c)].dim != 0) return raise(E_INVALIDARG, routine, "not a vertex of this body");
  changing(k);
  Cgm_cell& v = k.b().cells[static_cast<std::size_t>(c)];
  v.geometry = -1;
  std::copy(xyz, xyz + 3, v.xyz);
  return S_OK;
}

HRESULT caa_cgm_replace(const CATBody& body, const Cgm_body& records) {
  HRESULT rc = S_OK;
  Built k = built_of(Caa_body_access::ref(body), "CATBody::Replace", &rc);
  if (!k.w) return rc;
  changing(k);
  Cgm_body& b = k.b();
  b = records;
  b.completed = b.frozen = false;
  b.by_tag.clear();
  b.counts[0] = b.counts[1] = b.counts[2] = 0;
  b.max_tag = 0;
  std::vector<Cgm_cell> cells = std::move(b.cells);
  b.cells.clear();
  for (const Cgm_cell& c : cells) b.add_cell(c);
  for (const Cgm_domain& d : b.domains) b.max_tag = std::max(b.max_tag, d.tag);
  return S_OK;
}

int caa_cgm_next_tag(const CATBody& body) {
  HRESULT rc = S_OK;
  Built k = built_of(Caa_body_access::ref(body), "CATBody::NextTag", &rc);
  if (!k.w) return 0;
  const int tag = new_tag(k);
  changing(k);
  k.b().max_tag = tag;
  return tag;
}
