#pragma once
// Least-squares fitting kernels: a Bezier segment with its end points held
// on the first and last data point, the normal matrices of the Bezier fits,
// a B-spline on given knots with held end points, one Gauss-Newton sweep of
// the data parameters towards a fitted segment, and the refit of a whole
// pcurve span by span at a chosen degree.
//
// Data points are N points of dim doubles each, one after the other, with
// one parameter per point (in [0, 1] for Bezier fits).  A Bezier polygon of
// order k holds k points of dim doubles (degree k - 1).

#include <vector>

struct PCURVE;

// The normal matrix of a Bezier fit of the given order (degree n = order -
// 1) over the inner data points 1 .. N - 2, rows divided by their binomial
// factor: entry (r, k) is C(n, k) sum t^r (1 - t)^(n - r) t^k (1 - t)^(n - k).
// Fills the power tables (N x order each: t_i^k and (1 - t_i)^k) and the rows
// r = 1 .. n - 1, stored one after the other with order columns (nothing
// for order < 3).
void bezier_normal_matrix(int N, const double* params, int order, double* matrix,
                          double* t_powers, double* s_powers);
// The same for the rows r = 2 .. n - 2 (order - 4 rows, none for order < 5):
// the matrix of a fit whose two end points and end derivatives are held.
void bezier_normal_matrix_inner(int N, const double* params, int order, double* matrix,
                                double* t_powers, double* s_powers);

// The Bezier polygon of the given order whose end points are the first and
// last data points and whose inner points fit the inner data in the least
// squares sense.  0, or -1 when order < 2, N < order or the system is
// singular.
int fit_bezier_fixed_ends(const double* data, int N, const double* params, int dim, int order,
                          double* polygon);

// One Bezier of `order` poles through the points at their parameters (in
// [0, 1]): interpolate_bspline_points holds the end points and the end
// derivatives (with respect to the parameter) and fits the other poles by
// least squares (at least four poles); interpolate_bspline_with_derivs
// holds the end points alone.  0, or -1 for too few points or poles or a
// singular system.
int interpolate_bspline_points(const double* points, int N, const double* params, const double* start_derivative,
                               const double* end_derivative, int dim, int order, double* polygon);
int interpolate_bspline_with_derivs(const double* points, int N, const double* params, int dim, int order,
                                    double* polygon);

// A B-spline of the given degree on the stored knots (pole_count + degree -
// 1 of them) whose first and last poles are the first and last data points,
// the others fitted to the inner data points.  0, or -1 for unusable knots
// or a singular system (a pole that no inner point weighs).
int fit_bspline_least_squares(int N, const double* data, const double* params, int degree, int dim,
                              int knot_count, const double* knots, int pole_count, double* poles);

// One Gauss-Newton sweep over the data parameters towards the polygon: each
// parameter moves by (C' . e) / |C'|^2 when that keeps it strictly between
// its neighbours (so the first and last never move).  The largest step is
// signed (negative steps leave it at 0); the largest squared distance is
// measured before the steps.
void refine_fit_params(const double* polygon, int order, int N, const double* data, int dim,
                       double* params, double* largest_step, double* largest_squared_distance);

// The curve refitted at degree p (at least 3) with joins of multiplicity
// p - 1 at its distinct knots: each span fitted through p + 5 samples (the
// source degree + 5 when p is lower) with its end points and scaled end
// derivatives held; poles relative to the first sample, weights 1,
// untrimmed over the source's first to last knot.  0, or -1 when the
// degree is below 3, a span cannot be fitted or evaluated, or the record
// cannot be made.
int refit_pcurve_by_spans(PCURVE* curve, int degree, PCURVE** out);

// The samples a span-by-span refit of a pcurve works on.
struct Pcurve_span_samples {
  std::vector<double> distinct;  // the distinct knots, first to last
  // per_span points (x, y, z) in each span at evenly spaced parameters,
  // neighbouring spans sharing their end point.
  std::vector<double> points;
  // The point and first derivative (six doubles) at each distinct knot.
  std::vector<double> ends;
  // The local parameters 0 .. 1 of a span's per_span samples.
  std::vector<double> local;
  int per_span = 0;
  int spans() const { return static_cast<int>(distinct.size()) - 1; }
  // The end derivatives of span s scaled by the span's length.
  void end_derivatives(int s, double d0[3], double d1[3]) const;
};

// Samples the curve per_span times in each span between its distinct knots
// (its stored knots when it is a NURBS, else uniform knots; a NURBS without
// stored knots is refused unless uniform_without_knots).  0, or -1 when the
// knots are refused, fewer than two are distinct or an evaluation fails.
int sample_pcurve_spans(PCURVE* curve, int per_span, bool uniform_without_knots,
                        Pcurve_span_samples& samples);
