#pragma once
// Points and derivatives of B-spline and NURBS curves from basis tables
// (geometry/eval/bspline_basis.h), in any dimension, and the evaluation of a
// pcurve at parameters whose spans the caller already knows.
//
// Poles are dim doubles each, one after the other, with a parallel array of
// one weight per pole (Cartesian poles, not multiplied by the weight).
// Result rows: (deriv_count + 1) rows of dim doubles; row d holds the d-th
// derivative with respect to the curve parameter, row 0 the point.

struct PCURVE;

// Sums the table of `span` over the poles.  A rational curve gives at most
// two derivatives: more prints "Warning - request for %d derivatives of
// rational curve not supported\n" on the screen channel and sets rows 3 and
// above to zero.  The origin (dim doubles, or null for none) is added to row
// 0 only.  0, or -1 when a rational curve's weights sum to 0 at t.
int eval_nurbs_derivatives(const double* poles, const double* weights, int degree, int rational,
                           int dim, int deriv_count, const double* table, int span,
                           const double* origin, double* result);

// The point and the first `count` derivatives (0 to 2) of the pcurve (form
// 'n') at t from the basis of span `span` (the poles span .. span + degree
// act on it), so that a parameter on an interior knot is taken from the
// side the caller names: nine doubles into out (point, first and second
// derivative, rows beyond the count zero), the origin added to the point
// when add_origin is 1.  A rational curve whose weights all lie within 1e-8
// of the first loses its rational flag first.  0, or -1 for a curve without
// poles or knots, a count outside 0..2 or a span outside the poles.
int eval_pcurve_derivatives_span(PCURVE* curve, double t, int span, int count, int add_origin, double* out);

// The pcurve at count parameters with the spans found beforehand (spans[k]
// for params[k]; forms 'n', 's' and 'z' alike, over their stored knots):
// six doubles per parameter into out, the point with the origin added and
// then the first derivative (left as it was when with_derivs is 0).  With
// normalised 1 a parameter u in 0..1 maps onto the trim range (trim flag 1)
// or the first to the last stored knot.  A rational curve whose weights all
// lie within 1e-8 of the first loses its rational flag for good.  0, or -1
// for a curve without poles or knots or a span outside the poles.
int eval_pcurve_derivs(PCURVE* curve, int count, const double* params, int normalised,
                       const int* spans, int with_derivs, double* out);

// eval_pcurve_derivs with first derivatives from the basis tables of the
// parameters already made (2 (degree + 1) doubles per parameter, as
// bspline_basis_derivatives gives them with one derivative): the same
// results, the same flag change and the same failures.
int eval_pcurve_derivs_from_basis(PCURVE* curve, int count, const int* spans, const double* tables,
                                  double* out);

// As eval_pcurve_derivs, each span searched afresh (eval_pcurve_derivatives),
// and the points relative to the origin (not added).  -1 at the first
// failed evaluation; the earlier outputs stay written.
int eval_pcurve_derivs_at_params(PCURVE* curve, int count, const double* params, int normalised,
                                 double* out);
