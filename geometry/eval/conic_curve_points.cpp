// The meeting point of a conic and another curve.
#include "geometry/eval/conic_curve_points.h"

#include "geometry/eval/conic_eval.h"
#include "geometry/eval/curve_intersection.h"
#include "geometry/eval/curve_projection.h"
#include "math/vectors.h"

// Alternates between the two shapes: the foot on the conic gives a tangent line, and converging
// onto the curve along that line gives the next point, until a pass hardly moves it.
int converge_point_on_conic_and_curve(void* curve, int type, const CONIC* conic, double point[3], double tolerance) {
  if (!curve || !conic || !point) return -1;
  double param = 0;
  for (int pass = 0; pass < 25; ++pass) {
    double foot[3], angle = 0, distance = 0, at[6];
    if (project_point_to_conic_form(conic, point, foot, &angle, &distance) != 0 ||
        eval_conic_points(conic, 1, &angle, 0, at) != 0)
      return -1;
    double direction[3] = {at[3], at[4], at[5]};
    if (normalise_vector(direction) != 0) return -1;
    double next[3];
    // The pass works on a copy, so a failed convergence leaves the caller's point as it was.
    vec_copy(point, next);
    if (converge_point_on_curve(curve, type, at, direction, next, tolerance, &param) != 0) return -1;
    const double move = point_distance(next, point);
    vec_copy(next, point);
    if (move < tolerance) return 0;
  }
  return -1;
}
