// Pcurve point evaluation: the knot-span search and basis functions of the
// model's knot convention, the general B-spline evaluator, and one evaluator
// per form.  The evaluation cache and derivative evaluators of the curve
// library build on the same basis.
#include "geometry/eval/pcurve_eval.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/records/pcurve.h"
#include "geometry/math/knots.h"
#include "runtime/core/progress.h"

namespace {
// Knot j of the full clamped vector (stored vector plus one end knot on each
// side).
double full_knot(const double* knots, int count, int j) {
  if (j <= 0) return knots[0];
  if (j > count) return knots[count - 1];
  return knots[j - 1];
}

// Basis functions and derivatives on span i of the full vector (the
// triangular Cox-de Boor scheme with derivatives).
void basis_on_span(const double* knots, int count, int span, int p, double t, int order,
                   double* ders) {
  auto U = [&](int j) { return full_knot(knots, count, j); };
  std::vector<double> ndu((p + 1) * (p + 1)), left(p + 1), right(p + 1), a(2 * (p + 1));
  auto NDU = [&](int r, int c) -> double& { return ndu[r * (p + 1) + c]; };
  auto A = [&](int r, int c) -> double& { return a[r * (p + 1) + c]; };
  NDU(0, 0) = 1.0;
  for (int j = 1; j <= p; ++j) {
    left[j] = t - U(span + 1 - j);
    right[j] = U(span + j) - t;
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      NDU(j, r) = right[r + 1] + left[j - r];
      const double temp = NDU(r, j - 1) / NDU(j, r);
      NDU(r, j) = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    NDU(j, j) = saved;
  }
  std::fill(ders, ders + (order + 1) * (p + 1), 0.0);
  for (int j = 0; j <= p; ++j) ders[j] = NDU(j, p);
  const int n = std::min(order, p);
  for (int r = 0; r <= p; ++r) {
    int s1 = 0, s2 = 1;
    A(0, 0) = 1.0;
    for (int k = 1; k <= n; ++k) {
      double d = 0.0;
      const int rk = r - k, pk = p - k;
      if (r >= k) {
        A(s2, 0) = A(s1, 0) / NDU(pk + 1, rk);
        d = A(s2, 0) * NDU(rk, pk);
      }
      const int j1 = rk >= -1 ? 1 : -rk;
      const int j2 = (r - 1 <= pk) ? k - 1 : p - r;
      for (int j = j1; j <= j2; ++j) {
        A(s2, j) = (A(s1, j) - A(s1, j - 1)) / NDU(pk + 1, rk + j);
        d += A(s2, j) * NDU(rk + j, pk);
      }
      if (r <= pk) {
        A(s2, k) = -A(s1, k - 1) / NDU(pk + 1, r);
        d += A(s2, k) * NDU(r, pk);
      }
      ders[k * (p + 1) + r] = d;
      std::swap(s1, s2);
    }
  }
  double factor = p;
  for (int k = 1; k <= n; ++k) {
    for (int j = 0; j <= p; ++j) ders[k * (p + 1) + j] *= factor;
    factor *= (p - k);
  }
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

// Shared evaluator of forms 'n' and 's'.
int eval_bspline_form(PCURVE* c, const double* knots, bool weighted, double lo, double hi, int n,
                      const double* params, int mode, double* out) {
  const int np = c->npoints;
  std::vector<double> poles(3 * np), weights(np);
  for (int i = 0; i < np; ++i) {
    for (int k = 0; k < 3; ++k) poles[3 * i + k] = c->poles[i][k];
    weights[i] = weighted ? c->poles[i][3] : 1.0;
  }
  const int rational = weighted ? c->rational : 0;
  for (int i = 0; i < n; ++i) {
    const double t = mode == 1 ? lo + params[i] * (hi - lo) : params[i];
    if (eval_pcurve_derivatives(poles.data(), np, c->degree, knots, rational, weights.data(), 3,
                                0, t, out + 3 * i) != 0) {
      return -1;
    }
    for (int k = 0; k < 3; ++k) out[3 * i + k] += c->origin[k];
  }
  return 0;
}
}  // namespace

int bspline_basis_values(int m, int p, const double* k, double t, int derivatives,
                         double* basis, int* first_pole) {
  if (!k || p < 1 || m < 2 * p || derivatives < 0) return -1;
  const double range = k[m - 1] - k[0];
  if (!(k[0] - 2 * range < t && t < k[m - 1] + 2 * range)) return -1;
  const double f = 1e-7 * range;
  int lo = 0;
  if (k[p] - k[p - 1] > f) {
    lo = p;
  } else {
    for (int i = p; i < m; ++i) {
      if (k[i] > k[i - 1] + f) {
        lo = i;
        break;
      }
    }
  }
  if (lo == 0) return -1;
  int hi = m - p - 1;
  if (k[hi + 1] < k[hi] + f) {
    for (int l = m - p - 2; l > lo - 1; --l) {
      if (k[l + 1] > k[l] + f) {
        hi = l;
        break;
      }
    }
  }
  const double g = t - 0.01 * f;
  int s;
  if (g < k[lo]) {
    s = lo - 1;
    if (std::fabs(t - k[0]) < 0.001 * f) t = k[0];
  } else if (g >= k[hi]) {
    s = hi;
    if (std::fabs(t - k[m - 1]) < 0.001 * f) t = k[m - 1];
  } else {
    int low = lo, high = hi;
    while (high - low > 1) {
      const int mid = (low + high) / 2;
      if (g >= k[mid]) {
        low = mid;
      } else {
        high = mid;
      }
    }
    s = low;
  }
  basis_on_span(k, m, s + 1, p, t, derivatives, basis);
  *first_pole = s - p + 1;
  return 0;
}

int eval_pcurve_derivatives(const double* poles, int n, int degree, const double* knots,
                            int rational, const double* weights, int dim, int derivatives,
                            double t, double* out) {
  if (n < degree + 1 || derivatives < 0) return -1;
  int order = derivatives;
  if (rational && order >= 3) {
    log_screen("Warning - request for %d derivatives of rational curve not supported\n", order);
    std::fill(out + 3 * dim, out + (order + 1) * dim, 0.0);
    order = 2;
  }
  const int p = degree;
  std::vector<double> basis((order + 1) * (p + 1));
  int first = 0;
  if (bspline_basis_values(n + p - 1, p, knots, t, order, basis.data(), &first) != 0) return -1;
  auto B = [&](int j, int i) { return basis[j * (p + 1) + i]; };
  if (!rational) {
    for (int j = 0; j <= order; ++j) {
      for (int c = 0; c < dim; ++c) {
        double sum = 0.0;
        for (int i = 0; i <= p; ++i) sum += B(j, i) * poles[(first + i) * dim + c];
        out[j * dim + c] = sum;
      }
    }
    return 0;
  }
  std::vector<double> A((order + 1) * dim, 0.0), w(order + 1, 0.0);
  for (int j = 0; j <= order; ++j) {
    for (int i = 0; i <= p; ++i) {
      const double bw = B(j, i) * weights[first + i];
      w[j] += bw;
      for (int c = 0; c < dim; ++c) A[j * dim + c] += bw * poles[(first + i) * dim + c];
    }
  }
  if (w[0] == 0.0) return -1;
  for (int c = 0; c < dim; ++c) {
    const double C = A[c] / w[0];
    out[c] = C;
    if (order >= 1) {
      const double C1 = (A[dim + c] - w[1] * C) / w[0];
      out[dim + c] = C1;
      if (order >= 2) out[2 * dim + c] = (A[2 * dim + c] - 2 * w[1] * C1 - w[2] * C) / w[0];
    }
  }
  return 0;
}

int eval_pcurve_form_n(PCURVE* c, int n, const double* params, int mode, double* out) {
  if (!c || !c->poles || !c->knots) return -1;
  const int m = c->npoints + c->degree - 1;
  if (m < 1) return -1;
  double lo, hi;
  normalised_range(c, c->knots[0], c->knots[m - 1], &lo, &hi);
  return eval_bspline_form(c, c->knots, true, lo, hi, n, params, mode, out);
}

int eval_pcurve_form_s(PCURVE* c, int n, const double* params, int mode, double* out) {
  if (!c || !c->poles) return -1;
  const int m = c->npoints + c->degree - 1;
  if (m < 1) return -1;
  std::vector<double> knots(m);
  make_uniform_knots(c->degree, m, knots.data());
  double lo, hi;
  normalised_range(c, 0.0, c->npoints - c->degree, &lo, &hi);
  return eval_bspline_form(c, knots.data(), false, lo, hi, n, params, mode, out);
}

int eval_pcurve_form_z(PCURVE* c, int n, const double* params, int mode, double* out) {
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
  for (int i = 0; i < n; ++i) {
    const double t = mode == 1 ? lo + params[i] * (hi - lo) : params[i];
    work = h;
    for (int r = 1; r <= p; ++r) {
      for (int j = 0; j <= p - r; ++j) {
        for (int k = 0; k < 4; ++k) {
          work[4 * j + k] = (1 - t) * work[4 * j + k] + t * work[4 * (j + 1) + k];
        }
      }
    }
    if (work[3] == 0.0) return -1;
    for (int k = 0; k < 3; ++k) out[3 * i + k] = work[k] / work[3] + c->origin[k];
  }
  return 0;
}

int eval_pcurve(PCURVE* curve, int n, const double* params, int mode, double* out) {
  if (!curve) return -1;
  switch (curve->form) {
    case 'n':
      return eval_pcurve_form_n(curve, n, params, mode, out);
    case 's':
      return eval_pcurve_form_s(curve, n, params, mode, out);
    case 'z':
      return eval_pcurve_form_z(curve, n, params, mode, out);
    default:
      return -1;
  }
}
