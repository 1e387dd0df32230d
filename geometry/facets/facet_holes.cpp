// Facets split into triangles in (u, v), holes bridged first.
#include "geometry/facets/facet_holes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "gco/model/gco_alloc.h"
#include "gco/records/facet_solids.h"
#include "geometry/brep/facets/polygon_triangulation.h"
#include "geometry/facets/facet_records.h"

namespace {

double cross3(const double* o, const double* a, const double* b) {
  return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
}

// Whether m lies in the interior wedge of the counter-clockwise polygon at
// vertex v between p (before) and n (after).
bool in_cone(const double* p, const double* v, const double* n, const double* m) {
  if (cross3(p, v, n) >= 0) return cross3(p, v, m) > 0 && cross3(v, n, m) > 0;
  return cross3(p, v, m) > 0 || cross3(v, n, m) > 0;
}

bool inside_triangle(const double* a, const double* b, const double* c, const double* p) {
  const double d1 = cross3(a, b, p), d2 = cross3(b, c, p), d3 = cross3(c, a, p);
  const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
  return !(neg && pos) && d1 != 0 && d2 != 0 && d3 != 0;
}

}  // namespace

int bridge_facet_holes(int nloops, const int* loops, std::vector<double>& uv, std::vector<int>& ids,
                       int* count) {
  std::vector<int> sizes;
  for (int l = 0, at = 0; l < nloops; ++l) {
    sizes.push_back(loops[at]);
    at += loops[at] + 1;
  }
  *count = static_cast<int>(ids.size());
  if (nloops <= 1) return 0;
  std::vector<double> poly_uv(uv.begin(), uv.begin() + 2 * sizes[0]);
  std::vector<int> poly_ids(ids.begin(), ids.begin() + sizes[0]);
  struct Hole {
    int first, size, low;  // start in the working arrays, size, index of its smallest u
  };
  std::vector<Hole> holes;
  for (int l = 1, at = sizes[0]; l < nloops; at += sizes[l], ++l) {
    if (sizes[l] <= 0) continue;
    int low = 0;
    for (int q = 1; q < sizes[l]; ++q)
      if (uv[2 * (at + q)] < uv[2 * (at + low)]) low = q;
    holes.push_back({at, sizes[l], low});
  }
  std::stable_sort(holes.begin(), holes.end(), [&](const Hole& a, const Hole& b) {
    return uv[2 * (a.first + a.low)] < uv[2 * (b.first + b.low)];
  });
  for (const Hole& h : holes) {
    const double M[2] = {uv[2 * (h.first + h.low)], uv[2 * (h.first + h.low) + 1]};
    const int n = static_cast<int>(poly_ids.size());
    // The ray from M towards smaller u.
    double best_u = -std::numeric_limits<double>::infinity();
    int hit = -1;
    for (int q = 0; q < n; ++q) {
      const double* a = &poly_uv[2 * q];
      const double* b = &poly_uv[2 * ((q + 1) % n)];
      if ((a[1] - M[1]) * (b[1] - M[1]) > 0) continue;
      double u;
      if (std::fabs(a[1] - b[1]) < 1e-6) {
        if (!(a[0] < M[0] && b[0] < M[0])) continue;
        u = std::max(a[0], b[0]);
      } else {
        u = a[0] + (M[1] - a[1]) / (b[1] - a[1]) * (b[0] - a[0]);
      }
      // Of equal hits the first edge whose candidate sees M is kept.
      if (u < M[0] && u > best_u) {
        best_u = u;
        hit = q;
      }
    }
    if (hit < 0) continue;  // no edge to the left: the hole stays out of the polygon
    const int qa = hit, qb = (hit + 1) % n;
    const double* a = &poly_uv[2 * qa];
    const double* b = &poly_uv[2 * qb];
    const bool level = std::fabs(a[1] - b[1]) <= 1e-6;
    int cand = a[0] < M[0] && !level ? qa : qb;
    if (a[1] == M[1] && a[0] == best_u) cand = qa;
    else if (b[1] == M[1] && b[0] == best_u) cand = qb;
    const double H[2] = {best_u, M[1]};
    // A vertex inside the triangle M, hit, candidate hides the candidate:
    // the one nearest the ray's direction (then the nearest) is taken.
    double best_angle = 2, best_dist = 0;
    int hidden = -1;
    const double* C = &poly_uv[2 * cand];
    for (int q = 0; q < n; ++q) {
      if (q == cand) continue;
      const double* r = &poly_uv[2 * q];
      if (!inside_triangle(M, H, C, r) && !inside_triangle(M, C, H, r)) continue;
      const double du = M[0] - r[0], dv = r[1] - M[1];
      const double d = std::hypot(du, dv);
      if (d <= 0) continue;
      const double angle = std::fabs(dv) / d;
      if (angle < best_angle || (angle == best_angle && d < best_dist)) {
        best_angle = angle;
        best_dist = d;
        hidden = q;
      }
    }
    if (hidden >= 0) cand = hidden;
    // A vertex doubled by an earlier bridge: the copy whose wedge holds M.
    for (int q = 0; q < n; ++q) {
      if (poly_ids[q] != poly_ids[cand] || poly_uv[2 * q] != poly_uv[2 * cand] ||
          poly_uv[2 * q + 1] != poly_uv[2 * cand + 1])
        continue;
      const double* p = &poly_uv[2 * ((q + n - 1) % n)];
      const double* v = &poly_uv[2 * q];
      const double* nx = &poly_uv[2 * ((q + 1) % n)];
      if (in_cone(p, v, nx, M)) {
        cand = q;
        break;
      }
    }
    std::vector<double> nuv;
    std::vector<int> nid;
    nuv.reserve(poly_uv.size() + 2 * (h.size + 2));
    nid.reserve(poly_ids.size() + h.size + 2);
    for (int q = 0; q <= cand; ++q) {
      nid.push_back(poly_ids[q]);
      nuv.push_back(poly_uv[2 * q]);
      nuv.push_back(poly_uv[2 * q + 1]);
    }
    for (int q = 0; q <= h.size; ++q) {
      const int src = h.first + (h.low + q) % h.size;
      nid.push_back(ids[src]);
      nuv.push_back(uv[2 * src]);
      nuv.push_back(uv[2 * src + 1]);
    }
    nid.push_back(poly_ids[cand]);
    nuv.push_back(poly_uv[2 * cand]);
    nuv.push_back(poly_uv[2 * cand + 1]);
    for (int q = cand + 1; q < n; ++q) {
      nid.push_back(poly_ids[q]);
      nuv.push_back(poly_uv[2 * q]);
      nuv.push_back(poly_uv[2 * q + 1]);
    }
    poly_uv.swap(nuv);
    poly_ids.swap(nid);
  }
  uv.swap(poly_uv);
  ids.swap(poly_ids);
  *count = static_cast<int>(ids.size());
  return 0;
}

int triangulate_ogl_facets(ogl_fsurf* r) {
  if (!r || r->nfacets <= 0 || !r->facets) return 0;
  long expected = 0;
  for (int f = 0; f < r->nfacets; ++f) {
    const ogl_facet& x = r->facets[f];
    long pts = 0;
    for (int l = 0, at = 0; l < x.nloops; ++l) {
      pts += x.loops[at];
      at += x.loops[at] + 1;
    }
    expected += std::max(pts + 2L * x.nloops - 4, 0L);
  }
  const std::size_t slots = static_cast<std::size_t>(std::max(expected, 1L));
  Facet* tri = static_cast<Facet*>(gco_calloc(slots, sizeof(Facet)));
  int* tri_loops = static_cast<int*>(gco_malloc(4 * slots * sizeof(int)));
  if (!tri || !tri_loops) {
    gco_free(tri);
    gco_free(tri_loops);
    return -1;
  }
  for (std::size_t s = 0; s < slots; ++s) tri[s].loops = tri_loops + 4 * s;
  std::vector<int> owner(slots, 0);
  int used = 0, errors = 0;
  for (int f = 0; f < r->nfacets && errors < 50; ++f) {
    const ogl_facet& x = r->facets[f];
    std::vector<int> ids;
    std::vector<double> uv;
    for (int l = 0, at = 0; l < x.nloops; ++l) {
      for (int q = 1; q <= x.loops[at]; ++q) {
        const int c = x.loops[at + q];
        ids.push_back(c);
        const bool ok = c >= 0 && c < r->npoints;
        uv.push_back(ok ? r->uv[2 * c] : 0);
        uv.push_back(ok ? r->uv[2 * c + 1] : 0);
      }
      at += x.loops[at] + 1;
    }
    const int reserve = static_cast<int>(ids.size()) + 2 * x.nloops - 4;
    if (reserve <= 0) continue;
    int count = 0;
    bridge_facet_holes(x.nloops, x.loops, uv, ids, &count);
    const int before = used;
    std::vector<double> pts(uv);
    int made = used;
    const int res = count - 2 <= reserve
                        ? triangulate_polygon(tri, &made, count, reinterpret_cast<const double(*)[2]>(pts.data()), ids.data())
                        : -1;
    used = std::min(made, before + reserve);
    if (res != 0) errors += used == before ? 5 : 1;
    for (int s = before; s < used; ++s) {
      for (int q = 0; q < 3; ++q) tri[s].normal[q] = x.normal[q];
      owner[s] = x.owner;
    }
  }
  for (int f = 0; f < r->nfacets; ++f) {
    gco_free_and_null(r->facets[f].loops);
    gco_free_and_null(r->facets[f].vertex_normals);
  }
  gco_free_and_null(r->facets);
  ogl_facet* out = static_cast<ogl_facet*>(gco_calloc(static_cast<std::size_t>(std::max(used, 1)), sizeof(ogl_facet)));
  bool ok = out != nullptr;
  for (int s = 0; ok && s < used; ++s) {
    ogl_facet& o = out[s];
    for (int q = 0; q < 3; ++q) o.normal[q] = tri[s].normal[q];
    o.nloops = 1;
    o.owner = owner[s];
    o.loops = static_cast<int*>(gco_malloc(4 * sizeof(int)));
    if (!o.loops) {
      ok = false;
      break;
    }
    for (int q = 0; q < 4; ++q) o.loops[q] = tri[s].loops[q];
  }
  gco_free(tri);
  gco_free(tri_loops);
  if (!ok) {
    if (out)
      for (int s = 0; s < used; ++s) gco_free_and_null(out[s].loops);
    gco_free(out);
    r->nfacets = r->facet_capacity = 0;
    return -1;
  }
  r->facets = out;
  r->nfacets = used;
  r->facet_capacity = used;
  return errors >= 50 ? -1 : 0;
}
