#pragma once
// A curve of any degree approximated by a non-rational cubic: its points
// and first derivatives at break parameters, and the cubic Bezier pieces
// (Hermite interpolation) that join them.

struct PCURVE;

// The point and the first derivative (natural parameter) at each of the
// count break parameters, six doubles each.  0, or -1 when the curve cannot
// be evaluated.
int sample_curve_at_breaks(PCURVE* curve, const double* breaks, int count, double* values);

// The control points (three doubles each, 3 (count - 1) + 1 of them) of the
// cubic Bezier pieces between consecutive breaks through the sampled
// points with the sampled derivatives; neighbouring pieces share their end
// point.
void fit_cubic_pieces(const double* values, const double* breaks, int count, double* poles);

// The cubic of the curve within tolerance of it: the curve's own knots as
// breaks, each span halved until its Hermite piece keeps within the
// tolerance at 16 points of the span (at most 4096 pieces).  The new
// record is a non-rational cubic of form 'n' with every interior break a
// triple knot, or null when the curve cannot be evaluated or the
// tolerance is not met.
PCURVE* cubic_of_curve(PCURVE* curve, double tolerance);
