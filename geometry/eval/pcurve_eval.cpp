// Pcurve point evaluation: the knot-span search and basis functions of the
// model's knot convention, the general B-spline evaluator, and one evaluator
// per form.  The evaluation cache and derivative evaluators of the curve
// library build on the same basis.
#include "geometry/eval/pcurve_eval.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "gco/records/pcurve.h"
#include "geometry/eval/bspline_basis.h"
#include "geometry/eval/nurbs_eval.h"
#include "geometry/eval/span_polynomials.h"
#include "math/knots.h"
#include "runtime/core/progress.h"

namespace {
int eval_pcurve_derivatives_hinted(const double* poles, int n, int degree, const double* knots,
                                   int rational, const double* weights, int dim,
                                   int derivatives, double t, double* out, int* span) {
  if (!poles || n < degree + 1 || derivatives < 0 || (rational && !weights)) return -1;
  int order = derivatives;
  if (rational && order >= 3) {
    log_screen("Warning - request for %d derivatives of rational curve not supported\n", order);
    std::fill(out + 3 * dim, out + (order + 1) * dim, 0.0);
    order = 2;
  }
  const int p = degree;
  double stack[3 * (BSPLINE_STACK_DEGREE + 1)];
  std::vector<double> heap;
  double* table = stack;
  if (order > 2 || p > BSPLINE_STACK_DEGREE) {
    heap.resize((order + 1) * (p + 1));
    table = heap.data();
  }
  if (bspline_basis_values_hinted(n + p - 1, p, knots, t, order, table, span) != 0) return -1;
  if (*span < 0 || *span > n - p - 1) return -1;
  return eval_nurbs_derivatives(poles, weights, p, rational, dim, order, table, *span, nullptr,
                                out);
}

// The parameter range of a curve for normalised parameters.
void normalised_range(const PCURVE* c, double lo_default, double hi_default, double* lo,
                      double* hi) {
  if (c->trim_flag == 1) {
    *lo = c->extents[0];
    *hi = c->extents[1];
  } else {
    *lo = lo_default;
    *hi = hi_default;
  }
}

// The point (and with ORDER 1 the first derivative) of a curve from the
// basis table of its span, summed over the record's poles as
// eval_nurbs_derivatives sums them (the same additions in the same order);
// every weight 1 unless `weighted`.  The origin is not added.  False where
// a rational curve's weights sum to zero.
template <int ORDER>
bool pole_sums(const GCO_POLE* poles, bool weighted, bool rational, int p, const double* table,
               int span, double* out) {
  const int w = p + 1;
  const GCO_POLE* P = poles + span;
  if (!rational) {
    for (int d = 0; d <= ORDER; ++d) {
      const double* row = table + d * w;
      double sum[3] = {0.0, 0.0, 0.0};
      for (int j = 0; j <= p; ++j) {
        const double b = row[j];
        for (int c = 0; c < 3; ++c) sum[c] += b * P[j][c];
      }
      for (int c = 0; c < 3; ++c) out[3 * d + c] = sum[c];
    }
    return true;
  }
  double a[2][3] = {{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}};
  double ws[2] = {0.0, 0.0};
  for (int d = 0; d <= ORDER; ++d) {
    const double* row = table + d * w;
    for (int j = 0; j <= p; ++j) {
      const double bw = row[j] * (weighted ? P[j][3] : 1.0);
      ws[d] += bw;
      for (int c = 0; c < 3; ++c) a[d][c] += bw * P[j][c];
    }
  }
  if (ws[0] == 0.0) return false;
  for (int c = 0; c < 3; ++c) {
    const double C = a[0][c] / ws[0];
    out[c] = C;
    if constexpr (ORDER >= 1) out[3 + c] = (a[1][c] - C * ws[1]) / ws[0];
  }
  return true;
}

// Shared evaluator of forms 'n' and 's': points (order 0, three doubles
// per parameter) or points and first derivatives (order 1, six doubles),
// read from the record's poles (every weight 1 unless `weighted`).  A list
// of several parameters goes through the polynomials of the spans it keeps
// reaching; every parameter is located and checked as the basis evaluation
// would do it.
int eval_bspline_form(PCURVE* c, const double* knots, bool weighted, double lo, double hi, int n,
                      const double* params, int mode, int order, double* out) {
  const int np = c->npoints;
  const int p = c->degree;
  const bool rational = weighted && c->rational != 0;
  const int stride = 3 * (order + 1);
  const int m = np + p - 1;
  const bool spans_used = n >= 3 && p <= SPAN_POLYNOMIAL_DEGREE;
  Curve_span_polynomials spans(spans_used ? p : 0, rational, np, c->poles, knots);
  const double range = knots[m - 1] - knots[0];
  const double tol = 1e-7 * range;
  // Inside these a parameter is never snapped onto an end knot.
  const double unsnapped_lo = knots[0] + 0.001 * tol, unsnapped_hi = knots[m - 1] - 0.001 * tol;
  int span = -1;
  // The polynomial of the span last reached and the knots that bound it: a
  // parameter whose shifted value (as the span search shifts it) lies
  // between them belongs to that span.
  int current = -1;
  double current_lo = 0.0, current_hi = -1.0;
  double stack[2 * (BSPLINE_STACK_DEGREE + 1)];
  std::vector<double> heap;
  double* table = stack;
  if (p > BSPLINE_STACK_DEGREE) {
    heap.resize(2 * (p + 1));
    table = heap.data();
  }
  for (int i = 0; i < n; ++i) {
    const double t = mode == 1 ? lo + params[i] * (hi - lo) : params[i];
    double* o = out + stride * i;
    const double g = t - 0.01 * tol;
    double rows[8];
    bool from_polynomial = false;
    double at = t;
    if (current >= 0 && g >= current_lo && g < current_hi && t > unsnapped_lo &&
        t < unsnapped_hi) {
      from_polynomial = true;
    } else {
      if (!(knots[0] - 2 * range < t && t < knots[m - 1] + 2 * range) ||
          bspline_locate_span(m, p, knots, t, &span, &at) != 0 || span < 0 || span > np - p - 1)
        return -1;
      current = spans_used ? spans.reach(span) : -1;
      if (current >= 0 && at >= spans.lo(current) && at <= spans.hi(current)) {
        current_lo = spans.lo(current);
        current_hi = spans.hi(current);
        from_polynomial = true;
      } else {
        current = -1;
      }
    }
    if (from_polynomial) {
      if (!rational) {
        spans.eval(current, at, order, o);
      } else {
        spans.eval(current, at, order, rows);
        if (rows[3] == 0.0) return -1;
        for (int k = 0; k < 3; ++k) {
          const double point = rows[k] / rows[3];
          o[k] = point;
          if (order == 1) o[3 + k] = (rows[4 + k] - point * rows[7]) / rows[3];
        }
      }
    } else {
      if (bspline_basis_derivatives(m, p, knots, at, order, span, table) != 0) return -1;
      const bool summed = order == 0 ? pole_sums<0>(c->poles, weighted, rational, p, table, span, o)
                                     : pole_sums<1>(c->poles, weighted, rational, p, table, span, o);
      if (!summed) return -1;
    }
    for (int k = 0; k < 3; ++k) o[k] += c->origin[k];
  }
  return 0;
}

bool bspline_usable(const PCURVE* c) {
  return c && c->poles && c->degree >= 1 && c->npoints >= c->degree + 1;
}

int form_n(PCURVE* c, int n, const double* params, int mode, int order, double* out) {
  if (!bspline_usable(c) || !c->knots) return -1;
  if (order == 1 && c->rational == 1) {
    bool equal = true;
    for (int i = 1; i < c->npoints && equal; ++i)
      equal = std::fabs(c->poles[i][3] - c->poles[0][3]) <= 1e-8;
    if (equal) c->rational = 0;
  }
  const int m = c->npoints + c->degree - 1;
  double lo, hi;
  normalised_range(c, c->knots[0], c->knots[m - 1], &lo, &hi);
  return eval_bspline_form(c, c->knots, true, lo, hi, n, params, mode, order, out);
}

int form_s(PCURVE* c, int n, const double* params, int mode, int order, double* out) {
  if (!bspline_usable(c)) return -1;
  const int m = c->npoints + c->degree - 1;
  std::vector<double> knots(m);
  make_uniform_knots(c->degree, m, knots.data());
  double lo, hi;
  normalised_range(c, 0.0, c->npoints - c->degree, &lo, &hi);
  return eval_bspline_form(c, knots.data(), false, lo, hi, n, params, mode, order, out);
}

// One Bezier segment in homogeneous form by de Casteljau: the point and,
// for order 1, the tangent from the last two levels.
int form_z(PCURVE* c, int n, const double* params, int mode, int order, double* out) {
  if (!c || !c->poles || c->degree < 0 || c->npoints < c->degree + 1) return -1;
  const int p = c->degree;
  std::vector<double> h(4 * (p + 1)), work(4 * (p + 1));
  for (int i = 0; i <= p; ++i) {
    const double w = c->rational ? c->poles[i][3] : 1.0;
    for (int k = 0; k < 3; ++k) h[4 * i + k] = w * c->poles[i][k];
    h[4 * i + 3] = w;
  }
  double lo, hi;
  normalised_range(c, 0.0, 1.0, &lo, &hi);
  const int stride = 3 * (order + 1);
  for (int i = 0; i < n; ++i) {
    const double t = mode == 1 ? lo + params[i] * (hi - lo) : params[i];
    work = h;
    double tangent[4] = {0.0, 0.0, 0.0, 0.0};
    for (int r = 1; r <= p; ++r) {
      if (r == p && order == 1) {
        for (int k = 0; k < 4; ++k) tangent[k] = p * (work[4 + k] - work[k]);
      }
      for (int j = 0; j <= p - r; ++j) {
        for (int k = 0; k < 4; ++k) {
          work[4 * j + k] = (1 - t) * work[4 * j + k] + t * work[4 * (j + 1) + k];
        }
      }
    }
    if (work[3] == 0.0) return -1;
    double* o = out + stride * i;
    for (int k = 0; k < 3; ++k) o[k] = work[k] / work[3];
    if (order == 1) {
      for (int k = 0; k < 3; ++k) o[3 + k] = (tangent[k] - o[k] * tangent[3]) / work[3];
    }
    for (int k = 0; k < 3; ++k) o[k] += c->origin[k];
  }
  return 0;
}
}  // namespace

namespace {

// The span last evaluated by eval_pcurve_derivatives on this thread: copies
// of everything its polynomial is made from (the degree, the dimension, the
// rational flag, the 2p knots around the span, its p + 1 poles and
// weights) and the polynomial, made at the second call in a row that
// reaches it with the same values.  A call whose span holds other values
// starts afresh, so a curve changed in any way is never evaluated from an
// old polynomial.
struct Kept_span {
  int degree = 0, dim = 0, rational = 0, span = -1;
  bool made = false;
  double knots[2 * SPAN_POLYNOMIAL_DEGREE];
  double poles[(SPAN_POLYNOMIAL_DEGREE + 1) * 4];
  double weights[SPAN_POLYNOMIAL_DEGREE + 1];
  Span_polynomial polynomial;
};

thread_local Kept_span kept_span;

// Whether two runs of doubles hold the same bits.
bool same_bits(const double* a, const double* b, int count) {
  return std::memcmp(a, b, sizeof(double) * static_cast<std::size_t>(count)) == 0;
}

// Whether stored span s of a curve holds the values kept_span was made
// from, compared bit for bit: equal bits make an equal polynomial.
bool holds_kept_values(const Kept_span& k, int p, int dim, int rational, int s, const double* knots,
                       const double* poles, const double* weights) {
  return k.degree == p && k.dim == dim && k.rational == rational && k.span == s &&
         same_bits(k.knots, knots + s, 2 * p) && same_bits(k.poles, poles + s * dim, (p + 1) * dim) &&
         (!rational || same_bits(k.weights, weights + s, p + 1));
}

// Records the call in kept_span: true when the span's polynomial is there
// for it.
bool reach_kept_span(int p, int dim, int rational, int s, const double* knots,
                     const double* poles, const double* weights) {
  Kept_span& k = kept_span;
  if (!holds_kept_values(k, p, dim, rational, s, knots, poles, weights)) {
    k.degree = p;
    k.dim = dim;
    k.rational = rational;
    k.span = s;
    std::copy(knots + s, knots + s + 2 * p, k.knots);
    std::copy(poles + s * dim, poles + (s + p + 1) * dim, k.poles);
    if (rational) std::copy(weights + s, weights + s + p + 1, k.weights);
    k.made = false;
    return false;
  }
  if (!k.made) {
    // The homogeneous poles (w x, ..., w) of a rational curve.
    const int hd = rational ? dim + 1 : dim;
    double h[(SPAN_POLYNOMIAL_DEGREE + 1) * 5];
    for (int j = 0; j <= p; ++j) {
      const double w = rational ? k.weights[j] : 1.0;
      for (int c = 0; c < dim; ++c) h[j * hd + c] = rational ? w * k.poles[j * dim + c] : k.poles[j * dim + c];
      if (rational) h[j * hd + dim] = w;
    }
    make_span_polynomial(p, hd, h, knots, s, &k.polynomial);
    k.made = true;
  }
  return true;
}

// The point and derivatives at t from the kept polynomial (t inside its
// span): 0, or -1 where a rational curve's weights sum to zero.
int from_kept_span(const Kept_span& k, int p, int dim, bool rational, int derivatives, double t, double* out) {
  if (!rational) {
    eval_span_polynomial(k.polynomial, p, dim, t, derivatives, out);
    return 0;
  }
  const int hd = dim + 1;
  double rows[3 * 5];
  eval_span_polynomial(k.polynomial, p, hd, t, derivatives, rows);
  const double W = rows[dim];
  if (W == 0.0) return -1;
  for (int c = 0; c < dim; ++c) {
    const double C = rows[c] / W;
    out[c] = C;
    if (derivatives >= 1) {
      const double C1 = (rows[hd + c] - C * rows[hd + dim]) / W;
      out[dim + c] = C1;
      if (derivatives >= 2)
        out[2 * dim + c] = (rows[2 * hd + c] - 2 * rows[hd + dim] * C1 - rows[2 * hd + dim] * C) / W;
    }
  }
  return 0;
}

// eval_pcurve_derivatives for a call the kept polynomial does not answer
// as it stands: the span searched, counted in kept_span and evaluated from
// its polynomial or the basis.
[[gnu::noinline]] int eval_beside_kept_span(const double* poles, int n, int p, const double* knots,
                                            int rational, const double* weights, int dim, int derivatives,
                                            double t, double* out) {
  if (!(p >= 1 && p <= SPAN_POLYNOMIAL_DEGREE && dim >= 1 && dim <= 4 && derivatives >= 0 &&
        derivatives <= 2 && poles && knots && n >= p + 1 && (!rational || weights))) {
    int span = -1;
    return eval_pcurve_derivatives_hinted(poles, n, p, knots, rational, weights, dim,
                                          derivatives, t, out, &span);
  }
  // The span of the last call is the search's hint.
  const int m = n + p - 1;
  int span = kept_span.span;
  double at = t;
  if (!bspline_hint_holds(m, p, knots, t, span)) {
    const double range = knots[m - 1] - knots[0];
    if (!(knots[0] - 2 * range < t && t < knots[m - 1] + 2 * range) ||
        bspline_locate_span(m, p, knots, t, &span, &at) != 0)
      return -1;
  }
  if (span < 0 || span > n - p - 1) return -1;
  if (reach_kept_span(p, dim, rational ? 1 : 0, span, knots, poles, weights) &&
      at >= kept_span.polynomial.lo && at <= kept_span.polynomial.hi)
    return from_kept_span(kept_span, p, dim, rational != 0, derivatives, at, out);
  double table[3 * (SPAN_POLYNOMIAL_DEGREE + 1)];
  if (bspline_basis_derivatives(m, p, knots, at, derivatives, span, table) != 0) return -1;
  return eval_nurbs_derivatives(poles, weights, p, rational, dim, derivatives, table, span,
                                nullptr, out);
}

}  // namespace

int eval_pcurve_derivatives(const double* poles, int n, int degree, const double* knots,
                            int rational, const double* weights, int dim, int derivatives,
                            double t, double* out) {
  // The common call: the span of a made polynomial again, its values
  // unchanged (the hint holding leaves t as it is).
  const Kept_span& k = kept_span;
  const int p = degree;
  if (k.made && derivatives >= 0 && derivatives <= 2 && poles && knots && n >= p + 1 &&
      (!rational || weights) && k.span <= n - p - 1 && bspline_hint_holds(n + p - 1, p, knots, t, k.span) &&
      t >= k.polynomial.lo && t <= k.polynomial.hi &&
      holds_kept_values(k, p, dim, rational ? 1 : 0, k.span, knots, poles, weights))
    return from_kept_span(k, p, dim, rational != 0, derivatives, t, out);
  return eval_beside_kept_span(poles, n, p, knots, rational, weights, dim, derivatives, t, out);
}

int eval_pcurve_form_n(PCURVE* c, int n, const double* params, int mode, double* out) {
  return form_n(c, n, params, mode, 0, out);
}
int eval_pcurve_form_s(PCURVE* c, int n, const double* params, int mode, double* out) {
  return form_s(c, n, params, mode, 0, out);
}
int eval_pcurve_form_z(PCURVE* c, int n, const double* params, int mode, double* out) {
  return form_z(c, n, params, mode, 0, out);
}
int eval_pcurve_d1_n(PCURVE* c, int n, const double* params, int mode, double* out) {
  return form_n(c, n, params, mode, 1, out);
}
int eval_pcurve_d1_s(PCURVE* c, int n, const double* params, int mode, double* out) {
  return form_s(c, n, params, mode, 1, out);
}
int eval_pcurve_d1_z(PCURVE* c, int n, const double* params, int mode, double* out) {
  return form_z(c, n, params, mode, 1, out);
}

namespace {

// The form evaluator of a curve's form letter at the order asked for.
int eval_by_form(PCURVE* curve, int n, const double* params, int mode, int order, double* out) {
  if (!curve) return -1;
  switch (curve->form) {
    case 'n':
      return form_n(curve, n, params, mode, order, out);
    case 's':
      return form_s(curve, n, params, mode, order, out);
    case 'z':
      return form_z(curve, n, params, mode, order, out);
    default:
      return -1;
  }
}

}  // namespace

int eval_pcurve(PCURVE* curve, int n, const double* params, int mode, double* out) {
  return eval_by_form(curve, n, params, mode, 0, out);
}

int eval_pcurve_points(PCURVE* curve, int n, const double* params, int mode, double* out) {
  return eval_by_form(curve, n, params, mode, 1, out);
}
