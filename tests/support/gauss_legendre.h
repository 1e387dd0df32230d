#pragma once
// The integral of a smooth function over an interval for the tests' closed
// forms: eight-point Gauss-Legendre on each of equal panels.

namespace gauss_legendre_detail {
inline constexpr double x[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267, 0.9602898564975363};
inline constexpr double w[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763};
}  // namespace gauss_legendre_detail

template <typename F>
double gauss_legendre(F f, double a, double b, int panels) {
  using namespace gauss_legendre_detail;
  const double step = (b - a) / panels;
  double sum = 0;
  for (int p = 0; p < panels; ++p) {
    const double m = a + step * (p + 0.5);
    for (int i = 0; i < 4; ++i) sum += w[i] * (f(m - step / 2 * x[i]) + f(m + step / 2 * x[i]));
  }
  return sum * step / 2;
}

// Calls visit(x, weight) at each node of `panels` panels of `step` from a:
// the sum of weight f(x) over the calls is the integral of f.  For several
// integrals taken at once at the same points.
template <typename Visit>
void gauss_legendre_nodes(double a, double step, int panels, Visit visit) {
  using namespace gauss_legendre_detail;
  for (int p = 0; p < panels; ++p)
    for (int i = 0; i < 8; ++i)
      visit(a + step * (p + 0.5) + (i < 4 ? -1 : 1) * step / 2 * x[i % 4], w[i % 4] * step / 2);
}
