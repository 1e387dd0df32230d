// Facetted solids cut into triangles and appended to facet surfaces.
#include "geometry/facets/solid_facets.h"

#include <algorithm>
#include <cmath>

#include "gco/model/gco_alloc.h"
#include "gco/records/facet_solids.h"
#include "geometry/brep/facets/polygon_triangulation.h"
#include "geometry/facets/face_facets.h"
#include "geometry/facets/facet_records.h"
#include "math/vectors.h"
#include "runtime/core/run_state.h"

namespace {

// Loop points and loop count of a facet's list (a negative ndom counts
// its loops too).
int loop_count(const Facet& f) { return f.loops ? std::abs(f.ndom) : 0; }

// The list is a sequence of loops, each a count followed by that many point ids. For 4 0 1 2 3 3 4
// 5 6 the loops have 4 and 3 points and the total is 7.
int loop_points(const Facet& f) {
  int total = 0;
  for (int l = 0, at = 0; l < loop_count(f); ++l) {
    total += f.loops[at];
    at += f.loops[at] + 1;
  }
  return total;
}

// Triangles a facet can make: P + 2L - 4.
int facet_triangles(const Facet& f) {
  // The bridge to each hole repeats two points, so the merged polygon has P + 2(L - 1) points and
  // cuts into two triangles fewer. A square with a triangular hole gives 7 + 4 - 4 = 7.
  const int l = loop_count(f);
  return l > 0 ? std::max(loop_points(f) + 2 * l - 4, 0) : 0;
}

// Lets triangulate_facets return at once for a solid that is already cut.
bool all_triangles(const FCETSOL* s) {
  for (int k = 0; k < s->nfac; ++k) {
    const Facet& f = s->facets[k];
    if (loop_count(f) != 1 || f.loops[0] != 3) return false;
  }
  return true;
}

// An id outside the point table reads as the origin.
const double* point_of(const FCETSOL* s, int index) {
  static const double origin[3] = {0, 0, 0};
  return index >= 0 && index < s->npts ? s->points[index] : origin;
}

void free_triangles(Facet* t, int n) {
  if (!t) return;
  for (int k = 0; k < n; ++k) gco_free(t[k].loops);
  gco_free(t);
}

}  // namespace

// Maps the facet into its plane with a at (0, 0) and b at (1, 0), along d and e = normal cross d.
// With a at the origin, b = (2, 0, 0) and normal (0, 0, 1), the point (2, 2, 0) gives (1, 1).
// Points come out in list order, as merge_facet_holes expects. Returns -1 for an empty first loop
// or when no base direction is found.
int project_facet_2d(const FCETSOL* s, int facet, std::vector<double>& out, int* count) {
  *count = 0;
  out.clear();
  const Facet& f = s->facets[facet];
  const int nloops = loop_count(f);
  if (nloops <= 0) return -1;
  const int k = f.loops[0];
  if (k <= 0) return -1;
  int a = f.loops[1];
  int b;
  if (nloops == 1 && k <= 3) {
    b = k >= 2 ? f.loops[2] : a;
    if (b == a && k >= 3) b = f.loops[3];
  } else {
    // Takes b about halfway round the loop for a long base line: with 6 points it is the fourth.
    // Ids equal to a are passed over.
    const int pos = (k + 2) / 2;
    b = f.loops[std::min(pos, k)];
    for (int q = pos + 1; b == a && q <= k; ++q) b = f.loops[q];
  }
  double d[3];
  vec_sub(point_of(s, b), point_of(s, a), d);
  double dd = vector_dot(d, d);
  // Different ids can share one place; the first id other than a and b then gets a single try.
  if (dd < 1e-9) {
    int c = -1;
    for (int q = 1; q <= k && c < 0; ++q)
      if (f.loops[q] != a && f.loops[q] != b) c = f.loops[q];
    if (c < 0) return -1;
    vec_sub(point_of(s, c), point_of(s, a), d);
    dd = vector_dot(d, d);
    if (dd < 1e-9) return -1;
  }
  double e[3];
  vector_cross(f.normal, d, e);
  const double* p0 = point_of(s, a);
  for (int l = 0, at = 0; l < nloops; ++l) {
    for (int q = 1; q <= f.loops[at]; ++q) {
      double r[3];
      vec_sub(point_of(s, f.loops[at + q]), p0, r);
      out.push_back(vector_dot(d, r) / dd);
      out.push_back(vector_dot(e, r) / dd);
    }
    at += f.loops[at] + 1;
  }
  *count = static_cast<int>(out.size() / 2);
  return 0;
}

// Joins the holes to the first loop so that one closed polygon remains. xy must come from
// project_facet_2d for the same facet; with a single loop it is left unchanged.
int merge_facet_holes(const FCETSOL* s, int facet, std::vector<double>& xy, std::vector<int>& ids,
                      int* count) {
  const Facet& f = s->facets[facet];
  const int nloops = loop_count(f);
  std::vector<int> sizes, starts;
  ids.clear();
  for (int l = 0, at = 0, first = 0; l < nloops; ++l) {
    sizes.push_back(f.loops[at]);
    starts.push_back(first);
    for (int q = 1; q <= f.loops[at]; ++q) ids.push_back(f.loops[at + q]);
    first += f.loops[at];
    at += f.loops[at] + 1;
  }
  *count = static_cast<int>(ids.size());
  if (nloops <= 1) return 0;
  // The polygon as (x, y, id) rows.
  struct P {
    double x, y;
    int id;
  };
  std::vector<P> poly;
  for (int q = 0; q < sizes[0]; ++q) poly.push_back({xy[2 * q], xy[2 * q + 1], ids[q]});
  struct Hole {
    int loop, low;
    double x;
  };
  std::vector<Hole> holes;
  for (int l = 1; l < nloops; ++l) {
    if (sizes[l] <= 0) continue;
    int low = 0;
    for (int q = 1; q < sizes[l]; ++q)
      if (xy[2 * (starts[l] + q)] < xy[2 * (starts[l] + low)]) low = q;
    holes.push_back({l, low, xy[2 * (starts[l] + low)]});
  }
  // The order matters: what lies left of a hole's leftmost point is then the outline or a hole
  // already merged.
  std::stable_sort(holes.begin(), holes.end(), [](const Hole& a, const Hole& b) { return a.x < b.x; });
  for (const Hole& h : holes) {
    const int hs = starts[h.loop];
    const double hx = xy[2 * (hs + h.low)], hy = xy[2 * (hs + h.low) + 1];
    const int n = static_cast<int>(poly.size());
    // The edge (point q with its predecessor) whose crossing of y = hy lies
    // nearest below hx.
    double best = -10000;
    int hit = -1;
    for (int q = 0; q < n; ++q) {
      const P& e = poly[q];                  // end
      const P& st = poly[(q + n - 1) % n];  // start
      if ((st.y - hy) * (e.y - hy) > 0) continue;
      double cx;
      // A nearly level edge would divide by almost zero, so its end closer to hy gives the
      // crossing.
      if (std::fabs(e.y - st.y) < 1e-6) cx = std::fabs(st.y - hy) <= std::fabs(e.y - hy) ? st.x : e.x;
      else cx = st.x + (hy - st.y) / (e.y - st.y) * (e.x - st.x);
      if (cx >= hx) continue;
      if (cx > best) {
        best = cx;
        hit = q;
      }
    }
    // A bridge of an earlier hole is a pair of opposite edges between the
    // same two points: of the pair, the edge that runs downward is taken.
    if (hit >= 0) {
      const P& e = poly[hit];
      const P& st = poly[(hit + n - 1) % n];
      for (int q = 0; q < n; ++q) {
        const P& e2 = poly[q];
        const P& st2 = poly[(q + n - 1) % n];
        // Exact comparison works because both sides of a bridge are copies of the same points.
        if (q == hit || e2.x != st.x || e2.y != st.y || st2.x != e.x || st2.y != e.y) continue;
        if (e2.y < st2.y) hit = q;
        break;
      }
    }
    if (hit < 0) continue;
    const int qs = (hit + n - 1) % n;
    int cand = poly[qs].x < hx ? qs : hit;
    const bool start_candidate = cand == qs;
    double qx = poly[cand].x, qy = poly[cand].y;
    const double cx = best;
    // A polygon point between the hit edge and the hole can block the bridge. It takes over as
    // candidate, and qy moves to it so that later ones must lie closer to y = hy.
    for (int q = 0; q < n; ++q) {
      const double px = poly[q].x, py = poly[q].y;
      if (!(qx < px && px < hx)) continue;
      const bool ok = start_candidate
                          ? (hy < py && py < qy && (px - cx) * (qy - hy) > (py - hy) * (qx - cx))
                          : (qy < py && py < hy && (px - cx) * (hy - qy) > (hy - py) * (qx - cx));
      if (ok) {
        cand = q;
        qy = py;
      }
    }
    // Runs along the polygon to the candidate, round the hole back to its leftmost point, then to
    // the candidate again: 4 outer and 3 hole points make 9.
    std::vector<P> merged(poly.begin(), poly.begin() + cand + 1);
    for (int q = 0; q <= sizes[h.loop]; ++q) {
      const int src = hs + (h.low + q) % sizes[h.loop];
      merged.push_back({xy[2 * src], xy[2 * src + 1], ids[src]});
    }
    merged.push_back(poly[cand]);
    merged.insert(merged.end(), poly.begin() + cand + 1, poly.end());
    poly.swap(merged);
  }
  xy.clear();
  ids.clear();
  for (const P& p : poly) {
    xy.push_back(p.x);
    xy.push_back(p.y);
    ids.push_back(p.id);
  }
  *count = static_cast<int>(ids.size());
  return 0;
}

// The new table is built in full before the old one is freed, so on -1 the solid keeps its facets.
int triangulate_facets(FCETSOL* s) {
  if (!s || s->nfac <= 0 || !s->facets || all_triangles(s)) return 0;
  long total = 0;
  for (int k = 0; k < s->nfac; ++k) total += facet_triangles(s->facets[k]);
  if (total > (1L << 26)) return -1;
  const int room = static_cast<int>(std::max(total, 1L));
  Facet* made = static_cast<Facet*>(gco_calloc(static_cast<std::size_t>(room), sizeof(Facet)));
  if (!made) return -1;
  for (int k = 0; k < room; ++k) {
    made[k].loops = static_cast<int*>(gco_calloc(4, sizeof(int)));
    if (!made[k].loops) {
      free_triangles(made, room);
      return -1;
    }
  }
  int result = 0;
  int c = 0;
  std::vector<double> xy;
  std::vector<int> ids;
  for (int k = 0; k < s->nfac; ++k) {
    const Facet& f = s->facets[k];
    const int t = facet_triangles(f);
    if (t <= 0) continue;
    // Fills normal and colour for the most triangles this facet can make. If the projection fails,
    // c stays and the next facet reuses these slots.
    for (int q = c; q < c + t; ++q) {
      for (int i = 0; i < 3; ++i) made[q].normal[i] = f.normal[i];
      made[q].colour = f.colour;
      made[q].ndom = 1;
    }
    int n = 0;
    if (project_facet_2d(s, k, xy, &n) != 0) continue;
    merge_facet_holes(s, k, xy, ids, &n);
    int at = c;
    if (triangulate_polygon(made, &at, n, reinterpret_cast<const double(*)[2]>(xy.data()), ids.data()) != 0) {
      run_error_flag = 1;
      result = -1;
    }
    c = std::min(at, c + t);
  }
  if (result != 0) {
    free_triangles(made, room);
    return -1;
  }
  for (int k = 0; k < s->nfac; ++k) gco_free(s->facets[k].loops);
  gco_free(s->facets);
  // Entries past c fall outside nfac, so their loops are freed here.
  for (int k = c; k < room; ++k) gco_free_and_null(made[k].loops);
  s->facets = made;
  s->nfac = c;
  return 0;
}

// Cuts s into triangles in place, then appends its points and facets to d. Ids are shifted by the
// points d already had: with 100 there, 3 0 1 2 becomes 3 100 101 102.
int fsol_to_ogl_fsurf(FCETSOL* s, ogl_fsurf* d) {
  if (!s || !d) return -1;
  if (triangulate_facets(s) != 0) return -1;
  const int np = s->points ? s->npts : 0;
  const int nf = s->facets ? s->nfac : 0;
  const int p = d->npoints + np > d->point_capacity ? np : 0;
  const int f = d->nfacets + nf > d->facet_capacity ? nf : 0;
  if ((p > 0 || f > 0) && grow_ogl_points(d, p, f) != 0) return -1;
  const int o = d->npoints;
  for (int k = 0; k < np; ++k) {
    for (int i = 0; i < 3; ++i) d->points[3 * (o + k) + i] = s->points[k][i];
    d->uv[2 * (o + k)] = 0;
    d->uv[2 * (o + k) + 1] = 0;
  }
  int added = 0;
  for (int k = 0; k < nf; ++k) {
    const Facet& src = s->facets[k];
    if (loop_count(src) < 1) continue;
    const int n = src.loops[0];
    int* loops = static_cast<int*>(gco_malloc(static_cast<std::size_t>(n + 1) * sizeof(int)));
    if (!loops) {
      // What was appended stays whole: the counts name only finished facets.
      d->npoints += np;
      d->nfacets += added;
      return -1;
    }
    loops[0] = n;
    for (int q = 1; q <= n; ++q) loops[q] = src.loops[q] + o;
    ogl_facet& to = d->facets[d->nfacets + added];
    for (int i = 0; i < 3; ++i) to.normal[i] = src.normal[i];
    to.nloops = 1;
    to.loops = loops;
    to.owner = 0;
    to.vertex_normals = nullptr;
    ++added;
  }
  d->npoints += np;
  d->nfacets += added;
  return 0;
}

// Resets after freeing, so the surface can be filled again at once.
void free_solid_ogl_data(ogl_fsurf* r) {
  if (!r) return;
  free_ogl_facets(r);
  init_ogl_facets(r);
}
