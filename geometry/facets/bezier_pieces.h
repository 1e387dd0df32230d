#pragma once
// A B-spline curve cut into its polynomial Bezier pieces, for the pipe
// centre lines and the swept B-rep, which build one surface per piece.

#include <vector>

// Knots closer than 1e-7 of the knot range are merged, every interior knot
// is raised to full multiplicity (a knot past full multiplicity opens a
// piece of zero length), and a rational curve has each piece replaced by
// the polynomial Bezier of degree 7 fitted through fifteen of its points
// with its end points and end tangents (fit_rational_bezier_fixed).
// `poles` are x, y, z triples, `knots` the npoints + degree - 1 stored
// values, `weights` one per pole when rational.  `out` receives pieces x
// (degree + 1) triples, consecutive pieces repeating their shared pole;
// *pieces and *out_degree the count and the degree (the curve's, or 7).
// A curve that gives no piece (or a fit that fails) leaves no pieces.
void merge_close_knots(const double* poles, int npoints, int degree, const double* knots,
                       int rational, const double* weights, std::vector<double>& out, int* pieces,
                       int* out_degree);
