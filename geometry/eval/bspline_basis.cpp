// Knot spans and B-spline basis functions with derivatives.
#include "geometry/eval/bspline_basis.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The first and last knot index that open a non-empty span: lo is the
// stored index of the knot that ends the first span, hi of the knot that
// starts the last (hi = lo - 1 for a single span).  False when the vector
// has no non-empty span.
bool span_bounds(int m, int p, const double* k, double tol, int* lo, int* hi) {
  int l = 0;
  if (k[p] - k[p - 1] > tol) {
    l = p;
  } else {
    for (int j = p; j < m; ++j) {
      if (k[j] > k[j - 1] + tol) {
        l = j;
        break;
      }
    }
  }
  int h = m - p - 1;
  if (k[h + 1] < k[h] + tol) {
    for (int i = m - p - 2; i >= l; --i) {
      if (k[i + 1] > k[i] + tol) {
        h = i;
        break;
      }
    }
  }
  *lo = l;
  *hi = h;
  return l != 0;
}

// The knot index that starts the span of g (= t') between the bounds.
int bisect(const double* k, int lo, int hi, double g, int steps) {
  while (hi - lo >= 3 && steps-- > 0) {
    const int mid = (lo + hi) / 2;
    if (g >= k[mid]) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return g >= k[lo + 1] ? lo + 1 : lo;
}

bool usable(int m, int p, const double* k) { return k && p >= 1 && m >= 2 * p; }

// Basis values (and first derivatives when d1 is set) on span s.  The
// knots of the span and its neighbours are k[s] ... k[s + 2p - 1].
template <bool D1>
void basis_low_order(int p, const double* k, double t, int s, double* table) {
  double stack_left[BSPLINE_STACK_DEGREE + 1], stack_right[BSPLINE_STACK_DEGREE + 1];
  double stack_temp[BSPLINE_STACK_DEGREE + 1];
  std::vector<double> heap;
  double *left = stack_left, *right = stack_right, *temp = stack_temp;
  if (p > BSPLINE_STACK_DEGREE) {
    heap.resize(3 * (p + 1));
    left = heap.data();
    right = left + p + 1;
    temp = right + p + 1;
  }
  const double* u = k + s + p - 1;  // u[0] starts the span, u[1] ends it
  double* N = table;
  N[0] = 1.0;
  for (int j = 1; j <= p; ++j) {
    left[j] = t - u[1 - j];
    right[j] = u[j] - t;
  }
  // Every level but the last.
  for (int j = 1; j < p; ++j) {
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      const double q = N[r] / (right[r + 1] + left[j - r]);
      N[r] = saved + right[r + 1] * q;
      saved = left[j - r] * q;
    }
    N[j] = saved;
  }
  if (p <= 0) {
    if constexpr (D1) table[1] = 0.0;
    return;
  }
  // The last level keeps the quotients, from which the first derivatives
  // follow: N'(r) = p (q(r - 1) - q(r)).
  double saved = 0.0;
  for (int r = 0; r < p; ++r) {
    const double q = N[r] / (right[r + 1] + left[p - r]);
    temp[r] = q;
    N[r] = saved + right[r + 1] * q;
    saved = left[p - r] * q;
  }
  N[p] = saved;
  if constexpr (D1) {
    double* D = table + p + 1;
    D[0] = -p * temp[0];
    for (int r = 1; r < p; ++r) D[r] = p * (temp[r - 1] - temp[r]);
    D[p] = p * temp[p - 1];
  }
}

// Any number of derivatives: the triangular scheme keeping every level.
void basis_general(int p, const double* k, double t, int s, int order, double* table) {
  const int w = p + 1;
  std::vector<double> buffer(w * w + 2 * w + 2 * w);
  double* ndu = buffer.data();
  double* left = ndu + w * w;
  double* right = left + w;
  double* a = right + w;  // two rows of w
  const double* u = k + s + p - 1;
  auto NDU = [&](int r, int c) -> double& { return ndu[r * w + c]; };
  NDU(0, 0) = 1.0;
  for (int j = 1; j <= p; ++j) {
    left[j] = t - u[1 - j];
    right[j] = u[j] - t;
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      NDU(j, r) = right[r + 1] + left[j - r];
      const double q = NDU(r, j - 1) / NDU(j, r);
      NDU(r, j) = saved + right[r + 1] * q;
      saved = left[j - r] * q;
    }
    NDU(j, j) = saved;
  }
  std::fill(table, table + (order + 1) * w, 0.0);
  for (int j = 0; j <= p; ++j) table[j] = NDU(j, p);
  const int n = std::min(order, p);
  for (int r = 0; r <= p; ++r) {
    double* a1 = a;
    double* a2 = a + w;
    a1[0] = 1.0;
    for (int kk = 1; kk <= n; ++kk) {
      double d = 0.0;
      const int rk = r - kk, pk = p - kk;
      if (r >= kk) {
        a2[0] = a1[0] / NDU(pk + 1, rk);
        d = a2[0] * NDU(rk, pk);
      }
      const int j1 = rk >= -1 ? 1 : -rk;
      const int j2 = (r - 1 <= pk) ? kk - 1 : p - r;
      for (int j = j1; j <= j2; ++j) {
        a2[j] = (a1[j] - a1[j - 1]) / NDU(pk + 1, rk + j);
        d += a2[j] * NDU(rk + j, pk);
      }
      if (r <= pk) {
        a2[kk] = -a1[kk - 1] / NDU(pk + 1, r);
        d += a2[kk] * NDU(r, pk);
      }
      table[kk * w + r] = d;
      std::swap(a1, a2);
    }
  }
  double factor = p;
  for (int kk = 1; kk <= n; ++kk) {
    for (int j = 0; j <= p; ++j) table[kk * w + j] *= factor;
    factor *= (p - kk);
  }
}

}  // namespace

int find_knot_span(int m, int p, const double* k, double t, int* span) {
  if (!usable(m, p, k)) return 0;
  const double tol = 1e-7 * (k[m - 1] - k[0]);
  const double g = t - 0.01 * tol;
  // A hint is kept only where it names a span with poles on both sides.
  const int i = p + *span - 1;
  if (i >= p - 1 && i <= m - p - 1 && k[i] <= g && g < k[i + 1]) return 0;
  int lo, hi;
  span_bounds(m, p, k, tol, &lo, &hi);
  int index;
  if (g < k[lo] || hi < lo) {
    index = lo - 1;
  } else if (g >= k[hi]) {
    index = hi;
  } else {
    index = bisect(k, lo, hi, g, m);
  }
  *span = index - p + 1;
  return 0;
}

int bspline_basis_derivatives(int degree, const double* knots, double t, int deriv_count,
                              int span, double* table) {
  if (deriv_count <= 0) {
    basis_low_order<false>(degree, knots, t, span, table);
  } else if (deriv_count == 1) {
    basis_low_order<true>(degree, knots, t, span, table);
  } else {
    basis_general(degree, knots, t, span, deriv_count, table);
  }
  return 0;
}

int bspline_basis_values_from(int m, int p, const double* k, double t, int deriv_count,
                              double* table, int* span) {
  if (!usable(m, p, k) || deriv_count < 0 || !table || !span) return -1;
  const double tol = 1e-7 * (k[m - 1] - k[0]);
  int lo, hi;
  if (!span_bounds(m, p, k, tol, &lo, &hi)) return -1;
  const double g = t - 0.01 * tol;
  int index;
  if (g < k[lo]) {
    index = lo - 1;
    if (std::fabs(t - k[0]) < 0.001 * tol) t = k[0];
  } else if (g >= k[hi]) {
    index = hi;
    if (std::fabs(t - k[m - 1]) < 0.001 * tol) t = k[m - 1];
  } else {
    const int i = p + *span - 1;
    int l = lo, h = hi;
    if (l <= i && i < h) {
      if (g > k[i]) l = i;
      if (g < k[i + 1]) h = i + 1;
    }
    index = h - l == 1 ? l : bisect(k, l, h, g, m);
  }
  *span = index - p + 1;
  bspline_basis_derivatives(p, k, t, deriv_count, *span, table);
  return 0;
}

int bspline_basis_values_hinted(int m, int p, const double* k, double t, int derivatives,
                                double* basis, int* span) {
  if (!usable(m, p, k) || !span) return -1;
  const double range = k[m - 1] - k[0];
  if (!(k[0] - 2 * range < t && t < k[m - 1] + 2 * range)) return -1;
  return bspline_basis_values_from(m, p, k, t, derivatives, basis, span);
}

int bspline_basis_values(int m, int p, const double* k, double t, int derivatives,
                         double* basis, int* first_pole) {
  int span = -1;
  if (bspline_basis_values_hinted(m, p, k, t, derivatives, basis, &span) != 0) return -1;
  *first_pole = span;
  return 0;
}

double binomial_coefficient(int n, int k) {
  if (n < 1 || k < 0) return 0.0;
  if (k == 0 || k == n) return 1.0;
  double c = 1.0;
  for (int i = 1; i <= k; ++i) c = c * (n - k + i) / i;
  return c;
}
