// Surface of revolution boxes with the generator's ends snapped onto the
// axis.
#include "geometry/brep/curves/srev_range.h"

#include <cmath>

#include "gco/records/curves.h"
#include "math/vectors.h"
#include "geometry/eval/curve_intersection.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_eval.h"

namespace {

// Measures how far two opposite corners of the surface's parameter box lie from the axis and, for
// a generator end that is close to it but not quite on it, replaces that end by the point where
// generator and axis meet. The corner measurement leaves its point in a shared buffer that the
// snap then takes as its starting guess, so an end must be measured directly before it is snapped.
// A changed generator makes the surface's cache and the box stale, so both are renewed before
// returning.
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

// Moves one end of the generator onto q when the meeting parameter p lies
// within `slack` of that end; false when it does not.
bool move_end(GENERATOR* generator, int end, double p, const double q[3], double lo, double hi,
              double slack) {
  switch (generator->gen_type) {
    case GCO_CONIC: {
      auto* conic = static_cast<CONIC*>(generator->gen_entity);
      double& angle = end == 0 ? conic->start_angle : conic->end_angle;
      if (std::fabs(angle - p) >= slack) return false;
      angle = p;
      return true;
    }
    case GCO_STRING: {
      auto* string = static_cast<STRING*>(generator->gen_entity);
      if (std::fabs(p - (end == 0 ? 0.0 : 1.0)) >= slack) return false;
      STRING_SECTION& s = string->sections[0];
      s.points[end == 0 ? 0 : s.npoints - 1] = GCO_XYZ{q[0], q[1], q[2]};
      return true;
    }
    case GCO_PCURVE: {
      auto* curve = static_cast<PCURVE*>(generator->gen_entity);
      if (std::fabs(p - (end == 0 ? lo : hi)) >= slack || !curve->poles) return false;
      double* pole = curve->poles[end == 0 ? 0 : curve->npoints - 1];
      // Poles are stored relative to the curve's origin, so the model point q is shifted before it
      // is written.
      for (int k = 0; k < 3; ++k) pole[k] = q[k] - curve->origin[k];
      free_pcurve_cache(&curve->cache);
      return true;
    }
    default: return false;
  }
}

}  // namespace

int srev_uv_range_tol(SREVOLUTION* srevolution, double tol, int* udegen, int* vdegen,
                      double box[4]) {
  if (!srevolution || !udegen || !vdegen || !box || !srevolution->generator) return -1;
  *udegen = 0;
  *vdegen = 0;
  get_srevolution_extents(srevolution, box);
  double a[3], b[3];
  if (!axis_points(srevolution->axis, a, b)) return -1;
  GENERATOR* generator = srevolution->generator;
  // With u running from 0 to 5 the slack is 0.5: a meeting parameter of 0.3 is accepted for the
  // first end, one of 0.7 is refused.
  const double slack = 0.1 * (box[2] - box[0]);
  const double lo = box[0], hi = box[2];
  int result = 0;
  bool moved = false;

  // The distance of the surface point at one corner from the axis.
  double corner[3];
  auto corner_distance = [&](double u, double v, double* d) {
    const double uv[2] = {u, v};
    double foot[3], t = 0;
    if (eval_srevolution_points(srevolution, 1, uv, corner) != 0) return false;
    point_line_deviation(a, b, corner, 3, foot, &t, d);
    return true;
  };
  // The generator from the corner's parameter and point onto the axis.
  auto snap = [&](int end, double start) {
    double p = start;
    double q[3] = {corner[0], corner[1], corner[2]};
    if (intersect_string_with_curve(generator->gen_entity, generator->gen_type, srevolution->axis,
                                    q, tol * 1e-4, &p) != 0)
      return;  // the generator stays as it is
    // Set before the move is tried, so the cache is dropped and the box reread even when the move
    // is refused.
    moved = true;
    if (!move_end(generator, end, p, q, lo, hi, slack)) result = -1;
  };

  double d = 0;
  if (!corner_distance(box[0], box[1], &d)) return -1;
  // With tol 0.01 a distance of 0.005 is flagged and snapped, while 5e-7 is below 1e-6 and is only
  // flagged.
  if (d < tol) {
    *udegen = 1;
    if (d > tol * 1e-4) snap(0, generator->gen_type == GCO_STRING ? 0.0 : lo);
  }
  if (!corner_distance(box[2], box[3], &d)) result += -1;
  // A refused first snap or a failed evaluation has made result negative, and udegen then keeps
  // just the first end's flag.
  if (result == 0 && d < tol) {
    *udegen += 2;
    if (d > tol * 1e-4) snap(1, generator->gen_type == GCO_STRING ? 1.0 : hi);
  }
  if (moved) {
    free_srevolution_cache(&srevolution->cache);
    get_srevolution_extents(srevolution, box);
  }
  return result;
}
