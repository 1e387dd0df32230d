#pragma once
// Power-basis polynomials of the spans of a B-spline curve or surface, for
// the evaluators that take a list of parameters.
//
// A span is expanded about its middle c in the local parameter
// x = (t - c) / h, h half the span's width, so that x runs over [-1, 1]
// inside it; a point then costs one Horner sum per coordinate instead of the
// basis recursion.  The polynomials are made from the record's poles as the
// call reads them and live only as long as that call: nothing is kept
// in the record, so a record changed between two calls is never evaluated
// from an old polynomial.  A span's polynomial is made the third time the
// call reaches it (a short or scattered list costs no more than the basis
// recursion); until then, and for a parameter outside its span (an
// extrapolated end), the caller evaluates through the basis functions.
//
// Only degrees up to SPAN_POLYNOMIAL_DEGREE are expanded: beyond it the
// power basis loses more accuracy than the recursion.

#include <vector>

#include "gco/records/pcurve.h"

constexpr int SPAN_POLYNOMIAL_DEGREE = 7;

// The polynomial of one span of a curve of `dim` values a pole (up to 5:
// the homogeneous coordinates of a rational curve in four dimensions): its
// middle, 1 / h, the knots that bound it and (p + 1) x dim coefficients.
struct Span_polynomial {
  double centre, inv_half, lo, hi;
  double coef[(SPAN_POLYNOMIAL_DEGREE + 1) * 5];
};

// The polynomial of stored span `span` (degree 1 to SPAN_POLYNOMIAL_DEGREE)
// from the p + 1 poles acting on it (dim values each, one after the other)
// and the stored knots.
void make_span_polynomial(int degree, int dim, const double* span_poles, const double* knots,
                          int span, Span_polynomial* out);
// Its value and derivatives up to `order` (0, 1 or 2) with respect to t at
// t, (order + 1) rows of dim values (below).
inline void eval_span_polynomial(const Span_polynomial& polynomial, int degree, int dim,
                                 double t, int order, double* rows);

// The spans of one curve, from the record's poles (x, y, z, w; the
// homogeneous (w x, w y, w z, w) of a rational curve, else x, y, z), knots as
// stored (n + p - 1 values).
class Curve_span_polynomials {
 public:
  Curve_span_polynomials(int degree, bool rational, int pole_count, const GCO_POLE* poles,
                         const double* knots);

  // Counts a visit of `span`: the handle of its polynomial, made on the
  // third visit, or -1 (evaluate through the basis this time).
  int reach(int span);
  // The knots that bound the span of a handle.
  double lo(int handle) const { return pool_[handle + 2]; }
  double hi(int handle) const { return pool_[handle + 3]; }
  // The value and derivatives up to `order` (0, 1 or 2) with respect to t
  // of the polynomial at t, (order + 1) rows of 3 values, or 4 (the
  // homogeneous coordinates) for a rational curve.  t is the parameter as
  // the span search leaves it (an end snapped onto its knot).
  void eval(int handle, double t, int order, double* rows) const;

 private:
  int build(int span);

  int p_, dim_, n_;
  const GCO_POLE* poles_;
  const double* knots_;
  std::vector<int> slot_;      // per span: a count of visits (negative) or a handle
  std::vector<double> pool_;   // per handle: c, 1 / h, lo, hi, (p + 1) x dim coefficients
};

// The span pairs of one surface: the record's rows of poles (row j holds
// the ncols poles of v index j, each x, y, z, w; the weights used when
// `rational` is set), knots as stored.  A pair's polynomial is made once
// the call reaches it three times in a row (a grid walked row by row, a
// cluster of parameters), and then serves every later visit.
class Surface_span_polynomials {
 public:
  Surface_span_polynomials(int degree_u, int degree_v, int ncols, int nrows, bool rational,
                           const GCO_POLE* const* rows, const double* uknots,
                           const double* vknots);

  // Counts a visit of the span pair: the handle of its polynomial, or -1.
  int reach(int uspan, int vspan);
  // The knots that bound the pair of a handle: u low, u high, v low, v high.
  double bound(int handle, int which) const { return pool_[handle + 4 * (which / 2) + 2 + which % 2]; }
  // The value (order 0), or the value, d/du and d/dv (order 1), of the
  // polynomial at (u, v): (1 + 2 order) rows of dim values, dim 4 (the
  // homogeneous coordinates) for a rational surface, else 3.
  void eval(int handle, double u, double v, int order, double* rows) const;
  int dim() const { return dim_; }

 private:
  int build(int uspan, int vspan);

  int p_, q_, ncols_, nrows_, dim_;
  const GCO_POLE* const* rows_;
  const double* uknots_;
  const double* vknots_;
  int last_u_ = -1, last_v_ = -1, run_ = 0;
  int current_ = -1;           // the handle of the last pair made, and that pair
  int current_u_ = -1, current_v_ = -1;
  bool tabled_ = false;        // whether slot_ holds every pair
  std::vector<int> slot_;      // per pair: a handle, or -1
  std::vector<double> pool_;   // per handle: cu, 1 / hu, ulo, uhi, cv, 1 / hv, vlo, vhi,
                               // (p + 1) x (q + 1) x dim coefficients, u power outer
};

// ---- The Horner sums, inline for the evaluators' loops ---------------------

// Horner sums of a polynomial of degree p with DIM values a coefficient
// (power k at a + k DIM): value, and derivatives with respect to x up to
// ORDER, into rows of DIM.  PS is the degree when it is fixed at compile
// time (0: the run-time p).
template <int DIM, int ORDER, int PS = 0>
inline void span_horner(const double* a, int p_run, double x, double* rows) {
  const int p = PS > 0 ? PS : p_run;
  double v[DIM], d1[DIM], d2[DIM];
  for (int c = 0; c < DIM; ++c) {
    v[c] = a[p * DIM + c];
    d1[c] = 0.0;
    d2[c] = 0.0;
  }
  for (int k = p - 1; k >= 0; --k) {
    const double* ak = a + k * DIM;
    for (int c = 0; c < DIM; ++c) {
      if constexpr (ORDER >= 2) d2[c] = d2[c] * x + d1[c];
      if constexpr (ORDER >= 1) d1[c] = d1[c] * x + v[c];
      v[c] = v[c] * x + ak[c];
    }
  }
  for (int c = 0; c < DIM; ++c) {
    rows[c] = v[c];
    if constexpr (ORDER >= 1) rows[DIM + c] = d1[c];
    if constexpr (ORDER >= 2) rows[2 * DIM + c] = 2.0 * d2[c];
  }
}

// span_horner with the usual degrees fixed at compile time.
template <int DIM, int ORDER>
inline void span_horner_of(const double* a, int p, double x, double* rows) {
  switch (p) {
    case 1:
      return span_horner<DIM, ORDER, 1>(a, p, x, rows);
    case 2:
      return span_horner<DIM, ORDER, 2>(a, p, x, rows);
    case 3:
      return span_horner<DIM, ORDER, 3>(a, p, x, rows);
    case 4:
      return span_horner<DIM, ORDER, 4>(a, p, x, rows);
    case 5:
      return span_horner<DIM, ORDER, 5>(a, p, x, rows);
    default:
      return span_horner<DIM, ORDER>(a, p, x, rows);
  }
}

// The rows of a curve polynomial with respect to t: the local derivatives
// scaled by 1 / h and 1 / h^2.
template <int DIM>
inline void span_rows(const double* a, int p, double x, double inv_half, int order,
                      double* rows) {
  if (order == 0) {
    span_horner_of<DIM, 0>(a, p, x, rows);
    return;
  }
  if (order == 1) {
    span_horner_of<DIM, 1>(a, p, x, rows);
  } else {
    span_horner_of<DIM, 2>(a, p, x, rows);
    for (int c = 0; c < DIM; ++c) rows[2 * DIM + c] *= inv_half * inv_half;
  }
  for (int c = 0; c < DIM; ++c) rows[DIM + c] *= inv_half;
}

// span_rows for a dimension known at run time (1 to 5).
inline void span_rows_of(int dim, const double* a, int p, double x, double inv_half, int order,
                         double* rows) {
  switch (dim) {
    case 1:
      return span_rows<1>(a, p, x, inv_half, order, rows);
    case 2:
      return span_rows<2>(a, p, x, inv_half, order, rows);
    case 3:
      return span_rows<3>(a, p, x, inv_half, order, rows);
    case 4:
      return span_rows<4>(a, p, x, inv_half, order, rows);
    default:
      return span_rows<5>(a, p, x, inv_half, order, rows);
  }
}

inline void eval_span_polynomial(const Span_polynomial& s, int p, int dim, double t, int order,
                                 double* rows) {
  const double x = (t - s.centre) * s.inv_half;
  span_rows_of(dim, s.coef, p, x, s.inv_half, order, rows);
}
