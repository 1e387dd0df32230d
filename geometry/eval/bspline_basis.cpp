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

// The reciprocals of the widths of every level over a span, level j,
// function r at j (j - 1) / 2 + r: 1 / (u(r + 1) - u(r + 1 - j)), u[0] the
// span start.  They depend on the 2p knots around the span alone; the last
// ones taken are kept, with the knots they were taken from, and given again
// while the same knot values come (a span evaluated point after point pays
// its divisions once).  Kept per thread and per degree.
template <int P>
const double* width_reciprocals(const double* u) {
  struct Kept {
    bool filled = false;
    double knots[2 * P];
    double inverse[P * (P + 1) / 2];
  };
  thread_local Kept kept;
  const double* first = u + 1 - P;  // the 2P knots u[1 - P] ... u[P]
  bool same = kept.filled;
  for (int i = 0; i < 2 * P && same; ++i) same = kept.knots[i] == first[i];
  if (!same) {
    for (int i = 0; i < 2 * P; ++i) kept.knots[i] = first[i];
    for (int j = 1; j <= P; ++j) {
      double* level = kept.inverse + j * (j - 1) / 2;
      for (int r = 0; r < j; ++r) level[r] = 1.0 / (u[r + 1] - u[r + 1 - j]);
    }
    kept.filled = true;
  }
  return kept.inverse;
}

// Basis values and derivatives up to ORDER (0, 1 or 2) on span s.  The
// knots of the span and its neighbours are k[s] ... k[s + 2p - 1].  At level
// j the function r of degree j - 1 is weighed by its width, the knot
// difference k(r + 1) - k(r + 1 - j) counted from the span start; the
// reciprocals of every width depend on the knots alone and are taken first,
// so the recursion itself only multiplies.  The first derivatives come from
// the quotients of the last level, N'(r) = p (q(r - 1) - q(r)); the second
// from those of the last two levels, each first derivative of degree p - 1
// over the width of the last level.
// PS is the degree when it is fixed at compile time (0: the run-time p).
template <int ORDER, int PS>
void basis_low_order(int p_run, const double* k, double t, int s, double* table) {
  const int p = PS > 0 ? PS : p_run;
  if (p <= 0) {
    table[0] = 1.0;
    if constexpr (ORDER >= 1) table[1] = 0.0;
    if constexpr (ORDER >= 2) table[2] = 0.0;
    return;
  }
  // Working rows in local storage (the table may lie anywhere), copied out
  // at the end.
  constexpr int stack_w = PS > 0 ? PS + 1 : BSPLINE_STACK_DEGREE + 1;
  double stack[5 * stack_w + stack_w * stack_w];
  std::vector<double> heap;
  double* N = stack;
  if (PS == 0 && p > BSPLINE_STACK_DEGREE) {
    heap.resize(5 * (p + 1) + (p + 1) * (p + 1));
    N = heap.data();
  }
  double* left = N + p + 1;
  double* right = left + p + 1;
  double* last = right + p + 1;    // quotients of the last level
  double* before = last + p + 1;   // quotients of the level before it
  const double* u = k + s + p - 1;  // u[0] starts the span, u[1] ends it
  const double* inverse;            // level j, function r at j (j - 1) / 2 + r
  if constexpr (PS > 0) {
    inverse = width_reciprocals<PS>(u);
  } else {
    double* widths = before + p + 1;
    for (int j = 1; j <= p; ++j) {
      double* level = widths + j * (j - 1) / 2;
      for (int r = 0; r < j; ++r) level[r] = 1.0 / (u[r + 1] - u[r + 1 - j]);
    }
    inverse = widths;
  }
  for (int j = 1; j <= p; ++j) {
    left[j] = t - u[1 - j];
    right[j] = u[j] - t;
  }
  N[0] = 1.0;
  for (int j = 1; j <= p; ++j) {
    const double* level = inverse + j * (j - 1) / 2;
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      const double q = N[r] * level[r];
      if constexpr (ORDER >= 1) {
        if (j == p) last[r] = q;
      }
      if constexpr (ORDER >= 2) {
        if (j == p - 1) before[r] = q;
      }
      N[r] = saved + right[r + 1] * q;
      saved = left[j - r] * q;
    }
    N[j] = saved;
  }
  for (int r = 0; r <= p; ++r) table[r] = N[r];
  if constexpr (ORDER >= 1) {
    double* D = table + p + 1;
    D[0] = -p * last[0];
    for (int r = 1; r < p; ++r) D[r] = p * (last[r - 1] - last[r]);
    D[p] = p * last[p - 1];
  }
  if constexpr (ORDER >= 2) {
    double* D2 = table + 2 * (p + 1);
    if (p == 1) {
      D2[0] = D2[1] = 0.0;
      return;
    }
    // E(r): the first derivative of the degree p - 1 function r over the
    // width of the last level; N''(r) = p (E(r - 1) - E(r)).
    const double* widths = inverse + p * (p - 1) / 2;
    double previous = 0.0;
    for (int r = 0; r < p; ++r) {
      const double lower = r > 0 ? before[r - 1] : 0.0;
      const double upper = r < p - 1 ? before[r] : 0.0;
      const double e = (p - 1) * (lower - upper) * widths[r];
      D2[r] = p * (previous - e);
      previous = e;
    }
    D2[p] = p * previous;
  }
}

// Any number of derivatives: the triangular scheme keeping every level.
void basis_general(int p, const double* k, double t, int s, int order, double* table) {
  const int w = p + 1;
  constexpr int stack_w = BSPLINE_STACK_DEGREE + 1;
  double stack[stack_w * stack_w + 4 * stack_w];
  std::vector<double> heap;
  double* ndu = stack;
  if (p > BSPLINE_STACK_DEGREE) {
    heap.resize(w * w + 4 * w);
    ndu = heap.data();
  }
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
    // Below the diagonal: the reciprocals of the widths, the only divisors
    // of the scheme.
    for (int r = 0; r < j; ++r) {
      NDU(j, r) = 1.0 / (right[r + 1] + left[j - r]);
      const double q = NDU(r, j - 1) * NDU(j, r);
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
        a2[0] = a1[0] * NDU(pk + 1, rk);
        d = a2[0] * NDU(rk, pk);
      }
      const int j1 = rk >= -1 ? 1 : -rk;
      const int j2 = (r - 1 <= pk) ? kk - 1 : p - r;
      for (int j = j1; j <= j2; ++j) {
        a2[j] = (a1[j] - a1[j - 1]) * NDU(pk + 1, rk + j);
        d += a2[j] * NDU(rk + j, pk);
      }
      if (r <= pk) {
        a2[kk] = -a1[kk - 1] * NDU(pk + 1, r);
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
  if (!std::isfinite(t)) return -1;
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

namespace {

// The low-order scheme with the usual degrees fixed at compile time.
template <int ORDER>
void basis_by_degree(int p, const double* k, double t, int s, double* table) {
  switch (p) {
    case 1:
      return basis_low_order<ORDER, 1>(p, k, t, s, table);
    case 2:
      return basis_low_order<ORDER, 2>(p, k, t, s, table);
    case 3:
      return basis_low_order<ORDER, 3>(p, k, t, s, table);
    case 4:
      return basis_low_order<ORDER, 4>(p, k, t, s, table);
    case 5:
      return basis_low_order<ORDER, 5>(p, k, t, s, table);
    default:
      return basis_low_order<ORDER, 0>(p, k, t, s, table);
  }
}

}  // namespace

int bspline_basis_derivatives(int knot_count, int degree, const double* knots, double t, int deriv_count,
                              int span, double* table) {
  if (!table || degree < 0) return -1;
  if (degree > 0 && (!knots || span < 0 || span > knot_count - 2 * degree)) return -1;
  if (deriv_count <= 0) {
    basis_by_degree<0>(degree, knots, t, span, table);
  } else if (deriv_count == 1) {
    basis_by_degree<1>(degree, knots, t, span, table);
  } else if (deriv_count == 2) {
    basis_by_degree<2>(degree, knots, t, span, table);
  } else {
    basis_general(degree, knots, t, span, deriv_count, table);
  }
  return 0;
}

int bspline_locate_span(int m, int p, const double* k, double t, int* span, double* at) {
  if (!usable(m, p, k) || !span || !std::isfinite(t)) return -1;
  const double tol = 1e-7 * (k[m - 1] - k[0]);
  const double g = t - 0.01 * tol;
  if (bspline_hint_holds(m, p, k, t, *span)) {
    if (at) *at = t;
    return 0;
  }
  int lo, hi;
  if (!span_bounds(m, p, k, tol, &lo, &hi)) return -1;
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
  if (at) *at = t;
  return 0;
}

int bspline_basis_values_from(int m, int p, const double* k, double t, int deriv_count,
                              double* table, int* span) {
  if (deriv_count < 0 || !table) return -1;
  if (bspline_locate_span(m, p, k, t, span, &t) != 0) return -1;
  return bspline_basis_derivatives(m, p, k, t, deriv_count, *span, table);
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
