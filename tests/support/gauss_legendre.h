#pragma once
// The integral of a smooth function over an interval for the tests' closed
// forms: eight-point Gauss-Legendre on each of equal panels.

template <typename F>
double gauss_legendre(F f, double a, double b, int panels) {
  static constexpr double x[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267, 0.9602898564975363};
  static constexpr double w[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763};
  const double step = (b - a) / panels;
  double sum = 0;
  for (int p = 0; p < panels; ++p) {
    const double m = a + step * (p + 0.5);
    for (int i = 0; i < 4; ++i) sum += w[i] * (f(m - step / 2 * x[i]) + f(m + step / 2 * x[i]));
  }
  return sum * step / 2;
}
