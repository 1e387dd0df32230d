#include "catia5/utilities/pole_nets.h"

#include <cmath>
#include <cstring>

#include "gco/records/psurface_plane.h"

namespace {

constexpr int pole_size = 4;

// The knot vector k0 ... kn opened by a knots at each end.
void extend_knots(double* knots, int n, int a) {
  const double period = knots[n] - knots[0];
  std::memmove(knots + a, knots, sizeof(double) * static_cast<std::size_t>(n + 1));
  // knots[a + i] now holds k(i).
  for (int i = 0; i < a; ++i) knots[i] = knots[a + n - a + i] - period;
  for (int i = 0; i < a; ++i) knots[a + n + 1 + i] = knots[a + 1 + i] + period;
}

bool same_point(const double* p, const double* q, double tolerance) {
  for (int c = 0; c < 3; ++c)
    if (std::fabs(p[c] - q[c]) > tolerance) return false;
  return true;
}

}  // namespace

void unwrap_periodic_in_rows(double* poles, double* knots, int nrows, int* ncols, int a) {
  if (!poles || !knots || !ncols || a <= 0 || nrows <= 0) return;
  const int n = *ncols;
  if (n <= 0 || a > n) return;
  const std::size_t old_row = static_cast<std::size_t>(n) * pole_size;
  const std::size_t new_row = static_cast<std::size_t>(n + a) * pole_size;
  for (int r = nrows - 1; r >= 0; --r) {
    double* to = poles + r * new_row;
    std::memmove(to, poles + r * old_row, sizeof(double) * old_row);
    std::memcpy(to + old_row, to, sizeof(double) * static_cast<std::size_t>(a) * pole_size);
  }
  extend_knots(knots, n, a);
  *ncols = n + a;
}

void unwrap_periodic_in_columns(double* poles, double* knots, int* nrows, int ncols, int b) {
  if (!poles || !knots || !nrows || b <= 0 || ncols <= 0) return;
  const int c = *nrows;
  if (c <= 0 || b > c) return;
  const std::size_t row = static_cast<std::size_t>(ncols) * pole_size;
  std::memcpy(poles + c * row, poles, sizeof(double) * row * static_cast<std::size_t>(b));
  extend_knots(knots, c, b);
  *nrows = c + b;
}

void psurface_degenerate_boundary(const PSURFACE* surface, double tolerance, int& result) {
  result = 0;
  if (!surface || surface->form != 'n' || !surface->rows) return;
  const int du = surface->degree_u, dv = surface->degree_v, r = surface->nrows, m = surface->ncols;
  if (r <= 0 || m <= 0) return;
  auto pole = [&](int row, int col) { return surface->rows[row][col]; };
  // A run of poles (row0 + k drow, col0 + k dcol), k = 0 ... length - 1,
  // against the pole of the run's own end (row0, col0).
  auto run_meets = [&](int row0, int col0, int drow, int dcol, int length) {
    for (int k = 1; k < length; ++k)
      if (!same_point(pole(row0 + k * drow, col0 + k * dcol), pole(row0, col0), tolerance)) return false;
    return true;
  };
  if (dv + 1 < r) {
    for (const int col : {0, m - 1}) {
      if (run_meets(0, col, 1, 0, dv + 1) || run_meets(r - 1, col, -1, 0, dv + 1)) {
        result = 1;
        return;
      }
    }
  }
  if (du + 1 < m) {
    for (const int row : {0, r - 1}) {
      if (run_meets(row, 0, 0, 1, du + 1) || run_meets(row, m - 1, 0, -1, du + 1)) {
        result = 1;
        return;
      }
    }
  }
}

void extend_periodic_surface_u(std::vector<double>& poles, std::vector<double>& uknots, int nrows, int& ncols,
                               int degree) {
  if (degree <= 0 || ncols <= 0 || degree > ncols) return;
  poles.resize(static_cast<std::size_t>(nrows) * static_cast<std::size_t>(ncols + degree) * pole_size);
  uknots.resize(static_cast<std::size_t>(ncols + 1 + 2 * degree));
  unwrap_periodic_in_rows(poles.data(), uknots.data(), nrows, &ncols, degree);
}

void extend_periodic_surface_v(std::vector<double>& poles, std::vector<double>& vknots, int& nrows, int ncols,
                               int degree) {
  if (degree <= 0 || nrows <= 0 || degree > nrows) return;
  poles.resize(static_cast<std::size_t>(nrows + degree) * static_cast<std::size_t>(ncols) * pole_size);
  vknots.resize(static_cast<std::size_t>(nrows + 1 + 2 * degree));
  unwrap_periodic_in_columns(poles.data(), vknots.data(), &nrows, ncols, degree);
}

void is_psurface_partially_degenerate(const PSURFACE* surface, double tolerance, int* flag) {
  int result = 0;
  psurface_degenerate_boundary(surface, tolerance, result);
  if (flag) *flag = result;
}
