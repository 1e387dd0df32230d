#pragma once
// The parameter on a face's (u, v) edge curve whose image on the face's
// surface lies nearest a 3D point.

#include "gco/model/gco_block.h"

struct PCURVE;

// *s the parameter (in the curve's knots) on the (u, v) curve `curve` of a
// use on surface `surface` whose surface point lies nearest p: the nearest
// of samples along the knot spans, refined by chord projections in a
// bracket of three samples, and taken from the foot of p's inversion onto
// the surface when that lies inside the knots and nearer.  0, or -1 after
// "Error in evaluation of face edge curve points\n", "Error in evaluation of
// surface points for face edge\n" or "Error in processing of coincident face
// edge curve points\n" on the error channel.
int eval_face_edge_points(GCO_block_struct* block, int surface, PCURVE* curve, const double p[3], double* s);
