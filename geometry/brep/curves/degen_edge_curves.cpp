// (u, v) edge curves on surfaces with collapsed sides: box-side lines and
// sampled cubic fits.
#include "geometry/brep/curves/degen_edge_curves.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/curves/edge_curve_fitting.h"
#include "geometry/brep/curves/point_run_normals.h"
#include "geometry/brep/curves/uv_sample_runs.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/reverse.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_inversion.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Builds the (u, v) curve of an edge on a surface, with special care for surfaces that have
// collapsed sides. create_edge_curve_degen hands ordinary surfaces to the default fit, tries a
// straight line along a side of the parameter box, and otherwise falls back on
// create_edge_curve_sampled. That one samples the edge curve between its knots, projects the
// samples, fits one cubic per knot interval and splits the intervals the fit flags before it tries
// again. The samples pass between the steps in one Run, whose arrays share the sample index. Both
// routes end in finish_use, which turns the result into the direction of the edge's use.
constexpr double PROJECTION_TOL = 5e-6;
constexpr double SEARCH_TOL = 1e-7;
constexpr double STRAIGHT_TOL = 1e-5;
constexpr double BOUNDARY_TOL = 1e-4;
// This is compared with squared distances, so a corner and a curve end coincide when they are less
// than 5e-5 apart.
constexpr double CORNER_SQ = 2.5e-9;
constexpr int MAX_ATTEMPTS = 12;

// The samples of one attempt.
struct Run {
  // Doubles per sample: params 1, samples 6 (the curve point first), points 3, data 9 (surface
  // point, d/du, d/dv), uv 2 and tangents 2. Changing params makes the other arrays stale until
  // sample_and_project sizes and fills them again.
  std::vector<double> params, samples, points, data, uv, tangents;
  int count() const { return static_cast<int>(params.size()); }
};

struct Surface_facts {
  // In ucode and vcode bit 1 stands for the low side of that coordinate and bit 2 for the high
  // side, as create_edge_curve_degen tests them; 0 means neither side is collapsed.
  int ucode = 0, vcode = 0, uclosed = 0, vclosed = 0, type = 0;
  // The order is low u, low v, high u, high v, so for coordinate c the two sides are box[c] and
  // box[c + 2].
  double box[4] = {0, 0, 1, 1};
  bool degenerate() const { return ucode != 0 || vcode != 0; }
};

// Box, side codes and closure; a PSURFACE keeps its closure flags.
bool surface_facts(GCO_block_struct* block, int surface, Surface_facts& f) {
  get_gco_surface_uv_range(block, surface, &f.ucode, &f.vcode, f.box);
  // The closure check writes its box into a separate array, so f.box keeps the range read above.
  double closure_box[4];
  if (check_surface_closed(block, surface, &f.uclosed, &f.vclosed, closure_box) != 0) return false;
  f.type = gco_slot_type(block, surface);
  if (f.type == GCO_PSURFACE) {
    auto* ps = static_cast<PSURFACE*>(block->gco_data[surface].entity);
    ps->uclosed = static_cast<short>(f.uclosed);
    ps->vclosed = static_cast<short>(f.vclosed);
  }
  return true;
}

// The distinct knots of a pcurve (within its trim range), else the ends of
// the curve's range.
bool curve_knots(GCO_block_struct* block, int curve, std::vector<double>& knots) {
  knots.clear();
  if (gco_slot_type(block, curve, Slot_type_rules{0, false, true}) == GCO_PCURVE) {
    auto* c = static_cast<PCURVE*>(block->gco_data[curve].entity);
    if (c->form == 'n' && c->knots) {
      int count = 0;
      double* distinct = nullptr;
      // Knot vectors here hold npoints + degree - 1 values, with each end knot repeated degree
      // times rather than degree + 1: a cubic of 4 poles has 6 knots. The fit below builds its
      // vectors by the same rule.
      get_distinct_knots(c->knots, c->npoints + c->degree - 1, c->degree, &count, &distinct);
      if (distinct) knots.assign(distinct, distinct + count);
      gco_free(distinct);
      if (c->trim_flag == 1 && knots.size() >= 2) {
        const double lo = std::min(c->extents[0], c->extents[1]), hi = std::max(c->extents[0], c->extents[1]);
        // Knots 0, 1, 2, 3 trimmed to 0.5 and 2 become 0.5, 1, 2. The 1e-9 margin drops a knot
        // that sits on a trim end, which would otherwise leave an interval of almost no length.
        std::vector<double> inside{lo};
        for (double k : knots)
          if (k > lo + 1e-9 && k < hi - 1e-9) inside.push_back(k);
        inside.push_back(hi);
        knots = inside;
      }
      if (knots.size() >= 2) return true;
    }
  }
  double t0 = 0, t1 = 0;
  // A range of no length is refused, because every later step divides the range into intervals.
  if (get_curve_extents(block, curve, &t0, &t1) != 0 || t1 == t0) return false;
  knots = {t0, t1};
  return true;
}

// The sample parameters of the knots: the start and quarters of each
// interval, then the last knot.  A single interval is cut in three first.
std::vector<double> sample_params(std::vector<double> knots) {
  // The list is taken by value, so cutting a single interval in three does not reach the caller's
  // knots.
  if (knots.size() <= 2) {
    const double a = knots.front(), b = knots.back();
    knots = {a, a + (b - a) / 3, a + 2 * (b - a) / 3, b};
  }
  std::vector<double> params;
  for (size_t i = 0; i + 1 < knots.size(); ++i) {
    const double a = knots[i], h = knots[i + 1] - a;
    params.insert(params.end(), {a, a + 0.25 * h, a + 0.5 * h, a + 0.75 * h});
  }
  params.push_back(knots.back());
  return params;
}

// Evaluates the curve at the run's parameters and puts the points onto the
// surface from the middle sample outwards, the second half first.
bool sample_and_project(GCO_block_struct* block, int surface, int curve, const Surface_facts& f,
                        double snap_tol, Run& run) {
  const int n = run.count();
  run.samples.assign(6 * n, 0);
  run.points.assign(3 * n, 0);
  run.data.assign(9 * n, 0);
  run.uv.assign(2 * n, 0);
  run.tangents.assign(2 * n, 0);
  if (eval_curve_points(block, curve, n, run.params.data(), 0, run.samples.data()) != 0) return false;
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) run.points[3 * i + k] = run.samples[6 * i + k];
  // The middle sample belongs to both passes. The backward pass is copied in last, so its result
  // for that sample is the one that stays.
  const int mid = n / 2;
  if (eval_normals_along_points(&run.points[3 * mid], n - mid, block, surface, PROJECTION_TOL, &run.data[9 * mid],
                                &run.uv[2 * mid]) != 0)
    return false;
  std::vector<double> back_points, back_data(9 * (mid + 1)), back_uv(2 * (mid + 1));
  // The first half is listed in reverse, from the middle to sample 0, so its results are copied
  // back below with i = mid - j.
  for (int i = mid; i >= 0; --i) back_points.insert(back_points.end(), &run.points[3 * i], &run.points[3 * i] + 3);
  if (eval_normals_along_points(back_points.data(), mid + 1, block, surface, PROJECTION_TOL, back_data.data(),
                                back_uv.data()) != 0)
    return false;
  for (int j = 0; j <= mid; ++j) {
    const int i = mid - j;
    std::copy(&back_data[9 * j], &back_data[9 * j] + 9, &run.data[9 * i]);
    std::copy(&back_uv[2 * j], &back_uv[2 * j] + 2, &run.uv[2 * i]);
  }
  // Periods are unwrapped before the ends are snapped, since the snap compares the values with the
  // box sides and a later shift by a period would move them off again.
  if (f.uclosed || f.vclosed) unwrap_periodic_uv(run.uv.data(), n, f.uclosed, f.vclosed, f.box);
  if (f.type != GCO_PLANE) {
    for (int i : {0, n - 1})
      for (int c = 0; c < 2; ++c) {
        double& x = run.uv[2 * i + c];
        // Only the first and last samples are snapped. With a side at 0 and snap_tol 1e-5, an end
        // at 4e-6 becomes exactly 0, while an end at 3e-5 stays.
        if (std::fabs(x - f.box[c]) < snap_tol) x = f.box[c];
        if (std::fabs(x - f.box[c + 2]) < snap_tol) x = f.box[c + 2];
      }
  }
  return true;
}

// Every sample located on the surface once more from its (u, v), and the
// (u, v) tangents along the curve.
bool relocate_samples(GCO_block_struct* block, int surface, const Surface_facts& f, Run& run) {
  const int n = run.count();
  for (int i = 0; i < n; ++i) {
    double eval[9], uv[2] = {run.uv[2 * i], run.uv[2 * i + 1]};
    if (surface_point_to_uv(&run.points[3 * i], block, surface, SEARCH_TOL, 1, 0, eval, uv) != 0) return false;
    // Keep the run's own period and its snapped box sides.
    if (std::fabs(uv[0] - run.uv[2 * i]) < 1e-3 && std::fabs(uv[1] - run.uv[2 * i + 1]) < 1e-3) {
      // A result that comes back in another period, or jumps elsewhere, differs by 1e-3 or more in
      // some coordinate; the sample then keeps its old (u, v) and surface data together. The pair
      // and its data are replaced only as a unit.
      run.uv[2 * i] = uv[0], run.uv[2 * i + 1] = uv[1];
      std::copy(eval, eval + 9, &run.data[9 * i]);
    }
  }
  if (f.type != GCO_PLANE)
    for (int i : {0, n - 1})
      for (int c = 0; c < 2; ++c) {
        double& x = run.uv[2 * i + c];
        // The search may have moved an end slightly off a side it had been snapped to, so the snap
        // is repeated before the tangents are computed from the final (u, v).
        if (std::fabs(x - f.box[c]) < 1e-5) x = f.box[c];
        if (std::fabs(x - f.box[c + 2]) < 1e-5) x = f.box[c + 2];
      }
  return compute_uv_tangents(run.samples.data(), run.data.data(), run.uv.data(), run.params.data(), n, f.ucode,
                             f.vcode, f.box, run.tangents.data()) == 0;
}

PCURVE* make_line(const double a[2], const double b[2]) {
  // A pole is u, v, 0 and weight 1. The line runs over 0 to 1, whatever the parameters of the edge
  // curve are.
  const double poles[8] = {a[0], a[1], 0, 1, b[0], b[1], 0, 1};
  const double knots[2] = {0, 1}, origin[3] = {0, 0, 0}, extents[2] = {0, 1};
  return create_pcurve(PCURVE_MODE_NURBS, 1, 2, poles, knots, origin, 0, extents, 0, 0, 0, 0, 0);
}

// The two-pole line of a straight (u, v) run, or null.
PCURVE* straight_run_line(const double* uv, int n) {
  if (n < 2) return nullptr;
  const double* a = uv;
  const double* b = uv + 2 * (n - 1);
  double d[2] = {b[0] - a[0], b[1] - a[1]};
  double l = std::hypot(d[0], d[1]);
  // Coinciding ends give no direction to measure against, and dividing by l would fail. A closed
  // loop in (u, v) also lands here and is refused as soon as one point leaves the start.
  if (l < 1e-12) {
    // The ends agree: straight only when every point does.
    for (int i = 1; i < n; ++i)
      if (std::hypot(uv[2 * i] - a[0], uv[2 * i + 1] - a[1]) > STRAIGHT_TOL) return nullptr;
    return make_line(a, b);
  }
  for (int i = 1; i + 1 < n; ++i) {
    const double e[2] = {uv[2 * i] - a[0], uv[2 * i + 1] - a[1]};
    // A point must lie near the line and also between its ends. From (0, 0) to (1, 0), the point
    // (0.5, 2e-5) fails on distance, and (1.2, 0) fails because it overshoots the end.
    const double along = (e[0] * d[0] + e[1] * d[1]) / l;
    if (std::fabs(e[0] * d[1] - e[1] * d[0]) / l > STRAIGHT_TOL || along < -STRAIGHT_TOL || along > l + STRAIGHT_TOL)
      return nullptr;
  }
  return make_line(a, b);
}

void bezier_at(const double p[4][2], double s, double point[2], double tangent[2]) {
  const double r = 1 - s;
  for (int c = 0; c < 2; ++c) {
    point[c] = r * r * r * p[0][c] + 3 * r * r * s * p[1][c] + 3 * r * s * s * p[2][c] + s * s * s * p[3][c];
    // The tangent is the derivative by s, not by the curve parameter; at s = 0 it is 3 (p1 - p0).
    tangent[c] = 3 * (r * r * (p[1][c] - p[0][c]) + 2 * r * s * (p[2][c] - p[1][c]) + s * s * (p[3][c] - p[2][c]));
  }
}

// The 3D length of the (u, v) offset d at a sample of surface data S.
double offset_length(const double* S, const double d[2]) {
  double v[3];
  // First-order estimate: the offset is mapped through the surface derivatives, which lets the fit
  // compare a (u, v) gap with a length. With d/du = (2, 0, 0) and d/dv = 0, an offset of (0.5, 0)
  // measures 1.
  for (int k = 0; k < 3; ++k) v[k] = S[3 + k] * d[0] + S[6 + k] * d[1];
  return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// Zero or negative units count as 1, so the division that forms the warning limit stays defined.
double model_units() { return run_settings.units > 0 ? run_settings.units : 1.0; }

// The largest distance between a curve sample and the surface point of
// the fitted curve at the sample's place along it; -1 when it cannot be
// measured.
double largest_deviation(GCO_block_struct* block, int surface, PCURVE* fitted, const Run& run) {
  const int n = run.count();
  const double t0 = run.params.front(), t1 = run.params.back();
  double largest = 0;
  for (int i = 0; i < n; ++i) {
    // The sample's place is given as a fraction of the run, which suits both a line over 0 to 1
    // and a cubic over the run's own range. A run of no length uses 0.
    const double x = t1 > t0 ? (run.params[i] - t0) / (t1 - t0) : 0;
    double w[3], p[3];
    if (eval_pcurve(fitted, 1, &x, 1, w) != 0 || eval_gco_surface(block, surface, 1, w, p) != 0) return -1;
    const double* c = &run.samples[6 * i];
    largest = std::max(largest, std::sqrt((p[0] - c[0]) * (p[0] - c[0]) + (p[1] - c[1]) * (p[1] - c[1]) +
                                          (p[2] - c[2]) * (p[2] - c[2])));
  }
  return largest;
}

// The failure report of a fit that no attempt made.
void report_failure(GCO_block_struct* block, int surface, int curve, const Run& first) {
  const int n = first.count(), mid = n / 2;
  double origin[3] = {0, 0, 0};
  const PSURFACE* ps = gco_slot_type(block, surface) == GCO_PSURFACE
                           ? static_cast<const PSURFACE*>(block->gco_data[surface].entity)
                           : nullptr;
  if (ps) std::copy(ps->origin, ps->origin + 3, origin);
  log_info("uv1 %f %f  p1 %f %f %f\n", first.uv[2 * mid], first.uv[2 * mid + 1], first.points[3 * mid],
           first.points[3 * mid + 1], first.points[3 * mid + 2]);
  const double* S = &first.data[9 * mid];
  // This is the cross product of the two derivatives, not normalised; a length near zero shows
  // that the surface is degenerate at the middle sample.
  log_info("normp1 %f %f %f\n", S[4] * S[8] - S[5] * S[7], S[5] * S[6] - S[3] * S[8], S[3] * S[7] - S[4] * S[6]);
  log_info("UV\n");
  for (int i = 0; i < n; ++i) log_info("X %f Y %f,\n", first.uv[2 * i], first.uv[2 * i + 1]);
  log_info("Points\n");
  for (int i = 0; i < n; ++i) {
    const double* p = &first.points[3 * i];
    const double* q = &first.data[9 * i];
    log_info("X %f Y %f Z %f,   X %f Y %f Z %f,\n", p[0] - origin[0], p[1] - origin[1], p[2] - origin[2],
             q[0] - origin[0], q[1] - origin[1], q[2] - origin[2]);
  }
  if (ps && ps->rows) {
    log_info("Surface data degu %d degv %d numu %d numv %d\n", ps->degree_u, ps->degree_v, ps->ncols, ps->nrows);
    log_info("data relative to surf origin %f %f %f\n", origin[0], origin[1], origin[2]);
    for (int r = 0; r < ps->nrows; ++r) {
      const int nv = ps->nrows + ps->degree_v - 1;
      log_info("row %d  knot val %f\n", r, ps->vknots && r < nv ? ps->vknots[r] : 0.0);
      for (int c = 0; c < ps->ncols; ++c)
        log_info("%f %f %f %f\n", ps->rows[r][c][0], ps->rows[r][c][1], ps->rows[r][c][2], ps->rows[r][c][3]);
    }
  }
  if (gco_slot_type(block, curve) == GCO_PCURVE) {
    const auto* c = static_cast<const PCURVE*>(block->gco_data[curve].entity);
    log_info("Curve data deg %d numcontrol %d \n", c->degree, c->npoints);
    for (int k = 0; k < c->npoints; ++k)
      log_info("%f %f %f %f\n", c->poles[k][0] + c->origin[0] - origin[0], c->poles[k][1] + c->origin[1] - origin[1],
               c->poles[k][2] + c->origin[2] - origin[2], c->poles[k][3]);
  }
}

// The curve turned into the use's direction with its end points.
void finish_use(int direction, const double curve_ends[6], PCURVE** curve, double ends[6]) {
  // Any direction below 1 counts as reversed. The end points are swapped along with the curve, so
  // ends[0..2] is always the start in the direction of use.
  if (direction < 1) {
    reverse_pcurve(curve);
    for (int k = 0; k < 3; ++k) ends[k] = curve_ends[3 + k], ends[3 + k] = curve_ends[k];
  } else {
    std::copy(curve_ends, curve_ends + 6, ends);
  }
}

}  // namespace

int fit_uv_cubic_segments(const double* uv, const double* tangents, const double* surface,
                          const double* params, int count, int per_segment, double tol,
                          PCURVE** out, int* flags) {
  if (!out || count < 2 || per_segment < 1) return -1;
  // A straight run returns before any flag is written, so the caller has to clear the flags
  // beforehand.
  if (PCURVE* line = straight_run_line(uv, count)) {
    *out = line;
    return 0;
  }
  const int segments = (count - 1) / per_segment;
  // The count must be a whole number of segments plus one: 13 samples at 4 per segment make 3
  // segments, while 12 samples are refused.
  if (segments < 1 || segments * per_segment + 1 != count) return -1;
  std::vector<double> poles, knots;
  bool failed = false;
  double previous_end_tangent[2] = {0, 0};
  for (int j = 0; j < segments; ++j) {
    const int a = j * per_segment, b = a + per_segment;
    const double delta = params[b] - params[a];
    double ta[2] = {tangents[2 * a], tangents[2 * a + 1]};
    double tb[2] = {tangents[2 * b], tangents[2 * b + 1]};
    // An end tangent that jumps against the next two is extrapolated.
    auto jump = [&](int end, int next, int after, double t[2]) {
      // The jump test compares the end's change of tangent with the next change inside the
      // segment. Values 5, 1, 0.9 in one coordinate give changes of 4 and 0.1, so the end tangent
      // becomes 2 * 1 - 0.9 = 1.1.
      const double d0 = std::hypot(tangents[2 * end] - tangents[2 * next], tangents[2 * end + 1] - tangents[2 * next + 1]);
      const double d1 =
          std::hypot(tangents[2 * next] - tangents[2 * after], tangents[2 * next + 1] - tangents[2 * after + 1]);
      if (d0 > 2 * d1)
        for (int c = 0; c < 2; ++c) t[c] = 2 * tangents[2 * next + c] - tangents[2 * after + c];
    };
    // The test reads two samples inward from each end, so it needs at least two steps in the
    // segment.
    if (per_segment >= 2) {
      jump(a, a + 1, a + 2, ta);
      jump(b, b - 1, b - 2, tb);
    }
    // A cubic whose inner poles lie a third of delta along the end tangents has exactly those
    // tangents by parameter. With delta = 3 and an end tangent of (1, 0), the second pole lies 1
    // further in u than the first.
    const double p[4][2] = {{uv[2 * a], uv[2 * a + 1]},
                            {uv[2 * a] + ta[0] * delta / 3, uv[2 * a + 1] + ta[1] * delta / 3},
                            {uv[2 * b] - tb[0] * delta / 3, uv[2 * b + 1] - tb[1] * delta / 3},
                            {uv[2 * b], uv[2 * b + 1]}};
    flags[j] = 0;
    for (int i = a + 1; i < b && flags[j] == 0; ++i) {
      double s = delta != 0 ? (params[i] - params[a]) / delta : 0;
      double point[2], tangent[2];
      bezier_at(p, s, point, tangent);
      double d[2] = {uv[2 * i] - point[0], uv[2 * i + 1] - point[1]};
      if (offset_length(&surface[9 * i], d) <= tol) continue;
      // This leaves at once, before the current segment is flagged and before later ones are
      // tested, so a -1 can come back with no flag set.
      if (std::hypot(tangents[2 * i], tangents[2 * i + 1]) < tol) return -1;
      auto correction = [&]() {
        const double tt = tangent[0] * tangent[0] + tangent[1] * tangent[1];
        // This is the gap projected on the tangent, as a step in s: a gap of (0.002, 0) with
        // tangent (1, 0) gives 0.002. A zero tangent yields 1, which the first use below turns
        // into a flag.
        return tt > 0 ? (d[0] * tangent[0] + d[1] * tangent[1]) / tt : 1.0;
      };
      // A sample may slide a little along the cubic, because its parameter need not match s
      // exactly. A first step of 0.01 or more is too far, and the segment is flagged without
      // further steps.
      if (std::fabs(correction()) >= 0.01) {
        flags[j] = 1;
        break;
      }
      // The point and tangent are evaluated again after each step, so the second step starts from
      // the corrected place.
      for (int step = 0; step < 2; ++step) {
        s += correction();
        bezier_at(p, s, point, tangent);
        d[0] = uv[2 * i] - point[0], d[1] = uv[2 * i + 1] - point[1];
      }
      if (offset_length(&surface[9 * i], d) > tol) flags[j] = 1;
    }
    if (flags[j] != 0) failed = true;
    // After a failure the remaining segments are still tested, so the caller learns of the flagged
    // ones in one pass, but no more poles are gathered for a curve that will not be built.
    if (failed) continue;
    if (j == 0) {
      poles.insert(poles.end(), {p[0][0], p[0][1], 0, 1});
      knots.insert(knots.end(), {params[a], params[a], params[a]});
    } else {
      // A smooth joint is a double knot; where the two sides' tangents
      // differ the joint stays a pole of its own (a triple knot).
      const bool smooth = previous_end_tangent[0] == ta[0] && previous_end_tangent[1] == ta[1];
      // Equal tangents by parameter put the joint on the line between its neighbouring poles at
      // the ratio of the knot intervals, so a double knot reproduces it without a pole. The exact
      // comparison works because both sides read the same sample, unless the jump test changed one
      // of them.
      if (!smooth) {
        poles.insert(poles.end(), {p[0][0], p[0][1], 0, 1});
        knots.push_back(params[a]);
      }
      knots.insert(knots.end(), {params[a], params[a]});
    }
    poles.insert(poles.end(), {p[1][0], p[1][1], 0, 1, p[2][0], p[2][1], 0, 1});
    // The tangent is stored as used, after any extrapolation, because the next joint has to
    // compare what the two cubics really have.
    previous_end_tangent[0] = tb[0], previous_end_tangent[1] = tb[1];
    if (j + 1 == segments) {
      poles.insert(poles.end(), {p[3][0], p[3][1], 0, 1});
      knots.insert(knots.end(), {params[b], params[b], params[b]});
    }
  }
  if (failed) return -1;
  // Poles and knots stay in balance: three smooth segments give 8 poles and 10 knots, which is 8 +
  // 3 - 1, and each joint that is not smooth adds one of both.
  const int npoles = static_cast<int>(poles.size() / 4);
  const double origin[3] = {0, 0, 0}, extents[2] = {params[0], params[count - 1]};
  PCURVE* made = create_pcurve(PCURVE_MODE_NURBS, 3, npoles, poles.data(), knots.data(), origin, 0, extents, 0, 0,
                               0, 0, 0);
  if (!made) return -1;
  *out = made;
  return 0;
}

int create_edge_curve_sampled(GCO_block_struct* block, int surface, int curve, int direction,
                              double ends[6], PCURVE** out) {
  Surface_facts f;
  if (!surface_facts(block, surface, f)) return -1;
  double curve_ends[6];
  if (eval_gco_curve_ends(block, curve, curve_ends) != 0) {
    log_error("Error in evaluation of edge curve end points\n");
    return -1;
  }
  std::vector<double> knots;
  if (!curve_knots(block, curve, knots)) return -1;
  // The cut in three is made here as well, since the one in sample_params stays in its own copy;
  // without it flags[j] would not belong to the interval starting at knots[j].
  if (knots.size() <= 2) knots = {knots.front(), knots.front() + (knots.back() - knots.front()) / 3,
                                  knots.front() + 2 * (knots.back() - knots.front()) / 3, knots.back()};
  // The limit is set from the starting knots: 4 of them allow refinement while the count stays
  // below 512.
  const size_t room = 128 * knots.size();
  double tol = 1.0;
  Run run, first;
  bool resample = true;
  for (int attempt = 0; attempt < MAX_ATTEMPTS; ++attempt) {
    if (resample) {
      run.params = sample_params(knots);
      if (!sample_and_project(block, surface, curve, f, 1e-5, run)) return -1;
      // The first attempt is kept before the samples are located again, and it is this state that
      // report_failure prints, whichever attempt fails last.
      if (attempt == 0) first = run;
      if (!relocate_samples(block, surface, f, run)) return -1;
      // On a surface with collapsed sides the run's ends and their tangents are settled after
      // relocate_samples, which would otherwise compute the tangents anew over them.
      if (f.degenerate() &&
          settle_uv_run_pole_ends(run.uv.data(), run.tangents.data(), run.count(), 5e-6, f.ucode, f.vcode, f.box) != 0)
        return -1;
    }
    const int n = run.count(), segments = (n - 1) / 4;
    std::vector<int> flags(std::max(segments, 1), 0);
    PCURVE* fitted = nullptr;
    if (fit_uv_cubic_segments(run.uv.data(), run.tangents.data(), run.data.data(), run.params.data(), n, 4, tol,
                              &fitted, flags.data()) == 0) {
      // The deviation is measured before finish_use, while the fit still runs in the same
      // direction as the samples. A large value only warns and the curve is still returned; a
      // failed measurement gives -1 and so no warning.
      const double deviation = largest_deviation(block, surface, fitted, run);
      const double solid_tol = 0.01 / model_units();
      if (deviation > solid_tol)
        log_warning("Warning - uv curve of edge curve %d on surface %d fitted %g from the curve\n", curve, surface,
                    deviation);
      finish_use(direction, curve_ends, &fitted, ends);
      *out = fitted;
      return 0;
    }
    int flagged = 0;
    for (int j = 0; j < segments; ++j) flagged += flags[j] != 0;
    const size_t m = knots.size() + flagged;
    // From the seventh attempt on, a surface with collapsed sides gets no more knots: the same
    // samples are fitted again, with a tolerance that may grow tenfold. The last attempt ends here
    // without the failure report.
    if (attempt >= 6 && f.degenerate()) {
      if (count_uv_boundary_hits(run.uv.data(), n, flagged, flags.data(), static_cast<int>(knots.size()), 5e-6,
                                 f.ucode, f.vcode, f.box) != 0)
        tol *= 10;
      resample = false;
      if (attempt == MAX_ATTEMPTS - 1) return -1;
      continue;
    }
    // Refinement needs at least one flagged interval; without one the same knots would only give
    // the same samples again.
    if (attempt <= 10 && m < room && flagged > 0) {
      std::vector<double> refined;
      for (size_t j = 0; j + 1 < knots.size(); ++j) {
        refined.push_back(knots[j]);
        if (j < flags.size() && flags[j] != 0) {
          // For a flagged interval 0 to 1, the first three attempts add 0.25, 0.5 and 0.75, later
          // ones only 0.5. New knots go in directly after the interval's start, which keeps the
          // list in order for sample_params.
          const double a = knots[j], h = knots[j + 1] - a;
          if (attempt <= 2)
            refined.insert(refined.end(), {a + 0.25 * h, a + 0.5 * h, a + 0.75 * h});
          else
            refined.push_back(a + 0.5 * h);
        }
      }
      refined.push_back(knots.back());
      knots = refined;
      tol *= 100;
      resample = true;
      continue;
    }
    report_failure(block, surface, curve, first);
    return -1;
  }
  return -1;
}

int create_edge_curve_degen(GCO_block_struct* block, int surface, int curve, int direction,
                            double ends[6], PCURVE** out) {
  Surface_facts f;
  get_gco_surface_uv_range(block, surface, &f.ucode, &f.vcode, f.box);
  // The codes alone decide this, so a surface without collapsed sides skips the sampling and
  // projection below.
  if (!f.degenerate()) return fit_edge_curve_default(block, surface, curve, direction, ends, out);
  if (!surface_facts(block, surface, f)) {
    log_error("Error in evaluation of surface\n");
    return -1;
  }
  // These are two opposite corners, low (u, v) and high (u, v). A collapsed side is a single point
  // in space, so one corner is enough to stand for the whole side.
  const double corners_uv[4] = {f.box[0], f.box[1], f.box[2], f.box[3]};
  double corners[6], curve_ends[6];
  if (eval_gco_surface(block, surface, 2, corners_uv, corners) != 0) {
    log_error("Error in evaluation of surface\n");
    return -1;
  }
  if (eval_gco_curve_ends(block, curve, curve_ends) != 0) {
    log_error("Error in evaluation of edge curve end points\n");
    return -1;
  }
  auto sq = [](const double* a, const double* b) {
    return (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]);
  };
  // at[c][e]: corner c coincides with the curve's end e (0 start, 1 end).
  bool at[2][2];
  for (int c = 0; c < 2; ++c)
    for (int e = 0; e < 2; ++e) at[c][e] = sq(&corners[3 * c], &curve_ends[3 * e]) < CORNER_SQ;
  std::vector<double> knots;
  if (!curve_knots(block, curve, knots)) return -1;
  Run run;
  run.params = sample_params(knots);
  if (!sample_and_project(block, surface, curve, f, BOUNDARY_TOL, run)) return -1;
  const int n = run.count();
  // The inner samples tested; a short run has them all tested.
  int lo = 4, hi = n - 8;
  // With 13 samples the test covers 4 and 5. With 9 samples the upper limit would be 1, so samples
  // 1 to 7 are tested instead.
  if (hi < lo) lo = 1, hi = n - 2;
  // In the code below, coordinate c is the one that has to stay constant on a box side, while o =
  // 1 - c varies along the line. When only u has collapsed sides, c is v, so the line runs from
  // one u side towards the other.
  const int c = f.vcode == 0 ? 1 : 0;  // the coordinate along the side
  int side = -1;
  // The low side is tried first, then the high one; the inner samples must all lie on the same
  // side.
  for (int s : {c, c + 2}) {
    bool all = hi >= lo;
    for (int i = lo; i <= hi && all; ++i) all = std::fabs(run.uv[2 * i + c] - f.box[s]) <= BOUNDARY_TOL;
    if (all) {
      side = s;
      break;
    }
  }
  if (side < 0) return create_edge_curve_sampled(block, surface, curve, direction, ends, out);
  const double vb = f.box[side];
  // The range tested above stops short of the last sample, so that end is checked by itself before
  // the line is accepted.
  if (std::fabs(run.uv[2 * (n - 1) + c] - vb) > BOUNDARY_TOL)
    return create_edge_curve_sampled(block, surface, curve, direction, ends, out);
  const int o = 1 - c;
  const int other_code = o == 0 ? f.ucode : f.vcode;
  double value[2] = {run.uv[o], run.uv[2 * (n - 1) + o]};
  // At a collapsed side the projected value can stop just short of it. If the curve's end
  // coincides with the matching corner, the value is set to the side itself: 0.002 becomes 0 on a
  // box that starts at 0. If both corners match, the high side wins.
  for (int e = 0; e < 2; ++e) {
    if ((other_code & 1) && at[0][e]) value[e] = f.box[o];
    if ((other_code & 2) && at[1][e]) value[e] = f.box[o + 2];
  }
  double a[2], b[2];
  a[c] = b[c] = vb;
  a[o] = value[0], b[o] = value[1];
  PCURVE* line = make_line(a, b);
  if (!line) return -1;
  finish_use(direction, curve_ends, &line, ends);
  *out = line;
  return 0;
}
