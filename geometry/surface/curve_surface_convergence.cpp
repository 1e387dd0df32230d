#include "geometry/surface/curve_surface_convergence.h"

#include <cmath>

#include "geometry/eval/curve_intersection.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_inversion.h"

int converge_point_on_surface(void* curve, int type, GCO_block_struct* block, int surface, int which,
                              double uv[2], double point[3], double tolerance, double* param) {
  if (curve == nullptr || block == nullptr || param == nullptr || (which != 1 && which != 2)) return -1;
  const int held = which - 1;
  const double kept = uv[held];
  for (int pass = 0; pass < 5; ++pass) {
    double eval[9] = {};
    double at[2] = {uv[0], uv[1]};
    if (surface_point_to_uv(point, block, surface, tolerance * 0.01, 1, 0, eval, at) != 0) return -1;
    at[held] = kept;
    if (eval_surface_points(block, surface, 1, at, eval) != 0) return -1;
    // The derivative along the free parameter.
    const double* free_dir = held == 0 ? eval + 6 : eval + 3;
    const double length = std::sqrt(free_dir[0] * free_dir[0] + free_dir[1] * free_dir[1] + free_dir[2] * free_dir[2]);
    if (length < 1e-12) return -1;
    const double direction[3] = {free_dir[0] / length, free_dir[1] / length, free_dir[2] / length};
    double moved[3] = {eval[0], eval[1], eval[2]};
    double t = *param;
    if (converge_point_on_curve(curve, type, eval, direction, moved, tolerance, &t) != 0) return -1;
    double d2 = 0;
    for (int k = 0; k < 3; ++k) d2 += (moved[k] - point[k]) * (moved[k] - point[k]);
    for (int k = 0; k < 3; ++k) point[k] = moved[k];
    uv[0] = at[0];
    uv[1] = at[1];
    *param = t;
    if (d2 < tolerance * tolerance) return 0;
  }
  return 0;
}
