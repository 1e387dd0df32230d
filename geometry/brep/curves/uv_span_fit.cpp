// Span-wise cubic (u, v) fits of sample runs, the refinement of their
// failed intervals and the surface break lines they respect.
#include "geometry/brep/curves/uv_span_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/model/block_references.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/brep/curves/point_run_normals.h"
#include "geometry/convert/plane_uv_curves.h"
#include "geometry/eval/bezier.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_inversion.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Replaces the caller's tolerance in a forced fit. It overrides the distance test in practice, but
// a span can still fail there for a parameter step that is not positive or, in the first attempts,
// for uneven tangents.
constexpr double kForcedTolerance = 100000;

// Both globals must be 1. fit_edge_uv_curve_forced sets them for the length of one fit and then
// puts the old values back.
bool forcing() { return run_settings.make_face_force == 1 && force_edge_fit_pass == 1; }

double norm2(const double* a) { return a[0] * a[0] + a[1] * a[1]; }

double distance3(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}

// The 3D length of the (u, v) step d at the surface data of a sample.
double spatial_length(const double d[2], const double* data) {
  // First-order estimate d[0] * Su + d[1] * Sv, with no surface evaluation, so it holds for small
  // steps. With Su = (2, 0, 0), Sv = (0, 1, 0) and d = (0.03, 0.04) the vector is (0.06, 0.04, 0),
  // about 0.072 long.
  double v[3];
  for (int k = 0; k < 3; ++k) v[k] = d[0] * data[3 + k] + d[1] * data[6 + k];
  return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// The second measure of the measured fit: where the span's surface point
// at B lies from its own foot on the edge curve, put back onto the
// surface.  False when a step fails.
struct Curve_measure {
  GCO_block_struct* block;
  int surface, curve;
  // Stays as given even when fit_spans widens its own copy for a forced or late attempt; both
  // projections below work to a hundredth of it.
  double tol;  // the fit's tolerance as given
  // t starts the projection onto the curve and B starts the search for the foot's (u, v).
  // *distance is written only on success.
  bool measure(const double B[2], double t, double* distance) const {
    double S[3];
    if (eval_gco_surface(block, surface, 1, B, S) != 0) return false;
    double foot[3], param = t, d = 0;
    if (project_point_gco_curve_tol(block, curve, S, tol / 100, foot, &param, &d) != 0) return false;
    double record[9], uv[2] = {B[0], B[1]};
    if (surface_point_to_uv(foot, block, surface, tol / 100, 1, 0, record, uv) != 0) return false;
    *distance = distance3(S, record);
    return true;
  }
};

// Builds one cubic Bezier per group of `steps` sample intervals from end points and end tangents,
// tests it at the inner samples, and joins the spans into one NURBS curve. Returns 0 with *out
// set, or -1 with *out not assigned by the span fit. Failed spans are marked -1 in flags, which is
// what refine_fit_samples splits on. Bad arguments and the straight-run shortcut return before
// flags is written.
int fit_spans(const Curve_measure* measured, const double* uv, const double* T, const double* data,
              const double* samples, const double* params, int count, int steps, double tol,
              int gap_mode, int attempt, PCURVE** out, int* flags) {
  if (!uv || !T || !data || !samples || !params || !out || !flags || steps < 2 || count < steps + 1)
    return -1;
  // 1. A straight run is its line.
  if (uv_run_line_pcurve(uv, count, out) == 0) return 0;
  // 2. A forced fit takes every span.
  if (forcing()) tol = kForcedTolerance;
  // 3.
  const int spans = (count - 1) / steps;
  // Needs room for `spans` entries. The last span ends on the last sample only when count - 1 is a
  // multiple of steps, which refine_fit_samples maintains.
  std::fill(flags, flags + spans, 0);
  // Poles are (u, v, 0, weight 1). The start knot is stored three times, not four: the arrays keep
  // to poles + degree - 1 knots, so one span gives 4 poles and 6 knots.
  std::vector<double> poles{uv[0], uv[1], 0, 1};
  std::vector<double> knots(3, params[0]);
  // Once a span fails, no more poles are gathered, but the later spans are still tested so that
  // one pass marks every failed span it finds.
  bool failed = false, previous_end_corner = false;
  auto U = [&](int i) { return uv + 2 * i; };
  auto Tan = [&](int i) { return T + 2 * i; };

  for (int j = 0; j < spans; ++j) {
    const int a = steps * j, e = a + steps;
    const double h = params[e] - params[a];
    // Also catches a NaN step. The nonzero flag keeps the inner-sample loop, which divides by h,
    // from running.
    if (!(h > 0)) flags[j] = -1;
    // 1, 2. The end tangents, extrapolated from the inner samples where the
    // sampled one jumps.
    double start[2] = {Tan(a)[0], Tan(a)[1]}, end[2] = {Tan(e)[0], Tan(e)[1]};
    bool start_replaced = false, end_replaced = false;
    for (int c = 0; c < 2; ++c) {
      // A jump is a first change more than twice the next one and above a tenth of the end value.
      // Components 5, 1, 1.2 change by -4 and then 0.2, so 5 is replaced by 2 * 1 - 1.2 = 0.8.
      // Reading a + 2 is why steps must be at least 2.
      const double d1 = Tan(a + 1)[c] - Tan(a)[c], d2 = Tan(a + 2)[c] - Tan(a + 1)[c];
      if (std::fabs(d1) > 2 * std::fabs(d2) && std::fabs(d1) > 0.1 * std::fabs(Tan(a)[c])) {
        start[c] = 2 * Tan(a + 1)[c] - Tan(a + 2)[c];
        start_replaced = true;
      }
      // The same test mirrored, walking back from the span's last sample.
      const double f1 = Tan(e - 1)[c] - Tan(e)[c], f2 = Tan(e - 2)[c] - Tan(e - 1)[c];
      if (std::fabs(f1) > 2 * std::fabs(f2) && std::fabs(f1) > 0.1 * std::fabs(Tan(e)[c])) {
        end[c] = 2 * Tan(e - 1)[c] - Tan(e - 2)[c];
        end_replaced = true;
      }
    }
    auto length = [&](int i) { return std::fabs(Tan(i)[0]) + std::fabs(Tan(i)[1]); };
    // True when one tangent is less than half as long as the other, by the sum of absolute
    // components.
    auto uneven = [&](int p, int q) {
      const double lp = length(p), lq = length(q);
      return lp < 0.5 * lq || lq < 0.5 * lp;
    };
    // In the first attempts an uneven replaced tangent asks for finer samples instead of a fit.
    // The neighbour is marked too because it shares this end sample; marking span j + 1 ahead of
    // its turn makes the loop skip its inner samples.
    if (attempt <= 1 && start_replaced && uneven(a, a + 2)) {
      flags[j] = -1;
      if (j > 0) flags[j - 1] = -1;
    }
    if (attempt <= 1 && end_replaced && uneven(e, e - 2)) {
      flags[j] = -1;
      if (j + 1 < spans) flags[j + 1] = -1;
    }
    // 3. Corners where the tangent used turns away from the sampled one.
    const bool replaced = start_replaced || end_replaced;
    bool start_corner = false, end_corner = false;
    if (replaced) {
      auto turned = [](const double* used, const double* sampled) {
        const double lu = std::sqrt(norm2(used)), ls = std::sqrt(norm2(sampled));
        if (!(lu > 0) || !(ls > 0)) return false;
        // A cosine below 0.9985 is a turn of more than about 3.1 degrees. A zero-length tangent
        // has no direction and counts as not turned.
        return (used[0] * sampled[0] + used[1] * sampled[1]) / (lu * ls) < 0.9985;
      };
      start_corner = turned(start, Tan(a));
      end_corner = turned(end, Tan(e));
      // tol is this function's own copy, so the raised value also applies to the spans that
      // follow.
      if (attempt >= 6) tol = std::max(tol, 0.0001);
    }
    // 4. The span's Bezier, (u, v, 1) triples.
    const double P[12] = {U(a)[0], U(a)[1], 1,
                          U(a)[0] + h / 3 * start[0], U(a)[1] + h / 3 * start[1], 1,
                          U(e)[0] - h / 3 * end[0], U(e)[1] - h / 3 * end[1], 1,
                          U(e)[0], U(e)[1], 1};
    // 5. Its tolerance.
    double eps2 = tol * tol;
    // Where the edge curve itself lies off the surface, the fit need not be closer than a tenth of
    // the span's largest gap: a gap of 0.02 gives a tolerance of at least 0.002.
    if (gap_mode == 1) {
      double d = 0;
      for (int i = a; i <= e; ++i) d = std::max(d, distance3(samples + 6 * i, data + 9 * i));
      eps2 = std::max(eps2, 0.01 * d * d);
    }
    const double eps = std::sqrt(eps2);
    // 6. The inner samples.
    for (int i = 1; i < steps && flags[j] == 0; ++i) {
      const int s = a + i;
      const double* Ts = Tan(s);
      const double T2 = norm2(Ts);
      // Maps the curve parameter to the Bezier's 0 to 1 range; a correction N in curve parameter
      // units therefore becomes N / h here.
      double tau = (params[s] - params[a]) / h;
      double B[4];
      if (eval_2d_bezier(P, 3, tau, B) != 0) return -1;
      double delta[2] = {B[0] - U(s)[0], B[1] - U(s)[1]};
      double deviation = spatial_length(delta, data + 9 * s);
      // The second measure can only lower the value, and it is computed only when the linear
      // estimate already fails.
      double decisive = deviation;
      if (deviation > eps && measured) {
        double d = 0;
        if (measured->measure(B, params[s], &d) && d < deviation) decisive = d;
      }
      if (!(decisive > eps)) continue;
      // Newton step along the curve towards the sample, in curve parameter units. With replaced
      // tangents the sampled one is unreliable, so the Bezier's own derivative is used; that is
      // per unit of tau, hence the factor h.
      auto correction = [&](const double* Bd) {
        if (replaced) {
          const double b2 = Bd[2] * Bd[2] + Bd[3] * Bd[3];
          return b2 > 0 ? h * (Bd[2] * delta[0] + Bd[3] * delta[1]) / b2 : 0.0;
        }
        const double td = Ts[0] * delta[0] + Ts[1] * delta[1];
        // A nearly vanishing tangent would give a huge quotient. The returned 0.02 exceeds the
        // 0.01 limit below and so fails the span, unless the step would still stay within h.
        if (T2 < 0.001 * eps2 && !(T2 * h > std::fabs(td) && T2 > 0)) return 0.02;
        return td / T2;
      };
      double N = correction(B);
      // The fitted curve must keep step with the edge curve's parameter, so a sample that needs a
      // shift of 0.01 or more fails however close the shapes are.
      if (std::fabs(N) >= 0.01) {
        flags[j] = -1;
        break;
      }
      tau -= N / h;
      // Two rounds of evaluating and shifting. The deviation tested afterwards comes from the
      // second evaluation and uses the linear estimate, not the second measure.
      for (int r = 0; r < 2; ++r) {
        if (eval_2d_bezier(P, 3, tau, B) != 0) return -1;
        delta[0] = B[0] - U(s)[0];
        delta[1] = B[1] - U(s)[1];
        deviation = spatial_length(delta, data + 9 * s);
        N = correction(B);
        tau -= N / h;
      }
      if (deviation > eps) flags[j] = -1;
    }
    // 7. A good span after good spans joins the curve.
    const bool corner = j > 0 && (start_corner || previous_end_corner);
    // Updated before the failure exit, so the next span sees the corner state of its true
    // predecessor.
    previous_end_corner = end_corner;
    if (flags[j] != 0) failed = true;
    if (failed) continue;
    // At a smooth joint the double knot implies the joint point, so it is not stored. A corner
    // adds the point as a pole and a third knot, which lets the direction break there.
    if (corner) {
      poles.insert(poles.end(), {U(a)[0], U(a)[1], 0, 1});
      knots.push_back(params[a]);
    }
    // Adds the two inner control points and a double knot at the span's end; the end point itself
    // is stored only for the last span, with the third closing knot.
    poles.insert(poles.end(), {P[3], P[4], 0, 1, P[6], P[7], 0, 1});
    knots.insert(knots.end(), {params[e], params[e]});
    if (j + 1 == spans) {
      poles.insert(poles.end(), {U(e)[0], U(e)[1], 0, 1});
      knots.push_back(params[e]);
    }
  }
  if (failed) return -1;
  const int npoles = static_cast<int>(poles.size() / 4);
  const double origin[3] = {0, 0, 0}, extents[2] = {params[0], params[count - 1]};
  PCURVE* made = create_pcurve(PCURVE_MODE_NURBS, 3, npoles, poles.data(), knots.data(), origin, 0,
                               extents, 0, 0, 0, 0, 0);
  if (!made) return -1;
  *out = made;
  return 0;
}

}  // namespace

int fit_uv_cubic_spans(const double* uv, const double* tangents, const double* surface_data,
                       const double* curve_samples, const double* params, int count, int steps,
                       double tol, int gap_mode, int attempt, PCURVE** out, int* flags) {
  return fit_spans(nullptr, uv, tangents, surface_data, curve_samples, params, count, steps, tol,
                   gap_mode, attempt, out, flags);
}

int fit_uv_cubic_spans_measured(GCO_block_struct* block, int surface, int curve, const double* uv,
                                const double* tangents, const double* surface_data,
                                const double* curve_samples, const double* params, int count,
                                int steps, double tol, int gap_mode, int attempt, PCURVE** out,
                                int* flags) {
  // The struct lives on the stack; fit_spans uses the pointer only during the call.
  const Curve_measure measure{block, surface, curve, tol};
  return fit_spans(&measure, uv, tangents, surface_data, curve_samples, params, count, steps, tol,
                   gap_mode, attempt, out, flags);
}

// Splits every flagged interval and resamples it, building the new run in scratch and copying it
// back at the end. On -1 the run, its flags and *n are unchanged, while scratch may be partly
// overwritten. Afterwards each interval again has `steps` sample intervals.
int refine_fit_samples(GCO_block_struct* block, int surface, int curve, int attempt, int split,
                       int* n, int steps, Fit_sample_arrays& run, const surface_break_lines* lines,
                       Fit_sample_arrays& scratch) {
  if (!n || *n < 2 || steps < 2) return -1;
  const double units = run_settings.units;
  const double tol = units > 0 ? 0.000005 / units : 0.000005;
  const int nb = *n;
  const bool four = attempt < 3 && split == 4;
  int added_breaks = 0;
  // With steps 4, three breaks and one failed interval, the finer split gives 6 breaks and 21
  // samples, halving gives 4 breaks and 13 samples.
  for (int m = 0; m + 1 < nb; ++m)
    if (run.flags[m] != 0) added_breaks += four ? steps - 1 : 1;
  const int new_n = nb + added_breaks;
  const int new_count = steps * (new_n - 1) + 1;
  // Both sets of arrays are checked before anything is written, since the result passes through
  // scratch and returns to run.
  if (new_n > run.break_capacity || new_n > scratch.break_capacity ||
      new_count > run.sample_capacity || new_count > scratch.sample_capacity)
    return -1;

  int k = 0;  // samples written
  auto copy_sample = [&](int from) {
    scratch.params[k] = run.params[from];
    std::copy(run.curve_samples + 6 * from, run.curve_samples + 6 * from + 6, scratch.curve_samples + 6 * k);
    std::copy(run.surface_data + 9 * from, run.surface_data + 9 * from + 9, scratch.surface_data + 9 * k);
    std::copy(run.uv + 2 * from, run.uv + 2 * from + 2, scratch.uv + 2 * k);
    ++k;
  };
  // A new sample at parameter t from the (u, v) guess.
  auto new_sample = [&](double t, const double guess[2]) {
    scratch.params[k] = t;
    if (eval_curve_points(block, curve, 1, &t, 0, scratch.curve_samples + 6 * k) != 0) return false;
    // The slot is used both as the starting (u, v) and as the result. k advances only on success.
    double* w = scratch.uv + 2 * k;
    w[0] = guess[0], w[1] = guess[1];
    if (surface_point_to_uv(scratch.curve_samples + 6 * k, block, surface, tol, 1, 0,
                            scratch.surface_data + 9 * k, w) != 0)
      return false;
    ++k;
    return true;
  };

  int b = 0;  // break values written
  // The first sample is written once here; every interval then writes only the samples after its
  // own first, so shared ends are not duplicated.
  copy_sample(0);
  scratch.breaks[b++] = run.breaks[0];
  for (int m = 1; m < nb; ++m) {
    const int first = steps * (m - 1);  // c_0
    const double b0 = run.breaks[m - 1], b1 = run.breaks[m];
    if (run.flags[m - 1] == 0) {
      for (int i = 1; i <= steps; ++i) copy_sample(first + i);
      scratch.breaks[b++] = b1;
      continue;
    }
    if (four) {
      // Splits into `steps` parts: breaks 0 and 1 with steps 4 give 0.25, 0.5, 0.75 and 1. Every
      // old sample interval is divided likewise and becomes one new interval.
      for (int i = 1; i <= steps; ++i) scratch.breaks[b++] = b0 + i * (b1 - b0) / steps;
      for (int i = 1; i <= steps; ++i) {
        const int p = first + i - 1, q = first + i;
        for (int f = 1; f < steps; ++f) {
          const double x = static_cast<double>(f) / steps;
          const double t = run.params[p] + x * (run.params[q] - run.params[p]);
          const double guess[2] = {run.uv[2 * p] + x * (run.uv[2 * q] - run.uv[2 * p]),
                                   run.uv[2 * p + 1] + x * (run.uv[2 * q + 1] - run.uv[2 * p + 1])};
          if (!new_sample(t, guess)) return -1;
        }
        copy_sample(q);
      }
      continue;
    }
    // Halving: one new sample inside each old sample interval turns `steps` intervals into twice
    // as many, enough for two spans.
    scratch.breaks[b++] = 0.5 * (b0 + b1);
    scratch.breaks[b++] = b1;
    for (int i = 1; i <= steps; ++i) {
      const int p = first + i - 1, q = first + i;
      const double tp = run.params[p], tq = run.params[q];
      double t = 0.5 * (tp + tq);
      double guess[2] = {0.5 * (run.uv[2 * p] + run.uv[2 * q]), 0.5 * (run.uv[2 * p + 1] + run.uv[2 * q + 1])};
      if (lines) {
        const double segment[4] = {run.uv[2 * p], run.uv[2 * p + 1], run.uv[2 * q], run.uv[2 * q + 1]};
        const double ends[2] = {tp, tq};
        double crossing = 0, at[2];
        // Puts the new sample on the surface's break line where the run crosses one, instead of at
        // the midpoint.
        if (find_knot_line_crossing(block, surface, curve, segment, ends, lines, &crossing, at) == 1) {
          const double margin = 0.01 * std::fabs(tq - tp);
          // Crossings within 1 percent of either end are refused, as they would leave a tiny
          // interval. Between 0 and 1, a crossing at 0.3 is used, while one at 0.005 leaves the
          // sample at 0.5.
          if (std::min(tp, tq) + margin < crossing && crossing < std::max(tp, tq) - margin) {
            t = crossing;
            guess[0] = at[0], guess[1] = at[1];
          }
        }
      }
      if (!new_sample(t, guess)) return -1;
      copy_sample(q);
    }
  }

  std::copy(scratch.breaks, scratch.breaks + b, run.breaks);
  std::copy(scratch.params, scratch.params + k, run.params);
  std::copy(scratch.curve_samples, scratch.curve_samples + 6 * k, run.curve_samples);
  std::copy(scratch.surface_data, scratch.surface_data + 9 * k, run.surface_data);
  std::copy(scratch.uv, scratch.uv + 2 * k, run.uv);
  // There is one flag fewer than breaks. All are cleared, because the next fit judges every
  // interval anew.
  std::fill(run.flags, run.flags + (b - 1), 0);
  *n = b;
  return 0;
}

namespace {

// The break lines of one knot direction: first knot, the inner knots of
// full multiplicity, last knot.
void knot_lines(char form, int degree, int poles, const double* knots, int* count, double** values,
                double* tolerance) {
  *count = 0;
  *values = nullptr;
  *tolerance = 0;
  int nd = 0;
  double* distinct = nullptr;
  int* mults = nullptr;
  // Stored knots are used for form 'n'; otherwise, or when there are none, the multiplicities come
  // from a uniform vector.
  if (form == 'n' && knots)
    knot_multiplicities(knots, poles + degree - 1, &nd, &distinct, &mults);
  else
    uniform_knot_multiplicities(degree, poles, &nd, &distinct, &mults);
  std::vector<double> lines;
  // Fewer than three distinct knots means no inner knot. An inner knot as multiple as the degree
  // leaves only positional continuity, so the surface may have a crease there.
  if (nd >= 3) {
    for (int i = 1; i + 1 < nd; ++i)
      if (mults[i] == degree) lines.push_back(distinct[i]);
  }
  if (!lines.empty()) {
    // The array holds *count + 1 values, *count being the number of strips between lines. Distinct
    // knots 0, 0.5, 1 with 0.5 at full multiplicity give count 2 and tolerance 2e-7. Without such
    // knots, or if allocation fails, the count stays 0 and the pointer null.
    auto* out = static_cast<double*>(gco_malloc(sizeof(double) * (lines.size() + 2)));
    if (out) {
      out[0] = distinct[0];
      std::copy(lines.begin(), lines.end(), out + 1);
      out[lines.size() + 1] = distinct[nd - 1];
      *values = out;
      *count = static_cast<int>(lines.size()) + 1;
      *tolerance = 2e-7 * (distinct[nd - 1] - distinct[0]);
    }
  }
  gco_free(distinct);
  gco_free(mults);
}

}  // namespace

// Returns 0 in every case; a direction without break lines has count 0. *out is overwritten
// without freeing arrays it held, and the new arrays pass to the caller.
int collect_surface_break_lines(GCO_block_struct* block, int surface, surface_break_lines* out) {
  if (!out) return 0;
  *out = surface_break_lines{};
  if (!block) return 0;
  // When closedness cannot be determined, both directions are treated as open.
  if (check_surface_closed(block, surface, &out->uclosed, &out->vclosed, out->box) != 0) {
    out->uclosed = out->vclosed = 0;
  }
  if (const auto* s = static_cast<const PSURFACE*>(
          typed_record(block->gco_data, block->num_ents, surface, GCO_PSURFACE))) {
    knot_lines(s->form, s->degree_u, s->ncols, s->uknots, &out->nu, &out->u_values, &out->u_tolerance);
    knot_lines(s->form, s->degree_v, s->nrows, s->vknots, &out->nv, &out->v_values, &out->v_tolerance);
    return 0;
  }
  // For these swept surfaces the generator's knots supply lines in u only, and only if it is a
  // PCURVE; v keeps none.
  const GENERATOR* generator = nullptr;
  if (const auto* t = static_cast<const TCYLINDER*>(
          typed_record(block->gco_data, block->num_ents, surface, GCO_TCYLINDER)))
    generator = t->generator;
  else if (const auto* r = static_cast<const SREVOLUTION*>(
               typed_record(block->gco_data, block->num_ents, surface, GCO_SREVOLUTION)))
    generator = r->generator;
  if (generator && generator->gen_type == GCO_PCURVE && generator->gen_entity) {
    const auto* c = static_cast<const PCURVE*>(generator->gen_entity);
    knot_lines(c->form, c->degree, c->npoints, c->knots, &out->nu, &out->u_values, &out->u_tolerance);
  }
  return 0;
}

// Fits with the distance test overridden, then logs how far the previously failed spans lie from
// the edge curve. The distances do not reject the fit; -1 comes from bad arguments, a failed fit
// or a failed evaluation, and *out is then not set.
int fit_edge_uv_curve_forced(GCO_block_struct* block, int surface, int curve, const double* uv,
                             const double* tangents, const double* surface_data,
                             const double* curve_samples, const double* params, int count,
                             int steps, double tol, int gap_mode, int attempt, PCURVE** out,
                             int* flags) {
  if (!flags || !out || steps < 2 || count < steps + 1) return -1;
  const int spans = (count - 1) / steps;
  // Copied first because the fit resets flags, and the check below needs to know which spans had
  // failed.
  const std::vector<int> before(flags, flags + spans);
  const int force = run_settings.make_face_force, pass = force_edge_fit_pass;
  run_settings.make_face_force = 1;
  force_edge_fit_pass = 1;
  PCURVE* made = nullptr;
  const int fitted = fit_uv_cubic_spans(uv, tangents, surface_data, curve_samples, params, count, steps,
                                        tol, gap_mode, attempt, &made, flags);
  // Restored before the result is looked at, so a failed fit does not leave later fits forced.
  run_settings.make_face_force = force;
  force_edge_fit_pass = pass;
  if (fitted != 0) return -1;
  for (int i = 0; i < spans; ++i) {
    if (before[static_cast<size_t>(i)] == 0) continue;
    // Inner samples only, since the span ends are interpolated by construction.
    for (int s = steps * i + 1; s < steps * (i + 1); ++s) {
      double w[3], point[3], foot[3], t = params[s], d = 0;
      const double* target = surface_data + 9 * s;
      // The fitted curve shares the edge curve's parameter, so params[s] serves for evaluating it
      // and as the start of the projection.
      if (eval_pcurve(made, 1, &params[s], 0, w) != 0 || eval_gco_surface(block, surface, 1, w, point) != 0 ||
          project_point_gco_curve_tol(block, curve, point, 0.01 * tol, foot, &t, &d) != 0) {
        // The curve is still owned here until it is handed to *out, so this exit must free it.
        free_pcurve(&made);
        return -1;
      }
      if (d > 0) {
        log_info("dist to curve %f to normpt %f\n", d, distance3(point, target));
        log_info("      at %f %f %f, %f %f %f\n", point[0], point[1], point[2], target[0], target[1],
                 target[2]);
      }
    }
  }
  *out = made;
  return 0;
}
