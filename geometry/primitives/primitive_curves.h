#pragma once
// Small curve makers and queries shared by the primitives' B-rep builders.
#include <vector>

#include "gco/records/pcurve.h"

struct FACE;

// The knots of a pcurve as stored (form 'n'), or the uniform knots of
// forms 's' and 'z': poles + degree - 1 values (none for fewer).
std::vector<double> stored_pcurve_knots(const PCURVE* curve);

// The (u, v) line from (ua, va) to (ub, vb) as a degree-1 PCURVE over
// [0, 1]; null when it cannot be made.
PCURVE* uv_line(double ua, double va, double ub, double vb);
// The one loop of a four-sided face: the four (u, v) lines round [u0, u1] x
// [v0, v1] from (u0, v0), on the edges given in loop order with directions
// 1, 1, -1, -1.  False when a line cannot be made.
bool fill_lateral_loop(FACE* face, const int edges[4], double u0, double u1, double v0, double v1);
