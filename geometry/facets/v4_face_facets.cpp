#include "geometry/facets/v4_face_facets.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "geometry/brep/facet_topology.h"
#include "geometry/facets/facet_settings.h"
#include "geometry/facets/facet_support.h"
#include "geometry/surface/surface_dispatch.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr long kMaxEntries = 1L << 26;

// Grows an array of `capacity` entries of `size` bytes, holding `used`, to
// room for `count` more: by the growth increment, or by the request when it
// is larger, halving the extra part until an allocation succeeds.
bool grow_array(void** array, int* capacity, int used, int count, int growth, std::size_t size) {
  if (count < 0) return false;
  if (*capacity >= used + static_cast<long>(count)) return true;
  long inc = growth > 0 ? growth : 1;
  if (inc < count) inc = count;
  const long base = used > *capacity ? used : *capacity;
  for (;;) {
    const long cap = base + inc;
    void* grown = cap <= kMaxEntries ? gco_realloc(*array, static_cast<std::size_t>(cap) * size) : nullptr;
    if (grown) {
      std::memset(static_cast<char*>(grown) + static_cast<std::size_t>(*capacity) * size, 0,
                  static_cast<std::size_t>(cap - *capacity) * size);
      *array = grown;
      *capacity = static_cast<int>(cap);
      return true;
    }
    if (inc <= count || cap < used + static_cast<long>(count)) return false;
    inc = (count + inc) / 2;
  }
}

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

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
    for (int k = 0; k < set->facet_capacity; ++k) gco_free_and_null(set->facets[k].loops);
  }
  gco_free_and_null(set->facets);
  gco_free_and_null(set->points);
  const int growth = set->growth;
  *set = v4_facet_set{};
  set->growth = growth;
}

int grow_point_array(v4_facet_set* set, int count) {
  void* points = set->points;
  const bool ok = grow_array(&points, &set->point_capacity, set->npoints, count, set->growth, sizeof(double[3]));
  set->points = static_cast<double(*)[3]>(points);
  if (ok) return 0;
  log_error(own_text, "Memory allocation error - cannot allocate additional memory");
  log_error(own_text, " for points creation\n");
  return -1;
}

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
  if (grow >= 1 && grow_point_array(set, count) != 0) return -1;
  if (set->point_capacity - set->npoints < count) {
    log_error(own_text, "Memory allocation error - cannot allocate additional memory");
    log_error(own_text, " for points creation\n");
    return -1;
  }
  // Points with their derivatives: nine doubles per pair.
  double local[20 * 9];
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
  if (count < 3) return 0;
  if (set->nfacets >= set->facet_capacity && grow_facet_arrays(set, 1) != 0) return -1;
  int* loops = static_cast<int*>(gco_malloc(static_cast<std::size_t>(count + 1) * sizeof(int)));
  if (!loops) {
    log_error(own_text, "Memory allocation error - cannot allocate additional memory");
    log_error(own_text, " for facet creation\n");
    return -1;
  }
  loops[0] = count;
  for (int k = 0; k < count; ++k) loops[k + 1] = sign >= 1 ? indices[k] : indices[count - 1 - k];
  v4_facet& f = set->facets[set->nfacets++];
  gco_free_and_null(f.loops);
  f.loops = loops;
  f.nloops = 1;
  for (int k = 0; k < 3; ++k) f.normal[k] = normal[k] * sign;
  return 0;
}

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

int add_quad_facets(v4_facet_set* set, int p0, int p1, int p2, int p3, int sign) {
  const double* P0 = set->points[p0];
  double d1[3], d2[3], d3[3], n1[3], n2[3];
  sub3(set->points[p1], P0, d1);
  sub3(set->points[p2], P0, d2);
  sub3(set->points[p3], P0, d3);
  cross3(d1, d2, n1);
  cross3(d2, d3, n2);
  const double l1 = std::sqrt(dot3(n1, n1)), l2 = std::sqrt(dot3(n2, n2));
  const bool first = l1 > l2;
  const double len = first ? l1 : l2;
  if (len > 0.0 && dot3(n1, n2) > 0.0) {
    double n[3];
    for (int k = 0; k < 3; ++k) n[k] = (first ? n1[k] : n2[k]) / len;
    const double off = std::fabs(dot3(n, first ? d3 : d1));
    if (off < 9e-6) {
      const int points[4] = {p0, p1, p2, p3};
      return add_polygon_facet(points, 4, n, sign, set);
    }
  }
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
  if (f.nloops == 1 && f.loops[0] == 3) {
    v4_facet check{};
    catia_normal(set, f.loops[1], f.loops[2], f.loops[3], 1, &check);
    if (dot3(check.normal, N) < 0.0) return -1;
    if (std::fabs(std::sqrt(dot3(N, N)) - 1.0) > 1e-5) return -1;
    return 0;
  }
  const int* first = f.loops;
  const double* base = set->points[first[1]];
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
    double area = 0.0;
    for (int k = 0; k < n; ++k) {
      const int j = (k + n - 1) % n;
      area += (xy[2 * k + 1] + xy[2 * j + 1]) * (xy[2 * k] - xy[2 * j]);
    }
    if (l == 0 ? area > 0.0 : area < 0.0) return -1;
    loop += n + 1;
  }
  return 0;
}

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
  params[count - 1] = 1.0;
}
