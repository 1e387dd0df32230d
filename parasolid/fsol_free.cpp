// Freeing a facet point that other planes hold: the facet's corner is cut
// off, or the facet gets a point of its own beside it.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "math/vectors.h"
#include "parasolid/fsol_massage.h"

namespace {

double dot3(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The facet's points in coordinates of its plane, for crossing tests.
struct Facet_frame {
  double origin[3], axis[3], across[3], scale = 0;
  bool valid = false;
  void map(const double p[3], double out[3]) const {
    const double d[3] = {p[0] - origin[0], p[1] - origin[1], p[2] - origin[2]};
    out[0] = dot3(d, axis) / scale;
    out[1] = dot3(d, across) / scale;
    out[2] = 0;
  }
};

Facet_frame facet_frame(const FCETSOL& solid, const Facet& facet) {
  Facet_frame frame;
  const int n = facet.loops[0];
  if (n < 1) return frame;
  const int first = facet.loops[1];
  int far = facet.loops[1 + n / 2];
  for (int i = n / 2 + 1; far == first && i < n; ++i) far = facet.loops[1 + i];
  std::memcpy(frame.origin, solid.points[first], sizeof frame.origin);
  for (int c = 0; c < 3; ++c) frame.axis[c] = solid.points[far][c] - frame.origin[c];
  frame.scale = dot3(frame.axis, frame.axis);
  const double* nrm = facet.normal;
  frame.across[0] = nrm[1] * frame.axis[2] - nrm[2] * frame.axis[1];
  frame.across[1] = nrm[2] * frame.axis[0] - nrm[0] * frame.axis[2];
  frame.across[2] = nrm[0] * frame.axis[1] - nrm[1] * frame.axis[0];
  frame.valid = frame.scale > 0;
  return frame;
}

// True when the segment from a to b crosses an edge of the facet that does
// not end at one of the skipped points.
bool crosses_facet(const FCETSOL& solid, const Facet& facet, const double a[3], const double b[3],
                   int skip1, int skip2) {
  const Facet_frame frame = facet_frame(solid, facet);
  if (!frame.valid) return false;
  double p[3], q[3];
  frame.map(a, p);
  frame.map(b, q);
  const double d[3] = {q[0] - p[0], q[1] - p[1], 0};
  int at = 0;
  for (int l = 0; l < std::abs(facet.ndom); ++l) {
    const int n = facet.loops[at];
    for (int i = 0; i < n; ++i) {
      const int e0 = facet.loops[at + 1 + (i + n - 1) % n], e1 = facet.loops[at + 1 + i];
      if (e0 == skip1 || e0 == skip2 || e1 == skip1 || e1 == skip2) continue;
      double s[3], e[3];
      frame.map(solid.points[e0], s);
      frame.map(solid.points[e1], e);
      const double de[3] = {e[0] - s[0], e[1] - s[1], 0};
      double t1 = 0, t2 = 0, hit[3] = {0, 0, 0};
      if (intersect_lines_2d(p, d, s, de, &t1, &t2, hit) == 1 && t1 > -1e-5 && t1 < 1.00001 && t2 > -1e-5 &&
          t2 < 1.00001)
        return true;
    }
    at += n + 1;
  }
  return false;
}

void add_use(massage_point& point, int facet) {
  point.facets.push_back(facet);
  point.flags.push_back(0);
}

void replace_use(massage_point& point, int from, int to) {
  for (std::size_t i = 0; i < point.facets.size(); ++i)
    if (point.facets[i] == from) {
      point.facets[i] = to;
      point.flags[i] = 0;
      return;
    }
}

int clip_facet_corner(FCETSOL* solid, Massage_work& work, int k, int before, int after, int facet) {
  double reference[3];
  std::memcpy(reference, work.points[static_cast<std::size_t>(k)].position, sizeof reference);
  if (add_massage_triangle(solid, work, k, after, before, solid->facets[facet].colour, reference, 3) != 0) return -1;
  const int clipped = solid->nfac - 1;
  replace_use(work.points[static_cast<std::size_t>(k)], facet, clipped);
  // k leaves the loop that holds it first; the loop list closes up.
  Facet& record = solid->facets[facet];
  int at = 0;
  for (int l = 0; l < std::abs(record.ndom); ++l) {
    const int n = record.loops[at];
    int i = 0;
    while (i < n && record.loops[at + 1 + i] != k) ++i;
    if (i < n) {
      const int length = [&] {
        int end = 0;
        for (int m = 0; m < std::abs(record.ndom); ++m) end += record.loops[end] + 1;
        return end;
      }();
      std::memmove(record.loops + at + 1 + i, record.loops + at + 2 + i,
                   static_cast<std::size_t>(length - (at + 2 + i)) * sizeof(int));
      --record.loops[at];
      break;
    }
    at += n + 1;
  }
  auto& list = work.facets[static_cast<std::size_t>(facet)].points;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (*it == k) {
      list.erase(it);
      break;
    }
  add_use(work.points[static_cast<std::size_t>(before)], clipped);
  add_use(work.points[static_cast<std::size_t>(after)], clipped);
  return 0;
}

int insert_point_in_facet(FCETSOL* solid, Massage_work& work, int k, int before, int after, int place,
                          const double position[3], int facet) {
  const int a = solid->npts;
  ensure_massage_room(solid, work, a + 1, solid->nfac + 2);
  massage_point point;
  std::memcpy(point.position, position, sizeof point.position);
  std::memset(point.constraint, 0, sizeof point.constraint);
  if (work.points.size() <= static_cast<std::size_t>(a)) work.points.resize(static_cast<std::size_t>(a) + 1);
  work.points[static_cast<std::size_t>(a)] = point;
  // Both triangles must have planes before anything is changed.
  auto at = [&](int q) { return work.points[static_cast<std::size_t>(q)].position; };
  double n1[3], n2[3];
  if (three_point_normal(at(k), at(a), at(before), n1) != 0 || three_point_normal(at(k), at(after), at(a), n2) != 0)
    return -1;
  std::memcpy(solid->points[a], position, sizeof(Avector));
  solid->npts = a + 1;
  double reference[3];
  std::memcpy(reference, at(k), sizeof reference);
  const int colour = solid->facets[facet].colour;
  const int c1 = solid->nfac, c2 = solid->nfac + 1;
  add_massage_triangle(solid, work, k, a, before, colour, reference, 3);
  add_massage_triangle(solid, work, k, after, a, colour, reference, 3);
  solid->facets[facet].loops[place] = a;
  for (int& q : work.facets[static_cast<std::size_t>(facet)].points)
    if (q == k) {
      q = a;
      break;
    }
  massage_point& made = work.points[static_cast<std::size_t>(a)];
  add_use(made, facet);
  add_use(made, c1);
  add_use(made, c2);
  replace_use(work.points[static_cast<std::size_t>(k)], facet, c1);
  add_use(work.points[static_cast<std::size_t>(k)], c2);
  add_use(work.points[static_cast<std::size_t>(before)], c1);
  add_use(work.points[static_cast<std::size_t>(after)], c2);
  return 0;
}

}  // namespace

int add_massage_triangle(FCETSOL* solid, Massage_work& work, int a, int b, int c, int colour,
                         const double reference[3], int state) {
  massage_facet made;
  made.state = state;
  made.points = {a, b, c};
  auto at = [&](int q) { return work.points[static_cast<std::size_t>(q)].position; };
  if (three_point_normal(at(a), at(b), at(c), made.normal) != 0) return -1;
  std::memcpy(made.reference, reference, sizeof made.reference);
  const int f = solid->nfac;
  ensure_massage_room(solid, work, solid->npts, f + 1);
  Facet& record = solid->facets[f];
  record.loops = static_cast<int*>(gco_calloc(4, sizeof(int)));
  record.ndom = 1;
  record.loops[0] = 3;
  record.loops[1] = a;
  record.loops[2] = b;
  record.loops[3] = c;
  std::memcpy(record.normal, made.normal, sizeof made.normal);
  record.colour = colour;
  if (work.facets.size() <= static_cast<std::size_t>(f)) work.facets.resize(static_cast<std::size_t>(f) + 1);
  work.facets[static_cast<std::size_t>(f)] = std::move(made);
  ++solid->nfac;
  return 0;
}

// The first occurrence of k in the facet's loops: its loop neighbours and
// its place in the loop list.  False when the facet has no loops or lacks k.
bool facet_corner(const Facet& facet, int k, int* before, int* after, int* place) {
  if (!facet.loops) return false;
  int at = 0;
  for (int l = 0; l < std::abs(facet.ndom); ++l) {
    const int n = facet.loops[at];
    for (int i = 0; i < n; ++i)
      if (facet.loops[at + 1 + i] == k) {
        *before = facet.loops[at + 1 + (i + n - 1) % n];
        *after = facet.loops[at + 1 + (i + 1) % n];
        *place = at + 1 + i;
        return true;
      }
    at += n + 1;
  }
  return false;
}

int free_over_constrained_point(FCETSOL* solid, Massage_work& work, int k, int facet, double t) {
  const massage_facet& F = work.facets[static_cast<std::size_t>(facet)];
  const double* kw = work.points[static_cast<std::size_t>(k)].position;
  const double off[3] = {kw[0] - F.reference[0], kw[1] - F.reference[1], kw[2] - F.reference[2]};
  const double d = dot3(off, F.normal);
  if (std::fabs(d) < t) return 0;
  int before = 0, after = 0, place = 0;
  const Facet& record = solid->facets[facet];
  if (!facet_corner(record, k, &before, &after, &place)) return -1;
  const double* P = solid->points[before];
  const double* N = solid->points[after];
  const double* K = solid->points[k];
  const double u[3] = {K[0] - P[0], K[1] - P[1], K[2] - P[2]};
  const double v[3] = {N[0] - K[0], N[1] - K[1], N[2] - K[2]};
  double turn[3];
  if (cross_product_tol(u, v, turn, t) == 0) {
    const double middle[3] = {(P[0] + N[0]) / 2, (P[1] + N[1]) / 2, (P[2] + N[2]) / 2};
    double step[3];
    if (dot3(turn, record.normal) > 0) {
      if (!crosses_facet(*solid, record, P, N, before, after) &&
          clip_facet_corner(solid, work, k, before, after, facet) == 0)
        return 0;
      for (int c = 0; c < 3; ++c) step[c] = middle[c] - K[c];
    } else {
      for (int c = 0; c < 3; ++c) step[c] = K[c] - middle[c];
    }
    for (int i = 0; i < 10; ++i) {
      double candidate[3];
      for (int c = 0; c < 3; ++c) {
        step[c] /= 2;
        candidate[c] = solid->points[k][c] + step[c];
      }
      const Facet& now = solid->facets[facet];
      if (!crosses_facet(*solid, now, solid->points[before], candidate, before, before) &&
          !crosses_facet(*solid, now, candidate, solid->points[after], after, after) &&
          insert_point_in_facet(solid, work, k, before, after, place, candidate, facet) == 0)
        return 0;
    }
  }
  const massage_facet& G = work.facets[static_cast<std::size_t>(facet)];
  const double* kp = work.points[static_cast<std::size_t>(k)].position;
  const double projected[3] = {kp[0] - d * G.normal[0], kp[1] - d * G.normal[1], kp[2] - d * G.normal[2]};
  return insert_point_in_facet(solid, work, k, before, after, place, projected, facet);
}
