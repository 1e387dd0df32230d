// A point moved onto a surface and a curve at once.
#include "geometry/surface/curve_on_surface_points.h"

#include "geometry/eval/curve_intersection.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_inversion.h"
#include "math/vectors.h"

int converge_point_on_surface(void* curve, int type, GCO_block_struct* block, int surface, int k,
                              double uv[2], double point[3], double tolerance, double* param) {
  if (!curve || !block || !uv || !point || (k != 1 && k != 2)) return -1;
  const int held = k - 1;
  const double h = uv[held];
  for (int pass = 0; pass < 5; ++pass) {
    double eval[9];
    double trial[2] = {uv[0], uv[1]};
    if (surface_point_to_uv(point, block, surface, tolerance * 0.01, 1, 1, eval, trial) != 0)
      return -1;
    trial[held] = h;
    if (eval_surface_points(block, surface, 1, trial, eval) != 0) return -1;
    // The derivative along the parameter that is not held.
    double free_dir[3] = {eval[held == 0 ? 6 : 3], eval[held == 0 ? 7 : 4],
                          eval[held == 0 ? 8 : 5]};
    if (normalise_vector(free_dir) != 0) return -1;
    double moved[3] = {eval[0], eval[1], eval[2]};
    double t = param ? *param : 0.0;
    if (converge_point_on_curve(curve, type, eval, free_dir, moved, tolerance, &t) != 0) return -1;
    uv[0] = trial[0];
    uv[1] = trial[1];
    if (param) *param = t;
    const double step[3] = {moved[0] - point[0], moved[1] - point[1], moved[2] - point[2]};
    vec_copy(moved, point);
    if (vector_dot(step, step) < tolerance * tolerance) return 0;
  }
  return CONVERGE_NOT_CONVERGED;
}
