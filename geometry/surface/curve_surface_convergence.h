#pragma once
// A point moved onto a surface and a curve at once, holding one surface
// parameter: the meeting of a curve with an iso-parameter line.

#include "gco/model/gco_block.h"

// The curve is a record with its type code (CONIC, STRING or PCURVE).
// which 1 holds u, 2 holds v.  At most five passes: the point is projected
// onto the surface (tolerance / 100, from uv), the held parameter put back,
// and the surface point there moved onto the curve along the derivative of
// the free parameter; 0 once a pass moves the point by less than the
// tolerance, and 0 after the fifth pass.  -1 when a projection, evaluation
// or move fails (point, uv and param as the last full pass left them).
int converge_point_on_surface(void* curve, int type, GCO_block_struct* block, int surface, int which,
                              double uv[2], double point[3], double tolerance, double* param);
