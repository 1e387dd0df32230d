#pragma once
// B-spline and NURBS curves as chains of polynomial Bezier segments of one
// common degree, for the iso-line splitting of face edge curves.  Knot
// vectors have npoints + degree - 1 values (the record's stored form);
// control points are packed (x, y, z) without the curve's origin, weights a
// separate array.

#include <vector>

// The curve's poles once every interior knot is at full multiplicity:
// knots closer than 1e-7 of the knot range count as one value, a group
// never holds more than `degree` knots (one past it opens a piece of zero
// length), and each interior value is inserted until it stands `degree`
// times.  `poles` (x, y, z) and `w` (all 1 for a polynomial curve) then
// hold pieces x degree + 1 poles, piece k using poles k degree to
// k degree + degree; `values` the first knot, each interior value and the
// last knot.  The number of pieces, or -1 for a curve that gives none.
int bspline_bezier_poles(const double* points, int npoints, int degree, const double* knots,
                         int rational, const double* weights, std::vector<double>& poles,
                         std::vector<double>& w, std::vector<double>& values);

// Cuts the curve into one Bezier segment per distinct knot span.  Knots
// closer than 1e-7 of the knot range count as one, and a group never holds
// more than `degree` knots.  Every interior knot is brought to full
// multiplicity; a rational curve's segments are then replaced by polynomial
// ones fitted within `tol` (approximate_rational_bezier from degree
// max(p + 1, 3) up to 9, the degree only growing from segment to segment,
// and all segments fitted again at the last degree when the first ended
// lower).  `control` receives segments x (degree + 1) points, consecutive
// segments sharing their joint point; `params` the first knot, each
// distinct interior knot and the last knot.  0, or -1 for a curve that
// gives no segment or a fit that fails.
int pcurve_to_bezier_segments(const double* points, int npoints, int degree, const double* knots,
                              int rational, const double* weights, double tol,
                              std::vector<double>& control, std::vector<double>& params,
                              int* segments, int* out_degree);

// One rational Bezier segment of degree a (points of dim values, 1 to 3,
// and weights) as a polynomial Bezier through fifteen of its points at
// t = i / 14 with its end derivatives: from *degree (the first fit's
// degree, at least 3) one more control point at a time while the largest
// distance exceeds tol and the degree is below max_degree.  *degree receives the degree reached and
// `out` its degree + 1 points.  0, or -1 when a fit fails.
int approximate_rational_bezier(const double* control, const double* weights, int a, double tol,
                                int max_degree, int dim, int* degree, double* out);
// The same fit at exactly the target degree.
int fit_rational_bezier_fixed(const double* control, const double* weights, int a, int dim,
                              int target_degree, double* out);
