#pragma once
// Where a conic meets another curve near a point.

struct CONIC;

// Moves `point` to where the conic meets the curve (its record and type:
// CONIC, STRING or PCURVE): each pass projects the point onto the conic
// and converges onto the curve along the conic's tangent line there
// (converge_point_on_curve).  0 once a pass moves the point by less than
// the tolerance; -1 when a projection or convergence fails or after 25
// passes (the point then as the last completed pass left it).
int converge_point_on_conic_and_curve(void* curve, int type, const CONIC* conic, double point[3], double tolerance);
