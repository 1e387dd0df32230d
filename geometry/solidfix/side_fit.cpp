// The massage-point fit of a psurface side and the writing of a side curve
// into its surface.
#include "geometry/solidfix/side_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/bspline_basis.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/pcurve_trim.h"
#include "geometry/brep/analysis/face_crossings.h"
#include "geometry/solidfix/fix_records.h"
#include "geometry/solidfix/psurface_knots.h"
#include "geometry/surface/surface_inversion.h"
#include "runtime/core/progress.h"

namespace {

using Index = std::size_t;

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

double dist3(const double* a, const double* b) {
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return std::sqrt(dot3(d, d));
}

// The side curve under the fit.
struct Side {
  int n, p;
  const double* knots;
  // Points at the caller's pole array, not a copy, so each pole the fit moves shows in the next
  // evaluation.
  double* points;
  const double* weights;
  bool rational;

  int knot_count() const { return n + p - 1; }

  // The p + 1 basis values at x and the first pole they weigh.
  bool basis(double x, std::vector<double>& values, int& first) const {
    values.assign(static_cast<Index>(p) + 1, 0.0);
    return bspline_basis_values(knot_count(), p, knots, x, 0, values.data(), &first) == 0;
  }

  // Takes basis values computed earlier, so the curve can be evaluated again after its poles move
  // without a new basis evaluation.
  void point(const std::vector<double>& values, int first, double C[3]) const {
    double sum[3] = {0, 0, 0}, wsum = 0;
    for (int j = 0; j <= p; ++j) {
      const int i = first + j;
      if (i < 0 || i >= n) continue;
      const double w = rational ? weights[i] : 1.0;
      const double b = values[static_cast<Index>(j)] * w;
      for (int k = 0; k < 3; ++k) sum[k] += b * points[3 * i + k];
      wsum += b;
    }
    // If the weights sum to zero the undivided sum is returned, which avoids a division by zero.
    for (int k = 0; k < 3; ++k) C[k] = rational && wsum != 0 ? sum[k] / wsum : sum[k];
  }
};

// The reference curve's ends, for the parameters of points that do not
// project onto it.
struct Reference_ends {
  // c0 and c1 bound the curve's own parameter range, e0 and e1 the range widened at both ends. P
  // and T are the point and first derivative at each end.
  double c0, c1, e0, e1;
  double P0[3], T0[3], P1[3], T1[3];

  // far0, far1: where a point beside neither end goes.
  double extrapolate(const double X[3], double far0, double far1) const {
    const double d0[3] = {X[0] - P0[0], X[1] - P0[1], X[2] - P0[2]};
    const double d1[3] = {X[0] - P1[0], X[1] - P1[1], X[2] - P1[2]};
    const double l0 = dot3(T0, T0), l1 = dot3(T1, T1);
    // The signed distance from the end point along the tangent, in units of the tangent's length:
    // with T0 = (2, 0, 0) and X one unit before P0, a is -2 / 4 = -0.5 and the result c0 - 0.5. A
    // zero tangent gives 0.
    const double a = l0 > 0 ? dot3(d0, T0) / l0 : 0.0;
    const double b = l1 > 0 ? dot3(d1, T1) / l1 : 0.0;
    if (a < 0 && b <= 0) return c0 + a;
    if (b > 0 && a >= 0) return c1 + b;
    return std::fabs(b) > std::fabs(a) ? far1 : far0;
  }
  // Poles a little past the ends still take part in the fit, while in_range decides whether a
  // deviation counts as a failure of it.
  bool in_extended(double r) const { return r >= e0 && r <= e1; }
  bool in_range(double r) const { return r >= c0 && r <= c1; }
};

void debug_line(const char* text) {
  if (fix_debug_flag) log_debug(own_text, text);
}

}  // namespace

// Fits the poles at a fixed knot vector first, then checks between them. If knots are wanted it
// refines a copy and calls itself; otherwise it writes the side into the surface. The surface is
// not changed before that last step.
int massage_side_curve(GCO_block_struct* block, PSURFACE* psurface, int form, PCURVE* reference, int direction,
                       double t, const double start[3], const double end[3], int n, int p, const double* knots,
                       double* points, const double* weights, int rational, int level) {
  if (!block || !psurface || !reference || !knots || !points || p < 1 || n < p + 1 || form < 1 || form > 4)
    return -1;
  // 1. The target surface the reference curve names.
  const int target = pcurve_fix_target(reference);
  std::vector<double> own_weights;
  if (!weights) {
    own_weights.assign(static_cast<Index>(n), 1.0);
    weights = own_weights.data();
  }
  Side side{n, p, knots, points, weights, rational == 1};

  // 2. Distinct knots.
  int nd = 0;
  double* dv = nullptr;
  int* dm = nullptr;
  // The two arrays come from the library's allocator; they are copied and freed at once so that
  // the many early returns below have nothing to release.
  knot_multiplicities(knots, side.knot_count(), &nd, &dv, &dm);
  const std::vector<double> distinct(dv, dv + nd);
  const std::vector<int> mults(dm, dm + nd);
  gco_free(dv);
  gco_free(dm);

  // 3. Peak parameter and value of every pole.
  std::vector<double> peak(static_cast<Index>(n), nd > 0 ? distinct.front() : knots[0]);
  std::vector<double> peak_value(static_cast<Index>(n), 0.0);
  std::vector<double> values;
  int first = 0;
  for (int s = 0; s + 1 < nd; ++s) {
    const double k0 = distinct[static_cast<Index>(s)], k1 = distinct[static_cast<Index>(s) + 1];
    for (int j = 1; j <= 9; ++j) {
      // The peak is the best of nine inner samples per span, not the exact maximum: for a cubic on
      // 0 to 1 the second pole peaks at 1/3, and the sample kept is 0.3.
      const double x = k0 + j * (k1 - k0) / 10;
      if (!side.basis(x, values, first)) return -1;
      for (int l = 0; l <= p; ++l) {
        const int i = first + l;
        if (i < 0 || i >= n) continue;
        if (values[static_cast<Index>(l)] > peak_value[static_cast<Index>(i)]) {
          peak_value[static_cast<Index>(i)] = values[static_cast<Index>(l)];
          peak[static_cast<Index>(i)] = x;
        }
      }
    }
  }

  // 4. The reference curve's range and ends.
  Reference_ends ref{};
  get_pcurve_extents(reference, &ref.c0, &ref.c1);
  // A range of 10 to 30 is widened to 9 to 31.
  ref.e0 = ref.c0 - 0.05 * (ref.c1 - ref.c0);
  ref.e1 = ref.c1 + 0.05 * (ref.c1 - ref.c0);
  {
    // Both ends are evaluated with one derivative, which fills out with point, derivative, point,
    // derivative.
    const double ends[2] = {0.0, 1.0};
    double out[12];
    if (eval_pcurve_points(reference, 2, ends, 1, out) != 0) return -1;
    std::copy(out, out + 3, ref.P0);
    std::copy(out + 3, out + 6, ref.T0);
    std::copy(out + 6, out + 9, ref.P1);
    std::copy(out + 9, out + 12, ref.T1);
  }
  // Parameters this far out are meant to fail in_extended, so that a point beside neither end is
  // not pulled towards the reference.
  const double step_far0 = ref.e0 - 5000, step_far1 = ref.e1 + 5000;

  // Per pole: its (u, v) on the target, its reference parameter.
  std::vector<double> uv(2 * static_cast<Index>(n), 0.0);
  // Set once a pole's (u, v) holds a real projection and can serve as the start of the next one.
  std::vector<char> has_uv(static_cast<Index>(n), 0);
  std::vector<double> rparam(static_cast<Index>(n), 0.0);

  // 5. The poles the curve passes through go onto the target at once.
  {
    // K is the pole index reached by adding up multiplicities. For a cubic with stored knots 0 0 0
    // 0.5 1 1 1 it is 0 at the first knot and 3 + 1 = 4 at the last, the first and last of 5
    // poles.
    int K = 0;
    for (int k = 0; k < nd && K < n; ++k) {
      if (mults[static_cast<Index>(k)] == p) {
        // A knot of multiplicity p makes the curve pass through this pole. The value 1 pins it:
        // the iterations below refuse to move a pole whose peak reaches 0.9999, even when it lies
        // outside the widened range.
        peak_value[static_cast<Index>(K)] = 1;
        peak[static_cast<Index>(K)] = distinct[static_cast<Index>(k)];
        double* X = &points[3 * K];
        double foot[3], r = 0, d = 0;
        if (project_point_to_pcurve(reference, X, foot, &r, &d) != 0) r = ref.extrapolate(X, step_far0, step_far1);
        if (ref.in_extended(r)) {
          if (target >= 0) {
            double eval[9];
            if (surface_point_to_uv(X, block, target, 0.01 * t, 0, 1, eval, &uv[2 * static_cast<Index>(K)]) != 0) {
              debug_line("Massage point pt to surface Error\n");
              return -1;
            }
            has_uv[static_cast<Index>(K)] = 1;
            std::copy(eval, eval + 3, X);
          } else {
            std::copy(foot, foot + 3, X);
          }
        }
      }
      K += mults[static_cast<Index>(k)];
    }
  }

  // 6. The basis of every pole at its peak parameter.
  std::vector<std::vector<double>> at(static_cast<Index>(n));
  std::vector<int> at_first(static_cast<Index>(n), 0);
  // Knots and peak parameters stay fixed within one level, so the basis is computed once and the
  // iterations reuse it.
  for (int i = 0; i < n; ++i)
    if (!side.basis(peak[static_cast<Index>(i)], at[static_cast<Index>(i)], at_first[static_cast<Index>(i)]))
      return -1;

  // 7. The massage iterations.
  std::vector<double> E(3 * static_cast<Index>(n), 0.0), d(static_cast<Index>(n), 0.0);
  bool again = true;
  for (int iteration = 0; iteration < 100 && again; ++iteration) {
    again = false;
    // All deviations are measured before any pole moves, so the corrections of one pass rest on
    // the same state of the curve.
    for (int i = 0; i < n; ++i) {
      const Index I = static_cast<Index>(i);
      double C[3], Q[3], dq = 0;
      side.point(at[I], at_first[I], C);
      double* Ei = &E[3 * I];
      // From the second pass on, the flag is 1 and rparam holds the parameter found in the pass
      // before.
      if (eval_pcurve_near_point(reference, C, iteration > 0 ? 1 : 0, t, Q, &rparam[I], &dq) != 0)
        rparam[I] = ref.extrapolate(C, step_far0, step_far1);
      if (!ref.in_extended(rparam[I])) {
        // A zero error keeps the point from moving a pole and from adding to its neighbours' share
        // below.
        Ei[0] = Ei[1] = Ei[2] = 0;
        d[I] = 0;
        continue;
      }
      if (target >= 0) {
        double eval[9];
        // The start flag needs has_uv as well as a later pass, because a pole may have been
        // outside the widened range until now.
        if (surface_point_to_uv(C, block, target, 0.01 * t, iteration > 0 && has_uv[I] ? 1 : 0, 1, eval, &uv[2 * I]) !=
            0) {
          debug_line("Massage point pt to surf Error\n");
          return -1;
        }
        has_uv[I] = 1;
        for (int k = 0; k < 3; ++k) Ei[k] = C[k] - eval[k];
      } else {
        for (int k = 0; k < 3; ++k) Ei[k] = C[k] - Q[k];
      }
      d[I] = std::sqrt(dot3(Ei, Ei));
      // E becomes a unit direction and d its length; tiny errors are left undivided, which also
      // avoids dividing by zero.
      if (d[I] > 0.001 * t)
        for (int k = 0; k < 3; ++k) Ei[k] /= d[I];
    }
    for (int i = 0; i < n; ++i) {
      const Index I = static_cast<Index>(i);
      const double w = peak_value[I];
      // Pinned poles are skipped, as are those with almost no influence on the curve, which would
      // need huge steps.
      if (!(w > 0.0001 && w < 0.9999) || !(d[I] > 0.0001 * t)) continue;
      const std::vector<double>& b = at[I];
      int k = 0;
      for (int l = 1; l <= p; ++l)
        if (b[static_cast<Index>(l)] > b[static_cast<Index>(k)]) k = l;
      // The pole with the largest weight at this parameter is moved, which need not be pole i.
      const int moved = at_first[I] + k;
      // A pole the curve passes through stays where step 5 put it.
      if (moved < 0 || moved >= n || peak_value[static_cast<Index>(moved)] >= 0.9999) continue;
      double B = b[static_cast<Index>(k)];
      const double* Ei = &E[3 * I];
      // Neighbours whose errors point roughly the same way will move too and carry the curve point
      // along, so their weights are added to the share. With equal errors and weights 0.25, 0.5,
      // 0.25, B is 1 and the step is d; without them it would be 2d and overshoot.
      if (k > 0 && i > 0 && dot3(Ei, &E[3 * (I - 1)]) > 0.1) B += d[I - 1] / d[I] * b[static_cast<Index>(k) - 1];
      if (k < p && i + 1 < n && dot3(Ei, &E[3 * (I + 1)]) > 0.1)
        B += d[I + 1] / d[I] * b[static_cast<Index>(k) + 1];
      if (!(B > 0)) continue;
      const double step = d[I] / B;
      for (int c = 0; c < 3; ++c) points[3 * moved + c] -= step * Ei[c];
      // A pass whose steps all stay within a tenth of the tolerance ends the iterations.
      if (step > 0.1 * t) again = true;
    }
  }

  // 8. Knots to add where the curve strays between two poles.
  const int spans = nd - 1;
  std::vector<int> number(static_cast<Index>(spans > 0 ? spans : 0), 0);
  int result = 0;
  for (int i = 1; i < n && spans > 0; ++i) {
    const Index I = static_cast<Index>(i);
    // Halfway between two peaks is where the iterations did not measure the curve.
    const double m = 0.5 * (peak[I - 1] + peak[I]);
    if (!side.basis(m, values, first)) return -1;
    double C[3], foot[3], r = 0, dd = 0;
    side.point(values, first, C);
    if (project_point_to_pcurve(reference, C, foot, &r, &dd) != 0) r = ref.extrapolate(C, ref.c0 - 5000, ref.c1 + 5000);
    int s = 0;
    while (s + 1 < spans && !(distinct[static_cast<Index>(s) + 1] > m)) ++s;
    const bool in0 = ref.in_extended(rparam[I - 1]) && has_uv[I - 1];
    const bool in1 = ref.in_extended(rparam[I]) && has_uv[I];
    // Replaces dd, so far the distance to the reference curve, by the distance to the target
    // surface, starting from the mean (u, v) of the two neighbouring poles when both are usable.
    auto target_distance = [&](bool one_side_start) -> bool {
      double start_uv[2] = {0, 0};
      int use_start = 0;
      if (in0 && in1) {
        start_uv[0] = 0.5 * (uv[2 * (I - 1)] + uv[2 * I]);
        start_uv[1] = 0.5 * (uv[2 * (I - 1) + 1] + uv[2 * I + 1]);
        use_start = 1;
      } else if (one_side_start && (in0 || in1)) {
        const Index J = in0 ? I - 1 : I;
        start_uv[0] = uv[2 * J];
        start_uv[1] = uv[2 * J + 1];
        use_start = 1;
      }
      double eval[9];
      if (surface_point_to_uv(C, block, target, 0.01 * t, use_start, 1, eval, start_uv) != 0) {
        debug_line("Massage point pt to surf Error\n");
        return false;
      }
      dd = dist3(C, eval);
      return true;
    };
    Index S = static_cast<Index>(s);
    if (!ref.in_range(r)) {
      // Past the ends of the reference, a deviation asks for knots at the first levels alone and
      // never marks the fit as failed.
      if (level > 1 || !ref.in_extended(r) || !(dd > t)) continue;
      if (target >= 0 && !target_distance(false)) return -1;
      const int count = side_fit_knot_request(dd, t, 0);
      // Requests add up here but stop at twice the count: with 4 per request a span goes from 0 to
      // 4 to 8 and no further.
      if (number[S] < 2 * count) number[S] += count;
    } else {
      if (target >= 0 && !target_distance(true)) return -1;
      if (!(dd > t)) continue;
      // This failure is returned when refining is not allowed. It always comes with at least one
      // requested knot, so a side out of tolerance at these points never reaches the writing step.
      result = -1;
      const int count = side_fit_knot_request(dd, t, 1);
      if (number[S] < count) number[S] = count;
      // The neighbouring spans get a knot too, except the first and last span of the curve: with 5
      // spans, s = 1 adds one to span 2 but none to span 0.
      if (s - 1 > 0) number[S - 1] = std::max(number[S - 1], 1);
      if (s + 1 < spans - 1) number[S + 1] = std::max(number[S + 1], 1);
    }
  }

  // 9. The new knots, evenly in each span that asks.
  std::vector<double> added;
  for (int s = 0; s < spans; ++s) {
    const int a = number[static_cast<Index>(s)];
    const double k0 = distinct[static_cast<Index>(s)], k1 = distinct[static_cast<Index>(s) + 1];
    // Three knots in a span from 0 to 1 land at 0.25, 0.5 and 0.75.
    for (int j = 1; j <= a; ++j) added.push_back(k0 + j * (k1 - k0) / (a + 1));
  }
  const int N = static_cast<int>(added.size());

  // 10 and 11. Refine a copy and fit it one level deeper, when allowed.
  if (N > 0) {
    // Up to level 4 refining is always allowed; from 5 to 8 it needs fewer new knots than half the
    // distinct ones, so with 7 distinct knots at most 2. This bounds the recursion.
    if (!(level <= 4 || (N < nd / 2 && level <= 8))) return result;
    // The deeper fit works on copies, so the caller's points keep the poles of this level, not
    // those finally written into the surface.
    std::vector<double> pts(points, points + 3 * n);
    std::vector<double> ws = side.rational ? std::vector<double>(weights, weights + n)
                                           : std::vector<double>(static_cast<Index>(n + N), weights[0]);
    std::vector<double> ks(knots, knots + side.knot_count());
    int count = n, failed = 0;
    for (double x : added) failed += insert_curve_knot(pts, count, p, ks, side.rational ? 1 : 0, ws, 3, x, 1);
    if (failed != 0) return failed;
    if (!side.rational) ws.assign(static_cast<Index>(count), weights[0]);
    return massage_side_curve(block, psurface, form, reference, direction, t, start, end, count, p, ks.data(),
                              pts.data(), ws.data(), rational, level + 1);
  }

  // 12. Write the side into the surface, with the curve's knots that the
  // surface lacks along the side.
  const bool along_u = form == 3 || form == 4;
  const double* sknots = along_u ? psurface->uknots : psurface->vknots;
  const int s_count = along_u ? psurface->ncols : psurface->nrows;
  const int s_degree = along_u ? psurface->degree_u : psurface->degree_v;
  const int s_knots = sknots ? s_count + s_degree - 1 : 0;
  const double range = knots[side.knot_count() - 1] - knots[0];
  std::vector<double> fresh;
  int j = p;
  // Indices p to n - 2 are the inner knots of the stored vector: for 6 poles of degree 3, entries
  // 3 and 4 out of 8.
  for (int i = p; i <= n - 2; ++i) {
    // Both vectors are walked in step, which relies on ascending order and on the curve having
    // every inner knot of the surface. A surface knot the curve lacks stops j, all later curve
    // knots count as new, and the totals no longer agree.
    if (j < s_knots && std::fabs(knots[i] - sknots[j]) < 1e-9 * range) {
      ++j;
      continue;
    }
    fresh.push_back(knots[i]);
  }
  // This just logs the mismatch; fix_psurf_to_points is what refuses the wrong count.
  if (static_cast<int>(fresh.size()) != n - s_count && fix_debug_flag)
    log_error(own_text, "Add knots to surface inconsistency Error\n");
  return fix_psurf_to_points(psurface, form, points, weights, n, fresh.data(), static_cast<int>(fresh.size()));
}

int side_fit_knot_request(double d, double t, int inside) {
  // All limits are strict, so d equal to t asks for nothing; with t = 0.01, d = 0.05 lies beyond 4
  // t but not 10 t and gives 2.
  if (inside) return d > 1000 * t ? 10 : d > 100 * t ? 5 : d > 10 * t ? 3 : d > 4 * t ? 2 : d > t ? 1 : 0;
  return d > 100 * t ? 4 : d > t ? 1 : 0;
}

int fix_psurf_to_points(PSURFACE* psurface, int form, const double* points, const double* weights, int n,
                        const double* knots, int nknots) {
  if (fix_debug_flag) log_info(own_text, "Using fix_psurf_to_points\n");
  if (!psurface || !points || form < 1 || form > 4 || n < 1) return -1;
  const bool along_u = form == 3 || form == 4;
  if (nknots > 0) {
    // Checked ahead of the insertion, while the surface is still untouched: 4 poles along the side
    // and 2 knots require n = 6.
    if (!knots || n != nknots + (along_u ? psurface->ncols : psurface->nrows)) return -1;
    if (insert_psurface_knots_in_place(psurface, along_u ? 1 : 2, knots, nknots) != 0) return -1;
  }
  // With no knots to insert, this is the check that keeps the loop below inside the pole net.
  if (along_u ? n != psurface->ncols : n != psurface->nrows) {
    if (fix_debug_flag)
      log_info(own_text, along_u ? "Error adding u points for psurf edge\n" : "Error adding v points for psurf edge\n");
    return -1;
  }
  for (int i = 0; i < n; ++i) {
    double* pole = form == 3   ? psurface->rows[0][i]
                   : form == 4 ? psurface->rows[psurface->nrows - 1][i]
                   : form == 1 ? psurface->rows[i][0]
                               : psurface->rows[i][psurface->ncols - 1];
    // Poles are stored relative to the surface's origin while the side's points are absolute: with
    // origin (10, 0, 0), the point (12, 1, 0) is stored as (2, 1, 0).
    for (int k = 0; k < 3; ++k) pole[k] = points[3 * i + k] - psurface->origin[k];
    pole[3] = weights ? weights[i] : 1.0;
  }
  // The pole edits bypass the cache, so it is dropped here even when the insertion has already
  // done so.
  free_psurface_cache(&psurface->cache);
  return 0;
}
