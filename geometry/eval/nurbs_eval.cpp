// NURBS points and derivatives from basis tables.
#include "geometry/eval/nurbs_eval.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "gco/records/pcurve.h"
#include "geometry/eval/bspline_basis.h"
#include "geometry/eval/pcurve_eval.h"
#include "runtime/core/progress.h"

namespace {

// The sums of eval_nurbs_derivatives; DIM and PS are the dimension and the
// degree when they are fixed at compile time (0: the run-time values).
template <int DIM, int PS>
int nurbs_sums(const double* poles, const double* weights, int p_run, int rational, int dim_run,
               int deriv_count, const double* table, int span, const double* origin,
               double* result) {
  // A template argument of 0 falls back to the run-time value; otherwise the loop bounds are
  // constants and the run-time argument is ignored.
  const int dim = DIM > 0 ? DIM : dim_run;
  const int p = PS > 0 ? PS : p_run;
  const int w = p + 1;
  // Column j of a table row belongs to pole span + j, so poles span to span + p must exist; the
  // callers here check that before they call.
  const double* P = poles + span * dim;
  if (!rational) {
    // Without weights the derivatives are independent of each other: row d is the sum of basis row
    // d over the same p + 1 poles.
    for (int d = 0; d <= deriv_count; ++d) {
      const double* row = table + d * w;
      double* out = result + d * dim;
      if constexpr (DIM > 0) {
        // The same sums, kept in locals.
        double sum[DIM] = {};
        for (int j = 0; j <= p; ++j) {
          const double b = row[j];
          const double* pole = P + j * DIM;
          for (int c = 0; c < DIM; ++c) sum[c] += b * pole[c];
        }
        for (int c = 0; c < DIM; ++c) out[c] = sum[c];
      } else {
        for (int c = 0; c < dim; ++c) out[c] = 0.0;
        for (int j = 0; j <= p; ++j) {
          const double b = row[j];
          const double* pole = P + j * dim;
          for (int c = 0; c < dim; ++c) out[c] += b * pole[c];
        }
      }
    }
  } else {
    int order = deriv_count;
    if (order > 2) {
      log_screen("Warning - request for %d derivatives of rational curve not supported\n",
                 order);
      // Rows 3 and above are cleared before order drops to 2, while it still holds the requested
      // count. The cut also keeps the sums within the three rows of the accumulators below.
      std::fill(result + 3 * dim, result + (order + 1) * dim, 0.0);
      order = 2;
    }
    const double* W = weights + span;
    if constexpr (DIM > 0) {
      // The same sums and quotients, kept in locals.
      double a[3][DIM] = {};
      double ws[3] = {0.0, 0.0, 0.0};
      for (int d = 0; d <= order; ++d) {
        const double* row = table + d * w;
        for (int j = 0; j <= p; ++j) {
          // The poles are Cartesian, so the weight is multiplied in here: a[d] becomes the d-th
          // derivative of the weighted numerator and ws[d] that of the denominator.
          const double bw = row[j] * W[j];
          ws[d] += bw;
          const double* pole = P + j * DIM;
          for (int c = 0; c < DIM; ++c) a[d][c] += bw * pole[c];
        }
      }
      // The test comes before the divisions, so on this failure rows 0 to 2 of the result keep
      // their old values.
      if (ws[0] == 0.0) return -1;
      for (int c = 0; c < DIM; ++c) {
        // Quotient rule, each row using the ones before it. With numerator 6, 5, 4 and denominator
        // 2, 1, 0 (value, first, second derivative): C = 3, C1 = (5 - 3 * 1) / 2 = 1, and the
        // second derivative is (4 - 2 * 1 * 1 - 0 * 3) / 2 = 1.
        const double C = a[0][c] / ws[0];
        result[c] = C;
        if (order >= 1) {
          const double C1 = (a[1][c] - C * ws[1]) / ws[0];
          result[DIM + c] = C1;
          if (order >= 2) result[2 * DIM + c] = (a[2][c] - 2 * ws[1] * C1 - ws[2] * C) / ws[0];
        }
      }
      // The origin comes last because C also enters the derivative formulas; a shift moves the
      // point but leaves its derivatives unchanged.
      if (origin) {
        for (int c = 0; c < DIM; ++c) result[c] += origin[c];
      }
      return 0;
    }
    // Three rows of up to 16 coordinates fit on the stack; a larger dimension takes a zeroed heap
    // buffer of the same layout, with row d starting at d * dim.
    double A[3 * 16] = {};
    std::vector<double> heap;
    double* a = A;
    if (dim > 16) {
      heap.assign(3 * dim, 0.0);
      a = heap.data();
    }
    double ws[3] = {0.0, 0.0, 0.0};
    for (int d = 0; d <= order; ++d) {
      const double* row = table + d * w;
      double* ad = a + d * dim;
      for (int j = 0; j <= p; ++j) {
        const double bw = row[j] * W[j];
        ws[d] += bw;
        const double* pole = P + j * dim;
        for (int c = 0; c < dim; ++c) ad[c] += bw * pole[c];
      }
    }
    if (ws[0] == 0.0) return -1;
    for (int c = 0; c < dim; ++c) {
      const double C = a[c] / ws[0];
      result[c] = C;
      if (order >= 1) {
        const double C1 = (a[dim + c] - C * ws[1]) / ws[0];
        result[dim + c] = C1;
        if (order >= 2) result[2 * dim + c] = (a[2 * dim + c] - 2 * ws[1] * C1 - ws[2] * C) / ws[0];
      }
    }
  }
  if (origin) {
    for (int c = 0; c < dim; ++c) result[c] += origin[c];
  }
  return 0;
}

}  // namespace

int eval_nurbs_derivatives(const double* poles, const double* weights, int p, int rational,
                           int dim, int deriv_count, const double* table, int span,
                           const double* origin, double* result) {
  // Dimension 3 with degrees 1 to 5 gets loops of fixed length. The other cases run the same
  // formulas with run-time bounds, so a change to one branch of nurbs_sums must be matched in the
  // other.
  if (dim == 3) {
    switch (p) {
      case 1:
        return nurbs_sums<3, 1>(poles, weights, p, rational, dim, deriv_count, table, span,
                                origin, result);
      case 2:
        return nurbs_sums<3, 2>(poles, weights, p, rational, dim, deriv_count, table, span,
                                origin, result);
      case 3:
        return nurbs_sums<3, 3>(poles, weights, p, rational, dim, deriv_count, table, span,
                                origin, result);
      case 4:
        return nurbs_sums<3, 4>(poles, weights, p, rational, dim, deriv_count, table, span,
                                origin, result);
      case 5:
        return nurbs_sums<3, 5>(poles, weights, p, rational, dim, deriv_count, table, span,
                                origin, result);
      default:
        return nurbs_sums<3, 0>(poles, weights, p, rational, dim, deriv_count, table, span,
                                origin, result);
    }
  }
  return nurbs_sums<0, 0>(poles, weights, p, rational, dim, deriv_count, table, span, origin,
                          result);
}

namespace {

// The poles of a pcurve split into xyz and weights, with the rational flag
// cleared when every weight equals the first within 1e-8.
struct Split_poles {
  std::vector<double> xyz, weights;
  int rational = 0;
};

// Copies the poles into the flat arrays the sums expect and may change the curve itself, since the
// cleared flag is written back to it. The size checks guarantee at least one full span of degree +
// 1 poles.
bool split_poles(PCURVE* c, Split_poles* s) {
  if (!c || !c->poles || !c->knots || c->degree < 1 || c->npoints < c->degree + 1) return false;
  const int n = c->npoints;
  s->xyz.resize(3 * n);
  s->weights.resize(n);
  bool equal = true;
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < 3; ++k) s->xyz[3 * i + k] = c->poles[i][k];
    s->weights[i] = c->poles[i][3];
    if (std::fabs(s->weights[i] - s->weights[0]) > 1e-8) equal = false;
  }
  // Equal nonzero weights cancel in the quotient, so the plain sums give the same curve without
  // the divisions.
  if (c->rational == 1 && equal) c->rational = 0;
  s->rational = c->rational;
  return true;
}

// The stored knots number npoints + degree - 1: four poles of degree 3 have six knots, the last at
// index 5.
void parameter_range(const PCURVE* c, double* lo, double* hi) {
  if (c->trim_flag == 1) {
    *lo = c->extents[0];
    *hi = c->extents[1];
  } else {
    *lo = c->knots[0];
    *hi = c->knots[c->npoints + c->degree - 2];
  }
}

}  // namespace

int eval_pcurve_derivs(PCURVE* c, int count, const double* params, int normalised,
                       const int* spans, int with_derivs, double* out) {
  Split_poles s;
  if (!split_poles(c, &s) || (count > 0 && (!params || !spans || !out))) return -1;
  const int p = c->degree;
  double lo, hi;
  parameter_range(c, &lo, &hi);
  const int order = with_derivs ? 1 : 0;
  // Room for two rows of p + 1 values, enough with or without the derivative.
  std::vector<double> table(2 * (p + 1));
  for (int k = 0; k < count; ++k) {
    // The last usable span is npoints - p - 1, whose final pole is npoints - 1: six poles of
    // degree 3 allow spans 0 to 2.
    if (spans[k] < 0 || spans[k] > c->npoints - p - 1) return -1;
    // On a range from 2 to 6 a normalised 0.25 becomes 2 + 0.25 * 4 = 3.
    const double t = normalised == 1 ? lo + params[k] * (hi - lo) : params[k];
    if (bspline_basis_derivatives(c->npoints + p - 1, p, c->knots, t, order, spans[k], table.data()) != 0) return -1;
    // The rows go straight to the output (a failed sum writes nothing).
    if (eval_nurbs_derivatives(s.xyz.data(), s.weights.data(), p, s.rational, 3, order,
                               table.data(), spans[k], c->origin, out + 6 * k) != 0) {
      return -1;
    }
  }
  return 0;
}

int eval_pcurve_derivs_from_basis(PCURVE* c, int count, const int* spans, const double* tables,
                                  double* out) {
  Split_poles s;
  if (!split_poles(c, &s) || (count > 0 && (!spans || !tables || !out))) return -1;
  const int p = c->degree;
  for (int k = 0; k < count; ++k) {
    if (spans[k] < 0 || spans[k] > c->npoints - p - 1) return -1;
    // The derivative count is fixed at 1, so each table must hold both rows; table k starts 2 * (p
    // + 1) * k doubles in.
    if (eval_nurbs_derivatives(s.xyz.data(), s.weights.data(), p, s.rational, 3, 1,
                               tables + 2 * (p + 1) * k, spans[k], c->origin, out + 6 * k) != 0) {
      return -1;
    }
  }
  return 0;
}

int eval_pcurve_derivs_at_params(PCURVE* c, int count, const double* params, int normalised,
                                 double* out) {
  Split_poles s;
  if (!split_poles(c, &s) || (count > 0 && (!params || !out))) return -1;
  double lo, hi;
  parameter_range(c, &lo, &hi);
  for (int k = 0; k < count; ++k) {
    const double t = normalised == 1 ? lo + params[k] * (hi - lo) : params[k];
    // The poles are split once before the loop and shared by the evaluations. No origin is passed,
    // which is why the points stay relative to it.
    if (eval_pcurve_derivatives(s.xyz.data(), c->npoints, c->degree, c->knots, s.rational,
                                s.weights.data(), 3, 1, t, out + 6 * k) != 0) {
      return -1;
    }
  }
  return 0;
}

int eval_pcurve_derivatives_span(PCURVE* c, double t, int span, int count, int add_origin, double* out) {
  if (!c || !out || !c->poles || !c->knots || c->degree < 1 || c->npoints < c->degree + 1 || count < 0 ||
      count > 2 || span < 0 || span + c->degree >= c->npoints || !std::isfinite(t))
    return -1;
  const int p = c->degree, n = c->npoints;
  // Span s runs from knot s + p - 1 to knot s + p: for degree 3 on knots 0 0 0 1 1 1, span 0 lies
  // between knots[2] = 0 and knots[3] = 1. The negated comparison also refuses NaN knots.
  if (!(c->knots[span + p] > c->knots[span + p - 1])) return -1;  // an empty span has no basis
  if (c->rational) {
    bool same = true;
    // The weights of the whole curve are compared, not just those of this span, because the flag
    // cleared below applies to the whole curve.
    for (int i = 1; i < n && same; ++i) same = std::fabs(c->poles[i][3] - c->poles[0][3]) <= 1e-8;
    if (same) c->rational = 0;
  }
  std::vector<double> xyz(3 * static_cast<std::size_t>(p + 1)), w(static_cast<std::size_t>(p + 1));
  // Only the poles of the span take part: hand them over as a curve that
  // starts at the span.
  for (int j = 0; j <= p; ++j) {
    const double* q = c->poles[span + j];
    for (int x = 0; x < 3; ++x) xyz[3 * static_cast<std::size_t>(j) + x] = q[x];
    w[static_cast<std::size_t>(j)] = q[3];
  }
  std::vector<double> table(static_cast<std::size_t>(count + 1) * (p + 1));
  // The basis needs the real span on the full knot vector, while the sums below get span 0 because
  // the copied poles already start at that span. Passing the real span there would read past the
  // copies.
  if (bspline_basis_derivatives(c->npoints + p - 1, p, c->knots, t, count, span, table.data()) != 0) return -1;
  // Starting from zeros leaves the rows beyond count at zero, and out is written only once the
  // sums have succeeded.
  double result[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  if (eval_nurbs_derivatives(xyz.data(), w.data(), p, c->rational ? 1 : 0, 3, count, table.data(), 0,
                             add_origin == 1 ? c->origin : nullptr, result) != 0)
    return -1;
  std::copy(result, result + 9, out);
  return 0;
}
