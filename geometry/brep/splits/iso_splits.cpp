/*
 * Finds where the (u, v) edge curves of a face meet one iso line and moves their poles onto the
 * line or back to one side of it. A curve is first turned into Bezier segments, and each segment
 * can then be searched by recursive subdivision. Poles are stored relative to the curve's origin,
 * so code that reads poles takes the origin into account, while the Bezier control points already
 * include it and are compared with x directly. No state is kept between calls, but a function that
 * moves poles must also free the curve's cache.
 */
#include "geometry/brep/splits/iso_splits.h"

#include <algorithm>
#include <cmath>

#include "gco/model/block_references.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "geometry/brep/curves/bezier_segments.h"
#include "geometry/brep/topology/brep_slots.h"
#include "math/bezier_split.h"

namespace {

// Line coordinate index of a line type: u for type 1, v for type 2.
int line_axis(int type) { return type == 2 ? 1 : 0; }

// Subdivision depth beyond which a segment is not searched further: the
// halves are then far below any tolerance.
constexpr int MAX_CROSSING_DEPTH = 60;

// Takes the first polygon leg that straddles x as an estimate, splits the segment there, records
// the split point if it is close enough to the line, then searches both halves and maps their
// results back to this segment's [0, 1]. Results are appended in the order found, which need not
// be ascending. When no leg qualifies, nothing is appended and the result is 0.
int crossings(const double* k, int d, double x, double tol, int axis, int depth, std::vector<double>& out) {
  if (depth > MAX_CROSSING_DEPTH || d < 1) return 0;
  auto c = [&](const double* pts, int i) { return pts[3 * i + axis]; };
  const int o = d;
  for (int i = 0; i < d; ++i) {
    const double ci = c(k, i), cn = c(k, i + 1);
    if ((cn - x) * (x - ci) < 0 || std::fabs(cn - ci) <= tol) continue;
    const double f = (x - ci) / (cn - ci);
    // Margin that keeps crossings at the segment's own ends out of the result; without it both
    // halves could report their common joint again. It matters on the first and last leg only,
    // because f lies between 0 and 1 and the bounds for inner legs always hold.
    const double e = 0.5 * tol / (std::fabs(cn - ci) * o);
    if (!(i == 0 ? f > e : f > -1)) continue;
    if (!(i == d - 1 ? f < 1 - e : f < 2)) continue;
    // The crossing of the leg stands in for the crossing of the curve. With degree 3, line
    // coordinates 0, 1, 3, 4 and x = 2, leg 1 gives f = 0.5 and m = 1.5 / 3 = 0.5.
    const double m = (i + f) / o;
    std::vector<double> combined(static_cast<size_t>(3 * (2 * d + 1))), right(static_cast<size_t>(3 * (d + 1)));
    split_bezier_segment(k, nullptr, d, 3, 0, m, combined.data(), right.data(), nullptr, nullptr);
    const double* left = combined.data();
    const double q = c(right.data(), 0);
    double written = 0, g = 0;
    bool have_written = false;
    int found = 0;
    if (std::fabs(q - x) < 0.9 * tol) {
      // Whether a half runs along the line, judged on the half whose far
      // end lies on it.
      auto runs_along = [&](const double* half) {
        const bool bump = (c(half, 1) - c(half, 0)) * (c(half, d) - c(half, d - 1)) < 0;
        for (int j = 1; j < d; ++j) {
          const double gap = std::fabs(c(half, j) - x);
          if (gap > tol) return false;
          if (gap > 0.25 * tol && bump) return false;
        }
        return true;
      };
      bool along = false;
      if (std::fabs(c(left, 0) - x) < 0.1 * tol)
        along = runs_along(left);
      else if (std::fabs(c(right.data(), d) - x) < 0.1 * tol)
        along = runs_along(right.data());
      if (!along) {
        // Derivative of the line coordinate at m over the whole segment, used for one Newton step
        // towards x. The test below keeps that step under 0.2; for a flatter curve a fixed step g
        // is taken towards the line, or none when the product is zero.
        const double slope = (c(right.data(), 1) - q) * o / (1 - m);
        if (std::fabs(slope) > 5 * std::fabs(x - q)) {
          written = m + (x - q) / slope;
          g = std::fabs(tol / slope);
        } else {
          g = 0.2 * (1 - m);
          const double s = (x - q) * slope;
          written = s > 0 ? m + g : (s < 0 ? m - g : m);
        }
        out.push_back(written);
        have_written = true;
        ++found;
      }
    }
    std::vector<double> sub;
    crossings(left, d, x, tol, axis, depth + 1, sub);
    for (double p : sub) {
      // A left result p becomes m * p and a right one (1 - m) * p + m: with m = 0.25, p = 0.5
      // gives 0.125 or 0.625. Results within g of the recorded parameter are the same crossing and
      // are dropped.
      const double t = m * p;
      if (have_written && std::fabs(t - written) <= g) continue;
      out.push_back(t);
      ++found;
    }
    sub.clear();
    crossings(right.data(), d, x, tol, axis, depth + 1, sub);
    for (double p : sub) {
      const double t = (1 - m) * p + m;
      if (have_written && std::fabs(t - written) <= g) continue;
      out.push_back(t);
      ++found;
    }
    return found;
  }
  return 0;
}

}  // namespace

void snap_pcurve_to_iso(PCURVE* curve, double x, double r, int type) {
  if (curve == nullptr || curve->poles == nullptr) return;
  const int a = line_axis(type), b = 1 - a;
  const int n = curve->npoints;
  const double line = x - curve->origin[a];
  auto c = [&](int i) { return curve->poles[i][a]; };
  auto o = [&](int i) { return curve->poles[i][b]; };
  auto gap = [&](int i) { return std::fabs(c(i) - line); };
  bool moved = false;
  for (int i = 0; i < n; ++i) {
    const double here = gap(i);
    if (here >= r) continue;
    // A pole qualifies if its neighbour is no nearer to the line, or if the leg to it runs at
    // least as much along the line as across. Both sides must pass, so a pole on a steep crossing
    // keeps its place.
    const bool from_previous =
        i == 0 || gap(i - 1) >= here || std::fabs(c(i) - c(i - 1)) <= std::fabs(o(i) - o(i - 1));
    const bool to_next = i == n - 1 || gap(i + 1) >= here || std::fabs(c(i + 1) - c(i)) <= std::fabs(o(i + 1) - o(i));
    if (!from_previous || !to_next) continue;
    const double side = c(i) - line;
    for (int j = i + 1; j < n; ++j) {
      // Compared with the distance of pole i before it moves, which is why pole i itself is set
      // only after this loop. With the line at 0 and pole i at 0.08, a following pole at 0.05 is
      // snapped too, while one at -0.05 fails this test.
      const bool approaching = (c(j) - line) * side > 0 && gap(j) < here;
      const bool falling_off = gap(j) < r && j + 1 < n && gap(j) > gap(j + 1);
      if (!approaching && !falling_off) break;
      curve->poles[j][a] = line;
    }
    curve->poles[i][a] = line;
    moved = true;
  }
  if (moved) free_pcurve_cache(&curve->cache);
}

void pcurve_crosses_iso(const PCURVE* curve, double x, int type, int* crosses) {
  *crosses = 0;
  if (curve == nullptr || curve->poles == nullptr) return;
  const int a = line_axis(type);
  const double line = x - curve->origin[a];
  int i = 0;
  while (i < curve->npoints && std::fabs(curve->poles[i][a] - line) <= 1e-9) ++i;
  if (i >= curve->npoints) return;
  const double side = curve->poles[i][a] - line;
  // A later pole exactly on the line gives a product of 0 and counts as well: distances 0, 1, 2, 0
  // set *crosses to 1.
  for (int j = i + 1; j < curve->npoints; ++j)
    if ((curve->poles[j][a] - line) * side <= 0) {
      *crosses = 1;
      return;
    }
}

int pcurve_bezier_segments(const PCURVE* curve, std::vector<double>& control, std::vector<double>& params,
                           int* segments, int* degree) {
  if (curve == nullptr || curve->poles == nullptr || curve->knots == nullptr || curve->npoints < 1) return -1;
  std::vector<double> points, weights;
  for (int i = 0; i < curve->npoints; ++i) {
    for (int k = 0; k < 3; ++k) points.push_back(curve->poles[i][k]);
    weights.push_back(curve->poles[i][3]);
  }
  if (pcurve_to_bezier_segments(points.data(), curve->npoints, curve->degree, curve->knots, curve->rational,
                                weights.data(), 1e-5, control, params, segments, degree) != 0)
    return -1;
  // The conversion saw only the poles, so the origin is added to its result here.
  for (size_t i = 0; i + 2 < control.size(); i += 3)
    for (size_t k = 0; k < 3; ++k) control[i + k] += curve->origin[k];
  return 0;
}

// The parameters are local to the one segment, so the caller has to map them to the curve's own
// range. Earlier contents of `params` are kept.
int find_iso_crossing_params(const double* control, const double* /*weights*/, int degree, int /*rational*/,
                             double x, double tol, int type, std::vector<double>& params) {
  if (control == nullptr) return 0;
  return crossings(control, degree, x, tol, line_axis(type), 0, params);
}

void clamp_split_pieces(FACE* face, int first, int added, int type, double x, double w) {
  if (face == nullptr) return;
  const int a = line_axis(type);
  const int total = sum_counts(face->nedges, face->ndom);
  for (int use = first; use <= first + added && use < total; ++use) {
    PCURVE* c = use >= 0 ? face->edgecurve[use] : nullptr;
    if (c == nullptr || c->poles == nullptr || c->npoints < 1) continue;
    double low = 0, high = 0;
    for (int i = 0; i < c->npoints; ++i) {
      const double d = c->poles[i][a] + c->origin[a] - x;
      low = i == 0 ? d : std::min(low, d);
      high = i == 0 ? d : std::max(high, d);
    }
    // The side with the larger excursion wins. For distances from -3 to 0.5 the piece is below,
    // and with w = 0.1 its pole at 0.5 is pulled to x + 0.09. A piece entirely above can never
    // satisfy this test.
    const bool below = high < std::fabs(low);
    for (int i = 0; i < c->npoints; ++i) {
      const double d = c->poles[i][a] + c->origin[a] - x;
      if (below && d > w) c->poles[i][a] = x + 0.9 * w - c->origin[a];
      if (!below && d < -w) c->poles[i][a] = x - 0.9 * w - c->origin[a];
    }
    free_pcurve_cache(&c->cache);
  }
}

int count_iso_line_crossings(GCO_block_struct* block, int face, int type, double x) {
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (f == nullptr || f->edgecurve == nullptr) return -1;
  if (type != 1 && type != 2) return 0;
  const int a = line_axis(type);
  const int total = sum_counts(f->nedges, f->ndom);
  int count = 0;
  for (int use = 0; use < total; ++use) {
    const PCURVE* c = f->edgecurve[use];
    if (c == nullptr || c->poles == nullptr || c->npoints < 1) continue;
    const double line = x - c->origin[a];
    double low = c->poles[0][a], high = low;
    for (int i = 1; i < c->npoints; ++i) {
      const double p = c->poles[i][a], q = c->poles[i - 1][a];
      // Touching counts, so a pole on the line is counted by both of its legs. Line distances -1,
      // 0, 1 give 2 here and 1 more from the range test, hence 15 in the result.
      if ((q - line) * (p - line) <= 0) ++count;
      low = std::min(low, p);
      high = std::max(high, p);
    }
    if (line >= low - 1e-5 && line <= high + 1e-5) ++count;
  }
  return 5 * count;
}
