// Surface of revolution boxes with the generator's ends snapped onto the
// axis.
#include "geometry/brep/srev_range.h"

#include <cmath>

#include "gco/records/curves.h"
#include "geometry/math/vectors.h"
#include "geometry/surface/generator_curves.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_eval.h"

namespace {

// Takes the first and last points of the first section as the axis; false when there are not two
// points to take.
bool axis_points(const STRING* line, double a[3], double b[3]) {
  if (!line || line->nsections < 1 || !line->sections || line->sections[0].npoints < 2 ||
      !line->sections[0].points)
    return false;
  const GCO_XYZ& p = line->sections[0].points[0];
  const GCO_XYZ& q = line->sections[0].points[line->sections[0].npoints - 1];
  a[0] = p.x, a[1] = p.y, a[2] = p.z;
  b[0] = q.x, b[1] = q.y, b[2] = q.z;
  return true;
}

// Point and derivative of the generator at t (normalised for a string).
bool generator_at(const GENERATOR* curve, double t, double out[6]) {
  const bool string = curve->gen_type == GCO_STRING;
  if (eval_generator_derivs(curve, 1, &t, string ? 1 : 0, out) != 0) return false;
  if (string) {
    // The derivative is scaled by the chain rule to match t running from 0 to 1: with a span of 4,
    // a derivative of (1, 0, 0) becomes (4, 0, 0).
    const double span = generator_parameter_span(curve);
    for (int k = 3; k < 6; ++k) out[k] *= span;
  }
  return true;
}

// Moves one end of the generator onto q when the meeting parameter p lies
// within `slack` of that end; false when it does not.
bool move_end(GENERATOR* generator, int end, double p, const double q[3], double lo, double hi,
              double slack) {
  switch (generator->gen_type) {
    case GCO_CONIC: {
      auto* conic = static_cast<CONIC*>(generator->gen_entity);
      // A conic is moved by its angle alone; q is not needed because the curve is evaluated from
      // that angle.
      double& angle = end == 0 ? conic->start_angle : conic->end_angle;
      if (std::fabs(angle - p) >= slack) return false;
      angle = p;
      return true;
    }
    case GCO_STRING: {
      auto* string = static_cast<STRING*>(generator->gen_entity);
      // The parameter of a string is normalised, so its ends are 0 and 1 whatever lo and hi are.
      if (std::fabs(p - (end == 0 ? 0.0 : 1.0)) >= slack) return false;
      STRING_SECTION& s = string->sections[0];
      s.points[end == 0 ? 0 : s.npoints - 1] = GCO_XYZ{q[0], q[1], q[2]};
      return true;
    }
    case GCO_PCURVE: {
      auto* curve = static_cast<PCURVE*>(generator->gen_entity);
      if (std::fabs(p - (end == 0 ? lo : hi)) >= slack || !curve->poles) return false;
      double* pole = curve->poles[end == 0 ? 0 : curve->npoints - 1];
      // Poles are stored relative to the curve's origin, so the origin is taken off the target
      // point.
      for (int k = 0; k < 3; ++k) pole[k] = q[k] - curve->origin[k];
      // The cache was built from the old pole and must go with it.
      free_pcurve_cache(&curve->cache);
      return true;
    }
    default: return false;
  }
}

}  // namespace

// Gauss-Newton search for the parameter where the generator meets the axis, taken as an infinite
// line. Each step projects the offset and the derivative onto the plane normal to the axis and
// moves t to the least distance. For the z axis and the curve (t-2, 0, t) started at 0, r is (-2,
// 0, 0) and j is (1, 0, 0), so t becomes 2 and the next pass returns (0, 0, 2). t is not held to
// the generator's range; move_end judges that.
int intersect_string_with_curve(const STRING* line, const GENERATOR* curve, double start,
                                double tol, double* param, double point[3]) {
  double a[3], b[3], d[3];
  if (!curve || !param || !point || !axis_points(line, a, b)) return -1;
  vec_sub(b, a, d);
  if (normalise_vector(d) != 0) return -1;
  auto perp = [&](const double v[3], double out[3]) {
    const double along = vector_dot(v, d);
    for (int k = 0; k < 3; ++k) out[k] = v[k] - along * d[k];
  };
  double t = start;
  for (int step = 0; step < 50; ++step) {
    double c[6];
    if (!generator_at(curve, t, c)) return -1;
    double offset[3], r[3], j[3];
    vec_sub(c, a, offset);
    perp(offset, r);
    perp(c + 3, j);
    if (vector_length(r) < tol) {
      *param = t;
      // Taking the perpendicular rest off the curve point leaves its foot on the axis, so the
      // point returned lies on the axis itself.
      for (int k = 0; k < 3; ++k) point[k] = c[k] - r[k];
      return 0;
    }
    const double jj = vector_dot(j, j);
    // Where the curve runs parallel to the axis or has no derivative there is no step to take;
    // written this way, the test stops on a NaN as well.
    if (!(jj > 0)) return -1;
    t -= vector_dot(r, j) / jj;
    if (!std::isfinite(t)) return -1;
  }
  return -1;
}

// Tests the two ends of the generator in turn: udegen gets 1 for the low end on the axis, 2 for
// the high end and 3 for both, while vdegen stays 0. The generator itself may be changed, so the
// caller's surface can differ afterwards even if -1 is returned.
int srev_uv_range_tol(SREVOLUTION* srevolution, double tol, int* udegen, int* vdegen,
                      double box[4]) {
  if (!srevolution || !udegen || !vdegen || !box || !srevolution->generator) return -1;
  *udegen = 0;
  *vdegen = 0;
  get_srevolution_extents(srevolution, box);
  double a[3], b[3];
  if (!axis_points(srevolution->axis, a, b)) return -1;
  GENERATOR* generator = srevolution->generator;
  // A tenth of the u range: over a range of 0 to 2, a meeting point 0.2 or more from the end is
  // refused, so that a distant crossing cannot drag the end along.
  const double slack = 0.1 * (box[2] - box[0]);
  const double lo = box[0], hi = box[2];
  int result = 0;
  bool moved = false;

  // The distance of the surface point at one corner from the axis.
  auto corner_distance = [&](double u, double v, double* d) {
    const double uv[2] = {u, v};
    double s[3], foot[3], t = 0;
    if (eval_srevolution_points(srevolution, 1, uv, s) != 0) return false;
    point_line_deviation(a, b, s, 3, foot, &t, d);
    return true;
  };
  // Without a meeting point the end is left alone and that is no error; a meeting point that
  // move_end refuses makes the result -1.
  auto snap = [&](int end, double start) {
    double p = 0, q[3];
    if (intersect_string_with_curve(srevolution->axis, generator, start, tol * 1e-4, &p, q) != 0)
      return;  // the generator stays as it is
    moved = true;
    if (!move_end(generator, end, p, q, lo, hi, slack)) result = -1;
  };

  double d = 0;
  if (!corner_distance(box[0], box[1], &d)) return -1;
  if (d < tol) {
    *udegen = 1;
    // An end that is already close enough is flagged but not moved. With tol 1e-3 a distance of
    // 5e-4 is snapped, while one of 1e-8 lies under the limit of 1e-7 and is left.
    if (d > tol * 1e-4) snap(0, generator->gen_type == GCO_STRING ? 0.0 : lo);
  }
  if (!corner_distance(box[2], box[3], &d)) result += -1;
  // An earlier failure leaves the high end unflagged and unmoved.
  if (result == 0 && d < tol) {
    *udegen += 2;
    if (d > tol * 1e-4) snap(1, generator->gen_type == GCO_STRING ? 1.0 : hi);
  }
  if (moved) {
    // The cache still describes the old generator, so it is freed before the box is worked out
    // again.
    free_srevolution_cache(&srevolution->cache);
    get_srevolution_extents(srevolution, box);
  }
  return result;
}
