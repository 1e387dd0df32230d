// Facetted models of bodies: the kernel's facets of each face joined into
// polygons up to the vertex limit, the model's solid and faces, the
// queries of facets by face and the session's default facet parameters.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "platform/nxopen/api/uf_facets.h"
#include "platform/nxopen/core/nx_facet_state.h"
#include "platform/parasolid/api/kernel_facets.h"
#include "platform/store/store_checks.h"

namespace {

using Vec = std::array<double, 3>;

constexpr double kPi = 3.14159265358979323846;

// The angular tolerance is held in radians: 15 degrees is about 0.262. The value 3 for the vertex
// limit means that triangles are not joined by default.
UF_FACET_parameters_t first_defaults() {
  return UF_FACET_parameters_t{UF_FACET_PARAMETERS_VERSION, 3, 0.01, 15 * kPi / 180, 0};
}

// One static copy, built on first use and shared by the calls that ask, set and reset the
// defaults.
UF_FACET_parameters_t& defaults() {
  static UF_FACET_parameters_t d = first_defaults();
  return d;
}

// Used both for new defaults and for the parameters of a single facetting, so the two accept the
// same ranges.
int check_parameters(const UF_FACET_parameters_t* p) {
  if (!p) return UF_ERR_NULL_ARGUMENT;
  if (p->version != UF_FACET_PARAMETERS_VERSION) return UF_ERR_BAD_VALUE;
  if (p->max_facet_edges < 3 || p->max_facet_edges > UF_FACET_MAX_VERTICES) return UF_ERR_BAD_VALUE;
  // Written as a negated comparison so that NaN fails as well; the finite test then catches
  // infinity.
  if (!(p->surface_dist_tolerance > 0) || !std::isfinite(p->surface_dist_tolerance)) return UF_ERR_BAD_VALUE;
  if (!(p->surface_angular_tolerance > 0) || !(p->surface_angular_tolerance < kPi)) return UF_ERR_BAD_VALUE;
  return 0;
}

// On success o points into the part's store. The queries below only read through it; code that
// changes a model has to copy the object and hand it to nx_replace instead.
int find_model(const char* routine, tag_t model, Nx_part*& part, const Store_object*& o) {
  if (int s = nx_enter(routine)) return s;
  int local = 0;
  if (int s = nx_find_kind(model, nx_facet_model, part, local)) return s;
  o = store_find(part->store, local);
  return 0;
}

// The counts list has one entry per facet, so its length is the number of facets and facet ids are
// positions in it.
int n_facets(const Store_object& o) { return static_cast<int>(o.properties[nx_f_counts].ints.size()); }

bool is_facet(const Store_object& o, int facet_id) { return facet_id >= 0 && facet_id < n_facets(o); }

// An empty id list means that the model keeps no faces, which gives the null id for each facet.
// The facet id must have passed is_facet, as it is used as an index unchecked.
int face_id_of(const Store_object& o, int facet_id) {
  const std::vector<int>& ids = o.properties[nx_f_face_ids].ints;
  return ids.empty() ? UF_FACET_NULL_FACE_ID : ids[static_cast<std::size_t>(facet_id)];
}

// Face ids are positions in the model's face list: with six faces they run from 0 to 5. A face
// that has since gone still has its id, because its entry is set to 0 and not removed.
bool is_face_id(const Store_object& o, int face_id) {
  return face_id >= 0 && face_id < static_cast<int>(o.properties[nx_f_model_faces].ints.size());
}

// The session tag of a store tag of the part while it is a live object of
// the kind, else NULL_TAG.
tag_t live(const Nx_part& part, int local, Nx_kind kind) {
  // A stored 0 marks an object that has gone, so it is never looked up. The kind is compared too,
  // so an object of another kind under that tag does not pass.
  const Store_object* o = local > 0 ? store_find(part.store, local) : nullptr;
  return o && o->type == kind ? nx_session_tag(part, local) : NULL_TAG;
}

Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The unit normal of a polygon (Newell's), its vertices running
// anticlockwise about it; zeros for a polygon of no area.
Vec polygon_normal(const std::vector<Vec>& corners) {
  // Summing over all edges avoids relying on three chosen corners, which might lie in one line.
  // The square (0,0), (1,0), (1,1), (0,1) at z = 0 sums to (0,0,2), twice its area, and becomes
  // (0,0,1).
  Vec n{0, 0, 0};
  for (std::size_t k = 0; k < corners.size(); ++k) {
    const Vec& a = corners[k];
    const Vec& b = corners[(k + 1) % corners.size()];
    n[0] += (a[1] - b[1]) * (a[2] + b[2]);
    n[1] += (a[2] - b[2]) * (a[0] + b[0]);
    n[2] += (a[0] - b[0]) * (a[1] + b[1]);
  }
  const double l = std::sqrt(dot(n, n));
  if (!(l > 0)) return {0, 0, 0};
  return {n[0] / l, n[1] / l, n[2] / l};
}

// Joins the triangles of one face (point indices) into convex polygons of
// at most `limit` vertices wherever two neighbours lie in one plane.
std::vector<std::vector<int>> join_triangles(const std::vector<double>& points, const std::vector<int>& triangles,
                                             int limit) {
  auto at = [&](int i) {
    const std::size_t k = 3 * static_cast<std::size_t>(i);
    return Vec{points[k], points[k + 1], points[k + 2]};
  };
  double size = 1;
  for (double v : points) size = std::max(size, std::fabs(v));
  // The plane tolerance grows with the largest coordinate but is never below 1e-9; a largest
  // coordinate of 250 gives 2.5e-7.
  const double flat = 1e-9 * size;
  auto corners_of = [&](const std::vector<int>& polygon) {
    std::vector<Vec> c;
    for (int i : polygon) c.push_back(at(i));
    return c;
  };
  std::vector<std::vector<int>> polygons;
  std::vector<bool> alive;
  // Maps each directed edge, as a pair of point indices, to the polygon that runs along it.
  // Neighbours wound the same way run along their common edge in opposite directions, so looking
  // up the reversed edge finds the neighbour.
  std::map<std::pair<int, int>, std::size_t> edge_of;
  auto enter = [&](std::vector<int> polygon) {
    const std::size_t index = polygons.size();
    for (std::size_t k = 0; k < polygon.size(); ++k) edge_of[{polygon[k], polygon[(k + 1) % polygon.size()]}] = index;
    polygons.push_back(std::move(polygon));
    alive.push_back(true);
    return index;
  };
  auto leave = [&](std::size_t index) {
    const std::vector<int>& polygon = polygons[index];
    for (std::size_t k = 0; k < polygon.size(); ++k) {
      const auto it = edge_of.find({polygon[k], polygon[(k + 1) % polygon.size()]});
      // The entry is erased only while it still names this polygon, since a later polygon with the
      // same directed edge may have taken it over.
      if (it != edge_of.end() && it->second == index) edge_of.erase(it);
    }
    alive[index] = false;
  };
  for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) enter({triangles[t], triangles[t + 1], triangles[t + 2]});
  // A joined polygon: convex about the plane's normal, each vertex once.
  auto convex = [&](const std::vector<int>& polygon, const Vec& n) {
    // Sorting a copy brings repeated indices together. A repeat would mean that the outline
    // touches itself, as can happen when two polygons share more than one edge.
    std::vector<int> sorted = polygon;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return false;
    for (std::size_t k = 0; k < polygon.size(); ++k) {
      const Vec a = at(polygon[k]), b = at(polygon[(k + 1) % polygon.size()]), c = at(polygon[(k + 2) % polygon.size()]);
      // Each turn must go anticlockwise about the normal. The small negative allowance lets
      // corners in a straight line through, so vertices in the middle of a side are kept.
      if (dot(cross(sub(b, a), sub(c, b)), n) < -flat * flat) return false;
    }
    return true;
  };
  std::vector<std::size_t> queue;
  for (std::size_t i = 0; i < polygons.size(); ++i) queue.push_back(i);
  while (!queue.empty()) {
    const std::size_t i = queue.back();
    queue.pop_back();
    // A queued polygon may have been absorbed by a neighbour before its turn comes.
    if (!alive[i]) continue;
    // A copy, because enter() grows polygons and could move its contents. q below stays a
    // reference, which holds because the loop breaks straight after enter().
    const std::vector<int> p = polygons[i];
    const Vec n = polygon_normal(corners_of(p));
    for (std::size_t k = 0; k < p.size(); ++k) {
      const int a = p[k], b = p[(k + 1) % p.size()];
      const auto it = edge_of.find({b, a});
      if (it == edge_of.end() || it->second == i || !alive[it->second]) continue;
      const std::size_t j = it->second;
      const std::vector<int>& q = polygons[j];
      // The two shared corners are counted in both polygons, so two triangles make 3 + 3 - 2 = 4
      // vertices. With a limit of 3 nothing can be joined and the triangles come out unchanged.
      if (static_cast<int>(p.size() + q.size()) - 2 > limit) continue;
      const Vec m = polygon_normal(corners_of(q));
      // Lets through normals up to about 1.4e-6 radians apart. A polygon of no area has a zero
      // normal, so its dot product is 0 and it is not joined to anything.
      if (dot(n, m) < 1 - 1e-12) continue;
      bool on_plane = true;
      // Matching normals alone do not settle it, so each corner of the neighbour is also measured
      // against the plane through a.
      for (int v : q) on_plane = on_plane && std::fabs(dot(sub(at(v), at(a)), n)) <= flat;
      if (!on_plane) continue;
      // p from b round to a, then q from a round to b without its ends.
      std::vector<int> joined;
      // With p = {0,2,3} and q = {0,1,2} the shared edge has a = 0 and b = 2. Going round p from b
      // gives 2, 3, 0; q then adds 1, which lies between its own 0 and 2. The result {2,3,0,1}
      // keeps the winding of both.
      for (std::size_t s = 0; s < p.size(); ++s) joined.push_back(p[(k + 1 + s) % p.size()]);
      const std::size_t qa = static_cast<std::size_t>(std::find(q.begin(), q.end(), a) - q.begin());
      for (std::size_t s = 1; s + 1 < q.size(); ++s) joined.push_back(q[(qa + s) % q.size()]);
      if (!convex(joined, n)) continue;
      // Both old polygons must leave before the new one enters. It has most of the same directed
      // edges, and entering it last makes those map to it.
      leave(i);
      leave(j);
      queue.push_back(enter(std::move(joined)));
      break;
    }
  }
  std::vector<std::vector<int>> out;
  for (std::size_t i = 0; i < polygons.size(); ++i)
    if (alive[i]) out.push_back(polygons[i]);
  return out;
}

}  // namespace

void nx_facet_defaults_reset() { defaults() = first_defaults(); }

// Clears references to bodies and faces that no longer exist. An entry becomes 0 instead of being
// removed, so the remaining face ids keep their meaning and nx_check_facet_model still accepts the
// model.
void nx_facet_models_to_store(Nx_part& part) {
  // The tags are gathered first so that nx_replace does not run while kind_locals is being walked.
  std::vector<int> models;
  for (const auto& [tag, local] : part.kind_locals[nx_facet_model]) models.push_back(local);
  for (int local : models) {
    Store_object o = *store_find(part.store, local);
    bool changed = false;
    for (int& s : o.properties[nx_f_solid].ints)
      if (s != 0 && live(part, s, nx_body) == NULL_TAG) s = 0, changed = true;
    for (int& f : o.properties[nx_f_model_faces].ints)
      if (f != 0 && live(part, f, nx_face) == NULL_TAG) f = 0, changed = true;
    if (changed) nx_replace(part, local, std::move(o));
  }
}

int UF_FACET_ask_default_parameters(UF_FACET_parameters_t* parameters) {
  if (int s = nx_enter("UF_FACET_ask_default_parameters")) return s;
  if (!parameters) return UF_ERR_NULL_ARGUMENT;
  // The caller must fill in the version before calling; it is compared before the structure is
  // overwritten.
  if (parameters->version != UF_FACET_PARAMETERS_VERSION) return UF_ERR_BAD_VALUE;
  *parameters = defaults();
  return 0;
}

int UF_FACET_set_default_parameters(const UF_FACET_parameters_t* parameters) {
  if (int s = nx_enter("UF_FACET_set_default_parameters")) return s;
  if (int s = check_parameters(parameters)) return s;
  defaults() = *parameters;
  // Any nonzero flag is stored as 1, so asking for the defaults gives back 0 or 1.
  defaults().store_face_tags = parameters->store_face_tags ? 1 : 0;
  return 0;
}

// Builds the whole object in memory, checks it, then adds it to the part, so a failure on the way
// leaves no partial model. From the moment the pointer is checked, *model is NULL_TAG until the
// add succeeds.
int UF_FACET_facet_solid(tag_t solid, const UF_FACET_parameters_t* parameters, tag_t* model) {
  if (int s = nx_enter("UF_FACET_facet_solid")) return s;
  if (!model) return UF_ERR_NULL_ARGUMENT;
  *model = NULL_TAG;
  if (int s = check_parameters(parameters)) return s;
  Nx_part* part = nullptr;
  int local = 0, kernel = 0;
  if (int s = nx_body_kernel(solid, part, local, kernel)) return s;
  const double m = nx_metres(*part);
  std::vector<Kernel_face_facets> faces;
  // The distance tolerance is given in part units and the kernel works in metres: 0.01 at 0.001
  // metres to the unit becomes 1e-5. The angle needs no conversion.
  if (PK_BODY_make_face_facets(kernel, parameters->surface_dist_tolerance * m, parameters->surface_angular_tolerance,
                               &faces) != 0)
    return UF_ERR_KERNEL;
  const bool keep_faces = parameters->store_face_tags != 0;
  Store_object o;
  o.type = nx_facet_model;
  // The nx_f_ constants are positions in this list, so its order must agree with them and with the
  // list in UF_FACET_create_model. The model starts with its edits done, which makes
  // UF_FACET_add_facet_to_model refuse it, and records the body it came from.
  o.properties = {nx_new_display(*part, nx_facet_model), nx_text(""), nx_ints({}), nx_reals(nullptr, 0), nx_ints({}),
                  nx_reals(nullptr, 0), nx_ints({}), nx_ints({1}), nx_ints({local}), nx_ints({}), nx_ints({})};
  auto& p = o.properties;
  for (std::size_t f = 0; f < faces.size(); ++f) {
    const Kernel_face_facets& face = faces[f];
    if (keep_faces) {
      const auto it = part->local_of.find(face.face);
      // A kernel face without an object in the part still takes a place, as 0. Skipping it would
      // shift later faces away from f, the number stored as the face id of their facets.
      p[nx_f_model_faces].ints.push_back(it == part->local_of.end() ? 0 : it->second);
    }
    for (const std::vector<int>& polygon : join_triangles(face.points, face.triangles, parameters->max_facet_edges)) {
      p[nx_f_counts].ints.push_back(static_cast<int>(polygon.size()));
      p[nx_f_with_normals].ints.push_back(1);
      for (int v : polygon)
        for (int c = 0; c < 3; ++c) {
          // Each polygon gets its own copy of its corners, three numbers apiece. Positions are
          // converted to part units, while normals are directions and are copied as they are.
          const std::size_t at = 3 * static_cast<std::size_t>(v) + static_cast<std::size_t>(c);
          p[nx_f_vertices].reals.push_back(face.points[at] / m);
          p[nx_f_normals].reals.push_back(face.normals[at]);
        }
      if (keep_faces) p[nx_f_face_ids].ints.push_back(static_cast<int>(f));
    }
  }
  // This must come before the check, which requires one adjacency entry per vertex. It covers all
  // faces together, so neighbours across the edge of two faces are found as well.
  nx_facet_adjacencies(p);
  if (nx_check_facet_model(part->store, p) != 0) return UF_ERR_KERNEL;
  const tag_t tag = nx_add(*part, std::move(o));
  if (tag == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  *model = tag;
  return 0;
}

int UF_FACET_ask_solid_of_model(tag_t model, tag_t* solid) {
  Nx_part* part;
  const Store_object* o;
  if (int s = find_model("UF_FACET_ask_solid_of_model", model, part, o)) return s;
  if (!solid) return UF_ERR_NULL_ARGUMENT;
  // The list is empty for a model begun with UF_FACET_create_model. That case and a body that has
  // gone both give NULL_TAG with status 0.
  const std::vector<int>& kept = o->properties[nx_f_solid].ints;
  *solid = kept.empty() ? NULL_TAG : live(*part, kept[0], nx_body);
  return 0;
}

// Scans the objects of the body's own part. A body without models gives status 0 with a count of 0
// and a null array, both set before the search.
int UF_FACET_ask_models_of_solid(tag_t solid, int* n_models, tag_t** models) {
  if (int s = nx_enter("UF_FACET_ask_models_of_solid")) return s;
  if (!n_models || !models) return UF_ERR_NULL_ARGUMENT;
  *n_models = 0;
  *models = nullptr;
  Nx_part* part;
  int local;
  if (int s = nx_find_kind(solid, nx_body, part, local)) return s;
  std::vector<int> found;
  for (const auto& [model, o] : part->store.objects)
    if (o.type == nx_facet_model && o.properties[nx_f_solid].ints == std::vector<int>{local}) found.push_back(model);
  if (found.empty()) return 0;
  // Puts the answer in order of store tag, whatever order the store's objects are walked in.
  std::sort(found.begin(), found.end());
  auto* out = static_cast<tag_t*>(nx_hand_out(found.size() * sizeof(tag_t)));
  if (!out) return UF_ERR_BAD_VALUE;
  for (std::size_t k = 0; k < found.size(); ++k) out[k] = nx_session_tag(*part, found[k]);
  *n_models = static_cast<int>(found.size());
  *models = out;
  return 0;
}

int UF_FACET_ask_num_faces(tag_t model, int* n_faces) {
  Nx_part* part;
  const Store_object* o;
  if (int s = find_model("UF_FACET_ask_num_faces", model, part, o)) return s;
  if (!n_faces) return UF_ERR_NULL_ARGUMENT;
  *n_faces = static_cast<int>(o->properties[nx_f_model_faces].ints.size());
  return 0;
}

int UF_FACET_ask_num_facets_in_face(tag_t model, int face_id, int* n_facets_in_face) {
  Nx_part* part;
  const Store_object* o;
  if (int s = find_model("UF_FACET_ask_num_facets_in_face", model, part, o)) return s;
  if (!n_facets_in_face) return UF_ERR_NULL_ARGUMENT;
  if (!is_face_id(*o, face_id)) return UF_ERR_BAD_VALUE;
  const std::vector<int>& ids = o->properties[nx_f_face_ids].ints;
  *n_facets_in_face = static_cast<int>(std::count(ids.begin(), ids.end(), face_id));
  return 0;
}

// Steps through the facets by id: with three of them the answers are 0, 1, 2 and then the null id.
// Passing the null id starts the walk, which relies on that id being -1, so that adding 1 gives
// facet 0.
int UF_FACET_cycle_facets(tag_t model, int* facet_id) {
  Nx_part* part;
  const Store_object* o;
  if (int s = find_model("UF_FACET_cycle_facets", model, part, o)) return s;
  if (!facet_id) return UF_ERR_NULL_ARGUMENT;
  if (*facet_id != UF_FACET_NULL_FACET_ID && !is_facet(*o, *facet_id)) return UF_ERR_BAD_VALUE;
  const int next = *facet_id + 1;
  *facet_id = next < n_facets(*o) ? next : UF_FACET_NULL_FACET_ID;
  return 0;
}

int UF_FACET_cycle_facets_in_face(tag_t model, int face_id, int* facet_id) {
  Nx_part* part;
  const Store_object* o;
  if (int s = find_model("UF_FACET_cycle_facets_in_face", model, part, o)) return s;
  if (!facet_id) return UF_ERR_NULL_ARGUMENT;
  if (!is_face_id(*o, face_id)) return UF_ERR_BAD_VALUE;
  // To go on, the caller must pass a facet of this same face; one from another face is refused and
  // does not serve as a starting point.
  if (*facet_id != UF_FACET_NULL_FACET_ID && (!is_facet(*o, *facet_id) || face_id_of(*o, *facet_id) != face_id))
    return UF_ERR_BAD_VALUE;
  // Looks at each later facet, so a face's facets need not be next to each other. With face ids
  // {0,0,1,1,1} a walk of face 1 gives 2, 3, 4 and then the null id.
  for (int next = *facet_id + 1; next < n_facets(*o); ++next)
    if (face_id_of(*o, next) == face_id) {
      *facet_id = next;
      return 0;
    }
  *facet_id = UF_FACET_NULL_FACET_ID;
  return 0;
}

int UF_FACET_ask_num_verts_in_facet(tag_t model, int facet_id, int* num_vertices) {
  Nx_part* part;
  const Store_object* o;
  if (int s = find_model("UF_FACET_ask_num_verts_in_facet", model, part, o)) return s;
  if (!num_vertices) return UF_ERR_NULL_ARGUMENT;
  if (!is_facet(*o, facet_id)) return UF_ERR_BAD_VALUE;
  *num_vertices = o->properties[nx_f_counts].ints[static_cast<std::size_t>(facet_id)];
  return 0;
}

// The caller's array must have room for one normal per vertex of the facet, at most
// UF_FACET_MAX_VERTICES.
int UF_FACET_ask_normals_of_facet(tag_t model, int facet_id, int* num_normals, double normals[][3]) {
  Nx_part* part;
  const Store_object* o;
  if (int s = find_model("UF_FACET_ask_normals_of_facet", model, part, o)) return s;
  if (!num_normals || !normals) return UF_ERR_NULL_ARGUMENT;
  if (!is_facet(*o, facet_id)) return UF_ERR_BAD_VALUE;
  const auto& p = o->properties;
  const std::vector<int>& counts = p[nx_f_counts].ints;
  const std::size_t facet = static_cast<std::size_t>(facet_id);
  const int n = counts[facet];
  if (p[nx_f_with_normals].ints[facet]) {
    // Its normals follow those of the facets before it that have them.
    std::size_t at = 0;
    // Normals are stored without gaps for facets that lack them, so their offset can differ from
    // the vertex offset. With counts {4,3,3} and flags {1,0,1}, the normals of facet 2 start at 4
    // but its vertices at 7.
    for (std::size_t f = 0; f < facet; ++f)
      if (p[nx_f_with_normals].ints[f]) at += static_cast<std::size_t>(counts[f]);
    for (int k = 0; k < n; ++k)
      for (int c = 0; c < 3; ++c) normals[k][c] = p[nx_f_normals].reals[3 * (at + static_cast<std::size_t>(k)) + static_cast<std::size_t>(c)];
  } else {
    // Without stored normals, the polygon's own normal is worked out from its corners and repeated
    // for each vertex; a polygon of no area gives zeros.
    const std::size_t start = static_cast<std::size_t>(nx_facet_starts(counts)[facet]);
    std::vector<Vec> corners;
    for (int k = 0; k < n; ++k) {
      const std::size_t i = 3 * (start + static_cast<std::size_t>(k));
      corners.push_back({p[nx_f_vertices].reals[i], p[nx_f_vertices].reals[i + 1], p[nx_f_vertices].reals[i + 2]});
    }
    const Vec normal = polygon_normal(corners);
    for (int k = 0; k < n; ++k)
      for (int c = 0; c < 3; ++c) normals[k][c] = normal[static_cast<std::size_t>(c)];
  }
  *num_normals = n;
  return 0;
}

int UF_FACET_ask_face_id_of_facet(tag_t model, int facet_id, int* face_id) {
  Nx_part* part;
  const Store_object* o;
  if (int s = find_model("UF_FACET_ask_face_id_of_facet", model, part, o)) return s;
  if (!face_id) return UF_ERR_NULL_ARGUMENT;
  if (!is_facet(*o, facet_id)) return UF_ERR_BAD_VALUE;
  *face_id = face_id_of(*o, facet_id);
  return 0;
}

int UF_FACET_ask_solid_face_of_face_id(tag_t model, int face_id, tag_t* solid_face) {
  Nx_part* part;
  const Store_object* o;
  if (int s = find_model("UF_FACET_ask_solid_face_of_face_id", model, part, o)) return s;
  if (!solid_face) return UF_ERR_NULL_ARGUMENT;
  if (!is_face_id(*o, face_id)) return UF_ERR_BAD_VALUE;
  *solid_face = live(*part, o->properties[nx_f_model_faces].ints[static_cast<std::size_t>(face_id)], nx_face);
  return 0;
}

// The reverse of the query above. A face that the model does not hold is no error: the status is 0
// and the id is the null one.
int UF_FACET_ask_face_id_of_solid_face(tag_t model, tag_t solid_face, int* face_id) {
  Nx_part* part;
  const Store_object* o;
  if (int s = find_model("UF_FACET_ask_face_id_of_solid_face", model, part, o)) return s;
  if (!face_id) return UF_ERR_NULL_ARGUMENT;
  Nx_part* owner;
  int local;
  if (int s = nx_find_kind(solid_face, nx_face, owner, local)) return s;
  *face_id = UF_FACET_NULL_FACE_ID;
  const std::vector<int>& faces = o->properties[nx_f_model_faces].ints;
  const auto it = std::find(faces.begin(), faces.end(), local);
  // Store tags are compared here, and they belong to one part. A face of another part could have
  // the same number, so the owners must match too.
  if (owner == part && it != faces.end()) *face_id = static_cast<int>(it - faces.begin());
  return 0;
}
