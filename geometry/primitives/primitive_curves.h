#pragma once
// Small curve makers and queries shared by the primitives' B-rep builders.
#include <vector>

#include "gco/records/pcurve.h"

// The knots of a pcurve as stored (form 'n'), or the uniform knots of
// forms 's' and 'z': poles + degree - 1 values (none for fewer).
std::vector<double> stored_pcurve_knots(const PCURVE* curve);

// The (u, v) line from (ua, va) to (ub, vb) as a degree-1 PCURVE over
// [0, 1]; null when it cannot be made.
PCURVE* uv_line(double ua, double va, double ub, double vb);
