// Point runs inverted onto surfaces, and the iso-line, run-end, seam-step,
// plane-frame and knot-line workers of the edge-curve fits.
#include "geometry/brep/curves/point_run_normals.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/uv_curves.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/convert/plane_uv_curves.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/pcurve_trim.h"
#include "geometry/eval/surface_extents.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_inversion.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

// Gives the square of the distance, so the limits compared with it are squares too: 1e-6 stands
// for a distance of 0.001.
double squared_gap(const double* a, const double* b) {
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

// The length of n varies with the derivatives, so callers use only the sign of its dot products.
// Where dS/du and dS/dv are parallel n is zero, the dot product is 0, and the "< 0" tests do not
// count the point as turned.
void normal_of(const double record[9], double n[3]) { vector_cross(record + 3, record + 6, n); }

void surface_box(GCO_block_struct* block, int surface, double box[4]) {
  get_surface_extents(block, surface, &box[0], &box[1], &box[2], &box[3]);
}

// Inverts one point: from the (u, v) in uv when use_start is 1.  The run
// routines let closed directions wrap.
int invert(const double point[3], GCO_block_struct* block, int surface, double tol, int use_start,
           double record[9], double uv[2]) {
  return surface_point_to_uv(point, block, surface, tol, use_start, 1, record, uv);
}

void report_failure(const char* what, const double point[3]) {
  log_error(own_text, what);
  log_error("  at location %.9f %.9f %.9f\n", point[0], point[1], point[2]);
}

// The start (u, v) of point i >= 2 from the two points before it.
void extrapolated_start(const double* points, int i, const double* uv, const double box[4],
                        double out[2]) {
  // Example in one coordinate: model points at x = 0, 1 and 1.5 with u = 0.2 and 0.3 for the first
  // two give factor 0.5, so the third starts at u = 0.35.
  const double* p = points + 3 * i;
  const double* p1 = points + 3 * (i - 1);
  const double* p2 = points + 3 * (i - 2);
  const double a[3] = {p[0] - p1[0], p[1] - p1[1], p[2] - p1[2]};
  const double b[3] = {p1[0] - p2[0], p1[1] - p2[1], p1[2] - p2[2]};
  const double bb = vector_dot(b, b);
  // The last step's share along the step before it, capped at 2 so that one long step cannot throw
  // the start far off. It goes negative when the run doubles back. Nearly coincident earlier
  // points (squared step up to 1e-7) give 0, which also avoids dividing by zero.
  const double factor = bb <= 1e-7 ? 0.0 : std::min(vector_dot(a, b) / bb, 2.0);
  for (int c = 0; c < 2; ++c) {
    const double lo = box[c], hi = box[c + 2];
    const double x1 = uv[2 * (i - 1) + c], x2 = uv[2 * (i - 2) + c];
    double x = x1;
    // A jump of a quarter of the box or more is taken for a wrap across a seam, not for motion, so
    // the last value is used unextrapolated.
    if (std::fabs(x1 - x2) < 0.25 * (hi - lo)) {
      x = x1 + factor * (x1 - x2);
      // The start is held at a side only when the previous point was inside that side; a run
      // already outside the box may continue outside.
      if (x > hi && x1 <= hi)
        x = hi;
      else if (x < lo && x1 >= lo)
        x = lo;
    }
    out[c] = x;
  }
}

// The acceptance test of one inverted point against the one processed
// before it (normal `previous`, accepted squared distance t_prev); a
// suspect point is retried without a start value.  The record, (u, v) and
// normal are updated; returns the t_prev for the next point.
double accept_point(const double point[3], GCO_block_struct* block, int surface, double tol,
                    const double previous[3], double t_prev, bool turned, double record[9],
                    double uv[2], double normal[3]) {
  double d2 = squared_gap(point, record);
  normal_of(record, normal);
  // A turned normal replaces the measured distance by an inflated one that always meets the
  // suspect test below: 1.0 for a tiny t_prev, otherwise 100000 times t_prev. The retry then has
  // to beat this inflated figure, not the real distance, so a somewhat farther foot can still win.
  if (turned || vector_dot(normal, previous) < 0) d2 = t_prev <= 1e-9 ? 1.0 : t_prev * 100000.0;
  // The test is relative to the previous point, with floors that ignore noise. With t_prev = 1e-8
  // a point is suspect from d2 > 1e-4; with t_prev = 1e-3 the second clause decides, from d2 >
  // 0.1.
  const bool suspect = (d2 > t_prev * 10000.0 && d2 > 1e-6) || (d2 > t_prev * 100.0 && d2 > 0.01);
  if (!suspect) return d2;
  double retried = d2;
  // When the retry brings nothing nearer, the first result and its normal stand, and the old
  // t_prev is handed on so that the bad distance does not loosen the test of the next point.
  if (retry_inversion_if_nearer(point, block, surface, tol, &retried, record, uv) != 0) return t_prev;
  normal_of(record, normal);
  return retried;
}

// Which of the four margins (5 % of the box beyond umin, vmin, umax, vmax)
// a (u, v) lies beyond: bits 1, 2, 4, 8.
int margins_passed(const double uv[2], const double box[4]) {
  const double mu = 0.05 * (box[2] - box[0]), mv = 0.05 * (box[3] - box[1]);
  int bits = 0;
  if (uv[0] < box[0] - mu) bits |= 1;
  if (uv[1] < box[1] - mv) bits |= 2;
  if (uv[0] > box[2] + mu) bits |= 4;
  if (uv[1] > box[3] + mv) bits |= 8;
  return bits;
}

// The later points of a march from point `first` on: each from its
// extrapolated start (point 1 from point 0), with the acceptance test.
// `margin_rule`: a point that passes a margin its predecessor had not is
// treated as turned.
int march(const double* points, int count, int first, GCO_block_struct* block, int surface,
          double tol, const double box[4], double t_prev, double normal[3], bool margin_rule,
          const char* second_message, double* records, double* uv) {
  // On entry uv and records must hold the points before `first`, and `normal` the normal the first
  // marched point is compared with. It is overwritten at each step, so it then always belongs to
  // the point just processed.
  char message[96];
  for (int i = first; i < count; ++i) {
    const double* p = points + 3 * i;
    if (i >= 2)
      extrapolated_start(points, i, uv, box, uv + 2 * i);
    else
      uv[2 * i] = uv[2 * i - 2], uv[2 * i + 1] = uv[2 * i - 1];
    if (invert(p, block, surface, tol, 1, records + 9 * i, uv + 2 * i) != 0) {
      if (i == 1 && second_message) {
        report_failure(second_message, p);
      } else {
        std::snprintf(message, sizeof message, "Error in defining normal of point %d of list\n", i);
        report_failure(message, p);
      }
      return -1;
    }
    // Only margins newly passed count: if the previous point gave bits 4 and this one gives 4 | 8,
    // the mask leaves 8 and the point is turned; staying beyond the same side leaves 0.
    const bool turned =
        margin_rule && (margins_passed(uv + 2 * i, box) & ~margins_passed(uv + 2 * i - 2, box)) != 0;
    // Copied because accept_point writes the new normal into the same array it would otherwise be
    // comparing against.
    const double previous[3] = {normal[0], normal[1], normal[2]};
    t_prev = accept_point(p, block, surface, tol, previous, t_prev, turned, records + 9 * i, uv + 2 * i,
                          normal);
  }
  return 0;
}

// Reverses the order of count items of `size` doubles.
void reverse_items(double* data, int count, int size) {
  for (int a = 0, b = count - 1; a < b; ++a, --b)
    for (int k = 0; k < size; ++k) std::swap(data[size * a + k], data[size * b + k]);
}

}  // namespace

int retry_inversion_if_nearer(const double point[3], GCO_block_struct* block, int surface, double tol,
                              double* squared_distance, double record[9], double uv[2]) {
  // Works on copies so that a failed or farther inversion leaves the caller's record and (u, v)
  // untouched.
  double scratch[9], w[2] = {uv[0], uv[1]};
  if (invert(point, block, surface, tol, 0, scratch, w) != 0) return -1;
  const double d2 = squared_gap(point, scratch);
  // Written as a negated "less than" so that a NaN distance is refused as well; an equal distance
  // also keeps the old result.
  if (!(d2 < *squared_distance)) return -1;
  std::copy(scratch, scratch + 9, record);
  uv[0] = w[0], uv[1] = w[1];
  *squared_distance = d2;
  return 0;
}

int eval_normals_along_points(const double* points, int count, GCO_block_struct* block, int surface,
                              double tol, double* records, double* uv) {
  if (count < 1 || !points || !records || !uv) return -1;
  if (count == 1) {
    if (invert(points, block, surface, tol, 0, records, uv) == 0) return 0;
    report_failure("Error in defining normal of only point of list\n", points);
    return -1;
  }
  // Point 1 is inverted first, with no start value, and then serves as the start for point 0. The
  // incoming contents of uv are therefore not used, unlike in eval_normals_from_start.
  if (invert(points + 3, block, surface, tol, 0, records + 9, uv + 2) != 0) {
    report_failure("Error in defining normal of first point of list\n", points + 3);
    return -1;
  }
  uv[0] = uv[2], uv[1] = uv[3];
  if (invert(points, block, surface, tol, 1, records, uv) != 0) {
    report_failure("Error in defining normal of 1st point of list\n", points);
    return -1;
  }
  double box[4];
  surface_box(block, surface, box);
  double second[3], normal[3];
  normal_of(records + 9, second);
  // Point 1 has no predecessor, so its own squared distance becomes the yardstick for point 0, and
  // the distance accepted there the yardstick for point 2.
  const double f = squared_gap(points + 3, records + 9);
  const double t_prev = accept_point(points, block, surface, tol, second, f, false, records, uv, normal);
  // The third point compares its normal with the second point's.
  return march(points, count, 2, block, surface, tol, box, t_prev, second, false, nullptr, records, uv);
}

int eval_normals_from_start(const double* points, int count, GCO_block_struct* block, int surface,
                            double tol, const double reference[3], double* records, double* uv) {
  if (count < 1 || !points || !records || !uv || !reference) return -1;
  double box[4];
  surface_box(block, surface, box);
  bool clamped[2] = {false, false};
  for (int c = 0; c < 2; ++c) {
    // The bounds are ordered first because std::clamp requires low <= high. Whether a coordinate
    // was moved is remembered, since a clamped one is exempt from the margin test further down.
    const double x = std::clamp(uv[c], std::min(box[c], box[c + 2]), std::max(box[c], box[c + 2]));
    clamped[c] = x != uv[c];
    uv[c] = x;
  }
  if (invert(points, block, surface, tol, 1, records, uv) != 0) {
    report_failure("Error in defining normal of start point of list\n", points);
    return -1;
  }
  if (count == 1) return 0;

  const double chord = squared_gap(points, points + 3);
  // chord is a squared length, so the limit allows a tenth of the distance to the next point, and
  // at most 0.1. Points 0.5 apart give chord 0.25 and limit 0.0025, a distance of 0.05.
  const double limit = chord >= 1 ? 0.01 : 0.01 * chord;
  const int passed = margins_passed(uv, box);
  // Mask 5 picks the umin and umax bits, mask 10 the vmin and vmax bits.
  const bool beyond = (!clamped[0] && (passed & 5) != 0) || (!clamped[1] && (passed & 10) != 0);
  if (squared_gap(points, records) > limit || beyond) {
    // The first inversion is kept because a failing second one may have overwritten both arrays.
    // When the second succeeds it replaces the first without a comparison of distances.
    double kept[9];
    std::copy(records, records + 9, kept);
    const double kept_uv[2] = {uv[0], uv[1]};
    if (invert(points, block, surface, tol, 0, records, uv) != 0) {
      // Without a start value it fails: the inversion from the start stands.
      std::copy(kept, kept + 9, records);
      uv[0] = kept_uv[0], uv[1] = kept_uv[1];
    }
  }
  double normal[3];
  normal_of(records, normal);
  double t_prev = squared_gap(points, records);
  if (vector_dot(normal, reference) < 0) {
    // Same inflation as in accept_point: a first point facing away from the reference is replaced
    // by any unstarted inversion nearer than this figure. If there is none the point stays, and
    // the inflated value becomes t_prev, which makes the distance test of the second point more
    // lenient.
    const double inflated = t_prev <= 1e-9 ? 1.0 : t_prev * 100000.0;
    double retried = inflated;
    if (retry_inversion_if_nearer(points, block, surface, tol, &retried, records, uv) == 0) {
      t_prev = retried;
      normal_of(records, normal);
    } else {
      t_prev = inflated;
    }
  }
  return march(points, count, 1, block, surface, tol, box, t_prev, normal, true,
               "Error in defining normal of second point of list\n", records, uv);
}

int eval_normals_from_far_end(const double* points, int count, GCO_block_struct* block,
                              int psurface, double tol, double* records, double* uv) {
  if (count < 2 || !points || !records || !uv) return -1;
  PSURFACE* s = brep_record<PSURFACE>(block, psurface, GCO_PSURFACE);
  if (!s || s->form != 'n') return -1;
  int uclosed = 0, vclosed = 0;
  double box[4];
  check_psurface_closed(s, &uclosed, &vclosed, box);
  // Reversing the run or searching from its far end is offered for open surfaces only; closure in
  // either direction ends the attempt here.
  if (uclosed != 0 || vclosed != 0) return -1;

  // The threshold applies to each coordinate separately, not to the distance. It keeps a run whose
  // first two points nearly coincide from being started at that end.
  auto apart = [&](const double* a, const double* b) {
    for (int c = 0; c < 3; ++c)
      if (std::fabs(a[c] - b[c]) > 100.0 * tol) return true;
    return false;
  };
  // The run from its first point: that point by the full search, the rest
  // marched from it.
  auto from_first = [&](const double* run, double* rec, double* w, int* result) {
    // False means that this end offers no start, and the caller may try the other. Once the march
    // has begun the answer is true even if the march fails, so its -1 is returned without a second
    // attempt.
    if (!apart(run, run + 3)) return false;
    if (psurface_point_to_uv(run, s, 10.0 * tol, 0, 0, rec, w) != 0) return false;
    double normal[3];
    normal_of(rec, normal);
    // Point 0's (u, v) seeds point 1, and its normal is the reference; the marched part is count -
    // 1 points long, at least one since count >= 2.
    w[2] = w[0], w[3] = w[1];
    *result = eval_normals_from_start(run + 3, count - 1, block, psurface, tol, normal, rec + 9, w + 2);
    return true;
  };
  int result = -1;
  if (from_first(points, records, uv, &result)) return result;
  std::vector<double> reversed(points, points + 3 * count);
  reverse_items(reversed.data(), count, 3);
  if (!from_first(reversed.data(), records, uv, &result)) return -1;
  // The results were filled in reversed order, so item i trades places with item count - 1 - i to
  // line up with the caller's points again, also when the march stopped early.
  reverse_items(records, count, 9);
  reverse_items(uv, count, 2);
  return result;
}

int pcurve_to_plane_frame(const double O[3], const double U[3], const double V[3],
                          PCURVE* pcurve, double ends[6], PCURVE** out) {
  if (!pcurve || !out) return -1;
  // All changes go to this copy. It is freed on failure and handed to the caller through *out on
  // success, who then has to release it.
  PCURVE* c = copy_pcurve(&pcurve);
  if (!c) return -1;
  if (trim_pcurve(&c) != 0 || c->npoints < 1 || !c->poles) {
    free_pcurve(&c);
    return -1;
  }
  // Poles are stored relative to the curve's origin, so the origin is added before projecting and
  // its frame coordinates b, a are taken off again. With O = 0, U = x, V = y, origin (5, 2, 0) and
  // pole (1, 1, 0): w = (6, 3, 0), the pole becomes (1, 1) and the origin (5, 2).
  const double w0[3] = {c->origin[0] - O[0], c->origin[1] - O[1], c->origin[2] - O[2]};
  const double b = vector_dot(w0, U), a = vector_dot(w0, V);
  for (int i = 0; i < c->npoints; ++i) {
    double* p = c->poles[i];
    const double w[3] = {p[0] + c->origin[0] - O[0], p[1] + c->origin[1] - O[1],
                         p[2] + c->origin[2] - O[2]};
    p[0] = vector_dot(w, U) - b;
    p[1] = vector_dot(w, V) - a;
    p[2] = 0;
  }
  c->origin[0] = b, c->origin[1] = a, c->origin[2] = 0;
  // The cache was built from the old poles and would no longer match the moved ones.
  free_pcurve_cache(&c->cache);
  for (int e = 0; e < 2; ++e) {
    const double* p = c->poles[e == 0 ? 0 : c->npoints - 1];
    const double u = p[0] + b, v = p[1] + a;
    // This restores a pole's model position only if U and V are orthogonal unit vectors; a height
    // above the plane is lost, as only the U and V parts are kept.
    for (int k = 0; k < 3; ++k) ends[3 * e + k] = O[k] + u * U[k] + v * V[k];
  }
  *out = c;
  return 0;
}

namespace {

// The constant-v (c = 1) or constant-u (c = 0) line of a run.
int run_to_constant_line(GCO_block_struct* block, int surface, int curve, const double* feet,
                         const double* uv, int count, double tol, int c, PCURVE** out) {
  if (count < 2 || !feet || !uv || !out) return -1;
  const int last = count - 1;
  const double x0 = uv[c];
  // The negated comparisons here and in the loop also turn away NaN coordinates.
  if (!(std::fabs(x0 - uv[2 * last + c]) < 1e-5)) return -1;
  for (int i = 0; i < count; ++i)
    if (!(std::fabs(uv[2 * i + c] - x0) <= 0.01)) return -1;
  std::vector<double> w(uv, uv + 2 * count), s(3 * count);
  for (int i = 0; i < count; ++i) w[2 * i + c] = x0;
  if (eval_gco_surface(block, surface, count, w.data(), s.data()) != 0) return -1;
  // Index of the last point to be checked; point 0 is not checked at all. On a collapsed u side
  // the points of all v coincide, so the run's last v there says little about the line.
  int tested = last;
  if (c == 1) {
    int udegen = 0, vdegen = 0;
    double box[4] = {0, 0, 0, 0};
    get_gco_surface_uv_range(block, surface, &udegen, &vdegen, box);
    const double u = uv[2 * last];
    if (((udegen == 1 || udegen == 3) && std::fabs(u - box[0]) < 1e-4) ||
        ((udegen == 2 || udegen == 3) && std::fabs(u - box[2]) < 1e-4))
      tested = last - 1;
  }
  const double tol2 = tol * tol;
  for (int i = 1; i <= tested; ++i) {
    const double* S = &s[3 * i];
    // The cheap test against the paired foot comes first. Sliding along the edge curve is
    // harmless, so only a surface point off the curve itself by more than tol rejects the line.
    if (squared_gap(S, feet + 3 * i) <= tol2) continue;
    double closest[3], t = 0, d = 0;
    if (project_point_gco_curve(block, curve, S, closest, &t, &d) != 0 || d > tol) return -1;
  }
  const PCURVE* made = c == 1 ? create_uv_line_pcurve(uv[0], x0, uv[2 * last], x0, out)
                              : create_uv_line_pcurve(x0, uv[1], x0, uv[2 * last + 1], out);
  return made ? 0 : -1;
}

}  // namespace

int uv_run_to_v_iso_line(GCO_block_struct* block, int surface, int curve, const double* feet,
                         const double* uv, int count, double tol, PCURVE** out) {
  return run_to_constant_line(block, surface, curve, feet, uv, count, tol, 1, out);
}

int uv_run_to_u_iso_line(GCO_block_struct* block, int surface, int curve, const double* feet,
                         const double* uv, int count, double tol, PCURVE** out) {
  return run_to_constant_line(block, surface, curve, feet, uv, count, tol, 0, out);
}

int uv_run_to_iso_line_pcurve(GCO_block_struct* block, int surface, const double* feet,
                              const double* uv, int count, int which, double value, double tol,
                              PCURVE** out, double* deviation) {
  double largest = 0;
  if (deviation) *deviation = 0;
  if (count < 2 || !feet || !uv || !out || (which != 1 && which != 2)) return -1;
  // Here 1 means u and 2 means v, the opposite of `which` in flatten_uv_run_end.
  const int c = which - 1;
  // The two end points are left out, so they may be moved onto the line from any distance in
  // parameter; only the model-space test below restrains the last one.
  for (int i = 1; i + 1 < count; ++i)
    if (!(std::fabs(uv[2 * i + c] - value) <= 0.1)) return -1;
  std::vector<double> w(uv, uv + 2 * count), s(3 * count);
  for (int i = 0; i < count; ++i) w[2 * i + c] = value;
  if (eval_gco_surface(block, surface, count, w.data(), s.data()) != 0) return -1;
  const double tol2 = tol * tol;
  for (int i = 1; i < count; ++i) {
    const double* F = feet + 3 * i;
    if (squared_gap(&s[3 * i], F) <= tol2) continue;
    double foot[3], t = 0, d = 0;
    // A foot may lie between two surface samples, so it is measured against the segment joining
    // them. Feet passed by the quick test above do not enter `largest`, which stays 0 if all pass.
    point_line_deviation(&s[3 * (i - 1)], &s[3 * i], F, 3, foot, &t, &d);
    if (d > tol) {
      if (deviation) *deviation = largest;
      return -1;
    }
    largest = std::max(largest, d);
  }
  if (deviation) *deviation = largest;
  const int last = count - 1;
  return create_uv_line_pcurve(w[0], w[1], w[2 * last], w[2 * last + 1], out) ? 0 : -1;
}

int uv_run_to_iso_line(GCO_block_struct* block, int surface, const double* feet, const double* uv,
                       int count, int which, double value, double tol, PCURVE** out) {
  double scratch = 0;
  return uv_run_to_iso_line_pcurve(block, surface, feet, uv, count, which, value, tol, out, &scratch);
}

int seam_step(const double V[3], const double eu[3], const double ev[3], const double uv[2],
              const double neighbour[2], double su, double sv, const double box[4],
              double step[2]) {
  // The neighbour shows which way the run leaves the point. A neighbour equal to uv gives du = dv
  // = 0, fails both strict comparisons and ends in -1.
  const double du = neighbour[0] - uv[0], dv = neighbour[1] - uv[1];
  const double gu = 1e-5 * (box[2] - box[0]);
  if ((std::fabs(uv[0] - box[0]) <= gu || std::fabs(uv[0] - box[2]) <= gu) &&
      std::fabs(du) > 10.0 * std::fabs(dv) && su > 0) {
    // Motion along eu of V . eu per unit of curve parameter, divided by the surface's speed su in
    // u: 3 / 6 gives a u step of 0.5. The su > 0 condition guards this division.
    step[0] = vector_dot(V, eu) / su;
    step[1] = 0;
    return 0;
  }
  const double gv = 1e-5 * (box[3] - box[1]);
  if ((std::fabs(uv[1] - box[1]) <= gv || std::fabs(uv[1] - box[3]) <= gv) &&
      std::fabs(dv) > 10.0 * std::fabs(du) && sv > 0) {
    step[0] = 0;
    step[1] = vector_dot(V, ev) / sv;
    return 0;
  }
  return -1;
}

int flatten_uv_run_end(double* uv, double* derivatives, int count, int which, int end) {
  if (count <= 9 || !uv || (which != 1 && which != 2) || (end != 0 && end != 1)) return -1;
  const int c = which == 1 ? 1 : 0;
  // With 12 points and end 1 the mean is taken from points 7, 8 and 9 and written to 8 to 11; with
  // end 0 it comes from 2, 3 and 4 and goes to 0 to 3. The outermost two never influence the mean.
  const int first = end == 0 ? 2 : count - 5;
  const double mean = (uv[2 * first + c] + uv[2 * (first + 1) + c] + uv[2 * (first + 2) + c]) / 3.0;
  for (int k = first; k < first + 3; ++k)
    if (!(std::fabs(uv[2 * k + c] - mean) <= 0.001)) return -1;
  const int from = end == 0 ? 0 : count - 4;
  for (int k = from; k < from + 4; ++k) {
    uv[2 * k + c] = mean;
    if (derivatives) derivatives[2 * k + c] = 0;
  }
  return 0;
}

namespace {

// The place of x among n + 1 distinct break values: k on value k (within
// f), k + 0.5 between values k and k + 1, -0.5 below the first, n + 0.5
// above the last.
double break_position(double x, const double* values, int n, double f) {
  // With values 0, 1, 2 (n = 2), x = 1.3 gives 1.5 and x = 1 gives 1, so comparing positions tells
  // whether a line lies strictly between two coordinates.
  if (x < values[0] - f) return -0.5;
  for (int k = 0; k <= n; ++k) {
    if (std::fabs(x - values[k]) <= f) return k;
    if (k < n && x > values[k] && x < values[k + 1]) return k + 0.5;
  }
  return n + 0.5;
}

}  // namespace

int find_knot_line_crossing(GCO_block_struct* block, int surface, int curve, const double segment[4],
                            const double params[2], const surface_break_lines* lines,
                            double* param, double uv[2]) {
  if (!lines || !segment || !params || !param || !uv) return -1;
  for (int dir = 0; dir < 2; ++dir) {
    const int n = dir == 0 ? lines->nu : lines->nv;
    const double* values = dir == 0 ? lines->u_values : lines->v_values;
    // n counts intervals, so there are n + 1 values, and fewer than two intervals leave no inner
    // line.
    if (n < 2 || !values) continue;
    const double f = 5e-8 * (lines->box[dir + 2] - lines->box[dir]);
    const double c0 = segment[dir], c1 = segment[2 + dir];
    const double ps = break_position(c0, values, n, f), pe = break_position(c1, values, n, f);
    // The first line past the start going up, else going down. The 0.1 skips a line the start lies
    // on: ps = 1 gives k = 2 upwards and 0 downwards, ps = 1.5 gives 2 and 1. An end exactly on
    // line k is no crossing.
    int k = static_cast<int>(std::ceil(ps + 0.1));
    if (!(pe > k)) {
      k = static_cast<int>(std::floor(ps - 0.1));
      if (!(pe < k)) continue;
    }
    // Values 0 and n are the outer sides. Only the line nearest the start is considered in each
    // direction; if it is an outer one the search passes on to v.
    if (k < 1 || k > n - 1) continue;

    const double K = values[k];
    const double t0 = params[0], t1 = params[1];
    // c0 and c1 lie on opposite sides of K by the position test, so the divisor is not zero.
    const double frac = (K - c0) / (c1 - c0);
    double t = t0 + frac * (t1 - t0);
    double w[2] = {segment[0] + frac * (segment[2] - segment[0]),
                   segment[1] + frac * (segment[3] - segment[1])};
    const double lo = std::min(t0, t1), hi = std::max(t0, t1);
    double coordinate = 0;
    for (int iteration = 0; iteration < 10; ++iteration) {
      double point[6], record[9];
      if (eval_curve_points(block, curve, 1, &t, 0, point) != 0) return -1;
      if (surface_point_to_uv(point, block, surface, 1e-6, 1, 0, record, w) != 0) return -1;
      coordinate = w[dir];
      *param = t;
      uv[0] = w[0], uv[1] = w[1];
      if (std::fabs(coordinate - K) <= f) return 1;
      if (iteration == 9) break;
      const double* derivative = point + 3;
      const double dd = vector_dot(derivative, derivative);
      double next = t;
      bool newton = dd > 0;
      if (newton) {
        // Projecting dS/du (or dS/dv) on the curve's tangent converts a coordinate error into a
        // parameter step. If both are parallel with lengths 2 and 4, the factor is 8 / 16 = 0.5.
        next = t + (K - coordinate) * vector_dot(record + 3 + 3 * dir, derivative) / dd;
        newton = next >= lo && next <= hi;
      }
      if (!newton) {
        // The secant step towards the segment end beyond the line.
        const bool far_is_end = (coordinate < K) == (c1 > K);
        const double ce = far_is_end ? c1 : c0, te = far_is_end ? t1 : t0;
        const double* ue = far_is_end ? segment + 2 : segment;
        if (ce == coordinate) break;
        const double s = (K - coordinate) / (ce - coordinate);
        next = t + s * (te - t);
        // The (u, v) moves by the same share as the parameter, since it is the start of the next
        // inversion; after a Newton step the last inverted (u, v) serves instead.
        w[0] += s * (ue[0] - w[0]);
        w[1] += s * (ue[1] - w[1]);
      }
      t = next;
    }
    // A found line settles the call whether or not it converged; v lines are not tried after a u
    // line that failed to converge.
    return std::fabs(coordinate - K) <= 10.0 * f ? 1 : 0;
  }
  return 0;
}
