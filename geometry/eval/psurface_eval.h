#pragma once
// Evaluation of a PSURFACE (B-spline, Bezier or NURBS surface) at (u, v)
// parameter pairs.  The pole in row j, column i weighs the u basis function
// i and the v basis function j; the parameter range of a direction runs from
// its first to its last knot (forms 's' and 'z': the uniform vectors from 0
// to n - p).  The origin is added to every point, not to derivatives.  A
// direction whose closed flag is 1 wraps its parameter into the range.

struct PSURFACE;

// Points with their first partial derivatives: nine doubles per pair (the
// point, dP/du, dP/dv).  The basis of a direction is recomputed only when
// its parameter moves by more than 1e-7 of the range (a parameter that moves
// less is taken as the one before it).  A span pair that the list keeps
// reaching is evaluated from its polynomial, made for the call
// (span_polynomials.h); the results agree with the basis sums to
// rounding.  0, or -1 after "  Unsupported surface\n" for another form
// letter or the basis failure messages ("  Failure to evaluate u basis
// values for u = %f, v = %f on nsurface\n" with the u limits, or the v
// variant); the points before the failing pair stay written.
int eval_psurface_points(PSURFACE* surface, int count, const double* uv, double* out);

// Points only: three doubles per pair, as eval_psurface_points with a basis
// kept while its parameter moves by at most 1e-9 of the range.
int eval_psurface_point(PSURFACE* surface, int count, const double* uv, double* out);

// One pair with its derivatives: eval_psurface_derivs (surface_eval.h),
// defined here beside the list evaluators whose sums it shares.

// t brought into [lo, hi] by whole periods hi - lo (at most 100000 of them);
// the middle of the range when the period is below 1e-4.
void wrap_closed_param(double t, double lo, double hi, double* out);
