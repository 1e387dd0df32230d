#pragma once
// Cutting a PCURVE down to its trim range, and the B-spline split it is
// built on.  Knot vectors are in the model's convention: a
// curve of n poles and degree p stores n + p - 1 knots, the clamped vector
// without its first and its last knot.

#include <vector>

struct PCURVE;

// Splits the B-spline at the parameter c and keeps one side: 1 the part
// before c, 2 the part after it.  A knot within 1e-7 of the knot range of c
// takes its place; a knot closer than ten such tolerances on the kept side
// takes it too, and the kept part is then extended back to c, so that no
// span shorter than that is made.  `poles` holds `count` poles of `dim`
// values, `weights` one per pole (missing ones are taken as 1; a rational
// curve, `rational` 1, is cut in homogeneous form).  A c beyond the range on
// the kept side extends the curve by its end piece.  0, or -1 when nothing
// would be kept.
int split_bspline_at_param(std::vector<double>& poles, int& count, int degree,
                           std::vector<double>& knots, int rational, std::vector<double>& weights,
                           int dim, double c, int side);

// Cuts the curve in place to its extents when its trim flag is set: the form
// becomes 'n', the knot vector starts at 0, the extents become 0 to the last
// knot and the trim flag is cleared.  0, also when nothing had to be cut; -1
// with "Error in trim - parametric extent too small\n" and "Extent from %f
// to %f\n", or with "Error in curve definition - trim value outside curve
// range\n", on the error channel (the record keeps its poles and knots; its
// form letter may have become 'n' and its evaluation cache is gone).
int trim_pcurve(PCURVE** curve);

// trim_pcurve, except that a curve whose trim range already is its whole
// range keeps its trim flag.
int trim_pcurve_entity(PCURVE** curve);

// Boehm insertion of the knot t, `times` times, into a B-spline of `count`
// poles of `dim` values (homogeneous for a rational curve, `weights` one per
// pole) and its stored knots; the arrays grow with it.  A t beyond the last
// knot extends the curve by its last polynomial piece.  0, or -1 for arrays
// that do not hold the curve.
int insert_curve_knot(std::vector<double>& poles, int& count, int degree,
                      std::vector<double>& knots, int rational, std::vector<double>& weights,
                      int dim, double t, int times);
