#pragma once
// Point evaluation of a PCURVE by its form, over the B-spline basis of the
// model's knot convention (n + p - 1 stored knots for n poles of degree p).
//
// Parameters are natural (knot parameters) unless the mode is 1, when each
// runs from 0 to 1 over the curve's range: the trim range when trim_flag is
// 1, else the first and last knot (form 'n'), 0 to n - p (form 's') or 0 to
// 1 (form 'z').  Evaluated points include the curve's origin.

#include "geometry/eval/bspline_basis.h"

struct PCURVE;

// Point and derivatives up to order k at t of a B-spline of n poles (rows of
// `dim` values); row j of `out` ((k + 1) x dim values) holds the j-th
// derivative.  A rational curve gives at most two derivatives (a warning on
// the screen channel, higher rows zero).  -1 when t is outside the accepted
// range.  Calls that keep reaching one span (up to two derivatives, degree
// up to SPAN_POLYNOMIAL_DEGREE, dim up to 4) are answered from the span's
// polynomial from the second call on; it is kept per thread with copies of
// the knots, poles and weights it was made from and used only while a call
// brings the same values, so the results agree with the basis sums to
// rounding (within 1e-13 of the values' size) whatever the curve went
// through between calls.
int eval_pcurve_derivatives(const double* poles, int n, int degree, const double* knots,
                            int rational, const double* weights, int dim, int derivatives,
                            double t, double* out);

// Points of the curve at n parameters into out (3 n values); 0, or -1 on a
// failed evaluation or for a form letter other than 'n', 's', 'z'.  Forms
// 'n' and 's' evaluate a span that a list keeps reaching from its
// polynomial, made for the call (span_polynomials.h); the results agree
// with the basis sums to rounding.
int eval_pcurve(PCURVE* curve, int n, const double* params, int mode, double* out);
int eval_pcurve_form_n(PCURVE* curve, int n, const double* params, int mode, double* out);
int eval_pcurve_form_s(PCURVE* curve, int n, const double* params, int mode, double* out);
int eval_pcurve_form_z(PCURVE* curve, int n, const double* params, int mode, double* out);

// Points and first derivatives (with respect to the knot parameter) at n
// parameters into out (6 n values), by form letter; 0, or -1 as eval_pcurve.
// The form 'n' evaluator clears the rational flag of a curve (flag 1) whose
// weights all lie within 1e-8 of the first, for good.  Form 's' takes every
// weight as 1, as eval_pcurve does.
int eval_pcurve_points(PCURVE* curve, int n, const double* params, int mode, double* out);
int eval_pcurve_d1_n(PCURVE* curve, int n, const double* params, int mode, double* out);
int eval_pcurve_d1_s(PCURVE* curve, int n, const double* params, int mode, double* out);
int eval_pcurve_d1_z(PCURVE* curve, int n, const double* params, int mode, double* out);
