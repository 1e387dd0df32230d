/*
 * Cuts one closed polygon into triangles by taking off convex corners, shortest cut first, and
 * appends them as facets that carry the caller's point ids. Points must run counterclockwise,
 * since a corner counts as convex only when it turns left. Near points are first merged onto one
 * id and repeats then dropped, so the later steps can tell meeting points by id alone. Three and
 * four points are finished directly; larger polygons go through cut_ears, which renews the corner
 * data after a cut and starts over through triangulate once spikes have been removed.
 */
#include "geometry/brep/facets/polygon_triangulation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/facets/facet_settings.h"
#include "math/vectors.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"

namespace {

// Turns are cross products of unit directions, so this is a sine: a corner turning left by less
// than about 0.006 degrees counts as straight.
constexpr double kConvex = 1e-4;

struct Vec2 {
  double x = 0, y = 0;
};
Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
double cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
double dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
double length(Vec2 a) { return std::sqrt(dot(a, a)); }
Vec2 unit(Vec2 a) {
  const double l = length(a);
  return l > 0 ? Vec2{a.x / l, a.y / l} : Vec2{0, 0};
}

// The polygon being cut and the work data of each corner k (cyclic): d the
// direction of the side from P[k] to P[k+1], t the turn at P[k], for a
// convex corner the cut from P[k-1] to P[k+1] (length L, direction e).
struct Polygon {
  std::vector<Vec2> p;
  std::vector<int> id;
  std::vector<Vec2> d, e;
  std::vector<double> t, L;
  std::vector<char> blocked;
  double longest = 0;  // G, the longest cut

  int n() const { return static_cast<int>(p.size()); }
  // The second remainder handles negative k: with 5 corners, -1 gives 4 and 5 gives 0.
  int at(int k) const { return ((k % n()) + n()) % n(); }
  Vec2 P(int k) const { return p[static_cast<size_t>(at(k))]; }
  int ID(int k) const { return id[static_cast<size_t>(at(k))]; }
  Vec2 D(int k) const { return d[static_cast<size_t>(at(k))]; }
  bool convex(int k) const { return t[static_cast<size_t>(at(k))] > kConvex; }
};

struct Output {
  Facet* facets;
  int* nfacet;
  void triangle(int a, int b, int c) {
    Facet& f = facets[*nfacet];
    f.ndom = 1;
    f.loops[0] = 3;
    f.loops[1] = a;
    f.loops[2] = b;
    f.loops[3] = c;
    ++*nfacet;
  }
};

// Points near an earlier point take its id and place.
void snap_polygon_points(std::vector<Vec2>& p, std::vector<int>& id) {
  if (p.empty()) return;
  double lo[2] = {p[0].x, p[0].y}, hi[2] = {p[0].x, p[0].y};
  for (const Vec2& q : p) {
    lo[0] = std::min(lo[0], q.x), hi[0] = std::max(hi[0], q.x);
    lo[1] = std::min(lo[1], q.y), hi[1] = std::max(hi[1], q.y);
  }
  double tol[2];
  // The tolerance is set per axis and shrinks with small shapes: an extent of 5 gives 1e-6, one of
  // 0.0005 gives 5e-7.
  for (int a = 0; a < 2; ++a) tol[a] = hi[a] - lo[a] <= 0.001 ? 0.001 * (hi[a] - lo[a]) : 1e-6;
  for (size_t i = 1; i < p.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (std::fabs(p[i].x - p[j].x) <= tol[0] && std::fabs(p[i].y - p[j].y) <= tol[1]) {
        id[i] = id[j];
        p[i] = p[j];
        break;
      }
}

void drop_repeats(std::vector<Vec2>& p, std::vector<int>& id) {
  for (size_t i = 1; i < p.size();) {
    if (id[i] == id[i - 1]) {
      p.erase(p.begin() + static_cast<long>(i));
      id.erase(id.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  if (p.size() > 1 && id.back() == id.front()) {
    p.pop_back();
    id.pop_back();
  }
}

void directions(Polygon& g) {
  g.d.resize(g.p.size());
  for (int k = 0; k < g.n(); ++k) g.d[static_cast<size_t>(k)] = unit(g.P(k + 1) - g.P(k));
}

// The turn and the cut of corner k.
void corner_data(Polygon& g, int k) {
  const size_t i = static_cast<size_t>(g.at(k));
  const double turn = cross(g.D(k - 1), g.D(k));
  if (turn > kConvex) {
    g.t[i] = turn;
    const Vec2 cut = g.P(k + 1) - g.P(k - 1);
    g.L[i] = length(cut);
    g.e[i] = unit(cut);
    g.longest = std::max(g.longest, g.L[i]);
  } else {
    g.t[i] = 0;
    g.L[i] = 0;
    g.e[i] = {0, 0};
  }
}

// Blocks corner k when a side of the polygon crosses its cut.
void check_ear_cut(Polygon& g, int k) {
  k = g.at(k);
  const size_t i = static_cast<size_t>(k);
  g.blocked[i] = 0;
  if (!g.convex(k)) return;
  const Vec2 a = g.P(k - 1), e = g.e[i];
  const double L = g.L[i];
  const int n = g.n();
  auto test = [&](int f) {
    const Vec2 q0 = g.P(f) - a, q1 = g.P(f + 1) - a;
    // s is the signed distance of a side's end from the cut line; u below is its position along
    // the cut, which runs from 0 to L.
    double s0 = cross(e, q0), s1 = cross(e, q1);
    if (s0 * s0 < 1e-18) s0 = 0;
    if (s1 * s1 < 1e-18) s1 = 0;
    if (s0 * s1 > 0) return false;
    const bool wide = s0 * s0 >= 1e-10 && s1 * s1 >= 1e-10;
    const int ia = g.ID(k - 1), ib = g.ID(k + 1);
    const bool at_cut_end = g.ID(f) == ia || g.ID(f) == ib || g.ID(f + 1) == ia || g.ID(f + 1) == ib;
    // A side that shares an end with the cut by id and touches its line does not block it. This
    // also passes over sides n - 2 and n - 1 for corner 0, which the second loop reaches although
    // they meet the cut at its start.
    if (!wide && at_cut_end) return false;
    const double u0 = dot(e, q0), u1 = dot(e, q1);
    if (std::fabs(s1 - s0) >= 1e-6) {
      // With s going from -1 to 1 and u from 1 to 3, the side meets the cut line at u = 2, which
      // blocks a cut of length 4.
      const double u = u0 - (u1 - u0) * s0 / (s1 - s0);
      return u >= 0 && u <= L;
    }
    return (u0 >= 0 || u1 >= 0) && (u0 <= L || u1 <= L);
  };
  for (int f = 0; f <= k - 3; ++f)
    if (test(f)) {
      g.blocked[i] = 1;
      return;
    }
  for (int f = k + 2; f <= n - 1; ++f)
    if (test(f)) {
      g.blocked[i] = 1;
      return;
    }
}

// Takes corner a out; the side that now joins its neighbours runs along
// its cut.
void remove_polygon_vertex(Polygon& g, int a) {
  a = g.at(a);
  const Vec2 cut = g.e[static_cast<size_t>(a)];
  const int before = g.at(a - 1);
  // The new side is set while the neighbours still have their old indices. The stored cut is zero
  // for a corner that was not convex, and the direction is then worked out from the points.
  g.d[static_cast<size_t>(before)] = cut.x == 0 && cut.y == 0 ? unit(g.P(a + 1) - g.P(a - 1)) : cut;
  const long k = a;
  g.p.erase(g.p.begin() + k);
  g.id.erase(g.id.begin() + k);
  g.d.erase(g.d.begin() + k);
  g.e.erase(g.e.begin() + k);
  g.t.erase(g.t.begin() + k);
  g.L.erase(g.L.begin() + k);
  g.blocked.erase(g.blocked.begin() + k);
}

// Splits four corners into two triangles along the better diagonal.
int triangulate_quad(const Polygon& g, Output& out) {
  if (g.n() != 4) return -1;
  double c[4];
  // c[j] is the cosine of the turn at corner j + 1: 1 runs straight on, 0 is a right angle, -1
  // turns back. The diagonal goes through the corner chosen as straightest, so that corner does
  // not become the flat tip of a triangle.
  for (int j = 0; j < 4; ++j) c[j] = dot(g.D(j), g.D(j + 1));
  int j = -1;
  double best = -1;
  if (c[0] > -0.9999) j = 0, best = c[0];
  for (int k = 1; k < 4; ++k)
    if ((c[k] > best && (best > 0.9 || (c[k] > 0 && best < 0))) || c[k] > best + 1e-4) j = k, best = c[k];
  if (best < -0.99999) {
    // Every corner turns back: the straightest one, the first of equal ones.
    j = 0;
    best = -1;
    for (int k = 0; k < 4; ++k)
      if (c[k] > best) j = k, best = c[k];
  }
  bool square = true;
  for (double v : c) square = square && v > -1e-6;
  // A rectangle has no straightest corner, so it is split from corner 0 to corner 2.
  if (best < 1e-6 && square) j = 1;
  if (j < 0) j = 0;
  out.triangle(g.ID(j - 1), g.ID(j), g.ID(j + 1));
  out.triangle(g.ID(j + 1), g.ID(j + 2), g.ID(j + 3));
  return 0;
}

// 1 when the polygon is more than a line at the surface facet tolerance.
int polygon_has_width(const Polygon& g, double tol) {
  int far = 0;
  double far2 = -1;
  for (int k = 1; k < g.n(); ++k) {
    const double d2 = dot(g.P(k) - g.P(0), g.P(k) - g.P(0));
    if (d2 > far2) far2 = d2, far = k;
  }
  // Compares squares: a polygon whose points all stay within 0.01 * tol of point 0 has no width,
  // and no line to the far point is needed.
  if (far2 < 1e-4 * tol * tol) return 0;
  const double a[2] = {g.P(0).x, g.P(0).y}, b[2] = {g.P(far).x, g.P(far).y};
  for (int k = 1; k < g.n(); ++k) {
    if (k == far) continue;
    const double q[2] = {g.P(k).x, g.P(k).y};
    double foot[2], t = 0, dist = 0;
    point_line_deviation(a, b, q, 2, foot, &t, &dist);
    if (dist > 0.01 * tol) return 1;
  }
  return 0;
}

// Takes out the points that lie on the line back from their next point to
// their previous one (spike tips and straight runs); 1 when any went.
int remove_spike_points(std::vector<Vec2>& p, std::vector<int>& id, double tol) {
  bool removed = false;
  if (p.empty()) return 0;
  Vec2 prev = p.back();
  // After an erase j and prev stay as they are, so the following point is measured against the
  // last one kept.
  for (size_t j = 0; j < p.size() && p.size() > 0;) {
    const Vec2 next = p[(j + 1) % p.size()];
    const double a[2] = {next.x, next.y}, b[2] = {prev.x, prev.y}, q[2] = {p[j].x, p[j].y};
    double foot[2], t = 0, dist = 0;
    point_line_deviation(a, b, q, 2, foot, &t, &dist);
    if (dist < 0.01 * tol && t <= 1) {
      p.erase(p.begin() + static_cast<long>(j));
      id.erase(id.begin() + static_cast<long>(j));
      removed = true;
    } else {
      prev = p[j];
      ++j;
    }
  }
  return removed ? 1 : 0;
}

// cut_ears calls back into this after at least one point was removed, so each round has fewer
// points and the recursion ends.
int triangulate(std::vector<Vec2> pts, std::vector<int> ids, Output& out);

int cut_ears(Polygon& g, Output& out) {
  const double tol = facet_tolerance();
  const int n0 = g.n();
  g.t.assign(static_cast<size_t>(n0), 0);
  g.L.assign(static_cast<size_t>(n0), 0);
  g.e.assign(static_cast<size_t>(n0), Vec2{});
  g.blocked.assign(static_cast<size_t>(n0), 0);
  for (int k = 0; k < n0; ++k) corner_data(g, k);
  for (int k = 0; k < n0; ++k) check_ear_cut(g, k);
  while (g.n() > 4) {
    const int n = g.n();
    int ear = -1;
    // Twice the longest cut lets any open corner win the first strict comparison; after that only
    // a shorter cut does, so equal cuts go to the lower index.
    double best = 2 * g.longest;
    for (int k = 0; k < n; ++k) {
      const size_t i = static_cast<size_t>(k);
      if (!g.convex(k) || g.blocked[i] || !(g.L[i] < best)) continue;
      // The cut becomes the side arriving at k + 1. A convex corner there must stay convex, unless
      // P[k - 1] and P[k + 2] carry the same id, when the two sides fold together. The next line
      // is the same test at k - 1.
      if (g.convex(k + 1) && cross(g.e[i], g.D(k + 1)) <= kConvex && g.ID(k - 1) != g.ID(k + 2)) continue;
      if (g.convex(k - 1) && cross(g.D(k - 2), g.e[i]) <= kConvex && g.ID(k + 1) != g.ID(k - 2)) continue;
      ear = k;
      best = g.L[i];
    }
    if (ear < 0) {
      // No cut: a polygon without width ends quietly, spikes and straight
      // runs go and what is left is cut again.
      if (polygon_has_width(g, tol) != 1) return 0;
      std::vector<Vec2> pts = g.p;
      std::vector<int> ids = g.id;
      if (remove_spike_points(pts, ids, tol) == 1) return pts.empty() ? 0 : triangulate(pts, ids, out);
      if (os_getenv("DEBUG_FIX_SOLID") != nullptr)
        for (int k = 0; k < n; ++k)
          log_info("INSERT LINE : X %.6f Y %.6f Z 0.0, X %.6f Y%.6f\n", g.P(k).x, g.P(k).y, g.P(k + 1).x,
                   g.P(k + 1).y);
      log_error(own_text, "Error in triangulation - cannot find valid cut\n");
      return -1;
    }
    const int k = ear;
    out.triangle(g.ID(k - 1), g.ID(k), g.ID(k + 1));
    int w = -1;
    // w is the tip of a spike left by the cut, as an index after corner k is gone. With ids 7, 1,
    // 2, 3, 1, 9 and k = 3, both neighbours of the 2 are then 1, so w = 2; removing index 2 twice
    // takes out the tip and the repeated 1 and leaves 7, 1, 9.
    if (0 < k && k < n - 2 && g.ID(k + 1) == g.ID(k - 2)) w = k - 1;
    if (k < n - 3 && g.ID(k + 2) == g.ID(k - 1)) w = k;
    if (k == 0) {
      if (g.ID(1) == g.ID(n - 2)) w = n - 2;
      else if (g.ID(2) == g.ID(n - 1)) w = 0;
    }
    remove_polygon_vertex(g, k);
    if (w >= 0) {
      remove_polygon_vertex(g, w);
      // With k = 0 the repeated point sits at index 0, whether the tip was the last corner or the
      // first.
      remove_polygon_vertex(g, k > 0 ? w : 0);
      directions(g);
    }
    if (g.n() == 3) {
      // What a spike removal leaves is the last triangle.
      out.triangle(g.ID(0), g.ID(1), g.ID(2));
      return 0;
    }
    if (g.n() < 3) return 0;
    if (g.n() == 4) return triangulate_quad(g, out);
    if (w >= 0) {
      for (int c = 0; c < g.n(); ++c) corner_data(g, c);
      for (int c = 0; c < g.n(); ++c) check_ear_cut(g, c);
    } else {
      // Former corners k - 1 and k + 1 now sit at k - 1 and k; they are the ones whose sides
      // changed.
      for (int c : {k - 1, k}) corner_data(g, c);
      for (int c : {k - 1, k}) check_ear_cut(g, c);
    }
  }
  return g.n() == 4 ? triangulate_quad(g, out) : 0;
}

int triangulate(std::vector<Vec2> pts, std::vector<int> ids, Output& out) {
  snap_polygon_points(pts, ids);
  drop_repeats(pts, ids);
  if (pts.size() <= 2) return 0;
  if (pts.size() == 3) {
    out.triangle(ids[0], ids[1], ids[2]);
    return 0;
  }
  Polygon g;
  g.p = std::move(pts);
  g.id = std::move(ids);
  directions(g);
  if (g.n() == 4) return triangulate_quad(g, out);
  return cut_ears(g, out);
}

}  // namespace

// Triangles are appended from *nfacet on. n points give n - 2 at most, so facets needs that much
// room beyond the count. Fewer than three distinct points give 0 and no triangle.
int triangulate_polygon(Facet* facets, int* nfacet, int n, const double (*points)[2], const int* ids) {
  if (n < 1) return 0;
  std::vector<Vec2> pts(static_cast<size_t>(n));
  std::vector<int> id(ids, ids + n);
  for (int k = 0; k < n; ++k) pts[static_cast<size_t>(k)] = {points[k][0], points[k][1]};
  Output out{facets, nfacet};
  return triangulate(std::move(pts), std::move(id), out);
}
