// Features of kinds the writer never makes (imported, sewn, lofted,
// skinned bodies and flanges), made with real kernel bodies for tests.
#include "platform/nxopen/model/nx_fixture_features.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_face_queries.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/core/nx_features.h"
#include "platform/nxopen/core/nx_kernel_calls.h"
#include "platform/nxopen/core/nx_read_state.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/parasolid/api/kernel_booleans.h"
#include "platform/parasolid/api/kernel_clash.h"
#include "platform/parasolid/api/kernel_copies.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_sewing.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "platform/parasolid/core/kernel_vectors.h"

namespace {

using Vec = std::array<double, 3>;
using Ring = std::vector<Vec>;

using namespace kernel_vectors;
double norm(const Vec& a) { return std::sqrt(dot(a, a)); }
Vec vec(const double* v) { return {v[0], v[1], v[2]}; }

const Store_object* object_of(const Nx_part& part, int local) { return store_find(part.store, local); }

// Points nearer than this (relative to the size of what they belong to)
// are the same point; a polygon farther than it from its plane is not flat.
constexpr double near = 1e-9;

// The normal of a polygon (Newell's sum; its length twice the area).
Vec area_normal(const Ring& ring) {
  Vec n{0, 0, 0};
  for (std::size_t i = 0; i < ring.size(); ++i) n = add(n, cross(ring[i], ring[(i + 1) % ring.size()]));
  return n;
}

double size_of(const Ring& ring) {
  double s = 0;
  for (const Vec& p : ring)
    for (double c : p) s = std::max(s, std::fabs(c));
  for (std::size_t i = 0; i < ring.size(); ++i) s = std::max(s, norm(sub(ring[i], ring[(i + 1) % ring.size()])));
  return std::max(s, 1.0);
}

bool flat(const Ring& ring, double size) {
  const Vec n = area_normal(ring);
  const double length = norm(n);
  if (!(length > near * size * size)) return false;
  for (const Vec& p : ring)
    if (std::fabs(dot(sub(p, ring[0]), n)) / length > near * size) return false;
  return true;
}

// A closed polygon of the lines of a list (each line running on from the
// one before, either way round): its corners (part units) and the lines'
// store tags.
int polygon_of(Nx_part* part, uf_list_p_t list, Ring& ring, std::vector<int>& curves) {
  ring.clear();
  curves.clear();
  if (!nx_session().lists.count(list)) return UF_ERR_BAD_VALUE;
  std::vector<std::array<Vec, 2>> lines;
  for (tag_t t : list->items) {
    Nx_part* owner;
    int local;
    if (int s = nx_find_kind(t, nx_line, owner, local)) return s;
    if (owner != part) return UF_ERR_WRONG_CLASS;
    if (std::find(curves.begin(), curves.end(), local) != curves.end()) return UF_ERR_BAD_VALUE;
    UF_CURVE_line_t data;
    if (int s = UF_CURVE_ask_line_data(t, &data)) return s;
    curves.push_back(local);
    lines.push_back({vec(data.start_point), vec(data.end_point)});
  }
  if (lines.size() < 3) return UF_ERR_BAD_VALUE;
  double size = 1;
  for (const auto& l : lines) size = std::max(size_of({l[0], l[1]}), size);
  auto same = [&](const Vec& a, const Vec& b) { return norm(sub(a, b)) <= near * size; };
  // The first line runs towards the second.
  Vec from = lines[0][0], to = lines[0][1];
  if (!same(to, lines[1][0]) && !same(to, lines[1][1])) std::swap(from, to);
  ring.push_back(from);
  for (std::size_t k = 1; k < lines.size(); ++k) {
    ring.push_back(to);
    if (same(lines[k][0], to)) to = lines[k][1];
    else if (same(lines[k][1], to)) to = lines[k][0];
    else return UF_ERR_BAD_VALUE;
  }
  if (!same(to, from)) return UF_ERR_BAD_VALUE;
  for (std::size_t i = 0; i < ring.size(); ++i)
    for (std::size_t j = i + 1; j < ring.size(); ++j)
      if (same(ring[i], ring[j])) return UF_ERR_BAD_VALUE;
  return flat(ring, size) ? 0 : UF_ERR_BAD_VALUE;
}

// The solid through the rings (same corner count, corner k of each joined
// to corner k of the next by a flat face), in metres: a kernel body.
int loft(const std::vector<Ring>& rings, double metres, int* body) {
  *body = 0;
  const std::size_t n = rings[0].size();
  double size = 1;
  for (const Ring& r : rings) size = std::max(size, size_of(r));
  std::vector<Vec> points;
  for (const Ring& r : rings)
    for (const Vec& p : r) points.push_back(mul(p, metres));
  std::vector<std::vector<int>> faces;
  auto at = [n](std::size_t ring, std::size_t k) { return static_cast<int>(ring * n + k % n); };
  std::vector<int> first, last;
  for (std::size_t k = 0; k < n; ++k) {
    first.push_back(at(0, n - 1 - k));
    last.push_back(at(rings.size() - 1, k));
  }
  faces.push_back(first);
  for (std::size_t r = 0; r + 1 < rings.size(); ++r)
    for (std::size_t k = 0; k < n; ++k) {
      const Ring quad = {rings[r][k], rings[r][(k + 1) % n], rings[r + 1][(k + 1) % n], rings[r + 1][k]};
      if (!flat(quad, size)) return UF_MODL_ERR_NOT_EVALUATED;
      faces.push_back({at(r, k), at(r, k + 1), at(r + 1, k + 1), at(r + 1, k)});
    }
  faces.push_back(last);
  // Outwards: the faces' loops anticlockwise seen from outside.
  double volume = 0;
  for (const auto& f : faces) {
    Ring ring;
    for (int i : f) ring.push_back(points[static_cast<std::size_t>(i)]);
    volume += dot(ring[0], area_normal(ring));
  }
  if (!(std::fabs(volume) > 0)) return UF_ERR_BAD_VALUE;
  if (volume < 0)
    for (auto& f : faces) std::reverse(f.begin(), f.end());
  return nx_polyhedron_body(points, faces, body);
}

// The features whose body is one of the bodies (their last feature each).
std::vector<int> features_of_bodies(const Nx_part& part, const std::vector<int>& bodies) {
  std::vector<int> found;
  for (int body : bodies) {
    int last = 0;
    for (int f : nx_features_in_order(part))
      if (nx_feature_body(part, f) == body) last = f;
    if (last != 0 && std::find(found.begin(), found.end(), last) == found.end()) found.push_back(last);
  }
  return found;
}

const std::vector<int>& faces_of_body(const Nx_part& part, int body) {
  return object_of(part, body)->properties[nx_p_first + 1].ints;
}

// A new body of the work part from a kernel body (owned: deleted on
// failure), with its feature on all its faces.
int body_feature(Nx_part& part, int kernel, const char* kind, const std::vector<int>& parents,
                 const std::vector<double>& data, const std::vector<int>& inputs, tag_t* feature) {
  tag_t tag = NULL_TAG;
  if (int s = nx_wrap_kernel_body(part, kernel, &tag)) {
    nx_kernel_delete(kernel);
    return s;
  }
  const int body = part.locals.at(tag);
  *feature = nx_add_feature(part, kind, {}, parents, body, faces_of_body(part, body), data, inputs);
  return *feature == NULL_TAG ? UF_ERR_TAGS_USED_UP : 0;
}

int kernel_status(int ifail) { return ifail == 0 ? 0 : ifail == KERNEL_BAD_VALUE ? UF_ERR_BAD_VALUE : UF_ERR_KERNEL; }

// A sewing of the kernel sheets (the target first): 0 when they all became
// one body, which keeps the target's tag.
int sew(std::vector<int> sheets, double tolerance, bool* solid, std::vector<int>* alive = nullptr) {
  Kernel_sew_options options;
  int n_sewn = 0, n_unsewn = 0, n_problems = 0;
  int *sewn = nullptr, *unsewn = nullptr;
  Kernel_sew_problem* problems = nullptr;
  const int s = PK_BODY_sew_bodies(static_cast<int>(sheets.size()), sheets.data(), tolerance, &options, &n_sewn, &sewn,
                                   &n_unsewn, &unsewn, &n_problems, &problems);
  const bool one = s == 0 && n_sewn == 1 && n_unsewn == 0 && n_problems == 0 && sewn[0] == sheets[0];
  if (solid) *solid = one && nx_body_kind(sheets[0]) == KERNEL_BODY_SOLID;
  if (alive && s == 0) {
    alive->assign(sewn, sewn + n_sewn);
    alive->insert(alive->end(), unsewn, unsewn + n_unsewn);
  }
  PK_MEMORY_free(sewn);
  PK_MEMORY_free(unsewn);
  PK_MEMORY_free(problems);
  if (s != 0) return s == KERNEL_BAD_VALUE ? UF_ERR_BAD_VALUE : UF_ERR_KERNEL;
  return one ? 0 : UF_MODL_ERR_NOT_EVALUATED;
}


// ---- Bodies of flat polygon faces ----

// A plane face's point and unit normal (its outward side), metres.
bool face_plane(int face, Vec& point, Vec& normal) {
  int surface = 0, sense = 0, ifail = 0, kind = 0, n = 0;
  double values[11];
  IDSOFF(&face, &surface, &sense, &ifail);
  if (ifail == 0) OUTSUR(&surface, &kind, &n, values, &ifail);
  if (ifail != 0 || kind != KERNEL_SURFACE_PLANE) return false;
  point = vec(values);
  normal = mul(vec(values + 3), sense ? 1.0 : -1.0);
  return true;
}

// The polygon of a plane face of one loop of straight edges, anticlockwise
// about its outward normal (part units); false for any other face.
bool face_polygon(int face, double metres, Ring& ring, Vec& normal) {
  ring.clear();
  Vec point;
  if (!face_plane(face, point, normal)) return false;
  std::vector<std::array<Vec, 2>> edges;
  for (int e : nx_kernel_constituents(face, KERNEL_CLASS_EDGE)) {
    int curve = 0, kind = 0, ifail = 0;
    double first[3], second[3], third[3], value1 = 0, value2 = 0;
    IDCOFE(&e, &curve, &ifail);
    if (ifail == 0) OUTCUR(&curve, &kind, first, second, third, &value1, &value2, &ifail);
    if (ifail != 0 || kind != KERNEL_CURVE_LINE) return false;
    const std::vector<int> vertices = nx_kernel_constituents(e, KERNEL_CLASS_VERTEX);
    if (vertices.size() != 2) return false;
    std::array<Vec, 2> ends;
    for (std::size_t k = 0; k < 2; ++k) {
      int p = 0;
      double c[3];
      IDPOFV(&vertices[k], &p, &ifail);
      if (ifail == 0) OUTPOI(&p, c, &ifail);
      if (ifail != 0) return false;
      ends[k] = mul(vec(c), 1 / metres);
    }
    edges.push_back(ends);
  }
  if (edges.size() < 3) return false;
  double size = 1;
  for (const auto& e : edges) size = std::max(size, size_of({e[0], e[1]}));
  auto same = [&](const Vec& a, const Vec& b) { return norm(sub(a, b)) <= 1e-7 * size; };
  std::vector<bool> used(edges.size(), false);
  used[0] = true;
  ring.push_back(edges[0][0]);
  Vec to = edges[0][1];
  for (std::size_t n = 1; n < edges.size(); ++n) {
    bool found = false;
    for (std::size_t k = 0; k < edges.size() && !found; ++k) {
      if (used[k]) continue;
      for (int end = 0; end < 2 && !found; ++end)
        if (same(edges[k][static_cast<std::size_t>(end)], to)) {
          ring.push_back(to);
          to = edges[k][static_cast<std::size_t>(1 - end)];
          used[k] = found = true;
        }
    }
    if (!found) return false;  // more than one loop
  }
  if (!same(to, ring[0])) return false;
  if (dot(area_normal(ring), normal) < 0) std::reverse(ring.begin(), ring.end());
  return true;
}

// The polygons of every face of a body (in the kernel's order).
int body_polygons(int kernel, double metres, std::vector<Ring>& rings, std::vector<int>& faces) {
  rings.clear();
  faces = nx_kernel_constituents(kernel, KERNEL_CLASS_FACE);
  for (int f : faces) {
    Ring ring;
    Vec normal;
    if (!face_polygon(f, metres, ring, normal)) return UF_MODL_ERR_NOT_EVALUATED;
    rings.push_back(ring);
  }
  return faces.empty() ? UF_MODL_ERR_NOT_EVALUATED : 0;
}

bool convex(const Ring& ring) {
  const Vec n = area_normal(ring);
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const Vec& a = ring[i];
    const Vec& b = ring[(i + 1) % ring.size()];
    const Vec& c = ring[(i + 2) % ring.size()];
    if (dot(cross(sub(b, a), sub(c, b)), n) < -1e-12 * dot(n, n)) return false;
  }
  return true;
}

// The part of a convex polygon on the side of the plane (through the
// point, unit normal) that `front` names; points within tol of the plane
// are on it.
Ring clip(const Ring& ring, const Vec& point, const Vec& normal, bool front, double tol) {
  auto side = [&](const Vec& p) {
    const double d = dot(sub(p, point), normal) * (front ? 1 : -1);
    return std::fabs(d) <= tol ? 0.0 : d;
  };
  Ring out;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const Vec& a = ring[i];
    const Vec& b = ring[(i + 1) % ring.size()];
    const double da = side(a), db = side(b);
    if (da >= 0) out.push_back(a);
    if ((da > 0 && db < 0) || (da < 0 && db > 0)) out.push_back(add(a, mul(sub(b, a), da / (da - db))));
  }
  return out;
}

double polygon_area(const Ring& ring) { return norm(area_normal(ring)) / 2; }

// The corners of the polygons merged into one point list (part units):
// the faces as indices.
void merged(const std::vector<Ring>& rings, double tol, std::vector<Vec>& points, std::vector<std::vector<int>>& faces) {
  points.clear();
  faces.clear();
  for (const Ring& r : rings) {
    std::vector<int> face;
    for (const Vec& p : r) {
      std::size_t k = 0;
      while (k < points.size() && norm(sub(points[k], p)) > tol) ++k;
      if (k == points.size()) points.push_back(p);
      if (face.empty() || face.back() != static_cast<int>(k)) face.push_back(static_cast<int>(k));
    }
    if (face.size() > 1 && face.front() == face.back()) face.pop_back();
    faces.push_back(face);
  }
}

// Each corner of another polygon that lies inside an edge of a polygon
// put into that edge, so that the faces meet corner to corner.
void insert_corners(std::vector<Ring>& rings, double tol) {
  std::vector<Vec> corners;
  for (const Ring& r : rings) corners.insert(corners.end(), r.begin(), r.end());
  for (Ring& r : rings) {
    Ring out;
    for (std::size_t i = 0; i < r.size(); ++i) {
      const Vec a = r[i], b = r[(i + 1) % r.size()];
      out.push_back(a);
      const Vec d = sub(b, a);
      const double l2 = dot(d, d);
      std::vector<std::pair<double, Vec>> inside;
      for (const Vec& c : corners) {
        const double t = dot(sub(c, a), d) / l2;
        if (t * std::sqrt(l2) <= tol || (1 - t) * std::sqrt(l2) <= tol) continue;
        if (norm(sub(add(a, mul(d, t)), c)) > tol) continue;
        bool seen = false;
        for (const auto& q : inside) seen = seen || norm(sub(q.second, c)) <= tol;
        if (!seen) inside.push_back({t, c});
      }
      std::sort(inside.begin(), inside.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
      for (const auto& q : inside) out.push_back(q.second);
    }
    r = out;
  }
}

// A kernel body of the polygons (part units): a solid, or (sheet) a sheet
// of them sewn together.
int polygons_body(const std::vector<Ring>& rings, double metres, bool sheet, int* body) {
  *body = 0;
  double size = 1;
  for (const Ring& r : rings) size = std::max(size, size_of(r));
  const double tol = 1e-9 * size;
  if (!sheet) {
    std::vector<Vec> points;
    std::vector<std::vector<int>> faces;
    merged(rings, tol, points, faces);
    for (Vec& p : points) p = mul(p, metres);
    return nx_polyhedron_body(points, faces, body);
  }
  std::vector<int> sheets;
  auto drop = [&](int s) {
    for (int b : sheets) nx_kernel_delete(b);
    return s;
  };
  for (const Ring& r : rings) {
    std::vector<Vec> points;
    std::vector<int> cycle, back;
    for (std::size_t i = 0; i < r.size(); ++i) {
      points.push_back(mul(r[i], metres));
      cycle.push_back(static_cast<int>(i));
      back.insert(back.begin(), static_cast<int>(i));
    }
    int one = 0;
    if (int s = nx_polyhedron_body(points, {cycle, back}, &one, true)) return drop(s);
    sheets.push_back(one);
  }
  if (sheets.size() > 1) {
    std::vector<int> left = sheets;
    if (int s = sew(sheets, 1e-6 * size * metres, nullptr, &left)) {
      sheets = left;
      return drop(s);
    }
  }
  *body = sheets[0];
  return 0;
}

// The body of the part takes the kernel body made (which it then owns) in
// place of its own: its faces keep their tags where a face of the made
// body lies in the plane of one of them (the first such face does), the
// other faces and the edges are made afresh; 0 or the status.
int take_kernel_body(Nx_part& part, int body, int made) {
  const int old = part.kernel_of.at(body);
  const std::vector<int> old_faces = nx_kernel_constituents(old, KERNEL_CLASS_FACE);
  std::vector<bool> taken(old_faces.size(), false);
  const double tol = 1e-9;
  for (int f : nx_kernel_constituents(made, KERNEL_CLASS_FACE)) {
    Vec p, n;
    if (!face_plane(f, p, n)) continue;
    for (std::size_t k = 0; k < old_faces.size(); ++k) {
      Vec q, m;
      const auto it = part.local_of.find(old_faces[k]);
      if (taken[k] || it == part.local_of.end() || !face_plane(old_faces[k], q, m)) continue;
      if (dot(n, m) < 1 - 1e-12 || std::fabs(dot(sub(p, q), m)) > tol) continue;
      taken[k] = true;
      const int local = it->second;
      part.local_of.erase(it);
      part.local_of[f] = local;
      part.kernel_of[local] = f;
      break;
    }
  }
  part.local_of.erase(old);
  part.kernel_of[body] = made;
  part.local_of[made] = body;
  const int status = nx_body_refresh(part, body);
  nx_kernel_delete(old);
  return status;
}

}  // namespace

int nx_create_brep(int kernel_body, tag_t* feature) {
  if (int s = nx_enter("nx_create_brep")) return s;
  if (!feature) return UF_ERR_NULL_ARGUMENT;
  *feature = NULL_TAG;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  tag_t tag = NULL_TAG;
  if (int s = nx_wrap_kernel_body(*part, kernel_body, &tag)) return s;
  const int body = part->locals.at(tag);
  *feature = nx_add_feature(*part, "BREP", {}, {}, body, faces_of_body(*part, body), {}, {});
  return *feature == NULL_TAG ? UF_ERR_TAGS_USED_UP : 0;
}

int nx_create_sew(tag_t target, int n_tools, const tag_t tools[], double tolerance, tag_t* feature) {
  if (int s = nx_enter("nx_create_sew")) return s;
  if (!feature || (n_tools > 0 && !tools)) return UF_ERR_NULL_ARGUMENT;
  *feature = NULL_TAG;
  if (n_tools < 1 || !(tolerance > 0) || !std::isfinite(tolerance)) return UF_ERR_BAD_VALUE;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  std::vector<int> locals, kernels;
  for (int k = -1; k < n_tools; ++k) {
    Nx_part* owner;
    int local;
    if (int s = nx_find_kind(k < 0 ? target : tools[k], nx_body, owner, local)) return s;
    if (owner != part) return UF_ERR_WRONG_CLASS;
    if (std::find(locals.begin(), locals.end(), local) != locals.end()) return UF_ERR_BAD_VALUE;
    const int kernel = part->kernel_of.at(local);
    if (nx_body_kind(kernel) != KERNEL_BODY_SHEET) return UF_ERR_WRONG_CLASS;
    locals.push_back(local);
    kernels.push_back(kernel);
  }
  const double metres = tolerance * nx_metres(*part);
  // Tried on copies first, so that a sewing that leaves sheets apart
  // changes nothing.
  std::vector<int> copies;
  int copied = 0;
  for (int kernel : kernels) {
    int copy = 0, ifail = 0;
    COPYEN(&kernel, &copy, &ifail);
    if (ifail != 0) copied = kernel_status(ifail);
    else copies.push_back(copy);
  }
  std::vector<int> left = copies;
  const int tried = copied != 0 ? copied : sew(copies, metres, nullptr, &left);
  for (int c : left) nx_kernel_delete(c);
  if (tried != 0) return tried;
  const std::vector<int> parents = features_of_bodies(*part, locals);
  bool solid = false;
  if (int s = sew(kernels, metres, &solid)) return s;
  const int body = locals[0];
  if (int s = nx_body_refresh(*part, body)) return s;
  for (std::size_t k = 1; k < locals.size(); ++k) {
    nx_features_move_body(*part, locals[k], body);
    nx_forget_merged_body(*part, locals[k], body);
  }
  *feature = nx_add_feature(*part, "SEW", {}, parents, body, faces_of_body(*part, body), {tolerance}, {});
  return *feature == NULL_TAG ? UF_ERR_TAGS_USED_UP : 0;
}

int nx_create_thru_curves(int n_sections, const uf_list_p_t sections[], tag_t* feature) {
  if (int s = nx_enter("nx_create_thru_curves")) return s;
  if (!feature || (n_sections > 0 && !sections)) return UF_ERR_NULL_ARGUMENT;
  *feature = NULL_TAG;
  if (n_sections < 2) return UF_ERR_BAD_VALUE;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  std::vector<Ring> rings;
  std::vector<int> inputs;
  for (int k = 0; k < n_sections; ++k) {
    Ring ring;
    std::vector<int> curves;
    if (int s = polygon_of(part, sections[k], ring, curves)) return s;
    if (!rings.empty() && ring.size() != rings[0].size()) return UF_ERR_BAD_VALUE;
    for (int c : curves)
      if (std::find(inputs.begin(), inputs.end(), c) != inputs.end()) return UF_ERR_BAD_VALUE;
    rings.push_back(ring);
    inputs.insert(inputs.end(), curves.begin(), curves.end());
  }
  int kernel = 0;
  if (int s = loft(rings, nx_metres(*part), &kernel)) return s;
  return body_feature(*part, kernel, "THRU_CURVE", {},
                      {static_cast<double>(n_sections), static_cast<double>(rings[0].size())}, inputs, feature);
}

int nx_create_extrude(uf_list_p_t section, const char* taper, char* limits[2], const double direction[3], int sign,
                      tag_t* feature) {
  if (int s = nx_enter("nx_create_extrude")) return s;
  if (!feature) return UF_ERR_NULL_ARGUMENT;
  *feature = NULL_TAG;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  // Made as an extrusion, then of NX's extrude kind.
  char zero[] = "0";
  char* offsets[2] = {zero, zero};
  const double origin[3] = {0, 0, 0};
  uf_list_p_t made = nullptr;
  if (int s = UF_MODL_create_extrusion(section, nullptr, taper, limits, offsets, origin, false, true, direction,
                                       static_cast<UF_FEATURE_SIGN>(sign), &made))
    return s;
  tag_t f = NULL_TAG;
  UF_MODL_ask_list_item(made, 0, &f);
  UF_MODL_delete_list(&made);
  const int local = part->locals.at(f);
  Store_object o = *store_find(part->store, local);
  o.properties[nx_f_kind].text = "EXTRUDE";
  nx_replace(*part, local, std::move(o));
  *feature = f;
  return 0;
}

int nx_create_skin(uf_list_p_t section, tag_t guide, tag_t* feature) {
  if (int s = nx_enter("nx_create_skin")) return s;
  if (!feature) return UF_ERR_NULL_ARGUMENT;
  *feature = NULL_TAG;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  Ring ring;
  std::vector<int> inputs;
  if (int s = polygon_of(part, section, ring, inputs)) return s;
  Nx_part* owner;
  int local;
  if (int s = nx_find_kind(guide, nx_line, owner, local)) return s;
  if (owner != part) return UF_ERR_WRONG_CLASS;
  if (std::find(inputs.begin(), inputs.end(), local) != inputs.end()) return UF_ERR_BAD_VALUE;
  UF_CURVE_line_t line;
  if (int s = UF_CURVE_ask_line_data(guide, &line)) return s;
  const Vec start = vec(line.start_point), along = sub(vec(line.end_point), start);
  const Vec n = area_normal(ring);
  const double size = std::max(size_of(ring), size_of({start, vec(line.end_point)}));
  // The guide starts in the section's plane and leaves it.
  if (std::fabs(dot(sub(start, ring[0]), n)) / norm(n) > near * size) return UF_ERR_BAD_VALUE;
  if (!(std::fabs(dot(along, n)) / norm(n) > near * size)) return UF_ERR_BAD_VALUE;
  Ring moved;
  for (const Vec& p : ring) moved.push_back(add(p, along));
  int kernel = 0;
  if (int s = loft({ring, moved}, nx_metres(*part), &kernel)) return s;
  inputs.push_back(local);
  return body_feature(*part, kernel, "SKIN", {}, {along[0], along[1], along[2]}, inputs, feature);
}

int nx_create_flange(tag_t face, tag_t edge, const char* length, const char* thickness, tag_t* feature) {
  if (int s = nx_enter("nx_create_flange")) return s;
  if (!feature || !length || !thickness) return UF_ERR_NULL_ARGUMENT;
  *feature = NULL_TAG;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  Nx_part* owner;
  int face_local, edge_local;
  if (int s = nx_find_kind(face, nx_face, owner, face_local)) return s;
  if (owner != part) return UF_ERR_WRONG_CLASS;
  if (int s = nx_find_kind(edge, nx_edge, owner, edge_local)) return s;
  if (owner != part) return UF_ERR_WRONG_CLASS;
  int type = 0, norm_dir = 0;
  double point[3], dir[3], box[6], radius = 0, rad_data = 0;
  if (int s = UF_MODL_ask_face_data(face, &type, point, dir, box, &radius, &rad_data, &norm_dir)) return s;
  if (type != 22) return UF_ERR_BAD_VALUE;
  // The edge: one of the face's, a straight one.
  const int face_kernel = part->kernel_of.at(face_local), edge_kernel = part->kernel_of.at(edge_local);
  const int edge_class = KERNEL_CLASS_EDGE, vertex_class = KERNEL_CLASS_VERTEX;
  int list = 0, count = 0, ifail = 0;
  IDCOEN(&face_kernel, &edge_class, &list, &count, &ifail);
  const std::vector<int> edges = ifail == 0 ? nx_kernel_list_items(list) : std::vector<int>{};
  if (std::find(edges.begin(), edges.end(), edge_kernel) == edges.end()) return UF_ERR_BAD_VALUE;
  IDCOEN(&edge_kernel, &vertex_class, &list, &count, &ifail);
  const std::vector<int> vertices = ifail == 0 ? nx_kernel_list_items(list) : std::vector<int>{};
  if (vertices.size() != 2) return UF_ERR_BAD_VALUE;
  const double m = nx_metres(*part);
  Vec ends[2];
  for (std::size_t k = 0; k < 2; ++k) {
    int p = 0;
    double c[3];
    IDPOFV(&vertices[k], &p, &ifail);
    if (ifail == 0) OUTPOI(&p, c, &ifail);
    if (ifail != 0) return UF_ERR_KERNEL;
    ends[k] = mul(vec(c), 1 / m);
  }
  int curve = 0, kind = 0;
  double first[3], second[3], third[3], value1 = 0, value2 = 0;
  IDCOFE(&edge_kernel, &curve, &ifail);
  if (ifail == 0) OUTCUR(&curve, &kind, first, second, third, &value1, &value2, &ifail);
  if (ifail != 0 || kind != KERNEL_CURVE_LINE) return UF_ERR_BAD_VALUE;
  std::vector<double> sizes;
  const std::vector<std::string> texts = {length, thickness};
  if (int s = nx_feature_expressions_check(*part, texts, sizes)) return s;
  if (!(sizes[0] > 0) || !(sizes[1] > 0)) return UF_ERR_BAD_VALUE;
  // The wall: its foot a strip of the thickness inside the face along the
  // edge, rising along the face's outward normal.
  const Vec normal = mul(vec(dir), 1 / norm(vec(dir)));
  const Vec run = sub(ends[1], ends[0]);
  Vec in = cross(normal, mul(run, 1 / norm(run)));
  const Vec middle = mul(add(ends[0], ends[1]), 0.5);
  const Vec centre = {(box[0] + box[3]) / 2, (box[1] + box[4]) / 2, (box[2] + box[5]) / 2};
  if (dot(sub(centre, middle), in) < 0) in = mul(in, -1);
  const Ring foot = {ends[0], ends[1], add(ends[1], mul(in, sizes[1])), add(ends[0], mul(in, sizes[1]))};
  Ring top;
  for (const Vec& p : foot) top.push_back(add(p, mul(normal, sizes[0])));
  int wall = 0;
  if (int s = loft({foot, top}, m, &wall)) return s;
  auto unite = [&](int kernel, std::vector<int>& pieces) -> int {
    const int tools = nx_kernel_tag_list({wall});
    int n = 0, results = 0, f = 0;
    UNIBYS(&kernel, &tools, &n, &results, &f);
    nx_kernel_delete(tools);
    if (f != 0) return kernel_status(f);
    wall = 0;
    pieces = nx_kernel_list_items(results);
    return 0;
  };
  const tag_t body = nx_session_tag(*part, [&] {
    int b = 0;
    for (const auto& [local, kernel] : part->kernel_of)
      if (object_of(*part, local)->type == nx_body) {
        const auto& faces = faces_of_body(*part, local);
        if (std::find(faces.begin(), faces.end(), face_local) != faces.end()) b = local;
      }
    return b;
  }());
  const std::vector<double> data = {ends[0][0], ends[0][1], ends[0][2], ends[1][0], ends[1][1], ends[1][2]};
  Nx_part* body_part;
  int body_local;
  if (int s = nx_find_kind(body, nx_body, body_part, body_local)) {
    nx_kernel_delete(wall);
    return s;
  }
  const std::vector<int> before = faces_of_body(*part, body_local);
  const int changed = nx_change_body(*part, body, face, "FLANGE", data, unite, feature);
  nx_kernel_delete(wall);
  if (changed != 0) return changed;
  std::vector<int> expressions;
  if (int s = nx_feature_expressions_make(*part, texts, expressions)) return s;
  int local = part->locals.at(*feature);
  Store_object o = *object_of(*part, local);
  o.properties[nx_f_expressions] = nx_links(expressions);
  // The flange's faces: all those of the wall, also where one lies in
  // the plane of a face of the body.
  std::vector<int> own;
  for (int f : faces_of_body(*part, body_local))
    if (std::find(before.begin(), before.end(), f) == before.end()) own.push_back(f);
  o.properties[nx_f_faces] = nx_ints(own);
  nx_replace(*part, local, std::move(o));
  return 0;
}

namespace {

// A body (or a feature's body) of the work part: 0 with its store tag.
int body_of(Nx_part* part, tag_t tag, int& local) {
  Nx_part* owner;
  int found;
  if (int s = nx_find(tag, owner, found)) return s;
  if (owner != part) return UF_ERR_WRONG_CLASS;
  const int kind = object_of(*owner, found)->type;
  if (kind == nx_feature) found = nx_feature_body(*owner, found);
  else if (kind != nx_body) return UF_ERR_WRONG_CLASS;
  if (found == 0) return UF_ERR_BAD_TAG;
  local = found;
  return 0;
}

// The datum plane object of a datum plane feature, 0 when none.
int datum_object(const Nx_part& part, int feature) {
  for (const auto& [tag, local] : part.locals)
    if (object_of(part, local)->type == nx_datum_plane && nx_datum_feature(part, local) == feature) return local;
  return 0;
}

// Gives the body the polygons as its new kernel body, the body before
// kept for the feature made by `add` (0 or its status).
int change_to_polygons(Nx_part& part, int body, const std::vector<Ring>& rings,
                       const std::function<tag_t()>& add, tag_t* feature) {
  const int kernel = part.kernel_of.at(body);
  int made = 0;
  if (int s = polygons_body(rings, nx_metres(part), nx_body_kind(kernel) == KERNEL_BODY_SHEET, &made)) return s;
  Nx_body_before kept;
  if (int s = nx_keep_body_before(part, body, kept)) {
    nx_kernel_delete(made);
    return s;
  }
  if (int s = take_kernel_body(part, body, made)) {
    nx_drop_body_before(kept);
    return s;
  }
  *feature = add();
  if (*feature == NULL_TAG) {
    nx_drop_body_before(kept);
    return UF_ERR_TAGS_USED_UP;
  }
  nx_feature_keeps_before(part, *feature, kept);
  return 0;
}

}  // namespace

int nx_create_trim_sheet(tag_t sheet, tag_t tool, int keep_front, tag_t* feature) {
  if (int s = nx_enter("nx_create_trim_sheet")) return s;
  if (!feature) return UF_ERR_NULL_ARGUMENT;
  *feature = NULL_TAG;
  if (keep_front != 0 && keep_front != 1) return UF_ERR_BAD_VALUE;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  int body = 0;
  if (int s = body_of(part, sheet, body)) return s;
  const int kernel = part->kernel_of.at(body);
  if (nx_body_kind(kernel) != KERNEL_BODY_SHEET) return UF_ERR_WRONG_CLASS;
  // The tool: a datum plane (its feature or object), a plane, or a flat
  // sheet body other than the one trimmed.
  Nx_part* owner;
  int tool_local;
  if (int s = nx_find(tool, owner, tool_local)) return s;
  if (owner != part) return UF_ERR_WRONG_CLASS;
  const Store_object* t = object_of(*part, tool_local);
  int input = tool_local, tool_feature = 0;
  tag_t plane_tool = tool;
  if (t->type == nx_datum_plane) {
    tool_feature = nx_datum_feature(*part, tool_local);
    plane_tool = nx_session_tag(*part, tool_feature);
  } else if (t->type == nx_feature) {
    if (t->properties[nx_f_kind].text != "DATUM_PLANE") {
      const int b = nx_feature_body(*part, tool_local);
      if (b == 0) return UF_ERR_WRONG_CLASS;
      tool_feature = tool_local;
      input = b;
      plane_tool = nx_session_tag(*part, b);
    } else {
      tool_feature = tool_local;
      input = datum_object(*part, tool_local);
      if (input == 0) return UF_ERR_WRONG_CLASS;
    }
  } else if (t->type == nx_body) {
    if (nx_body_kind(part->kernel_of.at(tool_local)) != KERNEL_BODY_SHEET) return UF_ERR_WRONG_CLASS;
    const std::vector<int> of = features_of_bodies(*part, {tool_local});
    tool_feature = of.empty() ? 0 : of[0];
  } else if (t->type != nx_plane) {
    return UF_ERR_WRONG_CLASS;
  }
  if (input == body) return UF_ERR_BAD_VALUE;
  double p[3], n[3];
  if (int s = nx_plane_of_tool(part, plane_tool, p, n)) return s;
  const Vec point = vec(p), normal = vec(n);
  std::vector<Ring> rings;
  std::vector<int> faces;
  if (int s = body_polygons(kernel, nx_metres(*part), rings, faces)) return s;
  double size = 1;
  for (const Ring& r : rings) size = std::max(size, size_of(r));
  const double tol = 1e-9 * size;
  std::vector<Ring> kept;
  bool cut = false;
  for (const Ring& r : rings) {
    if (!convex(r)) return UF_MODL_ERR_NOT_EVALUATED;
    const Ring c = clip(r, point, normal, keep_front == 1, tol);
    const bool whole = c.size() == r.size() && std::fabs(polygon_area(c) - polygon_area(r)) <= tol * size;
    cut = cut || !whole;
    if (c.size() >= 3 && polygon_area(c) > tol * size) kept.push_back(c);
  }
  if (kept.empty()) return UF_MODL_ERR_NO_RESULT;
  if (!cut) return UF_MODL_ERR_TOOL_OUTSIDE;
  insert_corners(kept, tol);
  std::vector<int> parents = features_of_bodies(*part, {body});
  if (tool_feature != 0 && std::find(parents.begin(), parents.end(), tool_feature) == parents.end())
    parents.push_back(tool_feature);
  const std::vector<double> data = {p[0], p[1], p[2], n[0], n[1], n[2], static_cast<double>(keep_front)};
  return change_to_polygons(
      *part, body, kept,
      [&] { return nx_add_feature(*part, "TRIM_SHT", {}, parents, body, faces_of_body(*part, body), data, {input}); },
      feature);
}

int nx_create_subdivide_face(const tag_t curves[], int count, tag_t face, int projection_type,
                             const double vector[3], tag_t* feature) {
  (void)vector;
  if (int s = nx_enter("nx_create_subdivide_face")) return s;
  if (!feature || (count > 0 && !curves)) return UF_ERR_NULL_ARGUMENT;
  *feature = NULL_TAG;
  if (projection_type == 2) return UF_ERR_NOT_SUPPORTED;  // along a vector: not made (as in NX)
  if (projection_type != 1 || count < 1) return UF_ERR_BAD_VALUE;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  Nx_part* owner;
  int face_local;
  if (int s = nx_find_kind(face, nx_face, owner, face_local)) return s;
  if (owner != part) return UF_ERR_WRONG_CLASS;
  std::vector<int> inputs = {face_local};
  std::vector<std::array<Vec, 2>> lines;
  for (int k = 0; k < count; ++k) {
    int local;
    if (int s = nx_find_kind(curves[k], nx_line, owner, local)) return s;
    if (owner != part) return UF_ERR_WRONG_CLASS;
    if (std::find(inputs.begin(), inputs.end(), local) != inputs.end()) return UF_ERR_BAD_VALUE;
    UF_CURVE_line_t data;
    if (int s = UF_CURVE_ask_line_data(curves[k], &data)) return s;
    inputs.push_back(local);
    lines.push_back({vec(data.start_point), vec(data.end_point)});
  }
  int body = 0;
  for (const auto& [local, kernel] : part->kernel_of)
    if (object_of(*part, local)->type == nx_body) {
      const auto& f = faces_of_body(*part, local);
      if (std::find(f.begin(), f.end(), face_local) != f.end()) body = local;
    }
  if (body == 0) return UF_ERR_BAD_TAG;
  const double m = nx_metres(*part);
  std::vector<Ring> rings;
  std::vector<int> faces;
  if (int s = body_polygons(part->kernel_of.at(body), m, rings, faces)) return s;
  const auto at = std::find(faces.begin(), faces.end(), part->kernel_of.at(face_local));
  if (at == faces.end()) return UF_ERR_BAD_TAG;
  const std::size_t which = static_cast<std::size_t>(at - faces.begin());
  if (!convex(rings[which])) return UF_MODL_ERR_NOT_EVALUATED;
  double size = 1;
  for (const Ring& r : rings) size = std::max(size, size_of(r));
  const double tol = 1e-9 * size;
  const Vec normal = mul(area_normal(rings[which]), 1 / norm(area_normal(rings[which])));
  const Vec origin = rings[which][0];
  // Each line projected onto the face's plane along its normal cuts every
  // piece it runs across.
  std::vector<Ring> pieces = {rings[which]};
  for (const auto& l : lines) {
    Vec a = sub(l[0], mul(normal, dot(sub(l[0], origin), normal)));
    Vec b = sub(l[1], mul(normal, dot(sub(l[1], origin), normal)));
    const Vec d = sub(b, a);
    if (!(norm(d) > tol)) return UF_ERR_BAD_VALUE;
    const Vec across = mul(cross(normal, d), 1 / norm(d));
    std::vector<Ring> next;
    bool cut = false;
    for (const Ring& r : pieces) {
      bool front = false, back = false;
      for (const Vec& p : r) {
        const double s = dot(sub(p, a), across);
        front = front || s > tol;
        back = back || s < -tol;
      }
      if (!(front && back)) {
        next.push_back(r);
        continue;
      }
      const Ring f = clip(r, a, across, true, tol), g = clip(r, a, across, false, tol);
      // The cut must lie on the curve itself.
      for (const Vec& p : f)
        if (std::fabs(dot(sub(p, a), across)) <= tol) {
          const double t = dot(sub(p, a), d) / dot(d, d);
          if (t < -tol / norm(d) || t > 1 + tol / norm(d)) return UF_ERR_BAD_VALUE;
        }
      next.push_back(f);
      next.push_back(g);
      cut = true;
    }
    if (!cut) return UF_ERR_BAD_VALUE;
    pieces = next;
  }
  rings.erase(rings.begin() + static_cast<std::ptrdiff_t>(which));
  rings.insert(rings.end(), pieces.begin(), pieces.end());
  insert_corners(rings, tol);
  const std::vector<int> before = faces_of_body(*part, body);
  const std::vector<int> parents = features_of_bodies(*part, {body});
  const std::vector<double> data = {static_cast<double>(projection_type), normal[0], normal[1], normal[2]};
  return change_to_polygons(
      *part, body, rings,
      [&] {
        // Its faces: the pieces of the face (the first keeps the face's tag).
        std::vector<int> own;
        for (int f : faces_of_body(*part, body))
          if (f == face_local || std::find(before.begin(), before.end(), f) == before.end()) own.push_back(f);
        return nx_add_feature(*part, "SUBDIVIDE_FACE", {}, parents, body, own, data, inputs);
      },
      feature);
}
