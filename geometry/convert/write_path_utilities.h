#pragma once
// Small curve and surface services of the CATIA V4 write path: the
// distinct knots of a pcurve with index parameters, the crossing of a
// curve with a surface, the point of a curve on an iso-parameter line of a
// surface, the simpler curve of two merged edges, and the largest
// deviation of sample points from a B-spline.
//
// Curves and surfaces are entities of a block named by gco id.

#include <vector>

#include "gco/model/gco_block.h"

// The distinct knots of a vector of `count` knots (the first, then from
// index `degree` on every knot more than 1e-7 of the range above the last
// kept) and the parameters 0, 1, 2 ... one per distinct knot.
void knot_index_params(const double* knots, int degree, int count, int* distinct_count,
                       std::vector<double>& distinct, std::vector<double>& params);

// Where the curve crosses the surface, from the surface point at uv: the
// curve is first met on the surface normal there, then its parameter is
// moved by Newton steps along the curve towards the surface (damped where
// a step turns back on the previous one).  The best state met (the
// smallest distance of the curve point from its projection) is written to
// uv, t, curve_point and projection; 0 once it is within the tolerance,
// and 0 with the best state after 100 steps.  -1 when an evaluation or a
// projection fails or the curve's tangent is shorter than sqrt(1e-7).
int intersect_curve_surface(GCO_block_struct* block, int surface, int curve, double uv[2], double tolerance,
                            double* t, double curve_point[3], double projection[3]);

// The point of the curve whose projection onto the surface has the given
// value of u (which 1) or v (which 2): the value of uv on entry.  After a
// first move onto the iso line and the curve, a bracketing secant search
// on the curve parameter t, at most 20 steps.  0 when the projection's
// parameter is within 1e-7 of the value (or after the 20 steps), with the
// point, its projection's uv and t; -1 when an evaluation or projection
// fails.
int curve_iso_param_point(GCO_block_struct* block, int surface, int curve, int which, double uv[2],
                          double point[3], double tolerance, double* t);

// Gives edge A the curve of edge B when B's is the simpler: a STRING (kept
// when A's is one), then a CONIC (kept when A's is one), then of two
// pcurves the one of lower degree, or of equal degree and fewer poles.
// The copy is reversed when sign_a x sign_b < 0.  0; -1 for edges without
// curves or a failed copy (A unchanged).
int prefer_simpler_edge_curve(GCO_block_struct* block, int edge_a, int edge_b, int sign_a, int sign_b);

// The largest squared distance of the points from the B-spline (n poles
// of `dim` values, degree, stored knots, weights when rational), point i
// measured at params[i].  0 (result 0 for no points), or -1 when an
// evaluation fails.
int max_pcurve_deviation(const double* points, int count, const double* params, const double* poles, int n,
                         int degree, const double* knots, int rational, const double* weights, int dim,
                         double* result);
