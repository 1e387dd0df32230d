// Points and B-spline curves moved onto surfaces and surface intersections.
#include "geometry/brep/curves/curve_massage.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/pcurve.h"
#include "geometry/brep/curves/uv_sample_runs.h"
#include "geometry/eval/bspline_basis.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/eval/pole_relaxation.h"
#include "geometry/eval/pcurve_trim.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_inversion.h"
#include "math/vectors.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"

namespace {

bool fix_debugging() { return os_getenv("DEBUG_FIX_SOLID") || os_getenv("VX_DEBUG_FIX_SOLID"); }

double distance(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

}  // namespace

// The normal is the cross product of the two derivative vectors stored after the point in `eval`.
// Where that product is refused, the surface's own normal evaluation at `uv` is tried, and the
// result is false only when both fail.
bool surface_foot_normal(GCO_block_struct* block, int surface, const double eval[9], const double uv[2], double t,
                         double normal[3]) {
  if (cross_product_tol(eval + 3, eval + 6, normal, t) == 0) return true;
  return eval_surface_normal(block, surface, uv, normal) == 0;
}

// Each round drops P onto a (foot ea), drops ea onto b (foot eb), measures the gap along b's
// normal and steps in a's tangent plane towards b. On success P is the foot on a, or the midpoint
// of both feet where the normals are parallel, and uv_a and uv_b belong to those feet. normal_a
// and normal_b may be null.
int massage_point_to_intersection(GCO_block_struct* block, int a, int b, double t, double P[3],
                                  double normal_a[3], double normal_b[3], double uv_a[2], double uv_b[2],
                                  int use_start) {
  if (!block || !P || !uv_a || !uv_b) return -1;
  const double ptol = 0.01 * t;
  double c = 1, best = 100000, last_step = 0;
  bool saved = false, first = true;
  double best_P[3] = {0, 0, 0}, best_D[3] = {0, 0, 0}, best_FA[3] = {0, 0, 0}, best_uva[2] = {0, 0}, best_uvb[2] = {0, 0};
  int retries_in_a_row = 0, clean_in_a_row = 0;
  for (int i = 0; i < 55;) {
    double ea[9], eb[9], NA[3], NB[3], w = 0;
    int tries = 0;
    for (;;) {
      // Only the first search obeys use_start; later ones begin at the (u, v) left by the search
      // before, since P has moved by just one step.
      const int start = first ? use_start : 1;
      if (surface_point_to_uv(P, block, a, ptol, start, 1, ea, uv_a) != 0) return -1;
      if (surface_point_to_uv(ea, block, b, ptol, start, 1, eb, uv_b) != 0) return -1;
      if (!surface_foot_normal(block, a, ea, uv_a, t, NA) || !surface_foot_normal(block, b, eb, uv_b, t, NB)) return -1;
      first = false;
      if (normal_a) std::copy(NA, NA + 3, normal_a);
      if (normal_b) std::copy(NB, NB + 3, normal_b);
      const double gap[3] = {eb[0] - ea[0], eb[1] - ea[1], eb[2] - ea[2]};
      w = vector_dot(gap, NB);
      // Every retry also uses up one of the 55 rounds. After four the step is down to 0.0016 of
      // its length, and the point is then taken even if it is still further off than the best.
      if (saved && std::fabs(w) > best && tries < 4) {
        // The step diverged: a fifth of it from the best state.
        ++tries;
        ++i;
        last_step *= 0.2;
        for (int k = 0; k < 3; ++k) P[k] = best_FA[k] + last_step * best_D[k];
        continue;
      }
      break;
    }
    if (tries > 0) {
      clean_in_a_row = 0;
      // c scales each new step. Three rounds in a row that needed retries cut it to a fifth; six
      // clean rounds in a row double it while it is below 0.5. From 0.2 it climbs to 0.4 and 0.8
      // and then stays there.
      if (++retries_in_a_row == 3) {
        c *= 0.2;
        retries_in_a_row = 0;
      }
    } else {
      retries_in_a_row = 0;
      if (++clean_in_a_row == 6) {
        if (c < 0.5) c *= 2;
        clean_in_a_row = 0;
      }
    }
    double T[3], D[3];
    // T runs along the intersection; D, square to both T and NA, lies in a's tangent plane and
    // points across it.
    vector_cross(NA, NB, T);
    const double d = vector_length(T);
    if (cross_product_tol(T, NA, D, t) != 0) {
      // Parallel normals: the surfaces touch here, or do not meet.
      if (distance(ea, eb) < t) {
        for (int k = 0; k < 3; ++k) P[k] = 0.5 * (ea[k] + eb[k]);
        return 0;
      }
      return -1;
    }
    // With unit vectors d is the sine of the angle between the normals, and a move of e along D
    // gains e d along NB. A gap of 0.3 at d = 0.5 therefore asks for a step of 0.6.
    double e = w / d;
    // Near tangency w / d becomes very large, so the first 20 rounds take only a hundredth or a
    // tenth of it there. Rounds 46 to 50 take at most a tenth and those from 51 on a hundredth,
    // whatever the angle.
    if ((d < 0.001 && i < 20) || i >= 51)
      e *= 0.01;
    else if ((d < 0.01 && i < 20) || i >= 46)
      e *= 0.1;
    // Not accepted before one step has been made. The result is the foot on a, not the stepped
    // point.
    if (i >= 1 && (std::fabs(w) < 0.01 * t || std::fabs(e) < t)) {
      std::copy(ea, ea + 3, P);
      return 0;
    }
    last_step = e * c;
    for (int k = 0; k < 3; ++k) P[k] = ea[k] + last_step * D[k];
    // best_FA and best_D are what a retry restarts from; best_P and the two (u, v) pairs serve the
    // exit after the loop.
    if (std::fabs(w) < best) {
      best = std::fabs(w);
      std::copy(P, P + 3, best_P);
      std::copy(D, D + 3, best_D);
      std::copy(ea, ea + 3, best_FA);
      std::copy(uv_a, uv_a + 2, best_uva);
      std::copy(uv_b, uv_b + 2, best_uvb);
      saved = true;
    }
    ++i;
  }
  // Still a failure, but the caller gets the best round's (u, v) pairs back: Massage::target goes
  // on to test whether the surface points there are within t of each other.
  if (saved && best < 10000) {
    std::copy(best_P, best_P + 3, P);
    std::copy(best_uva, best_uva + 2, uv_a);
    std::copy(best_uvb, best_uvb + 2, uv_b);
  }
  return -1;
}

// The midpoint is at most t / 2 from either surface point. `point` is not written when the result
// is -1.
int surface_pair_midpoint(GCO_block_struct* block, int a, int b, const double uv_a[2], const double uv_b[2],
                          double t, double point[3]) {
  double pa[3], pb[3];
  if (eval_gco_surface(block, a, 1, uv_a, pa) != 0 || eval_gco_surface(block, b, 1, uv_b, pb) != 0) return -1;
  if (distance(pa, pb) > t) return -1;
  for (int k = 0; k < 3; ++k) point[k] = 0.5 * (pa[k] + pb[k]);
  return 0;
}

namespace {

// Working copy of the curve. Its poles include the record's origin, which is taken off again when
// they are stored, and its weights are all 1 for a polynomial curve. A negative b means that a is
// the only target.
struct Massage {
  GCO_block_struct* block;
  int a, b;
  double t;
  int count, degree;
  std::vector<double> knots, poles, weights;
  bool rational;

  int knot_count() const { return count + degree - 1; }

  bool basis(double x, Pole_basis& out) const { return pole_basis_at(count, degree, knots.data(), x, out); }

  void point(const Pole_basis& B, double C[3]) const {
    pole_basis_point(B, poles, count, rational ? weights.data() : nullptr, C);
  }

  // The point's target: its foot on a, or the nearest point of the
  // intersection of a and b.  False (with the debug line) when none is
  // found.
  bool target(const double C[3], double T[3], double uv_a[2], double uv_b[2], int use_start) const {
    if (b < 0) {
      double eval[9];
      if (surface_point_to_uv(C, block, a, 0.01 * t, use_start, 1, eval, uv_a) != 0) {
        if (fix_debugging()) log_debug("Massage point pt to surf Error\n");
        return false;
      }
      std::copy(eval, eval + 3, T);
      return true;
    }
    // The march moves its point in place, so it works on T and leaves C as the curve point to
    // compare with.
    std::copy(C, C + 3, T);
    double na[3], nb[3];
    if (massage_point_to_intersection(block, a, b, t, T, na, nb, uv_a, uv_b, use_start) == 0) return true;
    if (surface_pair_midpoint(block, a, b, uv_a, uv_b, t, T) == 0) return true;
    if (fix_debugging()) log_debug("Massage point pt to intersection Error\n");
    return false;
  }
};

}  // namespace

// All work is done on the copy in `m`, and the record is written only by the last call of the
// recursion, so a failure before that leaves it as it was. A -1 can also come with the new poles
// stored, when a midpoint is off by more than t but no knot could be added. The record's degree is
// not set here and must already equal `degree`.
int massage_points_fit(GCO_block_struct* block, int a, int b, PCURVE* record, double t, int count, int degree,
                       const double* knots, const double* poles, const double* weights, int rational, int depth) {
  if (!block || !record || !knots || !poles || degree < 1 || count < degree + 1 || !(t > 0)) return -1;
  Massage m{block, a, b, t, count, degree,
            std::vector<double>(knots, knots + count + degree - 1),
            std::vector<double>(poles, poles + 3 * count),
            rational && weights ? std::vector<double>(weights, weights + count) : std::vector<double>(count, 1.0),
            rational != 0 && weights != nullptr};
  // 1. Distinct knots.
  int nd = 0;
  double* dv = nullptr;
  int* dm = nullptr;
  knot_multiplicities(m.knots.data(), m.knot_count(), &nd, &dv, &dm);
  // Copied and released at once, so that none of the later returns has to free them.
  const std::vector<double> distinct(dv, dv + nd);
  const std::vector<int> mults(dm, dm + nd);
  gco_free(dv);
  gco_free(dm);
  if (nd < 2) return -1;
  const double knot_tol = 1e-7 * (distinct.back() - distinct.front());

  // 2. Each pole's parameter: where its basis function is largest; a pole
  // at a knot of full multiplicity lies on the curve and goes onto the
  // target at once.
  std::vector<double> param, largest;
  if (!pole_basis_maxima(count, degree, m.knots.data(), distinct, param, largest)) return -1;
  std::vector<char> on_curve(count, 0);
  std::vector<double> uva(2 * static_cast<size_t>(count), 0.0), uvb(2 * static_cast<size_t>(count), 0.0);
  {
    // `stored` counts the knots before group k, which is also the index of the pole that lies on
    // the curve there. Degree 3 with knots 0 0 0 0.5 1 1 1 marks pole 0 at 0 and pole 4 at 1; the
    // single 0.5 marks none.
    int stored = 0;
    for (int k = 0; k < nd; ++k) {
      if (mults[static_cast<size_t>(k)] == degree && stored < count) {
        on_curve[static_cast<size_t>(stored)] = 1;
        param[static_cast<size_t>(stored)] = distinct[static_cast<size_t>(k)];
        largest[static_cast<size_t>(stored)] = 1;
      }
      stored += mults[static_cast<size_t>(k)];
    }
  }
  for (int p = 0; p < count; ++p) {
    if (!on_curve[static_cast<size_t>(p)]) continue;
    double T[3];
    if (!m.target(&m.poles[3 * static_cast<size_t>(p)], T, &uva[2 * static_cast<size_t>(p)],
                  &uvb[2 * static_cast<size_t>(p)], 0))
      return -1;
    std::copy(T, T + 3, &m.poles[3 * static_cast<size_t>(p)]);
  }

  // 3. Closure of the targets; the basis of every pole at its parameter.
  int a_closed[2] = {0, 0}, b_closed[2] = {0, 0};
  double a_box[4] = {0, 0, 0, 0}, b_box[4] = {0, 0, 0, 0};
  if (check_surface_closed(block, a, &a_closed[0], &a_closed[1], a_box) != 0) a_closed[0] = a_closed[1] = 0;
  if (b >= 0 && check_surface_closed(block, b, &b_closed[0], &b_closed[1], b_box) != 0) b_closed[0] = b_closed[1] = 0;
  // Knots and parameters stay fixed while the poles move, so each basis is computed once for all
  // passes.
  std::vector<Pole_basis> at(count);
  for (int p = 0; p < count; ++p)
    if (!m.basis(param[static_cast<size_t>(p)], at[static_cast<size_t>(p)])) return -1;

  // 4. The correction passes; the first and last pole stay where step 2
  // put them.
  const auto target = [&](int p, int pass, const double C[3], double T[3]) {
    double* wa = &uva[2 * static_cast<size_t>(p)];
    double* wb = &uvb[2 * static_cast<size_t>(p)];
    int start = pass > 0 ? 1 : 0;
    // With more than 20 poles the first pass starts a pole's search at its predecessor's (u, v),
    // which relies on the poles being visited in ascending order. Shorter curves search afresh.
    // Later passes start from the pole's own previous result.
    if (pass == 0 && count > 20 && p > 0) {
      std::copy(wa - 2, wa, wa);
      std::copy(wb - 2, wb, wb);
      start = 1;
    }
    return m.target(C, T, wa, wb, start);
  };
  if (relax_poles(m.poles, count, at, largest, t, m.rational ? m.weights.data() : nullptr, true, target) != 0)
    return -1;

  // 5. The stored (u, v) across the seams.
  if (a_closed[0] == 1 || a_closed[1] == 1) unwrap_periodic_uv(uva.data(), count, a_closed[0], a_closed[1], a_box);
  if (b >= 0 && (b_closed[0] == 1 || b_closed[1] == 1))
    unwrap_periodic_uv(uvb.data(), count, b_closed[0], b_closed[1], b_box);

  // 6. Between consecutive poles the curve must stay on the target.
  int result = 0;
  const int spans = nd - 1;
  std::vector<int> asked(static_cast<size_t>(spans), 0);
  for (int p = 0; p + 1 < count; ++p) {
    const double x = 0.5 * (param[static_cast<size_t>(p)] + param[static_cast<size_t>(p) + 1]);
    Pole_basis bx;
    if (!m.basis(x, bx)) return -1;
    double C[3], T[3];
    m.point(bx, C);
    double wa[2], wb[2];
    for (int k = 0; k < 2; ++k) {
      wa[k] = 0.5 * (uva[2 * static_cast<size_t>(p) + k] + uva[2 * static_cast<size_t>(p) + 2 + k]);
      wb[k] = 0.5 * (uvb[2 * static_cast<size_t>(p) + k] + uvb[2 * static_cast<size_t>(p) + 2 + k]);
    }
    if (!m.target(C, T, wa, wb, 1)) return -1;
    const double R = distance(C, T);
    if (!(R > t)) continue;
    // The loop goes on after a miss, so that one refinement can serve all the spans that are off.
    result = -1;
    const int s = pole_span_of(distinct, x);
    static const double tiers[4] = {1000, 100, 10, 4};
    pole_span_ask(asked, s, pole_knots_asked(R, t, tiers));
  }

  // 7. The new knots, evenly in each span that asks.
  std::vector<double> added;
  for (int s = 0; s < spans; ++s) {
    int k = asked[static_cast<size_t>(s)];
    if (k == 0) continue;
    const double W = distinct[static_cast<size_t>(s) + 1] - distinct[static_cast<size_t>(s)];
    // Keeps new knots from crowding. For a knot range of 1 the limit is 1e-6: a span of 2.5e-6
    // asking for 4 knots would space them 5e-7 apart, so it gets 2, and a span below 1e-6 gets
    // none.
    if (W / (k + 1) < 10 * knot_tol) k = W < 10 * knot_tol ? 0 : static_cast<int>(W / (10 * knot_tol));
    for (int i = 1; i <= k; ++i) added.push_back(distinct[static_cast<size_t>(s)] + i * W / (k + 1));
  }

  // 8. Refine and massage again, or write the poles.
  if (!added.empty()) {
    // Bounds the recursion: free up to depth 4, from 5 to 8 only while the new knots number less
    // than half the distinct ones, none from 9 on. With 12 distinct knots at depth 6, 5 new ones
    // pass and 6 do not.
    const bool may_refine = depth < 5 || (depth < 9 && 2 * static_cast<int>(added.size()) < nd);
    if (!may_refine) return -1;
    // Inserting a knot leaves the curve's shape alone, so the next call continues from the
    // corrected curve with more poles to move.
    int n = count;
    for (double x : added)
      if (insert_curve_knot(m.poles, n, degree, m.knots, m.rational ? 1 : 0, m.weights, 3, x, 1) != 0) return -1;
    return massage_points_fit(block, a, b, record, t, n, degree, m.knots.data(), m.poles.data(), m.weights.data(),
                              m.rational ? 1 : 0, depth + 1);
  }
  // The record's arrays are reused when it already held at least `count` poles.
  if ((record->npoints < count || !record->knots || !record->poles) &&
      !pole_record_room(record, count, static_cast<size_t>(m.knot_count())))
    return -1;
  record->npoints = static_cast<short>(count);
  std::copy(m.knots.begin(), m.knots.end(), record->knots);
  for (int p = 0; p < count; ++p) {
    for (int k = 0; k < 3; ++k) record->poles[p][k] = m.poles[3 * static_cast<size_t>(p) + k] - record->origin[k];
    record->poles[p][3] = m.weights[static_cast<size_t>(p)];
  }
  // The cache was built from the old poles and knots, so it must go once they are replaced.
  free_pcurve_cache(&record->cache);
  return result;
}
