#pragma once
// A point moved onto a surface and a curve at once.

#include "gco/model/gco_block.h"

// Moves the point onto the surface entity `surface` and the curve (its
// record and entity type: CONIC, STRING or PCURVE) with the surface
// parameter k (1 u, 2 v) held at its value in uv: at most five passes of
// the projection onto the surface (at tolerance / 100, from uv), the held
// parameter put back, and the move of the surface point onto the curve
// along the derivative of the free parameter (converge_point_on_curve,
// starting from *param).  uv, point and *param take each pass's values;
// the passes end when the point moves by less than the tolerance.  0 then;
// CONVERGE_NOT_CONVERGED when five passes do not bring the move below it
// (the point, uv and the parameter those of the fifth pass); -1 when a projection,
// an evaluation or the move onto the curve fails (the point, uv and the
// parameter then hold the last completed pass's values).
constexpr int CONVERGE_NOT_CONVERGED = 1;
int converge_point_on_surface(void* curve, int type, GCO_block_struct* block, int surface, int k,
                              double uv[2], double point[3], double tolerance, double* param);
