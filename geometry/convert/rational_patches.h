#pragma once
// Rational B-spline surfaces as grids of polynomial patches in power form
// (the form of poly_patches.h), for models that hold no rational surfaces:
// the surface is split into rational Bezier patches at its distinct knots,
// and each patch is approximated by a polynomial patch, at degrees chosen
// by a small table or at the lowest degrees that meet a tolerance.
//
// A patch of degrees a x b holds (a + 1) poles a row along u and b + 1 rows
// (three values each), and as many weights; the approximation samples it at
// the fifteen parameters k / 14 in both directions: the rational curve
// across v at each u sample is fitted with its end points and end tangents
// kept, then each pole of those fits is fitted along u with its end points
// kept.
#include <vector>

#include "geometry/convert/poly_patches.h"

// A polynomial Bezier of m poles (m >= 4) through `count` points at the
// parameters i / (count - 1): the end points kept, the second and the last
// but one poles from the end derivatives divided by m - 1, the others by
// least squares.  0, or -1 for too few points or poles or a singular system.
int fit_bezier_end_tangents(const double* points, int count, int dim, int m, const double* start_derivative,
                            const double* end_derivative, double* poles);
// The largest distance of the points from a Bezier of the degree at their
// parameters; a point farther than the tolerance has its parameter moved
// once by a Gauss-Newton step of its projection, and the nearer of the two
// distances counts.  0, or -1 for a degree below 1.
int bezier_fit_error_projected(const double* points, int count, const double* params, int dim, int degree,
                               const double* poles, double tolerance, double& error);

// The rational patch of degrees a x b as a polynomial Bezier patch of
// degrees c x d ((c + 1)(d + 1) poles in `out`).  0, or -1 when a fit
// fails (c below 1, d below 3, or degrees beyond the fifteen samples).
int rational_patch_to_polynomial(const double* poles, const double* weights, int a, int b, int c, int d,
                                 std::vector<double>& out);
// The same at the lowest degrees from `u_degree` x `v_degree` (in: the
// start, out: the degrees reached, at most `largest`) that fit the samples
// within the tolerance: the v degree first, then the u degree; from degree
// 9 on the sample parameters are corrected five times.  `error` is the
// largest error left above the tolerance at the largest degree (0 when
// every fit met it).  0, or -1 when a fit fails.
int rational_patch_to_polynomial_adaptive(const double* poles, const double* weights, int a, int b, int largest,
                                          double tolerance, int& u_degree, int& v_degree, double& error,
                                          std::vector<double>& out);

// The patches of a B-spline surface (rows along u, as poly_patches.h) with
// weights when `rational`: a rational surface at the degrees of the table
// (9 x 9 but for cubic-by-quadratic surfaces: 5 x 9 from 11 pole columns,
// 3 x 9 for four columns whose rows 0 and 2 are shorter than 0.1 from
// their first to their fourth pole; a degree of 9 or more is raised by
// one), a polynomial one as surface_to_power_patches.  0, or -1 for a
// surface that does not hold its data or a patch that cannot be fitted.
int surface_to_power_patches(const double* poles, int ncols, int nrows, int degree_u, int degree_v,
                             const double* uknots, const double* vknots, int rational, const double* weights,
                             Poly_patches& out);
// The patches at degrees fitted within the tolerance (from max(3, degree)
// in each direction, rising patch by patch up to `largest`; every patch at
// the final degrees).  "Error in conversion of rational surface - maximum
// error %f" on the error channel when a patch misses the tolerance at the
// largest degrees, and "Rational surface converted to non-rational degree
// %d x degree %d surface" on the info channel.  A polynomial surface goes
// to surface_to_power_patches.  0, or -1 as above.
int rational_surface_to_power_patches(const double* poles, int ncols, int nrows, int degree_u, int degree_v,
                                      const double* uknots, const double* vknots, int rational,
                                      const double* weights, int largest, double tolerance, Poly_patches& out);
