#pragma once
// Points and derivatives of curves and surfaces, and B-curves through
// points.  Conventions as in kernel_session.h.

#include <vector>

// The point of a curve at the parameter and its derivatives: p receives
// 3 (n_derivs + 1) reals, the point then each derivative in turn.  Lines,
// circles, ellipses, B-curves, SP curves (their parameter curves on their
// surfaces, up to the second derivative: KERNEL_NOT_OFFERED for the
// third) and pieces of them; n_derivs 0 to 3 (else KERNEL_BAD_VALUE).
// Parameters are not held to the curve's range: beyond a B-curve's, its
// end spans continue.
int PK_CURVE_eval(int curve, double t, int n_derivs, double* p);

// The point of a surface at uv and its partial derivatives: p receives
// 3 (n_u_derivs + 1) (n_v_derivs + 1) reals, the derivative of order i in
// u and j in v at 3 (i (n_v_derivs + 1) + j) (the point at 0).  Every
// surface of the kernel; n_u_derivs and n_v_derivs 0 to 3; with triangular
// (not 0) the derivatives with i + j beyond the larger of the two are 0.
// Parameters as for PK_CURVE_eval.
int PK_SURF_eval(int surface, const double uv[2], int n_u_derivs, int n_v_derivs, int triangular, double* p);

// The non-rational B-curve through n points (3 reals each) at the rising
// parameters, as Open CASCADE's interpolation makes it (order 4, or n for
// fewer points): its order, its poles (3 reals each) and its full knot
// vector.  0; KERNEL_NULL_ARGUMENT, KERNEL_BAD_VALUE for fewer than 2
// points, parameters that do not rise or values that are not finite;
// KERNEL_EVALUATION_FAILED.  Nothing is made in the session.
int kernel_interpolating_bcurve(int n, const double* points, const double* parameters, int* order,
                                std::vector<double>* poles, std::vector<double>* knots);
