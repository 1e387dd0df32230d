// Pcurve point evaluation: the knot-span search and basis functions of the
// model's knot convention, the general B-spline evaluator, and one evaluator
// per form.  The evaluation cache and derivative evaluators of the curve
// library build on the same basis.
#include "geometry/eval/pcurve_eval.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/records/pcurve.h"
#include "geometry/eval/bspline_basis.h"
#include "geometry/eval/nurbs_eval.h"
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

// Shared evaluator of forms 'n' and 's': points (order 0, three doubles
// per parameter) or points and first derivatives (order 1, six doubles).
int eval_bspline_form(PCURVE* c, const double* knots, bool weighted, double lo, double hi, int n,
                      const double* params, int mode, int order, double* out) {
  const int np = c->npoints;
  std::vector<double> poles(3 * np), weights(np);
  for (int i = 0; i < np; ++i) {
    for (int k = 0; k < 3; ++k) poles[3 * i + k] = c->poles[i][k];
    weights[i] = weighted ? c->poles[i][3] : 1.0;
  }
  const int rational = weighted ? c->rational : 0;
  const int stride = 3 * (order + 1);
  int span = -1;
  for (int i = 0; i < n; ++i) {
    const double t = mode == 1 ? lo + params[i] * (hi - lo) : params[i];
    if (eval_pcurve_derivatives_hinted(poles.data(), np, c->degree, knots, rational,
                                       weights.data(), 3, order, t, out + stride * i,
                                       &span) != 0) {
      return -1;
    }
    for (int k = 0; k < 3; ++k) out[stride * i + k] += c->origin[k];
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

int eval_pcurve_derivatives(const double* poles, int n, int degree, const double* knots,
                            int rational, const double* weights, int dim, int derivatives,
                            double t, double* out) {
  int span = -1;
  return eval_pcurve_derivatives_hinted(poles, n, degree, knots, rational, weights, dim,
                                        derivatives, t, out, &span);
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
