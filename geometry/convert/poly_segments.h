#pragma once
// B-spline curves as chains of polynomial segments in power form, the way
// the CATIA V4 model stores a curve: the curve is split into Bezier
// segments at its distinct knots and each segment is given by the
// coefficients of 1, t, t^2 ... of its local parameter t in [0, 1].  A
// rational segment is approximated by a polynomial one, at a fixed degree or
// at the lowest degree that meets a tolerance.
//
// Curves come in the model's knot convention: n poles of `dim` values
// (Cartesian), degree p, the clamped knot vector without its first and last
// value (n + p - 1 values) and, when rational, one weight per pole.
// Coefficients are stored segment after segment, (q + 1) x dim values per
// segment of degree q: for each power of t its dim coordinates.
#include <vector>

struct PCURVE;

// Result of a conversion.
struct Poly_segments {
  int count = 0;                    // segments
  int degree = 0;                   // common degree q
  std::vector<double> coefficients; // count x (degree + 1) x dim
  std::vector<double> breakpoints;  // count + 1 knot values
};

// Segments of the curve at its own degree (non-rational), or fitted within
// `tolerance` (rational: from degree 3, or p when higher, raised up to 9 as
// the segments need; all segments then share the highest degree reached).
// 0, or -1 for a curve that does not hold its poles and knots, a rational
// curve of more than 3 coordinates or a rational segment that cannot be
// fitted.
int bspline_to_poly_segments(const double* poles, int n, int p, const double* knots, int rational,
                             const double* weights, int dim, double tolerance, Poly_segments& out);
// Segments at a fixed degree (p; a rational curve 9 below degree 3, else
// 11), the curve first split where its tangent turns back
// (find_tangent_reversal_spans).  0, or -1 as above.
int bspline_to_poly_split(const double* poles, int n, int p, const double* knots, int rational,
                          const double* weights, int dim, Poly_segments& out);
// The same without the splits where the tangent turns back: the segments
// of a row of poles that the degree reduction of psurfaces measures.
int row_to_power_segments(const double* poles, int n, int p, const double* knots, int rational,
                          const double* weights, int dim, Poly_segments& out);
// The parameters where the curve may turn back: between two consecutive
// distinct knots whose chord runs against the first one's derivative, or
// whose derivatives (in their first two coordinates) face apart, the middle
// of the two.  0, or -1 for a curve that does not hold its data.
int find_tangent_reversal_spans(const double* poles, int n, int p, const double* knots, int rational,
                                const double* weights, int dim, std::vector<double>& parameters);
// A rational Bezier segment of degree a (poles of dim values, 1 to 3,
// weights) as a polynomial of degree q (3 or more) through fifteen of its
// points with its end tangents (the fit of the iso-line splitting,
// fit_rational_bezier_fixed): the q + 1 power coefficients.  0, or -1 when
// the fit fails.
int rational_bezier_to_poly(const double* poles, const double* weights, int a, int dim, int q,
                            double* coefficients);
// The same fit under the name the row conversion of the degree reduction
// uses (one implementation).
int fit_rational_bezier_polynomial(const double* poles, const double* weights, int p, int dim, int q,
                                   double* coefficients);
// As rational_bezier_to_poly from degree q (in and out), raised by one while
// the fit misses the fifteen points by `tolerance` or more and the degree is
// below 9 (a start degree of 10 or more stands).  0, or -1.
int rational_bezier_to_poly_tol(const double* poles, const double* weights, int a, int dim, int& q,
                                double tolerance, double* coefficients);
// The curve as Bezier spans of its own degree: its knots snapped onto
// their breakpoints (within 1e-7 of the range) and every inner breakpoint
// raised to full multiplicity.  The s p + 1 poles (Cartesian) and weights
// of the s spans (span k from pole k p) and the s + 1 breakpoints.  0, or
// -1 for a curve that does not hold its data or breaks at a knot repeated
// beyond its degree.
int bspline_to_bezier_spans(const double* poles, int n, int p, const double* knots, int rational,
                            const double* weights, int dim, std::vector<double>& bezier_poles,
                            std::vector<double>& bezier_weights, std::vector<double>& breakpoints);

// Drops, while more than one segment is left, every segment whose chord to
// the next segment's start (the last: to its own end) and whose linear
// coefficients are both shorter than the tolerance; the previous segment
// then reaches where the dropped one ended (the first segment takes the
// next one's shape from its own start).  `parameters` runs parallel to the
// segments (one value each) and moves with them.
void remove_tiny_poly_segments(std::vector<double>& coefficients, std::vector<double>& parameters, int& count,
                               int degree, int dim, double tolerance);

// One Bezier curve of `degree` (its degree + 1 poles of `dim` values) as a
// single power-basis segment over [0, 1].
void single_bezier_segment(const double* poles, int degree, int dim, Poly_segments& out);

// The stored knots of a pcurve for its segments (the uniform ones of form
// 's', its own otherwise) and whether it is rational with weights that
// differ by more than 1e-6 (form 's' counts as plain).  False for a form
// other than 's' without knots.
bool pcurve_segment_knots(const PCURVE& c, std::vector<double>& knots, int* rational);
// The pcurve's poles as rows of their first `dim` coordinates (its origin
// not added) and their weights.
void pcurve_poles_and_weights(const PCURVE& c, int dim, std::vector<double>& poles, std::vector<double>& weights);
