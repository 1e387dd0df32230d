/*
 * Works on curves and surfaces held as entities of a block and named by id, with curve_record
 * turning a curve id into its record and type. The two searches let another routine find a first
 * curve parameter, then step that parameter and project the new curve point back onto the surface:
 * intersect_curve_surface closes the distance between the two points, curve_iso_param_point drives
 * one surface coordinate to a wanted value. Both use uv and t as results as well as inputs, so the
 * caller's values change as they run. The remaining functions list distinct knots, exchange the
 * curve record of an edge and measure sample points against a B-spline.
 */
#include "geometry/convert/write_path_utilities.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_intersection.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/reverse.h"
#include "geometry/surface/curve_on_surface_points.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_inversion.h"

namespace {

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double distance2(const double* a, const double* b) {
  double d2 = 0;
  for (int k = 0; k < 3; ++k) d2 += (a[k] - b[k]) * (a[k] - b[k]);
  return d2;
}

// The record and type code of a curve slot; null for an empty or foreign
// slot.
void* curve_record(GCO_block_struct* block, int id, int* type) {
  // The type is written only when a record is returned, so callers test the pointer before they
  // branch on the type.
  if (block == nullptr || id < 0 || id >= block->num_ents) return nullptr;
  const HEntity_definition& slot = block->gco_data[id];
  if (slot.header == nullptr || slot.entity == nullptr) return nullptr;
  *type = gco_dispatch_type(slot.header->entity_type);
  return slot.entity;
}

// The curve point and tangent at t, and the projection of the point onto
// the surface from uv (its unit normal too, zero where the derivatives
// give none).
struct Crossing_state {
  double t = 0;
  double c[6] = {};   // point, tangent
  double uv[2] = {};
  double p[3] = {};   // projection
  double n[3] = {};   // unit normal at the projection
};
// Reads s.t and refreshes the rest of the state. s.uv carries over from one call to the next, so
// each projection starts at the foot of the previous one, which is close by when the steps are
// small.
int project_curve_point(GCO_block_struct* block, int surface, void* curve, int type, double tolerance,
                        Crossing_state& s) {
  if (eval_curve_points(curve, type, 1, &s.t, 0, s.c) != 0) return -1;
  // Nine values come back: the surface point at 0, the u derivative at 3 and the v derivative at
  // 6; the cross product of the last two gives the normal.
  double eval[9] = {};
  if (surface_point_to_uv(s.c, block, surface, tolerance, 1, 0, eval, s.uv) != 0) return -1;
  for (int k = 0; k < 3; ++k) s.p[k] = eval[k];
  const double* du = eval + 3;
  const double* dv = eval + 6;
  double n[3] = {du[1] * dv[2] - du[2] * dv[1], du[2] * dv[0] - du[0] * dv[2], du[0] * dv[1] - du[1] * dv[0]};
  const double length = std::sqrt(dot3(n, n));
  // A zero normal is a signal to intersect_curve_surface: its product with the tangent is then 0,
  // which selects the step that needs no normal.
  for (int k = 0; k < 3; ++k) s.n[k] = length > 1e-14 ? n[k] / length : 0.0;
  return 0;
}

// The search keeps moving its own state, while the caller's variables change only through this
// copy. They can therefore hold the best state while the search passes through worse ones.
void write_crossing(const Crossing_state& s, double uv[2], double* t, double curve_point[3], double projection[3]) {
  uv[0] = s.uv[0];
  uv[1] = s.uv[1];
  *t = s.t;
  for (int k = 0; k < 3; ++k) {
    curve_point[k] = s.c[k];
    projection[k] = s.p[k];
  }
}

}  // namespace

void knot_index_params(const double* knots, int degree, int count, int* distinct_count, std::vector<double>& distinct,
                       std::vector<double>& params) {
  distinct.clear();
  params.clear();
  *distinct_count = 0;
  // Returning here leaves both lists empty and the count 0, since they were cleared first.
  if (knots == nullptr || count < 1) return;
  int n = 0;
  double* values = nullptr;
  get_distinct_knots(knots, count, degree, &n, &values);
  if (values != nullptr) distinct.assign(values, values + n);
  // The array was allocated by get_distinct_knots and belongs to this function once copied.
  gco_free_and_null(values);
  *distinct_count = static_cast<int>(distinct.size());
  // Parameters number the knots and ignore their spacing: distinct knots 0, 2.5, 7 get 0, 1, 2.
  for (int i = 0; i < *distinct_count; ++i) params.push_back(static_cast<double>(i));
}

int intersect_curve_surface(GCO_block_struct* block, int surface, int curve, double uv[2], double tolerance,
                            double* t, double curve_point[3], double projection[3]) {
  int type = 0;
  void* record = curve_record(block, curve, &type);
  if (record == nullptr || t == nullptr) return -1;
  double start[9] = {}, normal[3] = {};
  if (eval_surface_points(block, surface, 1, uv, start) != 0) return -1;
  if (eval_surface_normal(block, surface, uv, normal) != 0) return -1;
  Crossing_state s;
  s.t = *t;
  s.uv[0] = uv[0];
  s.uv[1] = uv[1];
  double met[3] = {start[0], start[1], start[2]};
  // The first parameter comes from the line through the surface point along its normal, so uv
  // should start near the wanted crossing; a curve may have several.
  if (converge_point_on_curve(record, type, start, normal, met, tolerance, &s.t) != 0) return -1;
  if (project_curve_point(block, surface, record, type, tolerance, s) != 0) return -1;
  const double tol2 = tolerance * tolerance;
  double best = distance2(s.c, s.p);
  // Written before any step is tried, so a later return of -1 still leaves the best state so far
  // in the outputs.
  write_crossing(s, uv, t, curve_point, projection);
  if (best < tol2) return 0;
  double previous = 0;
  for (int step = 0; step < 100; ++step) {
    const double* tangent = s.c + 3;
    const double length2 = dot3(tangent, tangent);
    // The limit is on the squared length, about 3.2e-4 in length. It keeps both divisions of the
    // step below away from zero.
    if (length2 < 1e-7) return -1;
    double gap[3] = {s.p[0] - s.c[0], s.p[1] - s.c[1], s.p[2] - s.c[2]};
    // Newton along the curve onto the surface's tangent plane; where the
    // curve runs along that plane, to the foot of the projection.
    const double across = dot3(tangent, s.n);
    // The test is relative to the tangent length, so it depends on the angle alone. With tangent
    // (0,0,2), normal (0,0,1) and gap (0,0,-1), across is 2 and f is -0.5, which moves the curve
    // point by -1 along z, just onto the plane.
    double f = std::fabs(across) > 1e-6 * std::sqrt(length2) ? dot3(gap, s.n) / across : dot3(gap, tangent) / length2;
    // A change of sign means the last step overshot. After 0.4, a step of -0.1 is under half as
    // long and becomes -0.075; a step of -0.3 is cut to half the shorter of the two, -0.15. On the
    // first pass previous is 0 and nothing is damped.
    if (f * previous < 0) {
      if (std::fabs(previous) / 2 > std::fabs(f))
        f *= 0.75;
      else
        f = std::copysign(0.5 * std::min(std::fabs(f), std::fabs(previous)), f);
    }
    // The damped step is the one remembered, so repeated turns keep shrinking the steps.
    previous = f;
    s.t += f;
    if (project_curve_point(block, surface, record, type, tolerance, s) != 0) return -1;
    const double d2 = distance2(s.c, s.p);
    if (d2 < best) {
      best = d2;
      write_crossing(s, uv, t, curve_point, projection);
    }
    if (best < tol2) return 0;
  }
  // Reached with the tolerance unmet; a caller that depends on it must compare curve_point with
  // projection.
  return 0;
}

int curve_iso_param_point(GCO_block_struct* block, int surface, int curve, int which, double uv[2], double point[3],
                          double tolerance, double* t) {
  int type = 0;
  void* record = curve_record(block, curve, &type);
  if (record == nullptr || t == nullptr || (which != 1 && which != 2)) return -1;
  const int k = which - 1;
  // Saved now because uv is overwritten with the projections found below.
  const double f = uv[k];
  // The fifth pass's point is taken also when the search has not converged.
  if (converge_point_on_surface(record, type, block, surface, which, uv, point, tolerance, t) < 0) return -1;
  // The search follows the curve point of t.
  if (eval_gco_curve(block, curve, 1, t, 0, point) != 0) return -1;
  double lo = 0, hi = 0;
  // Without extents the step stays 0.05 and the second guess below is not limited to a range.
  const bool ranged = get_curve_extents(record, type, &lo, &hi) == 0;
  double g = 0.05;
  // A short curve gets a tenth of its range as the step: a range of 0.2 gives 0.02.
  if (ranged && hi - lo < 0.5) g = (hi - lo) / 10;
  // Projections are a hundred times tighter than the caller's tolerance, so their error disturbs
  // the comparisons of parameter values less.
  const double ptol = 0.01 * tolerance;
  double cur_uv[2] = {uv[0], uv[1]};
  // The value of the wanted parameter at the curve point of t.
  auto value_at = [&](double at, double p[3], double puv[2], double& value) {
    if (eval_gco_curve(block, curve, 1, &at, 0, p) != 0) return -1;
    double eval[9] = {};
    // Works on a copy of cur_uv, so both trials of a pass start from the same foot and leave it
    // unchanged.
    puv[0] = cur_uv[0];
    puv[1] = cur_uv[1];
    if (surface_point_to_uv(p, block, surface, ptol, 1, 0, eval, puv) != 0) return -1;
    value = puv[k];
    return 0;
  };
  bool bracket = false;
  double b_lo = 0, b_hi = 0;
  // The second guess of one pass, kept until the next pass has projected its own point and can
  // tell which of the two lies nearer to f.
  bool candidate = false;
  double cand_t = 0, cand_p[3] = {}, cand_uv[2] = {}, cand_v = 0;
  for (int iteration = 0; iteration < 20; ++iteration) {
    double eval[9] = {};
    if (surface_point_to_uv(point, block, surface, ptol, 1, 0, eval, cur_uv) != 0) return -1;
    double v0 = cur_uv[k];
    if (candidate && std::fabs(cand_v - f) < std::fabs(v0 - f)) {
      *t = cand_t;
      for (int x = 0; x < 3; ++x) point[x] = cand_p[x];
      cur_uv[0] = cand_uv[0];
      cur_uv[1] = cand_uv[1];
      v0 = cand_v;
    }
    candidate = false;
    uv[0] = cur_uv[0];
    uv[1] = cur_uv[1];
    // This limit is in surface parameter units, not a distance, and does not depend on tolerance.
    if (std::fabs(v0 - f) <= 1e-7) return 0;
    double tp = *t + g, tm = *t - g;
    double pp[3] = {}, pm[3] = {}, uvp[2] = {}, uvm[2] = {}, vp = 0, vm = 0;
    if (value_at(tp, pp, uvp, vp) != 0 || value_at(tm, pm, uvm, vm) != 0) return -1;
    // The product is zero or negative when f lies between the two values: f 0.5, v0 0.4 and vp
    // 0.55 give 0.1 times -0.05.
    const bool in_plus = (f - v0) * (f - vp) <= 0;
    const bool in_minus = !in_plus && (f - v0) * (f - vm) <= 0;
    double next = *t;
    if (in_plus || in_minus) {
      // x is the trial on the far side of f, y the other one.
      const double tx = in_plus ? tp : tm, vx = in_plus ? vp : vm;
      const double ty = in_plus ? tm : tp, vy = in_plus ? vm : vp;
      const double a = std::min(*t, tx), b = std::max(*t, tx);
      if (!bracket) {
        b_lo = a;
        b_hi = b;
      } else {
        // Later brackets can only narrow the interval, never widen it.
        b_lo = std::max(b_lo, a);
        b_hi = std::min(b_hi, b);
      }
      bracket = true;
      // Linear interpolation, but at least a fifth of the way: t 1, tx 1.05, v0 0.4, vx 0.6 and f
      // 0.5 give fraction 0.5 and next 1.025.
      const double fraction = vx != v0 ? std::max(0.2, (f - v0) / (vx - v0)) : 0.5;
      next = *t + fraction * (tx - *t);
      // A second guess through the other trial.
      double second = 0;
      // The other trial must have changed the value by more than 1% of the miss; this holds the
      // extrapolated step below 100 g.
      if (std::fabs(vy - v0) > 0.01 * std::fabs(f - v0))
        second = *t + (f - v0) * (ty - *t) / (vy - v0);
      else
        second = *t + 0.01 * (tx - *t);
      if (!ranged || (second >= lo && second <= hi)) {
        if (value_at(second, cand_p, cand_uv, cand_v) != 0) return -1;
        cand_t = second;
        candidate = true;
      }
      g /= 4;
    } else {
      const bool plus_nearer = std::fabs(f - vp) <= std::fabs(f - vm);
      const double tx = plus_nearer ? tp : tm, vx = plus_nearer ? vp : vm;
      const double direction = tx > *t ? 1.0 : -1.0;
      // The miss left at the trial is smaller than the gain made, so the trial is close enough to
      // step to. With v0 0.1, vx 0.3 and f 0.45, the miss 0.15 is below the gain 0.2.
      if (std::fabs(f - vx) < std::fabs(vx - v0)) {
        next = tx;
        g /= 2;
      } else {
        // Still far away, so the search speeds up: g 0.05 becomes 0.125 and next lands 0.1875
        // beyond the trial. Once a bracket exists g no longer grows.
        if (!bracket) g *= 2.5;
        next = tx + 1.5 * g * direction;
      }
    }
    // Pulls an escaping step back to a tenth of its excess: b_lo 1 and next 0.5 give 0.95.
    if (bracket && next < b_lo) next = 0.1 * next + 0.9 * b_lo;
    if (bracket && next > b_hi) next = 0.1 * next + 0.9 * b_hi;
    if (eval_gco_curve(block, curve, 1, &next, 0, point) != 0) return -1;
    *t = next;
  }
  double eval[9] = {};
  if (surface_point_to_uv(point, block, surface, ptol, 1, 0, eval, cur_uv) != 0) return -1;
  // The last pass may have left a second guess that no later pass compared, so it is weighed here.
  if (candidate && std::fabs(cand_v - f) < std::fabs(cur_uv[k] - f)) {
    *t = cand_t;
    for (int x = 0; x < 3; ++x) point[x] = cand_p[x];
    cur_uv[0] = cand_uv[0];
    cur_uv[1] = cand_uv[1];
  }
  uv[0] = cur_uv[0];
  uv[1] = cur_uv[1];
  return 0;
}

int prefer_simpler_edge_curve(GCO_block_struct* block, int edge_a, int edge_b, int sign_a, int sign_b) {
  if (block == nullptr) return -1;
  auto edge = [&](int id) -> EDGE* {
    if (id < 0 || id >= block->num_ents || block->gco_data[id].header == nullptr ||
        gco_dispatch_type(block->gco_data[id].header->entity_type) != GCO_EDGE)
      return nullptr;
    return static_cast<EDGE*>(block->gco_data[id].entity);
  };
  EDGE* a = edge(edge_a);
  EDGE* b = edge(edge_b);
  if (a == nullptr || b == nullptr) return -1;
  int type_a = 0, type_b = 0;
  void* curve_a = curve_record(block, a->curvid, &type_a);
  void* curve_b = curve_record(block, b->curvid, &type_b);
  if (curve_a == nullptr || curve_b == nullptr) return -1;
  // The order of the tests is the ranking, and equal curves keep A's. Among pcurves degree comes
  // before pole count: degree 3 with 20 poles replaces degree 5 with 6. Other pairs of types leave
  // A alone.
  bool replace = false;
  if (type_a == GCO_STRING)
    replace = false;
  else if (type_b == GCO_STRING)
    replace = true;
  else if (type_a == GCO_CONIC)
    replace = false;
  else if (type_b == GCO_CONIC)
    replace = true;
  else if (type_a == GCO_PCURVE && type_b == GCO_PCURVE) {
    const PCURVE* pa = static_cast<const PCURVE*>(curve_a);
    const PCURVE* pb = static_cast<const PCURVE*>(curve_b);
    replace = pb->degree < pa->degree || (pb->degree == pa->degree && pb->npoints < pa->npoints);
  }
  if (!replace) return 0;
  void* copy = nullptr;
  if (type_b == GCO_STRING) {
    STRING* source = static_cast<STRING*>(curve_b);
    copy = copy_string(&source);
  } else if (type_b == GCO_CONIC) {
    CONIC* source = static_cast<CONIC*>(curve_b);
    copy = copy_conic(&source);
  } else {
    PCURVE* source = static_cast<PCURVE*>(curve_b);
    copy = copy_pcurve(&source);
  }
  // Nothing of A has been touched yet, so a failed copy leaves the edge as it was.
  if (copy == nullptr) return -1;
  // Only the copy is turned; B's own curve keeps its direction.
  if (sign_a * sign_b < 0) {
    if (type_b == GCO_STRING) {
      STRING* s = static_cast<STRING*>(copy);
      reverse_string(&s);
    } else if (type_b == GCO_CONIC) {
      CONIC* c = static_cast<CONIC*>(copy);
      reverse_conic(&c);
    } else {
      PCURVE* p = static_cast<PCURVE*>(copy);
      reverse_pcurve(&p);
    }
  }
  // The slot keeps its id, so everything that refers to this curve id gets the new curve. Two
  // edges sharing one curve don't reach this point, as a curve never ranks above itself.
  free_entity_data(block->gco_data, a->curvid);
  block->gco_data[a->curvid].entity = copy;
  // Entity and type must change together, because curve_record reports the type from the header
  // and callers cast by it.
  block->gco_data[a->curvid].header->entity_type = type_b;
  return 0;
}

// The result stays squared, so it has to be compared with a squared tolerance: distances 0.1 and
// 0.3 give 0.09. On -1 the result is 0, which only the return code tells apart from a perfect
// match.
int max_pcurve_deviation(const double* points, int count, const double* params, const double* poles, int n,
                         int degree, const double* knots, int rational, const double* weights, int dim,
                         double* result) {
  *result = 0;
  if (count <= 0) return 0;
  if (points == nullptr || params == nullptr || poles == nullptr || dim < 1) return -1;
  std::vector<double> at(static_cast<std::size_t>(dim));
  double largest = 0;
  for (int i = 0; i < count; ++i) {
    if (eval_pcurve_derivatives(poles, n, degree, knots, rational, weights, dim, 0, params[i], at.data()) != 0)
      return -1;
    double d2 = 0;
    for (int k = 0; k < dim; ++k) {
      const double e = points[static_cast<std::size_t>(i) * dim + k] - at[static_cast<std::size_t>(k)];
      d2 += e * e;
    }
    largest = std::max(largest, d2);
  }
  *result = largest;
  return 0;
}
