// The persistent tags that results keep from the solid before them, and
// the cells that selecting objects name (caa_dressup.h).
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/caa/features/caa_cell_tags.h"
#include "platform/caa/core/caa_state.h"
#include "platform/caa/geometry/caa_kernel_units.h"
#include "platform/parasolid/api/kernel_face_box.h"
#include "platform/parasolid/api/kernel_evaluation.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_regions.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_session.h"
#include "platform/store/store_properties.h"

namespace {

using V3 = std::array<double, 3>;
constexpr double same_tolerance = 1e-6;  // mm

double distance(const V3& a, const V3& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

// Marks are in the layer's lengths.
bool vertex_point(int vertex, V3& p) {
  int point = 0, ifail = 0;
  IDPOFV(&vertex, &point, &ifail);
  if (ifail == 0) OUTPOI(&point, p.data(), &ifail);
  caa_from_kernel_values(p.data(), 3);
  return ifail == 0;
}

// The ends and the middle of an edge.
bool edge_points(int edge, V3& a, V3& b, V3& middle) {
  int curve = 0, ifail = 0, kind = 0, sense = 0;
  const int which = 1;
  double t0 = 0, t1 = 0;
  IDCOFE(&edge, &curve, &ifail);
  if (ifail == 0) OUGEEF(&edge, &which, &curve, &kind, a.data(), &t0, b.data(), &t1, &sense, &ifail);
  if (ifail != 0 || PK_CURVE_eval(curve, (t0 + t1) / 2, 0, middle.data()) != 0) return false;
  for (V3* q : {&a, &b, &middle}) caa_from_kernel_values(q->data(), 3);
  return true;
}

// The distance of a point from a topology, with the parameters (the
// kernel's) of the nearest point on it.
double distance_to(int topology, const V3& p, double uv[2]) {
  double d = 0;
  Kernel_range_end on;
  if (kernel_point_range(topology, caa_to_kernel(p.data()).data(), &d, &on) != 0) return 1e300;
  if (uv) uv[0] = on.parameters[0], uv[1] = on.parameters[1];
  return caa_from_kernel(d);
}

// The face's normal at the parameters, pointing out of its material.
bool face_normal(int face, const double uv[2], V3& n) {
  int surface = 0, sense = 0, ifail = 0;
  IDSOFF(&face, &surface, &sense, &ifail);
  double p[12];
  if (ifail != 0 || PK_SURF_eval(surface, uv, 1, 1, 0, p) != 0) return false;
  const V3 du{p[6], p[7], p[8]}, dv{p[3], p[4], p[5]};
  n = {du[1] * dv[2] - du[2] * dv[1], du[2] * dv[0] - du[0] * dv[2], du[0] * dv[1] - du[1] * dv[0]};
  const double l = std::hypot(n[0], n[1], n[2]);
  if (!(l > 1e-12)) return false;
  for (double& x : n) x *= (sense == 1 ? 1 : -1) / l;
  return true;
}

// A point inside the face (off its boundary) with its normal: the first of
// a grid over its parameter box that lies on it, away from its edges.
bool face_point(int face, V3& p, V3& n) {
  double box[4];
  int ifail = 0, surface = 0, sense = 0;
  ENPBEN(&face, box, &ifail);
  if (ifail == 0) IDSOFF(&face, &surface, &sense, &ifail);
  std::vector<int> edges;
  if (ifail != 0 || !caa_kernel_constituents(face, KERNEL_CLASS_EDGE, edges)) return false;
  constexpr int steps = 7;
  for (int k = 0; k < steps * steps; ++k) {
    // From the middle outwards.
    const int i = (k % steps + steps / 2) % steps, j = (k / steps + steps / 2) % steps;
    const double uv[2] = {box[0] + (i + 0.5) / steps * (box[1] - box[0]), box[2] + (j + 0.5) / steps * (box[3] - box[2])};
    V3 q;
    if (PK_SURF_eval(surface, uv, 0, 0, 0, q.data()) != 0) continue;
    caa_from_kernel_values(q.data(), 3);
    double on[2];
    if (distance_to(face, q, on) > same_tolerance) continue;
    bool clear = true;
    for (int e : edges) clear = clear && distance_to(e, q, nullptr) > 1e-3;
    if (clear && face_normal(face, uv, n)) {
      p = q;
      return true;
    }
  }
  return false;
}

}  // namespace

// What a cell of a kernel body is, to be found again in another body: a
// vertex its point; an edge its ends and the point at its middle
// parameter; a face a point inside it and the normal there.
struct Caa_cell_mark {
  int dimension = -1;  // -1: unknown
  int cell = 0;        // the kernel cell
  V3 a{}, b{}, c{};
};

// The marks of a body's faces, edges and vertices in the order of its
// cells' places, as the body is now (the kernel changes bodies being
// worked on in place: no listing is kept).
std::vector<Caa_cell_mark> caa_cell_marks(int body) {
  std::vector<Caa_cell_mark> marks;
  auto cells = std::make_shared<Caa_kernel_cells>();
  if (!caa_kernel_constituents(body, KERNEL_CLASS_FACE, cells->faces) ||
      !caa_kernel_constituents(body, KERNEL_CLASS_EDGE, cells->edges) ||
      !caa_kernel_constituents(body, KERNEL_CLASS_VERTEX, cells->vertices))
    return marks;
  for (int f : cells->faces) {
    Caa_cell_mark m;
    m.cell = f;
    if (face_point(f, m.a, m.b)) m.dimension = 2;
    marks.push_back(m);
  }
  for (int e : cells->edges) {
    Caa_cell_mark m;
    m.cell = e;
    if (edge_points(e, m.a, m.b, m.c)) m.dimension = 1;
    marks.push_back(m);
  }
  for (int v : cells->vertices) {
    Caa_cell_mark m;
    m.cell = v;
    if (vertex_point(v, m.a)) m.dimension = 0;
    marks.push_back(m);
  }
  return marks;
}

// Whether the cell of `fresh` is the cell of `old` (whose kernel cell
// lives): for edges, the ends meet and fresh's middle lies on old's edge;
// for faces, fresh's inner point lies on old's face with the same normal.
bool caa_same_cell(const Caa_cell_mark& fresh, const Caa_cell_mark& old) {
  if (fresh.dimension < 0 || fresh.dimension != old.dimension) return false;
  switch (fresh.dimension) {
    case 0:
      return distance(fresh.a, old.a) <= same_tolerance;
    case 1:
      // The ends meet, and the middle of the one lies on the other (their
      // curves' parameters may differ).
      return ((distance(fresh.a, old.a) <= same_tolerance && distance(fresh.b, old.b) <= same_tolerance) ||
              (distance(fresh.a, old.b) <= same_tolerance && distance(fresh.b, old.a) <= same_tolerance)) &&
             distance_to(old.cell, fresh.c, nullptr) <= same_tolerance;
    default: {
      double uv[2];
      V3 n;
      if (distance_to(old.cell, fresh.a, uv) > same_tolerance || !face_normal(old.cell, uv, n)) return false;
      return n[0] * fresh.b[0] + n[1] * fresh.b[1] + n[2] * fresh.b[2] > 1 - 1e-9;
    }
  }
}

std::vector<int> caa_cell_tags(const Store& store, int object) {
  const Store_object* o = store_find(store, object);
  if (!o || o->type != caa_body) return {};
  const auto& t = o->properties[bo_tags].ints;
  if (t.size() < 4) return {};
  const std::size_t n = static_cast<std::size_t>(t[0]) + t[1] + t[2];
  if (t.size() < 4 + n) return {};
  return std::vector<int>(t.begin() + 4, t.begin() + 4 + static_cast<std::ptrdiff_t>(n));
}

void caa_carry_tags(Caa_doc& doc, int object, const std::vector<Caa_tagged_body>& sources,
                    const std::vector<int>& own) {
  const int body = caa_kernel_body(doc, object);
  if (body == 0) return;
  const auto fresh = caa_cell_marks(body);
  std::vector<std::vector<Caa_cell_mark>> old;
  for (const auto& s : sources) old.push_back(caa_cell_marks(s.body));
  Store_object o = *store_find(doc.store, object);
  auto& t = o.properties[bo_tags].ints;
  if (t.size() < 4 + fresh.size()) return;
  std::set<int> taken;
  std::vector<int> carried(fresh.size(), 0);
  for (std::size_t i = 0; i < fresh.size(); ++i)
    for (std::size_t s = 0; s < sources.size() && carried[i] == 0; ++s)
      for (std::size_t j = 0; j < old[s].size() && j < sources[s].tags.size(); ++j)
        if (!taken.count(sources[s].tags[j]) && caa_same_cell(fresh[i], old[s][j])) {
          carried[i] = sources[s].tags[j];
          taken.insert(carried[i]);
          break;
        }
  // The cells' own tags are new to the document: none is carried.
  for (std::size_t i = 0; i < fresh.size(); ++i)
    if (carried[i] != 0) t[4 + i] = carried[i];
  // The body's own tag, and its domains' when there are as many as before.
  if (own.size() >= 4) {
    t[3] = own[3];
    const std::size_t end = 4 + fresh.size(), own_end = 4 + static_cast<std::size_t>(own[0]) + own[1] + own[2];
    if (t.size() > end && own.size() > own_end && t[end] == own[own_end] && t.size() == end + 1 + t[end] &&
        own.size() == own_end + 1 + own[own_end])
      std::copy(own.begin() + static_cast<std::ptrdiff_t>(own_end), own.end(), t.begin() + static_cast<std::ptrdiff_t>(end));
  }
  store_replace(doc.store, object, std::move(o));
}

int caa_find_tagged_cell(int body, const Caa_tagged_body& source, int tag) {
  const auto old = caa_cell_marks(source.body);
  for (std::size_t j = 0; j < old.size() && j < source.tags.size(); ++j) {
    if (source.tags[j] != tag) continue;
    for (const auto& m : caa_cell_marks(body))
      if (caa_same_cell(m, old[j])) return m.cell;
    return 0;
  }
  return 0;
}

std::vector<std::pair<int, double>> caa_faces_square_to(int body, const double direction[3]) {
  std::vector<std::pair<int, double>> found;
  const auto marks = caa_cell_marks(body);
  for (std::size_t place = 0; place < marks.size(); ++place) {
    const Caa_cell_mark& m = marks[place];
    if (m.dimension != 2) continue;
    const double along = m.b[0] * direction[0] + m.b[1] * direction[1] + m.b[2] * direction[2];
    if (std::abs(along) < 1 - 1e-9) continue;
    // Planar: the inner point's plane holds the face's box.
    double box[6];
    int ifail = 0, face = m.cell;
    ENBXFA(&face, box, &ifail);
    if (ifail != 0) continue;
    caa_from_kernel_values(box, 6);
    const double h = m.a[0] * direction[0] + m.a[1] * direction[1] + m.a[2] * direction[2];
    bool flat = true;
    for (int c = 0; c < 8; ++c) {
      const double p[3] = {box[(c & 1) ? 3 : 0], box[(c & 2) ? 4 : 1], box[(c & 4) ? 5 : 2]};
      flat = flat && std::abs(p[0] * direction[0] + p[1] * direction[1] + p[2] * direction[2] - h) <= same_tolerance;
    }
    if (flat) found.push_back({static_cast<int>(place), h});
  }
  return found;
}
