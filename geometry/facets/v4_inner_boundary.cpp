// The inner boundary of a face facetted over its parameter grid for CATIA V4.
#include "geometry/facets/v4_inner_boundary.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/facets/boundary_polyline.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/grid_crossings.h"
#include "geometry/facets/v4_general_face.h"
#include "runtime/core/progress.h"

namespace {

// The first point of every loop, then n.
std::vector<int> loop_starts(const int* markers, int n) {
  // The single entry makes every loop over pairs of starts run zero times, so a boundary without
  // markers is left unprocessed.
  if (n <= 0 || !markers) return {0};
  return boundary_loop_starts(std::vector<int>(markers, markers + n), n);
}

// True when the closed loop of `count` points crosses itself.
bool loop_crosses(const double* uv, int count) {
  int first = 0, second = 0;
  return find_nearest_edge_ends(uv, count, &first, &second) != 0;
}

// The parameter l along p0-p1 at which it meets the segment q0-q1 (its own
// parameter within [0, 1]); false when they are parallel or too short.
bool ray_meets_segment(const double p0[2], const double p1[2], const double q0[2], const double q1[2],
                       double* l) {
  // Only t is held to its segment. The parameter along p0-p1 may be negative or above 1, and each
  // caller applies its own range to it.
  double s, t, x, y;
  if (intersect_2d_lines(p0, p1, q0, q1, &s, &t, &x, &y) == 0) return false;
  if (t < 0 || t > 1) return false;
  *l = s;
  return true;
}

// Inner point k at its boundary point plus its factor times its offset.
void place_inner_point(const double* uv, int k, inner_boundary& inner) {
  inner.uv[2 * k] = uv[2 * k] + inner.shrink[k] * inner.offset[2 * k];
  inner.uv[2 * k + 1] = uv[2 * k + 1] + inner.shrink[k] * inner.offset[2 * k + 1];
}

// The inner segment of point k cut to `fraction` of its present length.
void scale_inner_point(const double* uv, int k, double fraction, inner_boundary& inner) {
  // Fractions multiply up: two cuts to 0.25 leave 0.0625 of the full offset.
  inner.shrink[k] *= fraction;
  place_inner_point(uv, k, inner);
}

// The point after and before k in the loop start .. end - 1.
int next_in_loop(int k, int start, int end) { return k + 1 < end ? k + 1 : start; }
int previous_in_loop(int k, int start, int end) { return k > start ? k - 1 : end - 1; }

// The ray of point k (boundary point towards inner point, 1 at the inner
// point) against the segments of loop b0 .. b1 - 1 of `segments` (the
// boundary or the inner points): the least parameter within [0, limit].
bool least_ray_parameter(const double* uv, int k, const double* segments, int b0, int b1, double limit,
                         const inner_boundary& inner, double* least) {
  bool found = false;
  for (int j = b0; j < b1; ++j) {
    const int j1 = next_in_loop(j, b0, b1);
    double l;
    // The ray ends at the present inner point, so for an offset already cut the parameter counts
    // in units of the cut length, not of the full offset.
    if (!ray_meets_segment(&uv[2 * k], &inner.uv[2 * k], &segments[2 * j], &segments[2 * j1], &l)) continue;
    if (l < 0 || l > limit) continue;
    if (!found || l < *least) *least = l;
    found = true;
  }
  return found;
}

}  // namespace

void boundary_uv_box(const double* uv, int n, double box[4]) {
  box[0] = box[1] = box[2] = box[3] = 0;
  for (int k = 0; k < n; ++k) {
    const double u = uv[2 * k], v = uv[2 * k + 1];
    if (k == 0 || u < box[0]) box[0] = u;
    if (k == 0 || v < box[1]) box[1] = v;
    if (k == 0 || u > box[2]) box[2] = u;
    if (k == 0 || v > box[3]) box[3] = v;
  }
}

void move_boundary_off_poles(const face_fsurf* face, int pole_code, double* uv, int n, const int* markers) {
  if (!face || !uv || n <= 0 || pole_code <= 0 || face->nuvals < 1 || face->nvvals < 1) return;
  struct pole_line {
    int axis;
    double value;
  };
  std::vector<pole_line> lines;
  const double* U = face->uvals;
  const double* V = face->vvals;
  // Codes 1 to 3 name lines of constant u and 4 to 6 lines of constant v; 3 and 6 put both the
  // first and last line on the list.
  if (pole_code == 1 || pole_code == 3) lines.push_back({0, U[0]});
  if (pole_code == 2 || pole_code == 3) lines.push_back({0, U[face->nuvals - 1]});
  if (pole_code == 4 || pole_code == 6) lines.push_back({1, V[0]});
  if (pole_code == 5 || pole_code == 6) lines.push_back({1, V[face->nvvals - 1]});
  const std::vector<int> loops = loop_starts(markers, n);
  for (const pole_line& line : lines) {
    const int a = line.axis, o = 1 - a;
    for (std::size_t l = 0; l + 1 < loops.size(); ++l) {
      const int start = loops[l], end = loops[l + 1];
      if (end - start < 3) continue;
      // Points are moved in place and in order, so a later point sees the moved position of the
      // one before it.
      for (int k = start; k < end; ++k) {
        double* p = &uv[2 * k];
        if (!(std::fabs(p[a] - line.value) < 1e-4)) continue;
        const double* prev = &uv[2 * previous_in_loop(k, start, end)];
        const double* next = &uv[2 * next_in_loop(k, start, end)];
        // With the line at u = 0 and neighbours at (0.2, 1) and (0.6, 3), near is 0.2 and the
        // point goes to (0.1, 2).
        const double near = std::fabs(prev[a] - line.value) <= std::fabs(next[a] - line.value) ? prev[a] : next[a];
        // The old position must be copied before the move, because the untangling blends back
        // towards it.
        const double before[2] = {p[0], p[1]};
        p[a] = 0.5 * (line.value + near);
        p[o] = 0.5 * (prev[o] + next[o]);
        untangle_moved_boundary_point(uv, start, end, k, a, line.value, before);
      }
    }
  }
}

int untangle_moved_boundary_point(double* uv, int start, int end, int point, int axis, double line,
                                  const double before[2]) {
  const int count = end - start;
  const double* loop = &uv[2 * start];
  if (!loop_crosses(loop, count)) return 0;
  const int a = axis, o = 1 - axis;
  double* p = &uv[2 * point];
  const double* prev = &uv[2 * previous_in_loop(point, start, end)];
  const double* next = &uv[2 * next_in_loop(point, start, end)];
  const double near = std::fabs(prev[a] - line) <= std::fabs(next[a] - line) ? prev[a] : next[a];
  const double mean = 0.5 * (prev[o] + next[o]);
  // g is the share of the line and of the old place. With near 0.2 and the line at 0, the trials
  // put the point at 0.01 and then 0.002, so it comes close to the line without returning onto it.
  for (const double g : {0.95, 0.99}) {
    p[a] = (1 - g) * near + g * line;
    p[o] = (1 - g) * mean + g * before[o];
    if (!loop_crosses(loop, count)) return 0;
  }
  const double spread = next[o] - prev[o];
  // The axis parameter stays at its 0.99 trial and only the other one varies. With neighbours at 1
  // and 3 the trials are 2, 2.2, 1.8, 2.4, 1.6 and so on to 2.8 and 1.2.
  for (int k = 0; k <= 4; ++k)
    for (const double sign : {1.0, -1.0}) {
      if (k == 0 && sign < 0) continue;
      p[o] = mean + sign * k * 0.1 * spread;
      if (!loop_crosses(loop, count)) return 0;
    }
  return -1;
}

int offset_face_boundary(GCO_block_struct* block, int surface, const double* uv, int n, const int* markers,
                         const int* keys, int nkeys, double* du, double* dv, inner_boundary& inner) {
  if (!uv || n <= 0 || !keys || nkeys <= 0) return -1;
  double box[4];
  boundary_uv_box(uv, n, box);
  std::vector<double> key_uv(2 * static_cast<std::size_t>(nkeys));
  for (int e = 0; e < nkeys; ++e) {
    // The sign only marks the first edge of a loop; the position is the absolute value.
    const int at = std::abs(keys[e]);
    if (at >= n) return -1;
    key_uv[2 * e] = uv[2 * at];
    key_uv[2 * e + 1] = uv[2 * at + 1];
  }
  std::vector<double> speeds(2 * static_cast<std::size_t>(nkeys));
  double limits[4];
  if (boundary_uv_speeds(block, surface, key_uv.data(), nkeys, box, speeds.data(), limits) != 0) return -1;
  return offset_boundary_loops(uv, n, markers, keys, nkeys, speeds.data(), limits, du, dv, inner);
}

int offset_boundary_loops(const double* uv, int n, const int* markers, const int* keys, int nkeys,
                          const double* key_speeds, const double limits[4], double* du, double* dv,
                          inner_boundary& inner) {
  // The result is cleared before any check, so a caller never finds points of an earlier boundary
  // in it after a failure.
  inner = inner_boundary{};
  if (!uv || n <= 0 || !keys || nkeys <= 0) return -1;
  // The offset distance and the steps it allows.
  const double m = 10 * std::min(limits[0] * *du, limits[1] * *dv);
  if (m < 4 * *du * limits[2]) {
    const double to = m / (4 * limits[2]);
    // The other step is scaled by the same ratio, which needs the old *du, so this comes before
    // the assignment.
    if (*du > 0) *dv *= to / *du;
    *du = to;
  }
  if (m < 4 * *dv * limits[3]) {
    const double to = m / (4 * limits[3]);
    if (*dv > 0) *du *= to / *dv;
    *dv = to;
  }
  inner.uv.assign(2 * static_cast<std::size_t>(n), 0);
  inner.offset.assign(2 * static_cast<std::size_t>(n), 0);
  inner.shrink.assign(static_cast<std::size_t>(n), 1);
  const std::vector<int> loops = loop_starts(markers, n);
  for (std::size_t l = 0; l + 1 < loops.size(); ++l) {
    const int start = loops[l], end = loops[l + 1], count = end - start;
    // The key points of the loop, in order.
    std::vector<int> at;
    std::vector<const double*> speed;
    for (int e = 0; e < nkeys; ++e) {
      const int p = std::abs(keys[e]);
      if (p >= start && p < end) {
        at.push_back(p);
        speed.push_back(&key_speeds[2 * e]);
      }
    }
    // Speeds come only from key points, so a loop without one cannot be offset.
    if (at.empty()) return -1;
    const int nk = static_cast<int>(at.size());
    for (int k = start; k < end; ++k) {
      // The key points around k: the last at or before it and the next one,
      // around the loop's end where needed.
      int before = nk - 1;
      // When no key lies at or before k, the initial value stands: the loop's last key, reached
      // backwards across its start.
      for (int q = 0; q < nk; ++q)
        if (at[q] <= k) before = q;
      const int after = (before + 1) % nk;
      double from = at[before], to = at[after];
      // Take a loop of points 10 to 19 with keys at 12 and 17. For k = 18 the next key becomes 22
      // and w is 1/5; for k = 10 the previous key becomes 7 and w is 3/5.
      if (from > k) from -= count;
      if (to <= k) to += count;
      const double w = to > from ? (k - from) / (to - from) : 0;
      const double su = (1 - w) * speed[before][0] + w * speed[after][0];
      const double sv = (1 - w) * speed[before][1] + w * speed[after][1];
      const double* a = &uv[2 * previous_in_loop(k, start, end)];
      const double* b = &uv[2 * k];
      const double* c = &uv[2 * next_in_loop(k, start, end)];
      double out[2];
      if (offset_boundary_point(a, b, c, su, sv, m, out) != 0) {
        // A side of no length or a point where the boundary turns back: the
        // offset square to the chord from the previous to the next point.
        const double t[2] = {(c[0] - a[0]) * su, (c[1] - a[1]) * sv};
        const double lt = std::hypot(t[0], t[1]);
        out[0] = b[0];
        out[1] = b[1];
        // When the neighbours coincide as well there is no direction to use, and the offset stays
        // zero.
        if (lt > 0 && su > 0 && sv > 0) {
          out[0] = b[0] - m * t[1] / lt / su;
          out[1] = b[1] + m * t[0] / lt / sv;
        }
      }
      // The full offset is kept apart from the inner point, so later repairs change only the
      // shrink factor and place the point again from the boundary.
      inner.offset[2 * k] = out[0] - b[0];
      inner.offset[2 * k + 1] = out[1] - b[1];
      place_inner_point(uv, k, inner);
    }
    if (fix_offset_loop(uv, start, end, inner) != 0) return -1;
  }
  // This has to follow the repair of every loop, since it reads the inner points of both loops and
  // the single-loop repair resets its factors to 1.
  fix_offset_loop_pairs(uv, n, markers, inner);
  // The steps shrink only once the least factor is below 0.495: a least factor of 0.3 scales them
  // by 0.6, while 0.5 leaves them alone.
  const double h = 2 * *std::min_element(inner.shrink.begin(), inner.shrink.end());
  if (h < 0.99) {
    *du *= h;
    *dv *= h;
  }
  limit_steps_at_close_points(inner.uv.data(), n, du, dv);
  return 0;
}

int fix_offset_loop(const double* uv, int start, int end, inner_boundary& inner) {
  // The repairs below move inner points only, so a crossing in the boundary itself could not be
  // cured by them.
  if (loop_crosses(&uv[2 * start], end - start)) {
    log_error(own_text, "  Error = outer boundary self intersection\n");
    return -1;
  }
  // This goes first because it resets the factors and places all inner points anew, which would
  // undo the cuts of the two steps after it.
  shorten_offset_rays_at_boundary(uv, start, end, inner);
  shorten_crossing_offsets(uv, start, end, inner);
  return untangle_offset_loop(uv, start, end, inner);
}

void shorten_offset_rays_at_boundary(const double* uv, int start, int end, inner_boundary& inner) {
  for (int k = start; k < end; ++k) inner.shrink[k] = 1;
  for (int k = start; k < end; ++k) {
    // The ray uses the full offset, not the present inner point, so l does not depend on which
    // points were limited earlier in the loop.
    const double ray_end[2] = {uv[2 * k] + inner.offset[2 * k], uv[2 * k + 1] + inner.offset[2 * k + 1]};
    for (int j = start; j < end; ++j) {
      const int j1 = next_in_loop(j, start, end);
      // The two segments that end at k touch its ray at the boundary point itself and say nothing
      // about room ahead.
      if (j == k || j1 == k) continue;
      double l;
      if (!ray_meets_segment(&uv[2 * k], ray_end, &uv[2 * j], &uv[2 * j1], &l)) continue;
      if (!(l > 1e-4 && l <= 2.5)) continue;
      // The smallest limit wins whatever the order of the hits. A ray that meets a segment at l =
      // 1.5 limits its point and both ends of the segment to 0.5.
      for (const int p : {k, j, j1}) inner.shrink[p] = std::min(inner.shrink[p], l / 3);
    }
  }
  for (int k = start; k < end; ++k) place_inner_point(uv, k, inner);
}

void shorten_crossing_offsets(const double* uv, int start, int end, inner_boundary& inner) {
  if (end - start < 2) return;
  for (int k = start; k < end; ++k) {
    const int p = previous_in_loop(k, start, end);
    const double d1[2] = {inner.uv[2 * p] - uv[2 * p], inner.uv[2 * p + 1] - uv[2 * p + 1]};
    const double d2[2] = {inner.uv[2 * k] - uv[2 * k], inner.uv[2 * k + 1] - uv[2 * k + 1]};
    const double w[2] = {uv[2 * k] - uv[2 * p], uv[2 * k + 1] - uv[2 * p + 1]};
    // s and t solve p + s d1 = k + t d2, with p and k the boundary points; taking cross products
    // with d2 and with d1 gives ns / det and nt / det.
    const double det = d1[0] * d2[1] - d1[1] * d2[0];
    const double ns = w[0] * d2[1] - w[1] * d2[0];  // along the offset of p
    const double nt = w[0] * d1[1] - w[1] * d1[0];  // along the offset of k
    // This skips parameters of size 2 or more without dividing, and parallel offsets too, where
    // det is zero.
    if (std::fabs(det) <= 0.5 * std::fabs(ns) || std::fabs(det) <= 0.5 * std::fabs(nt)) continue;
    const double s = ns / det, t = nt / det;
    if (!(s > 0 && s < 1.05 && t > 0 && t < 1.05)) continue;
    // Offsets that cross at s = 0.8 keep 0.6 of their present length. The cut takes effect at
    // once, so the next pair starts from the shortened offset of k.
    scale_inner_point(uv, p, 0.75 * s, inner);
    scale_inner_point(uv, k, 0.75 * t, inner);
  }
}

int untangle_offset_loop(const double* uv, int start, int end, inner_boundary& inner) {
  const int count = end - start;
  for (int pass = 0; pass <= 25; ++pass) {
    int c = 0, b = 0;
    if (find_nearest_edge_ends(&inner.uv[2 * start], count, &c, &b) == 0) return 0;
    // The last pass only tests, so the result of the 25th pull-back is still checked before giving
    // up.
    if (pass == 25) break;
    std::vector<int> back;
    // The crossing splits the loop into two arcs. If both are longer than 4 steps, as with 20
    // points, c = 3 and b = 12, neither is a small local knot and every point is pulled back.
    if (b - c > 4 && c + count - b > 4) {
      for (int k = 0; k < count; ++k) back.push_back(k);
    } else if (b - c > 4) {
      for (int k = 0; k <= c + 1; ++k) back.push_back(k);
      for (int k = b; k < count; ++k) back.push_back(k);
    } else {
      for (int k = c; k <= b; ++k) back.push_back(k);
      back.push_back(b + 1 < count ? b + 1 : 0);
    }
    std::sort(back.begin(), back.end());
    // Wrapping past the end can list a point twice, as with 4 points, c = 0 and b = 3, where 0
    // appears at both ends; without this it would be cut to a sixteenth in one pass.
    back.erase(std::unique(back.begin(), back.end()), back.end());
    for (const int k : back) scale_inner_point(uv, start + k, 0.25, inner);
  }
  log_error(own_text, "  Failure to create inner boundary which does not self-intersect\n");
  return -1;
}

void fix_offset_loop_pairs(const double* uv, int n, const int* markers, inner_boundary& inner) {
  const std::vector<int> loops = loop_starts(markers, n);
  const std::size_t nloops = loops.size() - 1;
  for (std::size_t a = 0; a < nloops; ++a)
    for (std::size_t b = 0; b < nloops; ++b) {
      // Both orders are needed, since each call shortens the rays of a but pulls back the inner
      // segments of b.
      if (a == b) continue;
      const int a0 = loops[a], a1 = loops[a + 1], b0 = loops[b], b1 = loops[b + 1];
      // The pull-back comes first because it moves the inner points of b that the last of the
      // three steps measures against.
      pull_back_crossing_offsets(uv, a0, a1, b0, b1, inner);
      shorten_offset_rays_at_other_boundary(uv, a0, a1, b0, b1, inner);
      shorten_offset_rays_at_other_offsets(uv, a0, a1, b0, b1, inner);
    }
}

void pull_back_crossing_offsets(const double* uv, int a0, int a1, int b0, int b1, inner_boundary& inner) {
  for (int pass = 0; pass < 15; ++pass) {
    // Crossings are marked first and applied after the scan, so an end shared by two crossing
    // segments is cut once per pass and all tests in a pass see the same points.
    std::vector<char> back(static_cast<std::size_t>(b1 - b0), 0);
    bool any = false;
    for (int k = b0; k < b1; ++k) {
      const int k1 = next_in_loop(k, b0, b1);
      for (int j = a0; j < a1; ++j) {
        const int j1 = next_in_loop(j, a0, a1);
        double l;
        if (!ray_meets_segment(&inner.uv[2 * k], &inner.uv[2 * k1], &uv[2 * j], &uv[2 * j1], &l)) continue;
        if (l < 0 || l > 1) continue;
        back[k - b0] = back[k1 - b0] = 1;
        any = true;
        break;
      }
    }
    if (!any) return;
    for (int k = b0; k < b1; ++k)
      if (back[k - b0]) scale_inner_point(uv, k, 0.25, inner);
  }
}

void shorten_offset_rays_at_other_boundary(const double* uv, int a0, int a1, int b0, int b1,
                                           inner_boundary& inner) {
  for (int k = a0; k < a1; ++k) {
    double l;
    // l counts in present offset lengths, so scaling by l / 3 leaves the offset exactly a third of
    // the way to the segment: l = 1.5 halves it.
    if (least_ray_parameter(uv, k, uv, b0, b1, 3.01, inner, &l) && l < 3) scale_inner_point(uv, k, l / 3, inner);
  }
}

void shorten_offset_rays_at_other_offsets(const double* uv, int a0, int a1, int b0, int b1,
                                          inner_boundary& inner) {
  for (int k = a0; k < a1; ++k) {
    double l;
    // Half the distance leaves the other loop's offset room on its side; l = 1.2 cuts the offset
    // to 0.6 of its length.
    if (least_ray_parameter(uv, k, inner.uv.data(), b0, b1, 2.01, inner, &l) && l < 2)
      scale_inner_point(uv, k, l / 2, inner);
  }
}

void limit_steps_at_close_points(const double* uv, int n, double* du, double* dv) {
  // Pairs follow the list, so the last point of one loop is also compared with the first of the
  // next, while a loop's closing pair is not looked at.
  for (int k = 0; k + 1 < n; ++k) {
    const double eu = std::fabs(uv[2 * k + 2] - uv[2 * k]), ev = std::fabs(uv[2 * k + 3] - uv[2 * k + 1]);
    if (!(eu < *du && ev < *dv)) continue;
    // With both steps 0.01, eu 0.006 and ev 0.002, *du becomes 0.0024, and later pairs are tested
    // against that lower value.
    if (eu > ev) *du = 0.4 * eu;
    else *dv = 0.4 * ev;
  }
}

namespace {

// The grid value within tol of x, scanning upwards while it lies below
// x + 2 tol: the last one found, or -1.
int snap_value(const double* vals, int n, double x, double tol) {
  int found = -1;
  // The values must ascend, or the scan could stop too early. For values 0, 1, 2 with x = 1.05 and
  // tol 0.1 it stops before 2 and returns 1.
  for (int j = 0; j < n && vals[j] - 2 * tol < x; ++j)
    if (std::fabs(vals[j] - x) < tol) found = j;
  return found;
}

// The interval of the ascending values holding x, within 0 .. n - 2.
int cell_of(const double* vals, int n, double x) {
  const int i = static_cast<int>(std::upper_bound(vals, vals + n, x) - vals) - 1;
  // The clamp puts x at the last value into the last interval: for 0, 1, 2, x = 2 gives 1. It also
  // keeps index i + 1 valid for callers.
  return std::clamp(i, 0, n - 2);
}

}  // namespace

int snap_boundary_to_grid(const face_fsurf* face, double* uv, int n, const int* markers, double du, double dv,
                          int planar, grid_crossings& out) {
  out = grid_crossings{};
  // The per-point arrays are sized before the early returns, so they match n even when nothing is
  // snapped.
  out.counts.assign(static_cast<std::size_t>(std::max(n, 0)), 0);
  out.first.assign(static_cast<std::size_t>(std::max(n, 0)), 0);
  out.snapped_record.assign(static_cast<std::size_t>(std::max(n, 0)), -1);
  if (!face || !uv || n <= 0) return 0;
  const int nu = face->nuvals, nv = face->nvvals;
  const double* U = face->uvals;
  const double* V = face->vvals;
  if (nu < 2 || nv < 2 || !U || !V) return 0;
  // Per point the u line, the v line and the diagonal cell it went onto.
  struct placed {
    int i = -1, j = -1;          // u line, v line
    int di = -1, dj = -1;        // diagonal of cell (di, dj)
    double t = 0;
  };
  std::vector<placed> on(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    double& u = uv[2 * k];
    double& v = uv[2 * k + 1];
    placed& p = on[k];
    p.i = snap_value(U, nu, u, du);
    p.j = snap_value(V, nv, v, dv);
    if (p.i >= 0) u = U[p.i];
    if (p.j >= 0) v = V[p.j];
    // A grid line takes precedence; the diagonal is tried only for points that met neither line,
    // and not at all on a planar grid.
    if (planar || p.i >= 0 || p.j >= 0) continue;
    for (int j = 0; j + 1 < nu; ++j) {
      const double t = (u - U[j]) / (U[j + 1] - U[j]);
      if (!(t > 0 && t < 1)) continue;
      for (int r = 0; r + 1 < nv; ++r) {
        // The diagonal runs from (U[j], V[r]) to (U[j + 1], V[r + 1]) and only v is moved onto it.
        // In a cell from (0, 0) to (2, 1), u = 0.5 gives t = 0.25 and v = 0.25.
        const double vd = V[r] + t * (V[r + 1] - V[r]);
        if (std::fabs(vd - v) < dv) {
          v = vd;
          p.di = j;
          p.dj = r;
          p.t = t;
          break;
        }
      }
      // The intervals do not overlap, so once the one holding u is searched no other can match.
      break;
    }
  }
  const std::vector<int> loops = loop_starts(markers, n);
  // Records are built in a second pass because their direction vectors need the neighbours' final,
  // snapped positions.
  for (std::size_t l = 0; l + 1 < loops.size(); ++l) {
    const int start = loops[l], end = loops[l + 1];
    for (int k = start; k < end; ++k) {
      const placed& p = on[k];
      const double u = uv[2 * k], v = uv[2 * k + 1];
      grid_crossing r{};
      r.point = k;
      r.catid = -1;
      r.u = u;
      r.v = v;
      if (p.i >= 0 && p.j >= 0) {
        // Each grid node owns three numbers: the edge towards the next v, the edge towards the
        // next u, and the diagonal; a point on the node itself takes the negated base. With nv =
        // 5, node (2, 3) gives -39, and its edges and diagonal 39, 40 and 41.
        r.number = -(p.i * nv + p.j) * 3;
      } else if (p.i >= 0) {
        const int c = cell_of(V, nv, v);
        r.number = (p.i * nv + c) * 3;
        r.line_t = (v - V[c]) / (V[c + 1] - V[c]);
      } else if (p.j >= 0) {
        const int c = cell_of(U, nu, u);
        r.number = (c * nv + p.j) * 3 + 1;
        r.line_t = (u - U[c]) / (U[c + 1] - U[c]);
      } else if (p.di >= 0) {
        r.number = (p.di * nv + p.dj) * 3 + 2;
        r.line_t = p.t;
      } else {
        // A point that met nothing gets no record and keeps -1 in snapped_record.
        continue;
      }
      const double* prev = &uv[2 * previous_in_loop(k, start, end)];
      const double* next = &uv[2 * next_in_loop(k, start, end)];
      // Both vectors point along the loop's direction: this point to the next, and the previous
      // point to this one.
      r.next[0] = next[0] - u;
      r.next[1] = next[1] - v;
      r.prev[0] = u - prev[0];
      r.prev[1] = v - prev[1];
      out.snapped_record[k] = static_cast<int>(out.records.size());
      out.records.push_back(r);
    }
  }
  out.nsnapped = static_cast<int>(out.records.size());
  return 0;
}
