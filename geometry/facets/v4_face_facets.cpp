/*
 * Turns faces into polygon facets whose corners are indices into one shared point pool.
 * create_face_facets sends a plane to a single facet with all its loops, and a one-loop face with
 * two to four edges to a patch that interpolates its boundary in (u, v) and evaluates the surface
 * there. A patch function returns 1 when the face does not suit it, and the face then goes to
 * facet_general_face; -1 ends the run. Edge points must already be in the pool, and reusing their
 * indices makes neighbouring faces meet without gaps.
 */
#include "geometry/facets/v4_face_facets.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "geometry/brep/facets/facet_topology.h"
#include "geometry/facets/boundary_polyline.h"
#include "geometry/facets/edge_corrections.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/facet_settings.h"
#include "geometry/facets/facet_support.h"
#include "geometry/facets/v4_general_driver.h"
#include "geometry/surface/surface_dispatch.h"
#include "gco/records/psurface_plane.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// A limit in entries, not bytes; it also keeps the capacity within an int when it is narrowed in
// grow_array.
constexpr long kMaxEntries = 1L << 26;

// Grows an array of `capacity` entries of `size` bytes, holding `used`, to
// room for `count` more: by the growth increment, or by the request when it
// is larger, halving the extra part until an allocation succeeds.
bool grow_array(void** array, int* capacity, int used, int count, int growth, std::size_t size) {
  if (count < 0) return false;
  if (*capacity >= used + static_cast<long>(count)) return true;
  // With a growth of 100 and a request for 10, failed attempts try 100, 55, 32, 21, 15, 12, 11 and
  // finally 10 more entries.
  long inc = growth > 0 ? growth : 1;
  if (inc < count) inc = count;
  const long base = used > *capacity ? used : *capacity;
  for (;;) {
    const long cap = base + inc;
    void* grown = cap <= kMaxEntries ? gco_realloc(*array, static_cast<std::size_t>(cap) * size) : nullptr;
    if (grown) {
      // The new tail must be zero: the add functions free a slot's old loop list before they fill
      // it, and free_v4_facet_set walks the whole capacity, so an unused slot needs a null
      // pointer.
      std::memset(static_cast<char*>(grown) + static_cast<std::size_t>(*capacity) * size, 0,
                  static_cast<std::size_t>(cap - *capacity) * size);
      *array = grown;
      *capacity = static_cast<int>(cap);
      return true;
    }
    // Once the extra part is down to the request itself there is nothing left to give up. The old
    // array and its capacity are still intact here.
    if (inc <= count || cap < used + static_cast<long>(count)) return false;
    inc = (count + inc) / 2;
  }
}

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The result must not be one of the inputs, since its components are written while the inputs are
// still being read.
void cross3(const double* a, const double* b, double* r) {
  r[0] = a[1] * b[2] - a[2] * b[1];
  r[1] = a[2] * b[0] - a[0] * b[2];
  r[2] = a[0] * b[1] - a[1] * b[0];
}

void sub3(const double* a, const double* b, double* r) {
  r[0] = a[0] - b[0];
  r[1] = a[1] - b[1];
  r[2] = a[2] - b[2];
}

}  // namespace

void free_v4_facet_set(v4_facet_set* set) {
  if (set->facets) {
    // Runs over the capacity rather than nfacets, because a slot beyond the count may still own a
    // loop list.
    for (int k = 0; k < set->facet_capacity; ++k) gco_free_and_null(set->facets[k].loops);
  }
  gco_free_and_null(set->facets);
  gco_free_and_null(set->points);
  // The growth increment is a setting of the caller, so it outlives the reset and the set can be
  // filled again.
  const int growth = set->growth;
  *set = v4_facet_set{};
  set->growth = growth;
}

// Growing may move the pool, so pointers into set->points must not be kept across this call;
// indices stay valid.
int grow_point_array(v4_facet_set* set, int count) {
  void* points = set->points;
  const bool ok = grow_array(&points, &set->point_capacity, set->npoints, count, set->growth, sizeof(double[3]));
  set->points = static_cast<double(*)[3]>(points);
  if (ok) return 0;
  log_error(own_text, "Memory allocation error - cannot allocate additional memory");
  log_error(own_text, " for points creation\n");
  return -1;
}

// Makes room for count more facets without changing nfacets. References to facets taken before the
// call may dangle after it.
int grow_facet_arrays(v4_facet_set* set, int count) {
  void* facets = set->facets;
  const bool ok = grow_array(&facets, &set->facet_capacity, set->nfacets, count, set->growth, sizeof(v4_facet));
  set->facets = static_cast<v4_facet*>(facets);
  if (ok) return 0;
  log_error(own_text, "Memory allocation error - cannot allocate additional memory");
  log_error(own_text, " for facet creation\n");
  log_error("Current allocation %d facets, require %d additional facets\n", set->facet_capacity, count);
  return -1;
}

int add_surface_points(GCO_block_struct* block, int surface, int count, const double* uv, int grow,
                       int* indices, v4_facet_set* set) {
  if (count <= 0) return 0;
  // With grow 0 the caller must have reserved the room beforehand; the next test then only guards
  // that promise.
  if (grow >= 1 && grow_point_array(set, count) != 0) return -1;
  if (set->point_capacity - set->npoints < count) {
    log_error(own_text, "Memory allocation error - cannot allocate additional memory");
    log_error(own_text, " for points creation\n");
    return -1;
  }
  // Points with their derivatives: nine doubles per pair.
  double local[20 * 9];
  // Up to 20 points are evaluated in the stack buffer; larger requests use the heap, which is
  // released below on success and failure alike.
  double* out = local;
  if (count > 20) {
    out = static_cast<double*>(gco_malloc(static_cast<std::size_t>(count) * 9 * sizeof(double)));
    if (!out) {
      log_error(own_text, "Memory allocation error - cannot allocate additional memory");
      log_error(own_text, " for points creation\n");
      return -1;
    }
  }
  const int status = eval_surface_points(block, surface, count, uv, out);
  if (status == 0) {
    // Points enter the pool only after the whole evaluation succeeded, so a failure leaves npoints
    // and the indices as they were. Only the first three of each nine doubles are kept.
    for (int k = 0; k < count; ++k) {
      std::memcpy(set->points[set->npoints], out + 9 * k, sizeof(double[3]));
      indices[k] = set->npoints++;
    }
  }
  if (out != local) gco_free(out);
  if (status != 0) {
    log_error("  Error in calculating points on surface %s %d\n", facet_id_label(),
              facet_message_id(block, surface));
    return -1;
  }
  return 0;
}

int add_polygon_facet(const int* indices, int count, const double normal[3], int sign,
                      v4_facet_set* set) {
  // Fewer than three corners enclose nothing: no facet is added, and this is not an error.
  if (count < 3) return 0;
  if (set->nfacets >= set->facet_capacity && grow_facet_arrays(set, 1) != 0) return -1;
  int* loops = static_cast<int*>(gco_malloc(static_cast<std::size_t>(count + 1) * sizeof(int)));
  if (!loops) {
    log_error(own_text, "Memory allocation error - cannot allocate additional memory");
    log_error(own_text, " for facet creation\n");
    return -1;
  }
  loops[0] = count;
  // A list starts with its corner count. Indices 4 5 6 are stored as 3 4 5 6 for sign 1 and as 3 6
  // 5 4 for sign -1, so the winding agrees with the normal, which is flipped below.
  for (int k = 0; k < count; ++k) loops[k + 1] = sign >= 1 ? indices[k] : indices[count - 1 - k];
  v4_facet& f = set->facets[set->nfacets++];
  // A slot that was used before may still own a list, which would leak if it were just
  // overwritten.
  gco_free_and_null(f.loops);
  f.loops = loops;
  f.nloops = 1;
  for (int k = 0; k < 3; ++k) f.normal[k] = normal[k] * sign;
  return 0;
}

// Takes the corners in their order before any reversal; sign alone turns the normal. Always leaves
// a value in facet->normal, even for a degenerate triangle.
void catia_normal(v4_facet_set* set, int a, int b, int c, int sign, v4_facet* facet) {
  const double* pa = set->points[a];
  double p[3], q[3];
  sub3(set->points[b], pa, p);
  sub3(set->points[c], pa, q);
  const double m = std::sqrt(dot3(p, p)), o = std::sqrt(dot3(q, q));
  if (m < 1e-7 || o < 1e-7) {
    log_warning("  Warning - facet too small - size %f by %f\n", m, o);
    log_warning("        at %f, %f, %f\n", pa[0], pa[1], pa[2]);
    log_warning(own_text, "  Normal set to 1,0,0\n");
    facet->normal[0] = 1.0;
    facet->normal[1] = 0.0;
    facet->normal[2] = 0.0;
    return;
  }
  // The edges are brought to unit length first, so the length of their cross product is the sine
  // of the corner angle and the test below does not depend on the triangle's size.
  for (int k = 0; k < 3; ++k) {
    p[k] /= m;
    q[k] /= o;
  }
  double n[3];
  cross3(p, q, n);
  for (double& x : n) x *= sign;
  double len = std::sqrt(dot3(n, n));
  if (len < 1e-7) {
    log_error("  Error - catia_normal magnitude error, points %d %d %d\n", a, b, c);
    log_error("  X %f Y %f Z %f\n", pa[0], pa[1], pa[2]);
    // Dividing by the limit instead of the tiny length avoids a division by zero, but the normal
    // is then shorter than one: a sine of 5e-8 gives length 0.5. check_facet_geometry refuses such
    // a triangle.
    len = 1e-7;
  }
  for (int k = 0; k < 3; ++k) facet->normal[k] = n[k] / len;
}

int add_triangle_facet(v4_facet_set* set, int a, int b, int c, int sign) {
  if (set->nfacets >= set->facet_capacity && grow_facet_arrays(set, 1) != 0) return -1;
  int* loops = static_cast<int*>(gco_malloc(4 * sizeof(int)));
  if (!loops) {
    log_error(own_text, "Memory allocation error - cannot allocate additional memory");
    log_error(own_text, " for facet creation\n");
    return -1;
  }
  loops[0] = 3;
  // Reversal swaps the outer corners and keeps b in the middle. The normal below is still computed
  // from a, b, c, with sign making the same turn.
  loops[1] = sign >= 1 ? a : c;
  loops[2] = b;
  loops[3] = sign >= 1 ? c : a;
  v4_facet& f = set->facets[set->nfacets++];
  gco_free_and_null(f.loops);
  f.loops = loops;
  f.nloops = 1;
  catia_normal(set, a, b, c, sign, &f);
  return 0;
}

// Corners are given in order around the quadrilateral. Adds one flat four-corner facet if it can,
// otherwise two triangles, so callers reserve room for two.
int add_quad_facets(v4_facet_set* set, int p0, int p1, int p2, int p3, int sign) {
  const double* P0 = set->points[p0];
  double d1[3], d2[3], d3[3], n1[3], n2[3];
  sub3(set->points[p1], P0, d1);
  sub3(set->points[p2], P0, d2);
  sub3(set->points[p3], P0, d3);
  // The two halves along the diagonal p0-p2. The normal of the larger half is the more reliable
  // one, and flatness is measured as the distance of the remaining corner from its plane.
  cross3(d1, d2, n1);
  cross3(d2, d3, n2);
  const double l1 = std::sqrt(dot3(n1, n1)), l2 = std::sqrt(dot3(n2, n2));
  const bool first = l1 > l2;
  const double len = first ? l1 : l2;
  // A positive product means both halves face the same way, which excludes a quadrilateral folded
  // over the diagonal.
  if (len > 0.0 && dot3(n1, n2) > 0.0) {
    double n[3];
    for (int k = 0; k < 3; ++k) n[k] = (first ? n1[k] : n2[k]) / len;
    const double off = std::fabs(dot3(n, first ? d3 : d1));
    // The limit lies just under 1e-5, the tighter flatness tolerance in check_facet_geometry.
    // Corners (0,0,0), (1,0,0), (1,1,0), (0,1,0.001) are about 0.001 off and become two triangles.
    if (off < 9e-6) {
      const int points[4] = {p0, p1, p2, p3};
      return add_polygon_facet(points, 4, n, sign, set);
    }
  }
  // The split uses the other diagonal, p1-p3. For a negative sign the corners are passed rotated,
  // and add_triangle_facet reverses them, giving p0 p3 p1 and p1 p3 p2.
  if (sign >= 1) {
    if (add_triangle_facet(set, p0, p1, p3, sign) != 0) return -1;
    return add_triangle_facet(set, p3, p1, p2, sign);
  }
  if (add_triangle_facet(set, p1, p3, p0, sign) != 0) return -1;
  return add_triangle_facet(set, p2, p3, p1, sign);
}

int check_facet_geometry(v4_facet_set* set, int index) {
  if (index < 0 || index >= set->nfacets) return -1;
  v4_facet& f = set->facets[index];
  if (f.nloops < 1 || !f.loops || f.loops[0] < 3) return -1;
  const double* N = f.normal;
  // A triangle is always flat, so it is enough that the stored normal has unit length and agrees
  // with the winding of the stored corners.
  if (f.nloops == 1 && f.loops[0] == 3) {
    v4_facet check{};
    catia_normal(set, f.loops[1], f.loops[2], f.loops[3], 1, &check);
    if (dot3(check.normal, N) < 0.0) return -1;
    if (std::fabs(std::sqrt(dot3(N, N)) - 1.0) > 1e-5) return -1;
    return 0;
  }
  const int* first = f.loops;
  const double* base = set->points[first[1]];
  // The in-plane axis runs to the corner about half way round, the third of four, which gives a
  // long base line. If that point coincides with the first, any distinct corner will do; if there
  // is none, the facet has collapsed.
  const double* axis = set->points[first[(first[0] + 2) / 2]];
  if (axis[0] == base[0] && axis[1] == base[1] && axis[2] == base[2]) {
    axis = nullptr;
    for (int k = 2; k <= first[0]; ++k) {
      const double* p = set->points[first[k]];
      if (p[0] != base[0] || p[1] != base[1] || p[2] != base[2]) {
        axis = p;
        break;
      }
    }
    if (!axis) return -1;
  }
  double d[3], nd[3];
  sub3(axis, base, d);
  const double dd = dot3(d, d);
  cross3(N, d, nd);
  // Dividing by the squared length makes the coordinates relative: the first corner maps to (0, 0)
  // and the axis corner to (1, 0), whatever the size of the facet.
  for (int k = 0; k < 3; ++k) {
    d[k] /= dd;
    nd[k] /= dd;
  }
  const double tol = std::fabs(run_settings.units - 25.4) <= 0.1 ? 1e-5 : 5e-4;
  const int* loop = f.loops;
  std::vector<double> xy;
  for (int l = 0; l < f.nloops; ++l) {
    const int n = loop[0];
    if (n < 3) return -1;
    xy.assign(static_cast<std::size_t>(2 * n), 0.0);
    for (int k = 0; k < n; ++k) {
      double r[3];
      sub3(set->points[loop[k + 1]], base, r);
      // Every loop is measured against the plane through the first corner of the first loop, so an
      // inner loop lying in a parallel plane fails too.
      if (std::fabs(dot3(N, r)) > tol) return -1;
      xy[2 * k] = dot3(d, r);
      xy[2 * k + 1] = dot3(nd, r);
    }
    int s1 = 0, s2 = 0, crossings = 0;
    double at[2] = {0.0, 0.0};
    find_polygon_self_intersections(reinterpret_cast<const double(*)[2]>(xy.data()), n, &s1, &s2, &crossings, at);
    // Segments that meet only at a shared (repeated) point are not taken
    // for a crossing.
    if (crossings > 0) return -1;
    // This sum is minus twice the area for a counterclockwise loop: the unit square gives -2. The
    // first loop must therefore not be positive and further loops, which are holes, not negative.
    // A zero area passes.
    double area = 0.0;
    for (int k = 0; k < n; ++k) {
      const int j = (k + n - 1) % n;
      area += (xy[2 * k + 1] + xy[2 * j + 1]) * (xy[2 * k] - xy[2 * j]);
    }
    if (l == 0 ? area > 0.0 : area < 0.0) return -1;
    // Loops lie one after the other, each led by its count.
    loop += n + 1;
  }
  return 0;
}

// Points with successive gaps 1 and 3 get 0, 0.25, 1. When all points coincide the values are
// spaced evenly instead: five points get 0, 0.25, 0.5, 0.75, 1.
void normalised_chord_params(const double* uv, double* params, int count) {
  if (count < 1) return;
  params[0] = 0.0;
  double total = 0.0;
  for (int k = 1; k < count; ++k) {
    const double du = uv[2 * k] - uv[2 * k - 2], dv = uv[2 * k + 1] - uv[2 * k - 1];
    total += std::sqrt(du * du + dv * dv);
    params[k] = total;
  }
  if (count == 1) return;
  for (int k = 1; k < count; ++k)
    params[k] = total > 0.0 ? params[k] / total : static_cast<double>(k) / (count - 1);
  // Set outright so that rounding in the division cannot leave the last value off 1.
  params[count - 1] = 1.0;
}

namespace {

// The pool index of the point of edge `e` that lies `k` points from its
// start in direction `dir`.
int edge_point(const ogl_edge& e, int dir, int k) { return e.point_ids[dir > 0 ? k : e.npoints - 1 - k]; }

// The (u, v) of that point on the side of the edge at offset `offset`.
const double* edge_uv(const ogl_edge& e, int offset, int dir, int k) {
  return e.uv + offset + 2 * (dir > 0 ? k : e.npoints - 1 - k);
}

// One edge of a patch face walked in a chosen direction.
struct walked_edge {
  // Borrowed from the caller's edge array. Changing the sign of dir reverses point() and uv()
  // together, so indices and parameters stay in step.
  const ogl_edge* e = nullptr;
  int offset = 0;
  int dir = 1;
  int count() const { return e->npoints; }
  int point(int k) const { return edge_point(*e, dir, k); }
  const double* uv(int k) const { return edge_uv(*e, offset, dir, k); }
};

// Squared distance, so the limit 1e-6 in the patch functions stands for a gap of 0.001 in (u, v).
double uv_gap2(const double* a, const double* b) {
  const double du = a[0] - b[0], dv = a[1] - b[1];
  return du * du + dv * dv;
}

double point_gap2(const v4_facet_set* set, int a, int b) {
  double d[3];
  sub3(set->points[a], set->points[b], d);
  return dot3(d, d);
}

// The edges of the face's one loop in loop order, each in its loop
// direction.  -1 when they cannot be sorted.
int patch_edges(const face_fsurf* faces, int face, const ogl_edge* edges, int nedges,
                std::vector<walked_edge>& out) {
  const face_fsurf& f = faces[face];
  const int count = f.nedges[0];
  const int id = face_gco_id_of_row(faces, face, edges, nedges);
  std::vector<int> rows, offsets, directions, starts;
  if (sort_face_edge_data(&f, id, count, edges, nedges, rows, offsets, directions, starts) != 0) return -1;
  out.assign(static_cast<std::size_t>(count), walked_edge{});
  for (int k = 0; k < count; ++k) out[k] = walked_edge{&edges[rows[k]], offsets[k], directions[k]};
  return 0;
}

// Facets between two rows of `count` points: quadrilaterals (r_k, r_k+1,
// w_k+1, w_k).
int add_quad_strip(v4_facet_set* set, const int* r, const int* w, int count, int sign) {
  for (int k = 0; k + 1 < count; ++k)
    if (add_quad_facets(set, r[k], r[k + 1], w[k + 1], w[k], sign) != 0) return -1;
  return 0;
}

// The strip of a two-edge face between rows r and w of n points that share
// their end points: a triangle at each end, quadrilaterals between.
int add_lens_strip(v4_facet_set* set, const int* r, const int* w, int n, int sign) {
  // Needs n of at least 3. Five points give a triangle, two quadrilaterals and a triangle; three
  // points give just the two triangles. At most 2n - 4 facets result.
  if (add_triangle_facet(set, r[0], r[1], w[1], sign) != 0) return -1;
  for (int k = 1; k <= n - 3; ++k)
    if (add_quad_facets(set, r[k], r[k + 1], w[k + 1], w[k], sign) != 0) return -1;
  return add_triangle_facet(set, r[n - 2], r[n - 1], w[n - 2], sign);
}

void log_row(const int* row, int count) {
  for (int k = 0; k < count; ++k) log_info(" %d ", row[k]);
  log_info(own_text, "\n");
}

// Frees the loop lists of the facets from `facets` on and puts both counts
// back.
void roll_back(v4_facet_set* set, int points, int facets) {
  // The lists are nulled as well as freed, so the slots can be filled again. Dropped points had no
  // users other than the dropped facets.
  for (int k = facets; k < set->nfacets; ++k) gco_free_and_null(set->facets[k].loops);
  set->nfacets = facets;
  set->npoints = points;
}

}  // namespace

// On entry *dir_a is the preferred direction of the first edge and is turned only if its end does
// not touch the second. With points 7 8 9 and 12 10 9 the second runs backwards (-1); with 7 8 9
// and 7 3 the first is turned and the second runs forwards.
int match_edge_directions(const ogl_edge* edges, int a, int b, int* dir_a, int* dir_b) {
  const ogl_edge& ea = edges[a];
  const ogl_edge& eb = edges[b];
  if (ea.npoints < 1 || eb.npoints < 1 || !ea.point_ids || !eb.point_ids) return -1;
  const int a_end = edge_point(ea, *dir_a, ea.npoints - 1), a_start = edge_point(ea, *dir_a, 0);
  const int b_first = eb.point_ids[0], b_last = eb.point_ids[eb.npoints - 1];
  if (a_end == b_first || a_end == b_last) {
    *dir_b = a_end == b_first ? 1 : -1;
    return 0;
  }
  if (a_start == b_first || a_start == b_last) {
    *dir_a = -*dir_a;
    *dir_b = a_start == b_first ? 1 : -1;
    return 0;
  }
  return -1;
}

int facet_plane_face(GCO_block_struct* block, const face_fsurf* faces, int face, const ogl_edge* edges,
                     int nedges, v4_facet_set* set) {
  const face_fsurf& f = faces[face];
  if (grow_facet_arrays(set, 1) != 0) return -1;
  const PLANE* plane = facet_record<PLANE>(block, f.surfid, GCO_PLANE);
  double normal[3];
  // The normal comes from the plane's own axes, not from the boundary, and is turned with the face
  // sense; the loops are reversed to match further down.
  if (!plane || cross_product_tol(plane->uvec, plane->vvec, normal, 0.001) != 0) return -1;
  if (f.sense < 0) scale_vector(normal, -1.0);
  int total_uses = 0;
  for (int b = 0; b < f.nbounds; ++b) total_uses += f.nedges[b];
  int total = 0;
  for (int k = 0; k < total_uses; ++k) {
    // Edge rows are read from the second block of f.edges, after the first total_uses entries.
    const int row = f.edges[total_uses + k];
    if (row < 0 || row >= nedges || edges[row].npoints < 1 || !edges[row].point_ids) return -1;
    // Each edge contributes all its points but the last, which the next edge brings as its first.
    total += edges[row].npoints - 1;
  }
  if (total <= 2) return 0;
  const int id = face_gco_id_of_row(faces, face, edges, nedges);
  std::vector<int> list;
  list.reserve(static_cast<std::size_t>(total + f.nbounds));
  int first = 0;
  for (int b = 0; b < f.nbounds; ++b) {
    const int count = f.nedges[b];
    const std::size_t head = list.size();
    // Holds the place for the loop's point count, filled in once the loop has been walked.
    list.push_back(0);
    int walked = 1;
    for (int i = 0; i < count; ++i) {
      const int row = f.edges[total_uses + first + i];
      const ogl_edge& e = edges[row];
      const int side = e.face_row[0] == face ? 0 : 1;
      // The direction suggested by the order of the edge's end parameters on this face's side; it
      // is the starting guess for the match by shared points.
      const int param = e.end_data[2 * side + 1] > e.end_data[2 * side] ? 1 : -1;
      int dir = param;
      int status;
      if (i == 0) {
        // The first edge has no predecessor, so the next one settles its direction. In a loop of
        // one edge it is matched against itself, which keeps the suggested direction.
        const int next = f.edges[total_uses + first + (count > 1 ? 1 : 0)];
        int other = 1;
        status = match_edge_directions(edges, row, next, &dir, &other);
      } else {
        const int prev = f.edges[total_uses + first + i - 1];
        int before = walked;
        status = match_edge_directions(edges, prev, row, &before, &dir);
        // The points of the previous edge are already in the list, so a match that would turn that
        // edge comes too late and counts as a break in the boundary.
        if (status == 0 && before != walked) status = -1;
      }
      if (status != 0) {
        log_error("Error on boundary - constituent edges non-continuous- face %s %d", facet_id_label(), id);
        log_error("  at edge %d\n", first + i);
        return -1;
      }
      if (dir != param) {
        // With three or more edges the shared points win and the disagreement is only logged. Two
        // edges may touch at both ends, where shared points do not settle the direction, so there
        // the parameters win.
        if (count > 2) {
          log_info("Edge direction inconsistency edge - face %s %d \n", facet_id_label(), id);
        } else {
          dir = param;
        }
      }
      walked = dir;
      // Edges 1 2 3 and 3 4 1 give the loop 1 2 3 4, closed without repeating a point.
      for (int k = 0; k + 1 < e.npoints; ++k) list.push_back(edge_point(e, dir, k));
    }
    const int n = static_cast<int>(list.size() - head - 1);
    list[head] = n;
    // Starts behind the count, which must stay in front.
    if (f.sense < 0) std::reverse(list.begin() + static_cast<long>(head) + 1, list.end());
    first += count;
  }
  if (facet_diagnostics()) {
    log_info(own_text, "facet plane edges ");
    for (int k = 0; k < total_uses; ++k) {
      log_info(" %d ", f.edges[total_uses + k]);
      if ((k + 1) % 21 == 0) log_info(own_text, "\n");
    }
    log_info(own_text, "\ncurve points\n");
    std::size_t at = 0;
    for (int b = 0; b < f.nbounds; ++b) {
      const int n = list[at];
      for (int k = 0; k < n; ++k) {
        log_info(" %d ", list[at + 1 + k]);
        if ((k + 1) % 11 == 0) log_info(own_text, "\n");
      }
      log_info(own_text, "\n");
      at += static_cast<std::size_t>(n) + 1;
    }
  }
  // The list is copied to memory from gco_malloc because the set frees loop lists with its own
  // allocator. One facet takes all loops, for example 4 a b c d 3 e f g.
  int* loops = static_cast<int*>(gco_malloc(list.size() * sizeof(int)));
  if (!loops) {
    log_error(own_text, "Memory allocation error - cannot allocate additional memory");
    log_error(own_text, " for facet creation\n");
    return -1;
  }
  std::copy(list.begin(), list.end(), loops);
  v4_facet& out = set->facets[set->nfacets++];
  gco_free_and_null(out.loops);
  out.loops = loops;
  out.nloops = f.nbounds;
  std::memcpy(out.normal, normal, sizeof normal);
  return 0;
}

int facet_two_edge_face(GCO_block_struct* block, const face_fsurf* faces, int face,
                        const ogl_edge* edges, int nedges, v4_facet_set* set) {
  const face_fsurf& f = faces[face];
  std::vector<walked_edge> loop;
  if (patch_edges(faces, face, edges, nedges, loop) != 0) return -1;
  walked_edge e1 = loop[0], e2r = loop[1];
  // Reversing the second edge makes both strings start at the same vertex, so equal k pairs
  // opposite points.
  e2r.dir = -e2r.dir;
  const int n = e1.count();
  if (e2r.count() != n) return 1;
  // Both strings must run between the same two points.
  if (e1.point(0) != e2r.point(0) || e1.point(n - 1) != e2r.point(n - 1)) return 1;
  // One string on both sides (a seam run up and back) bounds no patch.
  bool same = n > 2;
  for (int k = 1; k + 1 < n && same; ++k) same = e1.point(k) == e2r.point(k);
  if (same) return 1;
  // Two strings of two points with common ends are the same segment, so there is nothing to fill.
  if (n < 3) return 0;
  const int sign = f.sense;
  // Room for one strip only; when rows are inserted the later strips grow the arrays as they are
  // added.
  if (grow_facet_arrays(set, 2 * n - 4) != 0) return -1;
  std::vector<int> r(static_cast<std::size_t>(n)), last(static_cast<std::size_t>(n));
  double m = 0.0, l = 0.0;
  for (int k = 0; k < n; ++k) {
    r[k] = e1.point(k);
    last[k] = e2r.point(k);
  }
  for (int k = 0; k + 1 < n; ++k) {
    // Largest squared gaps: m between neighbours along the first edge, l across the face between
    // opposite points.
    m = std::max(m, point_gap2(set, r[k], r[k + 1]));
    l = std::max(l, point_gap2(set, r[k], last[k]));
  }
  if (m > 0.0 && m < l) {
    // The number of strips follows the ratio of the distances, so that facets do not become much
    // longer across than along. With l = 16 m the ratio is 4 and 6 strips result, five rows of new
    // points between the edges.
    const int rows = static_cast<int>(1.5 * std::sqrt(l / m));
    std::vector<double> uv(static_cast<std::size_t>(2 * (n - 2)));
    std::vector<int> w(static_cast<std::size_t>(n));
    for (int row = 1; row < rows; ++row) {
      const double g = static_cast<double>(row) / rows;
      for (int k = 1; k <= n - 2; ++k) {
        const double* a = e1.uv(k);
        const double* b = e2r.uv(k);
        uv[2 * (k - 1)] = g * b[0] + (1 - g) * a[0];
        uv[2 * (k - 1) + 1] = g * b[1] + (1 - g) * a[1];
      }
      // Both tips belong to every row, so only the n - 2 inner points are evaluated.
      w[0] = r[0];
      w[n - 1] = r[n - 1];
      if (add_surface_points(block, f.surfid, n - 2, uv.data(), 1, w.data() + 1, set) != 0) return -1;
      if (add_lens_strip(set, r.data(), w.data(), n, sign) != 0) return -1;
      r.swap(w);
    }
  }
  // Closes the gap between the last inserted row, or the first edge if none was inserted, and the
  // second edge.
  return add_lens_strip(set, r.data(), last.data(), n, sign);
}

int facet_three_edge_face(GCO_block_struct* block, const face_fsurf* faces, int face,
                          const ogl_edge* edges, int nedges, v4_facet_set* set) {
  const face_fsurf& f = faces[face];
  std::vector<walked_edge> loop;
  if (patch_edges(faces, face, edges, nedges, loop) != 0) return -1;
  walked_edge e1 = loop[0], e2r = loop[1], e3 = loop[2];
  // After the reversal, e1 and e2r both climb from the base e3 to the apex, with e2r starting at
  // the base's first point and e1 at its last.
  e2r.dir = -e2r.dir;
  const int n = e1.count(), h = e3.count();
  if (e2r.count() != n || n < 2 || h < 2) return 1;
  // The blend needs corners that agree in (u, v), not just in space; on a closed surface one
  // vertex can have different parameters on two edges, and such a face is left to the grid.
  if (uv_gap2(e1.uv(n - 1), e2r.uv(n - 1)) >= 1e-6 || uv_gap2(e1.uv(0), e3.uv(h - 1)) >= 1e-6 ||
      uv_gap2(e2r.uv(0), e3.uv(0)) >= 1e-6)
    return 1;
  // Up to two facets for each of the (h - 1)(n - 1) cells.
  if (grow_facet_arrays(set, (2 * h - 2) * (n - 1)) != 0) return -1;
  // Reserved in one go, which is what allows add_surface_points to be called with grow 0 below.
  if (grow_point_array(set, (h - 2) * (n - 2)) != 0) return -1;
  const int sign = f.sense;
  const int apex = e1.point(n - 1);
  std::vector<int> r(static_cast<std::size_t>(h)), w(static_cast<std::size_t>(h));
  for (int j = 0; j < h; ++j) r[j] = e3.point(j);
  std::vector<double> uv(static_cast<std::size_t>(2 * std::max(h - 2, 1)));
  const double* c0 = e3.uv(0);
  const double* c1 = e3.uv(h - 1);
  for (int i = 1; i < n; ++i) {
    const bool at_apex = i == n - 1;
    if (at_apex) {
      // The last row is the apex repeated, so each cell there has only three distinct corners and
      // becomes a triangle.
      std::fill(w.begin(), w.end(), apex);
    } else {
      const double M = static_cast<double>(i) / (n - 1);
      const double* a = e2r.uv(i);
      const double* b = e1.uv(i);
      // Blends base and sides and subtracts the corner part counted twice. At M = 0 this gives the
      // base, at P = 0 the side e2r, at P = 1 the side e1. For M = P = 0.5 the weights are 0.5 for
      // s, a and b and -0.25 for c0 and c1.
      for (int j = 1; j <= h - 2; ++j) {
        const double P = static_cast<double>(j) / (h - 1), Q = 1 - P;
        const double* s = e3.uv(j);
        for (int c = 0; c < 2; ++c)
          uv[2 * (j - 1) + c] = (1 - M) * s[c] + Q * a[c] + P * b[c] - (1 - M) * (Q * c0[c] + P * c1[c]);
      }
      // The row ends are the edges' own pool points, never re-evaluated ones, so the neighbouring
      // face uses the same corners.
      w[0] = e2r.point(i);
      w[h - 1] = e1.point(i);
      if (add_surface_points(block, f.surfid, h - 2, uv.data(), 0, w.data() + 1, set) != 0) return -1;
    }
    if (facet_diagnostics()) {
      log_row(r.data(), h);
      log_row(w.data(), h);
    }
    for (int k = 0; k + 1 < h; ++k) {
      const int status = at_apex ? add_triangle_facet(set, r[k], r[k + 1], w[k], sign)
                                 : add_quad_facets(set, r[k], r[k + 1], w[k + 1], w[k], sign);
      if (status != 0) return -1;
    }
    // The finished row becomes the base of the next strip.
    r.swap(w);
  }
  return 0;
}

int facet_four_edge_face(GCO_block_struct* block, const face_fsurf* faces, int face,
                         const ogl_edge* edges, int nedges, v4_facet_set* set) {
  const face_fsurf& f = faces[face];
  std::vector<walked_edge> loop;
  if (patch_edges(faces, face, edges, nedges, loop) != 0) return -1;
  walked_edge e1 = loop[0], e2 = loop[1], e3r = loop[2], e4r = loop[3];
  // After the two reversals e1 and e3r run the same way as bottom and top, e4r and e2 from bottom
  // to top as left and right.
  e3r.dir = -e3r.dir;
  e4r.dir = -e4r.dir;
  const int n = e1.count(), h = e2.count();
  // Opposite edges must have equal point counts, as the patch joins them one to one.
  if (e3r.count() != n || e4r.count() != h || n < 2 || h < 2) return 1;
  if (f.surftype == GCO_SREVOLUTION &&
      (uv_gap2(e1.uv(0), e4r.uv(0)) >= 1e-6 || uv_gap2(e1.uv(n - 1), e2.uv(0)) >= 1e-6 ||
       uv_gap2(e2.uv(h - 1), e3r.uv(n - 1)) >= 1e-6 || uv_gap2(e3r.uv(0), e4r.uv(h - 1)) >= 1e-6))
    return 1;
  if (grow_facet_arrays(set, (2 * h - 2) * (n - 1)) != 0) return -1;
  if (grow_point_array(set, (n - 2) * (h - 2)) != 0) return -1;
  // The state to return to if the finished patch fails the check at the end.
  const int points_before = set->npoints, facets_before = set->nfacets;
  const int sign = f.sense;
  auto params = [](const walked_edge& e) {
    std::vector<double> uv(static_cast<std::size_t>(2 * e.count())), s(static_cast<std::size_t>(e.count()));
    for (int k = 0; k < e.count(); ++k) {
      uv[2 * k] = e.uv(k)[0];
      uv[2 * k + 1] = e.uv(k)[1];
    }
    // Spacing along each edge is taken from its points in (u, v), so inner points follow uneven
    // boundary spacing.
    normalised_chord_params(uv.data(), s.data(), e.count());
    return s;
  };
  const std::vector<double> s1 = params(e1), s2 = params(e2), s3 = params(e3r), s4 = params(e4r);
  std::vector<int> r(static_cast<std::size_t>(n)), w(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) r[k] = e1.point(k);
  std::vector<double> uv(static_cast<std::size_t>(2 * std::max(n - 2, 1)));
  const double* a0 = e1.uv(0);
  const double* a1 = e1.uv(n - 1);
  const double* b0 = e3r.uv(0);
  const double* b1 = e3r.uv(n - 1);
  for (int row = 1; row < h; ++row) {
    if (row == h - 1) {
      for (int k = 0; k < n; ++k) w[k] = e3r.point(k);
    } else {
      const double* left = e4r.uv(row);
      const double* right = e2.uv(row);
      for (int c = 1; c <= n - 2; ++c) {
        // The crossing of the line joining column c on bottom and top with the line joining this
        // row on left and right. With s1 0.2, s3 0.4, s4 0.4 and s2 0.6, x is 0.28 / 0.96, about
        // 0.292, and y about 0.458.
        const double x = (s4[row] * (s3[c] - s1[c]) + s1[c]) / (1 - (s2[row] - s4[row]) * (s3[c] - s1[c]));
        const double y = (s2[row] - s4[row]) * x + s4[row];
        // These weights keep 0, 0.5 and 1 but have zero slope at both ends: 0.25 becomes 0.15625.
        // Near an edge the blend therefore changes little from that edge.
        const double xs = 3 * x * x - 2 * x * x * x, ys = 3 * y * y - 2 * y * y * y;
        const double* lo = e1.uv(c);
        const double* hi = e3r.uv(c);
        // Sum of the bottom-top and the left-right blend less the bilinear blend of the four
        // corners, which both contain; on each side it reduces to that side.
        for (int d = 0; d < 2; ++d)
          uv[2 * (c - 1) + d] = (1 - ys) * lo[d] + ys * hi[d] + (1 - xs) * left[d] + xs * right[d] -
                                (1 - ys) * ((1 - xs) * a0[d] + xs * a1[d]) - ys * ((1 - xs) * b0[d] + xs * b1[d]);
      }
      w[0] = e4r.point(row);
      w[n - 1] = e2.point(row);
      if (add_surface_points(block, f.surfid, n - 2, uv.data(), 0, w.data() + 1, set) != 0) return -1;
    }
    if (facet_diagnostics()) {
      log_row(r.data(), n);
      log_row(w.data(), n);
    }
    if (add_quad_strip(set, r.data(), w.data(), n, sign) != 0) return -1;
    r.swap(w);
  }
  // Blending in (u, v) can fold the patch over or cross its boundary. One bad facet discards the
  // whole patch, points included, and the return of 1 hands the face to the general method.
  for (int k = facets_before; k < set->nfacets; ++k) {
    if (check_facet_geometry(set, k) != 0) {
      roll_back(set, points_before, facets_before);
      return 1;
    }
  }
  return 0;
}

int create_face_facets(GCO_block_struct* block, const face_fsurf* faces, int nfaces,
                       const ogl_edge* edges, int nedges, v4_facet_set* set, int* first_facets) {
  for (int face = 0; face < nfaces; ++face) {
    const face_fsurf& f = faces[face];
    // Facets of a face run from here up to the next face's entry, or up to set->nfacets for the
    // last face. A face that yields no facets has an empty range.
    first_facets[face] = set->nfacets;
    if (facet_diagnostics())
      log_info("Face %d surface %d type %d solid npts %d nfacs %d\n", face, facet_message_id(block, f.surfid),
               f.surftype, set->npoints, set->nfacets);
    // Starts as 1, so a face that no branch below takes falls through to the general method. The
    // plane function returns only 0 or -1, so a failed plane is not retried there.
    int status = 1;
    if (f.surftype == GCO_PLANE) {
      status = facet_plane_face(block, faces, face, edges, nedges, set);
    } else if (f.nbounds == 1) {
      switch (f.nedges[0]) {
        case 2: status = facet_two_edge_face(block, faces, face, edges, nedges, set); break;
        case 3: status = facet_three_edge_face(block, faces, face, edges, nedges, set); break;
        case 4: status = facet_four_edge_face(block, faces, face, edges, nedges, set); break;
        default: break;
      }
    }
    // Faces of several loops, of another edge count and patches that are
    // none go by their grid.
    if (status == 1) status = facet_general_face(block, faces, face, edges, nedges, set);
    // The first face that fails ends the run; facets of earlier faces remain in the set, which the
    // caller still has to free.
    if (status != 0) {
      log_error("Failure to create facetted definition of face %d", face);
      log_error(" surface block %d\n", f.surfid);
      return -1;
    }
  }
  return 0;
}
