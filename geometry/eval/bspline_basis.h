#pragma once
// The numeric floor of every B-spline and NURBS evaluation: the knot span
// of a parameter, the non-zero basis functions and their derivatives on a
// span, and binomial coefficients.
//
// Knots are the model's stored vectors: a curve of n poles and degree p
// stores m = n + p - 1 knots, the clamped vector without its first and last
// knot.  Span s (from 0) lies between stored knots s + p - 1 and s + p, and
// the poles s to s + p act on it.  Knots closer than tol = 1e-7 of the knot
// range are equal; span searches use t' = t - 0.01 tol, so that a parameter
// on an interior knot falls in the span to its left.  Parameters before the
// curve fall in its first non-empty span, parameters after it in its last.
//
// A basis table for degree p and r derivatives is (r + 1) rows of p + 1
// doubles; row d, column j holds the d-th derivative (not divided by a
// factorial) of the basis function of pole s + j.  Callers provide it and
// keep the span between calls as a hint: nothing here allocates for
// degrees up to BSPLINE_STACK_DEGREE.

#include <cmath>

constexpr int BSPLINE_STACK_DEGREE = 24;

// The span of t; the span given is a hint (any value is accepted) and is
// kept when t lies in it.  0, or -1 (the span left as it was) for a
// parameter that is not a finite number.  A vector without a non-empty span
// gives span 0 - p + lo - 1, which no evaluator below accepts.
int find_knot_span(int knot_count, int degree, const double* knots, double t, int* span);

// Fills the basis table of the given (non-empty) span at t from the knots
// k[span] ... k[span + 2p - 1] of the vector of `knot_count` knots.  0, or
// -1 (nothing read or written) for a span whose knots the vector does not
// hold, a negative degree or a null vector or table.
int bspline_basis_derivatives(int knot_count, int degree, const double* knots, double t, int deriv_count,
                              int span, double* table);

// Finds the span of t, narrowing the search with the hint in *span, and
// fills the basis table there; writes the span back.  A parameter within
// 1e-3 tol of the first or last knot is evaluated at that knot.  0, or -1
// (nothing written) when the vector has no usable span (fewer than 2p knots,
// a degree below 1, no two knots apart, a negative derivative count) or t
// is not a finite number.
int bspline_basis_values_from(int knot_count, int degree, const double* knots, double t,
                              int deriv_count, double* table, int* span);

// Whether span `hint` is the one bspline_locate_span finds for t, known
// without a search: its knot interval holds t' = t - 0.01 tol, it is wider
// than the tolerance and does not follow an empty first span, and t lies
// away from the end knots it could be snapped to (so the basis is taken at
// t itself).  False says nothing.
inline bool bspline_hint_holds(int m, int p, const double* k, double t, int hint) {
  const int i = p + hint - 1;
  if (!k || p < 1 || i < p - 1 || i > m - p - 1) return false;
  const double tol = 1e-7 * (k[m - 1] - k[0]);
  const double g = t - 0.01 * tol;
  return k[i] <= g && g < k[i + 1] && k[i + 1] > k[i] + tol && (i == p - 1 || k[i] > k[i - 1] + tol) &&
         std::fabs(t - k[0]) >= 0.001 * tol && std::fabs(t - k[m - 1]) >= 0.001 * tol;
}

// The span search of bspline_basis_values_from alone: the span of t (the
// hint in *span narrowing the search) written back, and in *at the
// parameter its basis is evaluated at (t, or the end knot it is snapped
// to).  0, or -1 as bspline_basis_values_from.
int bspline_locate_span(int knot_count, int degree, const double* knots, double t, int* span,
                        double* at);

// As bspline_basis_values_from without a hint, and -1 as well when t lies
// twice the knot range or more outside the knots; the span (the index of
// the first pole weighed) is written to *first_pole.
int bspline_basis_values(int knot_count, int degree, const double* knots, double t,
                         int derivatives, double* basis, int* first_pole);

// bspline_basis_values with the span in *span kept as a hint between calls
// (any value is accepted; the span found is the same): the list evaluators
// use it so that a sorted run of parameters costs nearly no search.
int bspline_basis_values_hinted(int knot_count, int degree, const double* knots, double t,
                                int derivatives, double* basis, int* span);

// n! / (k! (n - k)!) by products in double precision; 0 when n < 1 or k < 0,
// 1 when k is 0 or n.
double binomial_coefficient(int n, int k);
