/*
 * Rebuilds an edge's curve in the (u, v) plane of a patched surface so that its Bezier segments
 * break at the patch boundaries. Both public entries run fix_edge, which brings the curve to
 * Bezier form, snaps and cuts it at the boundaries, maps it to patch coordinates, fits the joints
 * to the 3D curve when there is one, and drops short segments. The steps share flat arrays: (u, v)
 * pairs, weights, and knots in groups of one degree's length per joint. Before the mapping points
 * are compared with the boundary values b, after it with the patch coordinates e, so the order of
 * the steps is fixed.
 */
#include "catia4/write/preparation/patch_edge_curves.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/convert/write_path_utilities.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/pcurve_trim.h"
#include "geometry/surface/curve_on_surface_points.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_inversion.h"
#include "math/bezier_split.h"
#include "math/vectors.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Sizes the stack arrays of bezier_crossings: two halves of degree 49 sharing one point take 2 x
// 49 + 1 = 99 points. fix_edge turns away higher degrees before doing any work.
constexpr int MAX_CROSSING_DEGREE = 49;

// Point i sits at 2i (u) and 2i + 1 (v). Where a function takes a coordinate index c, 0 is u and 1
// is v, and 1 - c is the other one.
double& pu(std::vector<double>& p, int i) { return p[2 * i]; }
double& pv(std::vector<double>& p, int i) { return p[2 * i + 1]; }
double coord(const std::vector<double>& p, int i, int c) { return p[2 * i + c]; }

// The VXC_CAT_PTOL cap, or 0 when not set or out of range.
double tolerance_cap() {
  const char* text = os_getenv("VXC_CAT_PTOL");
  if (!text || !*text) return 0;
  char* end = nullptr;
  const double p = std::strtod(text, &end);
  if (end == text || !std::isfinite(p)) return 0;
  // Only values strictly between 1.1e-4 and 1 count: "0.001" gives a cap of 0.001, "0.0001" gives
  // 0 and so no cap.
  return p > 1.1e-4 && p < 1 ? p : 0;
}

// Removes `n` entries of `width` numbers from index `at` of v.
void erase_entries(std::vector<double>& v, int at, int n, int width) {
  v.erase(v.begin() + static_cast<long>(at) * width, v.begin() + static_cast<long>(at + n) * width);
}
void erase_ints(std::vector<int>& v, int at, int n) { v.erase(v.begin() + at, v.begin() + at + n); }

// Takes out the knot group of joint g (d equal knots) from the stored list.
void erase_joint_knots(std::vector<double>& knots, int joint_index, int degree) {
  // Works only on the Bezier form, where the end groups also hold d knots and not d + 1. A cubic
  // of two segments has 7 points and 9 knots, and its middle joint, number 1, owns knots 3 to 5.
  erase_entries(knots, joint_index * degree, degree, 1);
}

// Floor and not truncation: -0.2 gives -1 while 0.2 gives 0, so points on either side of
// coordinate 0 fall in different patches.
int integer_part(double x) { return static_cast<int>(std::floor(x)); }

}  // namespace

// The last patch coordinate of the table is the number of patches n; entries may lie between whole
// coordinates and are passed over. Coordinates 0, 0.5, 1, 2 with values 0, 3, 10, 20 give n = 2, b
// = 0, 10, 20 and e = 0, 1, 2. An empty table gives empty lists.
Patch_boundaries patch_boundaries(const Patch_table& table) {
  Patch_boundaries out;
  if (table.count < 1 || !table.values || !table.coords) return out;
  const int last = table.count - 1;
  out.n = std::max(0, static_cast<int>(table.coords[last]));
  out.b.push_back(table.values[0]);
  out.e.push_back(table.coords[0]);
  for (int i = 1; i < out.n; ++i) {
    int found = -1;
    for (int k = 0; k < table.count; ++k) {
      if (std::fabs(table.coords[k] - i) < 1e-4) {
        found = k;
        break;
      }
    }
    if (found < 0) {
      // No entry at this boundary: the value interpolated in the table.
      int k = 0;
      while (k < last - 1 && table.coords[k + 1] < i) ++k;
      // k stops at last - 1 so that k + 1 stays in the table. With coordinates 0, 0.5, 1.5, 2 and
      // values 0, 4, 8, 10, boundary 1 falls between entries 1 and 2: f = 0.5 and the value is 6.
      const double dc = table.coords[k + 1] - table.coords[k];
      const double f = dc != 0 ? (i - table.coords[k]) / dc : 0;
      out.b.push_back(table.values[k] + f * (table.values[k + 1] - table.values[k]));
      out.e.push_back(i);
    } else {
      out.b.push_back(table.values[found]);
      out.e.push_back(table.coords[found]);
    }
  }
  // With n = 0 the lists keep their first entry only, so callers test n >= 1 before they read
  // entry n.
  if (out.n >= 1) {
    out.b.push_back(table.values[last]);
    out.e.push_back(table.coords[last]);
  }
  return out;
}

std::vector<double> boundary_tolerances(const std::vector<double>& values, double model_dimension, double length,
                                        bool lengths_known, double span) {
  const int count = static_cast<int>(values.size());
  std::vector<double> tol(count, 0.0);
  if (count < 2) return tol;
  // Turns a model length of D x 1e-8 into parameter units when the direction's length is known.
  // With D = 1000, span 4 and length 2000, s is 2e-8; with no length it stays 1e-5.
  const double s = lengths_known && length > 0 ? model_dimension * 1e-8 * span / length : model_dimension * 1e-8;
  const int n = count - 1;
  tol[0] = s * (values[1] - values[0]);
  tol[n] = s * (values[n] - values[n - 1]);
  for (int i = 1; i < n; ++i) {
    const double m = std::min(values[i] - values[i - 1], values[i + 1] - values[i]);
    // At least 1.1 s, but at most a quarter of the narrower neighbouring interval, so the zones of
    // adjacent boundaries stay apart. With s = 1e-5 and intervals 1 and 2 the result is 1.1e-5.
    // Two equal boundaries give 0, which the strict comparisons of the callers cannot meet.
    tol[i] = std::min(std::max(s * m, 1.1 * s), 0.25 * m);
  }
  const double cap = tolerance_cap();
  if (cap > 0)
    for (double& t : tol) t = std::min(t, cap);
  return tol;
}

namespace {

// The first boundary within whose tolerance x lies, or -1.
int boundary_near(const std::vector<double>& b, const std::vector<double>& tol, double x) {
  for (int j = 0; j < static_cast<int>(b.size()); ++j)
    if (std::fabs(x - b[j]) < tol[j]) return j;
  return -1;
}

// Moves the joints (every d-th point) that lie near a boundary exactly onto it, in one coordinate.
// The inner control points follow where they would otherwise be left on the far side of the
// boundary and make the curve cross it again.
void snap_direction(std::vector<double>& p, int count, int d, int c, const std::vector<double>& b,
                    const std::vector<double>& tol) {
  for (int J = 0; J < count; J += d) {
    const int j = boundary_near(b, tol, coord(p, J, c));
    if (j < 0) continue;
    const double bj = b[j];
    const double x = coord(p, J, c);
    int side = 0;
    auto same_nearer = [&](int k) {
      const double y = coord(p, k, c);
      return (y - bj) * (x - bj) > 0 && std::fabs(y - bj) < std::fabs(x - bj);
    };
    // A neighbour on the joint's side of the boundary but nearer to it shows from which side the
    // curve arrives past the boundary: 1 for the segment before the joint, 2 for the one after.
    if (J > 0 && same_nearer(J - 1)) {
      side = 1;
    } else if (J < count - 1 && same_nearer(J + 1)) {
      side = 2;
    }
    const double B = x;
    p[2 * J + c] = bj;
    // When the whole previous segment lies within tolerance of the boundary, its inner points go
    // onto it too, so the segment runs exactly along it. There is then nothing left to stretch.
    if (J > 0 && d > 1 && std::fabs(coord(p, J - d, c) - bj) < tol[j]) {
      bool all = true;
      for (int k = J - d + 1; k < J; ++k) all = all && std::fabs(coord(p, k, c) - bj) < tol[j];
      if (all) {
        for (int k = J - d + 1; k < J; ++k) p[2 * k + c] = bj;
        side = 0;
      }
    }
    auto stretch = [&](int other, int first, int last) {
      const double D = coord(p, other, c);
      // Acts only when the segment's other end D lies across the boundary from the old joint B.
      // Points between D and B are scaled onto D to bj: with bj = 1, D = 0.5 and B = 1.00002, a
      // point at 1.00001 comes to about 0.99999, back on D's side.
      if ((B - bj) * (D - bj) >= 0 || B == D) return;
      const double lo = std::min(D, B), hi = std::max(D, B);
      for (int k = first; k <= last; ++k) {
        const double q = coord(p, k, c);
        if (q > lo && q < hi) p[2 * k + c] = D + (q - D) / (B - D) * (bj - D);
      }
    };
    if (side == 1) stretch(J - d, J - d + 1, J - 1);
    if (side == 2 && J + d < count) stretch(J + d, J + 1, J + d - 1);
  }
}

}  // namespace

// Expects points in surface parameters, so it uses the lists b. The two directions are snapped
// independently, but the lengths are used only when both are positive. fix_edge calls it before
// the cutting and again after it, since a cut lands only near its boundary.
void snap_patch_boundaries(std::vector<double>& points, int count, int degree, const Patch_boundaries& u,
                           const Patch_boundaries& v, double model_dimension, double lu, double lv) {
  // The scale is taken over the whole span, first to last boundary, as in
  // the fitting: over the span to the last-but-one boundary a direction of
  // one patch would get no tolerance at all.
  const bool known = lu > 0 && lv > 0;
  if (u.n >= 1) {
    const auto tol = boundary_tolerances(u.b, model_dimension, lu, known, u.b[u.n] - u.b[0]);
    snap_direction(points, count, degree, 0, u.b, tol);
  }
  if (v.n >= 1) {
    const auto tol = boundary_tolerances(v.b, model_dimension, lv, known, v.b[v.n] - v.b[0]);
    snap_direction(points, count, degree, 1, v.b, tol);
  }
}

// Finds the parameters, 0 to 1 in the segment, where one coordinate meets the target. It takes a
// control polygon leg that spans the target, splits the curve at the parameter that leg suggests,
// records the split point if it is close enough, and searches both halves in the same way. The
// roots come unsorted; fix_edge sorts them and drops near-duplicates.
void bezier_crossings(const double* segment, const double* weights, int degree, int rational, double target,
                      double tolerance, int depth, int direction, std::vector<double>& roots) {
  if (tolerance < 1e-11 || depth > 20 || degree < 1 || degree > MAX_CROSSING_DEGREE) return;
  const int c = direction == 2 ? 1 : 0;
  const int d = degree;
  for (int j = 0; j < d; ++j) {
    const double a = segment[2 * j + c], b = segment[2 * (j + 1) + c];
    if (target < std::min(a, b) || target > std::max(a, b)) continue;
    const double leg = std::fabs(b - a);
    // A leg this short is practically level with the target; skipping it also keeps the division
    // below away from zero.
    if (leg <= 0.01 * tolerance) continue;
    const double h = (target - a) / (b - a);
    // Half the tolerance as a fraction of the leg, divided by the degree. A crossing this close to
    // either end of the segment belongs to an existing joint and is skipped: with d = 3, leg 0.3
    // and tolerance 0.0006, o is 0.00033. This also keeps t strictly between 0 and 1, which the
    // division by 1 - t needs.
    const double o = tolerance * 0.5 / (leg * d);
    if (j == 0 && !(h > o)) continue;
    if (j == d - 1 && !(h < 1 - o)) continue;
    // Control point j of a Bezier segment belongs to parameter j / d. For a cubic with coordinates
    // 0, 0.3, 0.6, 0.9 and target 0.45, j = 1 and h = 0.5 give t = 0.5, here the exact answer.
    const double t = (j + h) / d;
    // Receives both halves as 2d + 1 points: the left one is points 0 to d, the right one d to 2d,
    // with the split point shared.
    double combined[2 * (2 * MAX_CROSSING_DEGREE + 1)];
    double combined_w[2 * MAX_CROSSING_DEGREE + 1];
    split_bezier_segment(segment, rational ? weights : nullptr, d, 2, rational, t, combined, nullptr,
                         combined_w, nullptr);
    const double at = combined[2 * d + c];
    bool recorded = false;
    double root = 0, f = 0;
    if (std::fabs(at - target) < 0.9 * tolerance) {
      // The slope at t, from the first leg of the right half. If it is so flat that a Newton step
      // would be 0.1 or more, t itself is taken; otherwise one step refines it. f is the radius
      // within which roots from the halves count as this same root.
      const double mprime = (combined[2 * (d + 1) + c] - at) * d / (1 - t);
      if (std::fabs(mprime) <= 10 * std::fabs(target - at)) {
        root = t;
        f = 0.1 * (1 - t);
      } else {
        root = t + (target - at) / mprime;
        f = std::fabs(tolerance / mprime);
      }
      roots.push_back(root);
      recorded = true;
    }
    std::vector<double> left, right;
    bezier_crossings(combined, combined_w, d, rational, target, tolerance, depth + 1, direction, left);
    bezier_crossings(combined + 2 * d, combined_w + d, d, rational, target, tolerance, depth + 1, direction,
                     right);
    // Roots of the halves are brought back to this segment's parameter: with t = 0.4, a left root
    // 0.5 becomes 0.2 and a right root 0.5 becomes 0.7. The halves cover the remaining legs as
    // well, so the loop ends after its first split.
    for (double s : left) {
      const double r = t * s;
      if (!recorded || std::fabs(r - root) > f) roots.push_back(r);
    }
    for (double s : right) {
      const double r = t + (1 - t) * s;
      if (!recorded || std::fabs(r - root) > f) roots.push_back(r);
    }
    return;
  }
}

void find_patch_crossings(const double* segment, const double* weights, int degree, int rational, double start,
                          double end, const Patch_boundaries& u, const Patch_boundaries& v,
                          double model_dimension, double lu, double lv, std::vector<double>& params) {
  const int d = degree;
  auto one_direction = [&](const Patch_boundaries& bd, double length, int c) {
    const int N = bd.n;
    // Only boundaries between two patches matter, so a direction with a single patch has nothing
    // to cross.
    if (N < 2) return;
    double g = model_dimension * 1e-8;
    if (length > 0) g = (bd.b[N] - bd.b[0]) * model_dimension * 1e-8 / length;
    const double first = segment[c], last = segment[2 * d + c];
    bool made = true;
    // With a single inner boundary and both ends on the same side of it, the shortcut below would
    // skip the boundary at best, so it is left off and the full search runs.
    if (N == 2) made = (first - bd.b[1]) * (last - bd.b[1]) < 0;
    bool monotone = false;
    if (made) {
      const double d0 = segment[2 + c] - segment[c];
      monotone = true;
      for (int k = 0; k < d; ++k) {
        const double dk = segment[2 * (k + 1) + c] - segment[2 * k + c];
        if ((dk > 0) != (d0 > 0) || (dk < 0) != (d0 < 0)) monotone = false;
      }
    }
    const double lo = std::min(first, last), hi = std::max(first, last);
    for (int j = 1; j < N; ++j) {
      const double bj = bd.b[j];
      // If the control polygon only rises or only falls, the segment stays between its end values
      // and cannot reach a boundary outside them.
      if (monotone && (bj < lo || bj > hi)) continue;
      double m = g;
      const double before = bj - bd.b[j - 1], after = bd.b[j + 1] - bj;
      // The tolerance is kept to 1% of the patches on either side: g = 1e-5 beside a patch 0.0005
      // wide becomes 5e-6. Widths up to 1e-6 are ignored, as they would push the tolerance towards
      // zero and stop the search.
      if (before > 1e-6) m = std::min(m, 0.01 * before);
      if (after > 1e-6) m = std::min(m, 0.01 * after);
      std::vector<double> roots;
      bezier_crossings(segment, weights, d, rational, bj, m, 0, c + 1, roots);
      for (double t : roots) params.push_back(start + t * (end - start));
    }
  };
  one_direction(u, lu, 0);
  one_direction(v, lv, 1);
}

// Piecewise linear lookup in a table with ascending values. Values 0, 10, 30 with coordinates 0,
// 1, 2 take 20 to 1.5; 33 is extended from the last interval to 2.15. Control points are mapped
// one by one, so a segment whose points span intervals of different slope changes shape; cutting
// at the boundaries beforehand limits this.
void to_patch_coordinates(std::vector<double>& points, int count, const Patch_table& u, const Patch_table& v) {
  auto map = [](double x, const Patch_table& t) {
    if (t.count < 2) return x;
    int lo = 0, hi = t.count - 1;
    while (hi - lo > 1) {
      const int mid = (lo + hi) / 2;
      if (x <= t.values[mid]) {
        hi = mid;
      } else {
        lo = mid;
      }
    }
    const double span = t.values[hi] - t.values[lo];
    if (span == 0) return t.coords[lo];
    return t.coords[lo] + (x - t.values[lo]) / span * (t.coords[hi] - t.coords[lo]);
  };
  for (int i = 0; i < count; ++i) {
    pu(points, i) = map(pu(points, i), u);
    pv(points, i) = map(pv(points, i), v);
  }
}

namespace {

// The working state of the joint fitting: per point its code, curve
// parameter, 3D point, leg length and (joints) the remembered offsets of
// its neighbours.
struct Fit_arrays {
  // 0 is off the boundaries, 1 crosses a u boundary, 2 crosses a v boundary, 10 runs along a u
  // boundary, 20 along a v boundary. Codes add up: 12 runs along u and crosses v, 21 the reverse.
  // Inner points beside a joint can carry 10 or 20 as well.
  std::vector<int> code;
  // Filled for the joints and the two ends only; inner points keep 0. The same holds for xyz.
  std::vector<double> param;
  std::vector<double> xyz;
  // The distance in patch coordinates from point i - 1 to point i.
  std::vector<double> leg;
  std::vector<double> before;  // point J - 1 - point J, two numbers
  std::vector<double> after;   // point J + 1 - point J
};

// Works in patch coordinates. The lists are borrowed, so they must outlive the object.
struct Fitter {
  GCO_block_struct* block;
  int surface, curve;
  double tol;
  // The boundaries and their tolerances of u and v.
  const std::vector<double>* bounds[2];
  const std::vector<double>* tols[2];

  // A coordinate that lay exactly on a boundary before a move and is still
  // within its tolerance stays exactly on it (the iteration's rounding
  // would otherwise leave it a hair off).
  void keep_on_boundaries(const double before[2], double uv[2]) const {
    for (int c = 0; c < 2; ++c) {
      const std::vector<double>& b = *bounds[c];
      for (std::size_t j = 0; j < b.size(); ++j)
        if (before[c] == b[j] && std::fabs(uv[c] - b[j]) < (*tols[c])[j]) uv[c] = b[j];
    }
  }

  // Moves uv onto the 3D curve; 0 with the parameter and 3D point.
  bool snap(double uv[2], double* t, double xyz[3]) const {
    double cp[3], proj[3];
    // The intersection works on a copy, so a failed snap leaves uv as it was.
    double trial[2] = {uv[0], uv[1]};
    double param = 0;
    if (intersect_curve_surface(block, surface, curve, trial, tol, &param, cp, proj) != 0) return false;
    // The exact comparison inside relies on earlier steps having stored the very boundary number
    // in the coordinate, not one close to it.
    keep_on_boundaries(uv, trial);
    uv[0] = trial[0];
    uv[1] = trial[1];
    *t = param;
    for (int k = 0; k < 3; ++k) xyz[k] = cp[k];
    return true;
  }
  // The surface point at uv, and its foot's parameter on the 3D curve.
  bool surface_point(const double uv[2], double xyz[3]) const {
    double e[9];
    if (eval_surface_points(block, surface, 1, uv, e) != 0) return false;
    for (int k = 0; k < 3; ++k) xyz[k] = e[k];
    return true;
  }
  bool project(const double xyz[3], double* t) const {
    double foot[3], dist = 0, param = 0;
    if (project_point_gco_curve(block, curve, xyz, foot, &param, &dist) != 0) return false;
    *t = param;
    return true;
  }
  // Fit: the snap, else the projection of the surface point.
  bool fit(std::vector<double>& p, int i, Fit_arrays& a) const {
    double uv[2] = {pu(p, i), pv(p, i)};
    double t = 0, x[3];
    if (snap(uv, &t, x)) {
      pu(p, i) = uv[0];
      pv(p, i) = uv[1];
      a.param[i] = t;
      for (int k = 0; k < 3; ++k) a.xyz[3 * i + k] = x[k];
      return true;
    }
    // Without a snap the point keeps its (u, v); its 3D place is then the surface point, and only
    // the parameter comes from the curve.
    if (!surface_point(uv, x)) return false;
    for (int k = 0; k < 3; ++k) a.xyz[3 * i + k] = x[k];
    if (!project(x, &t)) return false;
    a.param[i] = t;
    return true;
  }
};

double dist3(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Removes `n` points from index `at` with everything that moves with them.
void erase_points(std::vector<double>& p, std::vector<double>& w, Fit_arrays* a, int at, int n) {
  // Knots are not touched here. The caller must also take out one joint's knots and lower its
  // count by n, or the three no longer agree.
  erase_entries(p, at, n, 2);
  erase_entries(w, at, n, 1);
  if (a) {
    erase_ints(a->code, at, n);
    erase_entries(a->param, at, n, 1);
    erase_entries(a->xyz, at, n, 3);
    erase_entries(a->leg, at, n, 1);
    erase_entries(a->before, at, n, 2);
    erase_entries(a->after, at, n, 2);
  }
}

// Step 1 of the fitting: segments running along a boundary (cubic curves).
void remove_along_boundary(std::vector<double>& p, std::vector<double>& w, std::vector<double>& knots, int* count,
                           int d, const Patch_boundaries& bu, const std::vector<double>& tu,
                           const Patch_boundaries& bv, const std::vector<double>& tv, int c) {
  const int o = 1 - c;  // the other coordinate
  // Looks for short segments with both joints on the same boundary of coordinate c. The first
  // segment is not examined. After a removal J stays, so the merged segment is tested again.
  for (int J = d; J < *count - d;) {
    const int j = boundary_near(bu.e, tu, coord(p, J, c));
    if (j < 0 || std::fabs(coord(p, J + d, c) - bu.e[j]) >= tu[j] || bv.n < 1) {
      J += d;
      continue;
    }
    const int Nv = bv.n;
    int l = Nv;
    for (int k = 1; k < Nv; ++k) {
      if (bv.e[k] > coord(p, J, o)) {
        l = k;
        break;
      }
    }
    // How short a segment must be in the other coordinate: ten times the larger tolerance of the
    // cell it lies in, but at most half that cell, so a segment that crosses the whole cell stays.
    double h;
    if (l == Nv) {
      h = 10 * tv[Nv];
    } else {
      h = std::min(10 * std::max(tv[l - 1], tv[l]), 0.5 * (bv.e[l] - bv.e[l - 1]));
    }
    auto near_v = [&](int i) {
      const double y = coord(p, i, o);
      return std::fabs(y - bv.e[l - 1]) < tv[l - 1] || std::fabs(y - bv.e[l]) < tv[l];
    };
    // Picks the joint to keep: J for kind 1, J + d for kind 2. The one lying on a boundary of the
    // other direction is preferred, since it marks a patch corner.
    int kind = near_v(J) ? 1 : near_v(J + d) ? 2 : 1;
    if (!(std::fabs(coord(p, J, o) - coord(p, J + d, o)) < h)) {
      J += d;
      continue;
    }
    // Kind 1 needs the next segment; at the last segment keep the end.
    if (kind == 1 && J + 2 * d > *count - 1) kind = 2;
    if (kind == 1) {
      for (int k = 0; k < 2; ++k) {
        // Joint J + d goes. The inner points of the next segment are carried over as offsets from
        // that joint, so the merged segment leaves J much as the next one left J + d. For J = 3,
        // points 6 to 8 and knot group 2 are erased.
        p[2 * (J + 1) + k] += p[2 * (J + d + 1) + k] - p[2 * (J + d) + k];
        p[2 * (J + 2) + k] += p[2 * (J + d + 2) + k] - p[2 * (J + d) + k];
      }
      erase_points(p, w, nullptr, J + d, d);
      erase_joint_knots(knots, (J + d) / d, d);
    } else {
      for (int k = 0; k < 2; ++k) {
        // The mirror case: joint J goes and the previous segment takes up the inner offsets of the
        // short one, ending at J + d.
        p[2 * (J - 2) + k] += p[2 * (J + 1) + k] - p[2 * J + k];
        p[2 * (J - 1) + k] += p[2 * (J + 2) + k] - p[2 * J + k];
      }
      erase_points(p, w, nullptr, J, d);
      erase_joint_knots(knots, J / d, d);
    }
    *count -= d;
  }
}

}  // namespace

// Expects Bezier form and patch coordinates. The codes given to the joints in step 3 decide in
// steps 5 and 6 which joints may go, so the steps cannot change places. The early returns come
// before any change; later, *count is written through finish alone. A failure is not reported to
// the caller.
void fit_edge_joints(GCO_block_struct* block, int surface, int curve, std::vector<double>& p,
                     std::vector<double>& w, std::vector<double>& knots, int* count, int d,
                     const Patch_boundaries& bu, const Patch_boundaries& bv, double model_dimension, double lu,
                     double lv) {
  int n = *count;
  if (n < 2 || bu.n < 1 || bv.n < 1) return;
  if (block == nullptr || curve <= 0 || curve >= block->num_ents || !block->gco_data[curve].entity ||
      !block->gco_data[curve].header)
    return;
  const bool known = lu > 0 && lv > 0;
  const auto tu = boundary_tolerances(bu.e, model_dimension, lu, known, bu.e[bu.n] - bu.e[0]);
  const auto tv = boundary_tolerances(bv.e, model_dimension, lv, known, bv.e[bv.n] - bv.e[0]);
  const double units = run_settings.units;
  Fitter fitter{block, surface, curve, units > 1e-5 ? 1e-6 / units : 1e-6, {&bu.e, &bv.e}, {&tu, &tv}};
  // The fit of the first and last point may move them; their old places are kept here and put back
  // by finish(true). finish(false) writes only the count.
  const double first[2] = {pu(p, 0), pv(p, 0)};
  const double last[2] = {pu(p, n - 1), pv(p, n - 1)};

  // 1. Segments along a boundary: defined for cubic curves only; other
  // degrees keep them.
  if (d == 3) {
    remove_along_boundary(p, w, knots, &n, d, bu, tu, bv, tv, 0);
    remove_along_boundary(p, w, knots, &n, d, bv, tv, bu, tu, 1);
  }

  Fit_arrays a;
  // Sized after step 1, whose removals do not know these arrays. From here on points must be
  // erased with &a, or the indices drift apart.
  a.code.assign(n, 0);
  a.param.assign(n, 0.0);
  a.xyz.assign(3 * static_cast<std::size_t>(n), 0.0);
  a.leg.assign(n, 0.0);
  a.before.assign(2 * static_cast<std::size_t>(n), 0.0);
  a.after.assign(2 * static_cast<std::size_t>(n), 0.0);
  bool changed = false;
  const HEntity_definition& cslot = block->gco_data[curve];
  const int ctype = gco_dispatch_type(cslot.header->entity_type);

  auto finish = [&](bool normal) {
    if (normal) {
      pu(p, 0) = first[0];
      pv(p, 0) = first[1];
      pu(p, n - 1) = last[0];
      pv(p, n - 1) = last[1];
    }
    *count = n;
  };

  // 2. The first point.
  if (!fitter.fit(p, 0, a)) return finish(false);

  // 3. The interior joints.
  for (int J = d; J < n - d; J += d) {
    // With degree 1 this point is also the previous joint's J + 1 and may already carry a code
    // from it.
    a.code[J] = 0;
    for (int k = 0; k < 2; ++k) {
      // Taken before the joint moves. Both the boundary fit below and the re-aiming in step 6 need
      // the original directions.
      a.before[2 * J + k] = p[2 * (J - 1) + k] - p[2 * J + k];
      a.after[2 * J + k] = p[2 * (J + 1) + k] - p[2 * J + k];
    }
    // Handles the first inner boundary of direction c that the joint lies on. If neither neighbour
    // lies on it the curve crosses or touches it there; otherwise it runs along it.
    auto pass = [&](int c, const Patch_boundaries& bd, const std::vector<double>& tol) {
      const int o = 1 - c;
      const int cross_code = c == 0 ? 1 : 2;
      const int along_code = c == 0 ? 10 : 20;
      for (int j = 1; j < bd.n; ++j) {
        const double ej = bd.e[j];
        if (!(std::fabs(coord(p, J, c) - ej) < tol[j])) continue;
        const bool in_before = std::fabs(coord(p, J - 1, c) - ej) < tol[j];
        const bool in_after = std::fabs(coord(p, J + 1, c) - ej) < tol[j];
        const bool had_code = a.code[J] != 0;
        if (!in_before && !in_after) {
          a.code[J] += cross_code;
          changed = true;
          const double dn = coord(p, J + 1, o) - coord(p, J - 1, o);
          const double dc = coord(p, J + 1, c) - coord(p, J - 1, c);
          const bool same_side = (coord(p, J - 1, c) - ej) * (coord(p, J + 1, c) - ej) > 0;
          // The search on the boundary line is worthwhile only if the curve really goes through
          // it: neighbours on opposite sides, and not nearly parallel. A change of 0.5 along
          // against 0.02 across is over 20 times and rules it out.
          bool tried = !(std::fabs(dn) > 20 * std::fabs(dc)) && !same_side;
          bool fitted = false;
          const double old_other = coord(p, J, o);
          if (tried) {
            const double before[2] = {pu(p, J), pv(p, J)};
            double uv[2] = {before[0], before[1]};
            uv[c] = ej;
            // The search starts from the joint's surface point.
            double x[3] = {0, 0, 0}, t = a.param[J];
            if (fitter.surface_point(before, x) &&
                curve_iso_param_point(block, surface, curve, c + 1, uv, x, fitter.tol, &t) == 0) {
              fitter.keep_on_boundaries(before, uv);
              fitted = true;
              p[2 * J + c] = ej;
              a.param[J] = t;
              for (int k = 0; k < 3; ++k) a.xyz[3 * J + k] = x[k];
              // The coordinate along the boundary is accepted only if the joint stays in the same
              // patch of the other direction. The neighbours then move with it, which keeps the
              // directions of the control legs.
              if (integer_part(uv[o]) == integer_part(old_other)) {
                p[2 * J + o] = uv[o];
                for (int k = 0; k < 2; ++k) {
                  p[2 * (J - 1) + k] = p[2 * J + k] + a.before[2 * J + k];
                  p[2 * (J + 1) + k] = p[2 * J + k] + a.after[2 * J + k];
                }
              } else {
                p[2 * J + o] = old_other;
              }
            }
          }
          if (!fitted) {
            p[2 * J + c] = ej;
            double uv[2] = {pu(p, J), pv(p, J)};
            double x[3] = {0, 0, 0}, t = 0;
            bool have = false;
            // The joint's own surface point is its 3D point.
            const bool on_surface = fitter.surface_point(uv, x);
            if (on_surface)
              for (int k = 0; k < 3; ++k) a.xyz[3 * J + k] = x[k];
            if (tried) {
              double uv2[2] = {uv[0], uv[1]}, x2[3] = {x[0], x[1], x[2]};
              t = a.param[J];
              const int rc = converge_point_on_surface(cslot.entity, ctype, block, surface, c + 1, uv2, x2,
                                                       fitter.tol, &t);
              // A search that ended without converging still supplies its parameter; after other
              // failures the surface point is projected onto the curve, and 0 is the last resort.
              have = rc == 0 || rc == CONVERGE_NOT_CONVERGED;
            }
            if (!have && on_surface) have = fitter.project(x, &t);
            a.param[J] = have ? t : 0;
          }
          return;
        }
        // Along the boundary into or out of the joint.
        if (!had_code) {
          // Done only if the u pass gave no code, since a new fit could pull the joint off the
          // boundary it was just placed on.
          if (!fitter.fit(p, J, a)) {
            double x[3];
            const double uv[2] = {pu(p, J), pv(p, J)};
            if (fitter.surface_point(uv, x)) {
              for (int k = 0; k < 3; ++k) a.xyz[3 * J + k] = x[k];
              double t = 0;
              if (fitter.project(x, &t)) a.param[J] = t;
            }
          }
        }
        // The fit may have shifted the joint, so the coordinate is set to the boundary again.
        p[2 * J + c] = ej;
        a.code[J] += along_code;
        if (in_before) {
          // With degree 1 point J - 1 is the previous joint, which is already settled.
          if (d > 1) {
            p[2 * (J - 1) + c] = ej;
            a.code[J - 1] += along_code;
          }
          if (in_after) {
            p[2 * (J + 1) + c] = ej;
            a.code[J + 1] += along_code;
          }
        } else {
          p[2 * (J + 1) + c] = ej;
          a.code[J + 1] += along_code;
        }
        return;
      }
    };
    pass(0, bu, tu);
    pass(1, bv, tv);
    // A joint on no boundary is free to move onto the 3D curve in both coordinates.
    if (a.code[J] == 0 && !fitter.fit(p, J, a)) return finish(false);
  }

  // 4. The last point.
  if (!fitter.fit(p, n - 1, a)) return finish(false);

  // 5. Short segments.
  for (int i = 1; i < n; ++i) a.leg[i] = std::hypot(pu(p, i) - pu(p, i - 1), pv(p, i) - pv(p, i - 1));
  const double L = model_dimension * 5e-7;
  auto X = [&](int i) { return &a.xyz[3 * i]; };
  for (int J = d; J <= n - 1;) {
    const int R = J - d;
    const double c3 = dist3(X(R), X(J));
    // With a model dimension of 1000, L is 0.0005. A chord below that is kind 1 and may go
    // outright; one below 0.005 is kind 2 and must also pass the straightness test further down.
    const int kind = c3 < L ? 1 : c3 < 10 * L ? 2 : 0;
    if (kind == 0) {
      J += d;
      continue;
    }
    const int cR = a.code[R], cJ = a.code[J];
    int go = -1;
    const bool is_last = J == n - 1;
    const bool is_first = R == 0;
    // go is the joint to drop, or -1. Between inner joints of equal standing the short segment
    // merges with its shorter neighbour; otherwise the less bound joint goes, a free one before
    // one on a boundary, and one that only runs along before one that also crosses. Two joints
    // bound in different ways both stay.
    if (!is_last && !is_first) {
      if (cR == cJ && (cR == 0 || cR == 10 || cR == 20)) {
        go = dist3(X(J + d), X(J)) > dist3(X(R), X(R - d)) ? R : J;
      } else if (cR == 0 || (cR == 10 && cJ == 12) || (cR == 20 && cJ == 21)) {
        go = R;
      } else if (cJ == 0 || (cR == 12 && cJ == 10) || (cR == 21 && cJ == 20)) {
        go = J;
      }
    } else if (is_last && !is_first) {
      // The curve's end stays, so only R can go. If R runs along a boundary, the run must continue
      // on the other side of it, or the end must share its coordinate; otherwise the curve would
      // leave the boundary too early.
      const int cp = a.code[R - d];
      if (cR == 0 || (cR == 10 && (cp == 10 || cp == 12 || std::fabs(pu(p, R) - pu(p, n - 1)) < 1e-8)) ||
          (cR == 20 && (cp == 20 || cp == 21 || std::fabs(pv(p, R) - pv(p, n - 1)) < 1e-8)))
        go = R;
    } else if (is_first && !is_last) {
      const int cn = a.code[J + d];
      if (cJ == 0 || (cJ == 10 && (cn == 10 || cn == 12 || std::fabs(pu(p, J) - pu(p, 0)) < 1e-8)) ||
          (cJ == 20 && (cn == 20 || cn == 21 || std::fabs(pv(p, J) - pv(p, 0)) < 1e-8)))
        go = J;
    }
    if (go >= 0 && kind == 2) {
      double foot[3], t = 0, dev = 0;
      // go is an inner joint here, so both neighbours exist. A joint more than 0.2 L off the line
      // between them gives the curve its shape and is kept.
      point_line_deviation(X(go - d), X(go + d), X(go), 3, foot, &t, &dev);
      if (dev > 0.2 * L) go = -1;
    }
    if (go < 0) {
      J += d;
      continue;
    }
    if (go == R) {
      for (int k = 0; k < 2; ++k) {
        // The previous segment takes over the short one's inner offsets before R is erased. With
        // degree 1, J - 1 is R itself, the added offset is 0 and the previous joint stays put.
        p[2 * (R - 1) + k] += p[2 * (J - 1) + k] - p[2 * R + k];
        if (d >= 3) p[2 * (R - 2) + k] += p[2 * (J - 2) + k] - p[2 * R + k];
      }
      erase_points(p, w, &a, R, d);
      erase_joint_knots(knots, R / d, d);
    } else {
      for (int k = 0; k < 2; ++k) {
        p[2 * (J + 1) + k] += p[2 * (R + 1) + k] - p[2 * J + k];
        if (d >= 3) p[2 * (J + 2) + k] += p[2 * (R + 2) + k] - p[2 * J + k];
      }
      erase_points(p, w, &a, R + 1, d);
      erase_joint_knots(knots, J / d, d);
    }
    // J is not advanced: after the erasure it names the next joint, so the segment now starting at
    // R is tested in the next round.
    n -= d;
    changed = true;
  }

  // 6. Backward segments and the inner points beside the joints.
  if (changed && n > d) {
    const int k = (n - 1) / d;
    // +1 if the 3D curve's parameter rises along this curve, -1 if it falls. With more than two
    // segments it is read between inner joints. The comparisons below are multiplied by s, so they
    // read the same in both directions.
    const double s = (k <= 2 ? a.param[d] > a.param[0] : a.param[n - d - 1] > a.param[d]) ? 1.0 : -1.0;
    for (int Q = d; Q < n;) {
      if (a.code[Q] == 0) {
        Q += d;
        continue;
      }
      const double pQ = a.param[Q];
      // A free joint before a coded one goes if it lies past it by parameter, or closer than a
      // tenth of the way back to the joint before. With parameters 0, 9.5 and 10, the gap 0.5 is
      // below 1 and the joint at 9.5 goes.
      if (Q >= 2 * d && a.code[Q - d] == 0 &&
          (s * a.param[Q - d] > s * pQ || 0.1 * s * (pQ - a.param[Q - 2 * d]) > s * (pQ - a.param[Q - d]))) {
        erase_points(p, w, &a, Q - d, d);
        erase_joint_knots(knots, (Q - d) / d, d);
        n -= d;
        continue;  // the kept joint is now at Q - d; the walk goes on at Q
      }
      // The same test on the other side. Q + 2d must exist, so the last point is not removed.
      if (Q + 2 * d <= n - 1 && a.code[Q + d] == 0 &&
          (s * pQ > s * a.param[Q + d] || 0.1 * s * (a.param[Q + 2 * d] - pQ) > s * (a.param[Q + d] - pQ))) {
        erase_points(p, w, &a, Q + 1, d);
        erase_joint_knots(knots, (Q + d) / d, d);
        n -= d;
      }
      Q += d;
    }
    if (d >= 3) {
      for (int Q = d; Q < n - 1; Q += d) {
        if (a.code[Q] == 0) continue;
        if (a.code[Q - 1] == 0) {
          const double sum = a.leg[Q] + a.leg[Q - 1];
          // Puts the inner point on the line from the joint to the next inner point, dividing it
          // as the old legs did: legs 1 and 3 give f = 0.25. Needs degree 3, where Q - 2 is not a
          // joint.
          const double f = sum > 0 ? a.leg[Q] / sum : 0.5;
          for (int c = 0; c < 2; ++c) p[2 * (Q - 1) + c] = p[2 * Q + c] + f * (p[2 * (Q - 2) + c] - p[2 * Q + c]);
        }
        if (a.code[Q + 1] == 0) {
          const double sum = a.leg[Q + 1] + a.leg[Q + 2];
          const double f = sum > 0 ? a.leg[Q + 1] / sum : 0.5;
          for (int c = 0; c < 2; ++c) p[2 * (Q + 1) + c] = p[2 * Q + c] + f * (p[2 * (Q + 2) + c] - p[2 * Q + c]);
        }
      }
    }
    // Re-aim the inner points beside the joints along the 3D curve.
    for (int Q = d; Q < n - 1; Q += d) {
      if (a.code[Q] == 0 && d < 2) continue;
      for (int side = -1; side <= 1; side += 2) {
        const int i = Q + side;
        if (a.code[i] != 0) continue;
        const double old[2] = {pu(p, i), pv(p, i)};
        double uv[2] = {old[0], old[1]}, t = 0, x[3];
        bool kept = false;
        if (fitter.snap(uv, &t, x) && integer_part(uv[0]) == integer_part(old[0]) &&
            integer_part(uv[1]) == integer_part(old[1])) {
          const double pQ = a.param[Q];
          // A tenth of the way from the joint to the inner point, by curve parameter: pQ = 2 and t
          // = 3 give 2.1. The surface parameters of that curve point show the direction in which
          // the curve leaves the joint.
          double target = pQ + 0.1 * (t - pQ);
          double start[2] = {pu(p, Q) + 0.1 * (uv[0] - pu(p, Q)), pv(p, Q) + 0.1 * (uv[1] - pv(p, Q))};
          // A point of a coded joint on the wrong side of it by parameter.
          const bool wrong = a.code[Q] != 0 && (side < 0 ? s * (t - pQ) > 0 : s * (t - pQ) < 0);
          if (wrong) {
            // Mirrors the target to the proper side: with s = 1, side = -1, pQ = 2 and t = 3 it
            // becomes 1.9. The inversion then starts from the joint, as the snapped point lies the
            // wrong way.
            target = pQ + side * 0.1 * s * std::fabs(t - pQ);
            start[0] = pu(p, Q);
            start[1] = pv(p, Q);
          }
          double xyz[3], e[9];
          if (eval_gco_curve(block, curve, 1, &target, 0, xyz) == 0 &&
              surface_point_to_uv(xyz, block, surface, fitter.tol, 1, 0, e, start) == 0) {
            const double D0 = start[0] - pu(p, Q), D1 = start[1] - pv(p, Q);
            const double len2 = D0 * D0 + D1 * D1;
            // Closer than 1e-5 to the joint the direction is not dependable, and the inner point
            // stays.
            if (len2 > 1e-10) {
              const double* off = side < 0 ? &a.before[2 * Q] : &a.after[2 * Q];
              // Projects the remembered offset onto the new direction: offset (0.3, 0.1) and
              // direction (0.1, 0) give f = 3, and the point lands at (0.3, 0) from the joint. It
              // is refused if that lies in another patch.
              const double f = (off[0] * D0 + off[1] * D1) / len2;
              const double nu = pu(p, Q) + f * D0, nv = pv(p, Q) + f * D1;
              if (integer_part(nu) == integer_part(old[0]) && integer_part(nv) == integer_part(old[1])) {
                pu(p, i) = nu;
                pv(p, i) = nv;
                kept = true;
              }
            }
          }
        }
        if (!kept) {
          pu(p, i) = old[0];
          pv(p, i) = old[1];
        }
      }
    }
  }
  finish(true);
}

// Returns 0, -1 if the joints cannot be evaluated or a short segment has to stay, or -2 if the
// whole curve is one short segment. A segment that has to stay does not end the pass. If the
// evaluation fails nothing has been changed.
int remove_small_segments(std::vector<double>& p, std::vector<double>& w, int* count, std::vector<double>& knots,
                          int d, int rational, const HEntity_definition& surface_slot, double tolerance) {
  (void)rational;  // the points are kept in (u, v), not in homogeneous form
  int n = *count;
  if (n < 2 || d < 1) return 0;
  HEntity_definition slot = surface_slot;
  // A block of one slot around a copy of the surface, so that the entry without a block can also
  // evaluate points. The surface's index in it is 0.
  GCO_block_struct one{&slot, 1, 1, 0};
  const int joints = (n - 1) / d + 1;
  std::vector<double> uv(2 * static_cast<std::size_t>(joints)), e(9 * static_cast<std::size_t>(joints));
  for (int g = 0; g < joints; ++g) {
    uv[2 * g] = pu(p, g * d);
    uv[2 * g + 1] = pv(p, g * d);
  }
  if (eval_surface_points(&one, 0, joints, uv.data(), e.data()) != 0) {
    log_error(own_text, "  Failure to evaluate edge curve segments end points\n");
    return -1;
  }
  std::vector<double> S(3 * static_cast<std::size_t>(joints));
  for (int g = 0; g < joints; ++g)
    for (int k = 0; k < 3; ++k) S[3 * g + k] = e[9 * g + k];
  const bool plane = surface_slot.header && gco_dispatch_type(surface_slot.header->entity_type) == GCO_PLANE;
  const bool tuvrik = run_settings.catia4_writer.tuvrik_min > 0;
  const double units = run_settings.units > 0 ? run_settings.units : 1.0;
  int result = 0;
  // Whether the short segment i lies in the patch of its neighbour m.
  auto same_patch = [&](int i, int m, bool neighbour_next) {
    for (int c = 0; c < 2; ++c) {
      const double m0 = coord(p, m * d, c), m1 = coord(p, (m + 1) * d, c);
      const double change = m1 - m0;
      if (std::fabs(change) <= 1e-9) continue;
      const int other = integer_part(0.5 * (m0 + m1) + 1e-6);
      double delta;
      if (neighbour_next) {
        delta = change < 0 ? -1e-6 : 1e-6;
      } else {
        delta = change > 0 ? -1e-6 : 1e-6;
      }
      const int own = integer_part(0.5 * (coord(p, i * d, c) + coord(p, (i + 1) * d, c)) + delta);
      if (own != other) return false;
    }
    return true;
  };
  for (int i = 0; i < (n - 1) / d;) {
    const int segments = (n - 1) / d;
    const double length = dist3(&S[3 * i], &S[3 * (i + 1)]);
    if (!(length < tolerance)) {
      ++i;
      continue;
    }
    int drop = 0;  // 1 start joint, 2 end joint
    if (segments > 1) {
      const bool is_last = i == segments - 1;
      const bool is_first = i == 0;
      // The end joint goes first, then the start joint, each only if the segment that takes over
      // is in the same patch or the surface is a plane. Failing that, only the first or last
      // segment may be cut off, which shortens the curve.
      if (!is_last && (plane || same_patch(i, i + 1, true))) {
        drop = 2;
      } else if (!is_first && (plane || same_patch(i, i - 1, false))) {
        drop = 1;
      } else if (is_first && !is_last) {
        if (tuvrik) drop = 1;
      } else if (is_last) {
        if (length < 0.01 / units || tuvrik) drop = 2;
      }
    }
    if (drop == 0) {
      if (segments == 1) {
        result = -2;
      } else {
        log_error("Edge curve segment too small %f but cannot be removed\n", length);
        result = -1;
      }
      ++i;
      continue;
    }
    const int a0 = i * d;
    // Only the joint and the short segment's inner points go; the neighbour's inner points stay as
    // they are. i is not advanced, so the segment now at this index is measured next.
    if (drop == 1) {
      erase_entries(p, a0, d, 2);
      erase_entries(w, a0, d, 1);
      erase_joint_knots(knots, i, d);
      erase_entries(S, i, 1, 3);
    } else {
      erase_entries(p, a0 + 1, d, 2);
      erase_entries(w, a0 + 1, d, 1);
      erase_joint_knots(knots, i + 1, d);
      erase_entries(S, i + 1, 1, 3);
    }
    n -= d;
  }
  *count = n;
  return result;
}

namespace {

// The steps common to both entries; `fit` null for the curve without the
// fitting.
struct Fit_request {
  GCO_block_struct* block;
  int surface, curve;
};

int fix_edge(const Fit_request* fit, const HEntity_definition& surface_slot, PCURVE* uv,
             const Patch_table& u_table, const Patch_table& v_table, int edge_flag, double tolerance, double lu,
             double lv, PCURVE** out) {
  // With nothing to work on the result is EDGE_FIX_DONE and *out is not written, so the caller
  // must set it beforehand and cannot take this result as proof of a new curve.
  if (!uv || !out || uv->npoints < 1 || !uv->poles || uv->degree < 1) return EDGE_FIX_DONE;
  const int d = uv->degree;
  if (d > MAX_CROSSING_DEGREE) return EDGE_FIX_DEGREE_TOO_HIGH;
  if (uv->npoints < d + 1) return EDGE_FIX_DONE;
  // The helpers expect the model dimension and scale it down themselves: a tolerance of 1e-4
  // stands for 1000.
  const double D = tolerance * 1e7;
  const int rational = uv->rational == 1 ? 1 : 0;
  try {
    // 1. Boundary lists.
    const Patch_boundaries bu = patch_boundaries(u_table);
    const Patch_boundaries bv = patch_boundaries(v_table);

    // 2. Bezier form.
    const int n0 = uv->npoints;
    std::vector<double> p(2 * static_cast<std::size_t>(n0)), w(n0);
    for (int i = 0; i < n0; ++i) {
      // The origin is added in here, and the new curve is made with origin 0.
      p[2 * i] = uv->poles[i][0] + uv->origin[0];
      p[2 * i + 1] = uv->poles[i][1] + uv->origin[1];
      w[i] = rational ? uv->poles[i][3] : 1.0;
    }
    // The knot list leaves out the outermost knot at each end: a cubic of 4 points has 6 knots.
    const int nk = n0 + d - 1;
    std::vector<double> in_knots;
    if (uv->knots) {
      in_knots.assign(uv->knots, uv->knots + nk);
    } else {
      // Forms without stored knots: a clamped uniform vector.
      const int spans = n0 - d;
      // For degree 3 and 5 points this gives 0, 0, 0, 1, 2, 2, 2.
      for (int i = 0; i < nk; ++i) in_knots.push_back(std::clamp(i - d + 1, 0, spans));
    }
    int n = n0;
    std::vector<double> knots(in_knots.begin(), in_knots.begin() + std::min(d, nk));
    const double range = in_knots.back() - in_knots.front();
    double distinct = in_knots.front();
    int mult = d;
    std::vector<std::pair<double, int>> interior;  // distinct interior knots and their multiplicity
    for (int i = d; i < nk; ++i) {
      const double k = in_knots[i];
      if (k - distinct > 1e-7 * range) {
        // A value is listed once a larger one follows, so the end knot does not get in; the start
        // knot is excluded by the test.
        if (distinct != in_knots.front()) interior.emplace_back(distinct, mult);
        distinct = k;
        mult = 1;
        knots.push_back(k);
      } else if (mult < d) {
        ++mult;
        knots.push_back(k);
      } else {
        // An occurrence beyond the degree goes with one point.
        const int at = static_cast<int>(knots.size()) - d + 1;
        if (at >= 0 && at < n) {
          erase_entries(p, at, 1, 2);
          erase_entries(w, at, 1, 1);
          --n;
        }
      }
    }
    // Raises the inner knots to multiplicity d. After this n is segments x d + 1 and every d-th
    // point is a joint, which the steps below count on.
    for (const auto& [value, m] : interior) {
      if (m < d && insert_curve_knot(p, n, d, knots, rational, w, 2, value, d - m) != 0) return EDGE_FIX_NO_MEMORY;
    }
    auto segments = [&] { return (n - 1) / d; };

    // 3. Snapping in surface parameters.
    snap_patch_boundaries(p, n, d, bu, bv, D, lu, lv);

    // 4. Splitting at the boundaries.
    if (bu.n * bv.n > 1) {
      // The cuts are gathered over the whole curve first, since inserting a knot shifts the points
      // and the segment numbers.
      std::vector<double> cuts;
      for (int i = 0; i < segments(); ++i) {
        const double* seg = &p[2 * static_cast<std::size_t>(i) * d];
        find_patch_crossings(seg, &w[static_cast<std::size_t>(i) * d], d, rational, knots[i * d],
                             knots[i * d + d], bu, bv, D, lu, lv, cuts);
      }
      std::sort(cuts.begin(), cuts.end());
      const double eps = 1e-7 * (knots.back() - knots.front());
      double previous = knots.front();
      for (double t : cuts) {
        // Drops cuts at the curve's ends and repeated ones; a crossing at a patch corner is found
        // in both u and v but must give one joint.
        if (t - previous <= eps || knots.back() - t <= eps) continue;
        bool at_knot = false;
        for (int g = 0; g * d < static_cast<int>(knots.size()); ++g)
          at_knot = at_knot || std::fabs(knots[g * d] - t) <= eps;
        if (at_knot) continue;
        if (insert_curve_knot(p, n, d, knots, rational, w, 2, t, d) != 0) return EDGE_FIX_NO_MEMORY;
        previous = t;
      }
      // The new joints are only within tolerance of their boundaries. They must be exactly on them
      // before the mapping, after which the lists b no longer apply.
      if (!cuts.empty()) snap_patch_boundaries(p, n, d, bu, bv, D, lu, lv);
    }

    // 5. Patch coordinates.
    to_patch_coordinates(p, n, u_table, v_table);

    // 6. Joint fitting.
    if (fit) fit_edge_joints(fit->block, fit->surface, fit->curve, p, w, knots, &n, d, bu, bv, D, lu, lv);

    // 7. Small segments.
    int result = EDGE_FIX_DONE;
    if (edge_flag == 1) result = remove_small_segments(p, w, &n, knots, d, rational, surface_slot, tolerance);

    // 8. The new curve.
    if (n >= 2 && n <= 32767) {
      std::vector<double> poles(4 * static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i) {
        poles[4 * i] = p[2 * i];
        poles[4 * i + 1] = p[2 * i + 1];
        poles[4 * i + 2] = 0;
        poles[4 * i + 3] = rational ? w[i] : 1.0;
      }
      const double origin[3] = {0, 0, 0};
      double extents[2] = {uv->extents[0], uv->extents[1]};
      // Removing a first or last segment shortens the knot range: if it now starts at 0.1, extents
      // 0 to 10 become 0.1 to 10. The input curve's own extents are changed too.
      extents[0] = std::max(extents[0], knots.front());
      extents[1] = std::min(extents[1], knots.back());
      uv->extents[0] = extents[0];
      uv->extents[1] = extents[1];
      PCURVE* made = create_pcurve(PCURVE_MODE_NURBS, static_cast<short>(d), static_cast<short>(n), poles.data(),
                                   knots.data(), origin, static_cast<short>(uv->trim_flag), extents,
                                   static_cast<short>(0), static_cast<short>(rational), uv->extra_flags[0],
                                   uv->extra_flags[1], uv->extra_flags[2]);
      if (!made) {
        log_error(own_text, "Error: Failed to malloc memory for fix edge\n");
        return EDGE_FIX_NO_MEMORY;
      }
      int srf = 0, crv = 0;
      get_edge_curve_ids(uv, &srf, &crv);
      set_edge_curve_id(made, 1, srf);
      set_edge_curve_id(made, 2, crv);
      *out = made;
    }
    // A failure of the small segment step is returned even though *out already holds a new curve,
    // so the caller has to deal with both.
    return result;
  } catch (const std::bad_alloc&) {
    log_error(own_text, "Error: Failed to malloc memory for fix edge\n");
    return EDGE_FIX_NO_MEMORY;
  }
}

}  // namespace

int fix_edge_catia(GCO_block_struct* block, int surface, int curve, int edge, int face, PCURVE* uv,
                   const Patch_table& u_table, const Patch_table& v_table, int edge_flag, double tolerance,
                   double lu, double lv, PCURVE** out) {
  (void)edge;
  (void)face;
  // Only the surface index is checked here. With an unusable curve index the fitting is skipped
  // and the other steps still run.
  if (!block || surface < 0 || surface >= block->num_ents) return EDGE_FIX_SMALL_SEGMENT;
  const Fit_request fit{block, surface, curve};
  return fix_edge(&fit, block->gco_data[surface], uv, u_table, v_table, edge_flag, tolerance, lu, lv, out);
}

int fix_edge_uv_catia(const HEntity_definition& surface_slot, PCURVE* uv, const Patch_table& u_table,
                      const Patch_table& v_table, int edge_flag, double tolerance, double lu, double lv,
                      PCURVE** out) {
  // No block and no 3D curve: joints stay where snapping and cutting put them.
  return fix_edge(nullptr, surface_slot, uv, u_table, v_table, edge_flag, tolerance, lu, lv, out);
}
