// Bezier segments, the segment fit and the small dense solvers.
#include "geometry/eval/bezier.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/eval/bspline_basis.h"
#include "geometry/eval/least_squares_fit.h"
#include "runtime/core/progress.h"

// The half of the interval decides from which end the polygon is reduced, so that the derivative's
// divisor, 1 - t or t, is at least 0.5. out must hold 2 dim values.
void de_casteljau(const double* polygon, int p, int dim, double t, double* out) {
  std::vector<double> w(polygon, polygon + (p + 1) * dim);
  // A single point has no last level to take a derivative from, so it is set to zero here.
  if (p == 0) {
    for (int k = 0; k < dim; ++k) {
      out[k] = w[k];
      out[dim + k] = 0.0;
    }
    return;
  }
  if (t < 0.5) {
    // Levels from the first point; the point ends in slot 0.
    std::vector<double> before(dim);
    for (int r = 1; r <= p; ++r) {
      if (r == p) std::copy(w.begin() + dim, w.begin() + 2 * dim, before.begin());  // Q1
      for (int j = 0; j <= p - r; ++j)
        for (int k = 0; k < dim; ++k)
          w[j * dim + k] += t * (w[(j + 1) * dim + k] - w[j * dim + k]);
    }
    // The derivative is p (Q1 - Q0), and Q1 minus the point is (1 - t)(Q1 - Q0). For a line from 0
    // to 4 at t 0.25 the point is 1 and the derivative (4 - 1) / 0.75 = 4.
    for (int k = 0; k < dim; ++k) {
      out[k] = w[k];
      out[dim + k] = p * (before[k] - out[k]) / (1 - t);
    }
  } else {
    // Levels from the last point with 1 - t; the point ends in slot p.
    const double s = 1 - t;
    std::vector<double> before(dim);
    for (int r = 1; r <= p; ++r) {
      if (r == p) std::copy(w.begin() + (p - 1) * dim, w.begin() + p * dim, before.begin());  // Q0
      // Runs downwards so that slot j - 1 still holds the value of the level before.
      for (int j = p; j >= r; --j)
        for (int k = 0; k < dim; ++k)
          w[j * dim + k] += s * (w[(j - 1) * dim + k] - w[j * dim + k]);
    }
    for (int k = 0; k < dim; ++k) {
      out[k] = w[p * dim + k];
      out[dim + k] = p * (out[k] - before[k]) / t;
    }
  }
}

// Weights are reduced along with the coordinates and divided out once at the end; the caller's
// polygon is left as it is.
int eval_homogeneous_bezier(const double* polygon, int dim, int p, double t, double* out) {
  const int w = dim + 1;
  std::vector<double> h(polygon, polygon + (p + 1) * w);
  for (int r = 1; r <= p; ++r)
    for (int j = 0; j <= p - r; ++j)
      for (int k = 0; k < w; ++k) h[j * w + k] += t * (h[(j + 1) * w + k] - h[j * w + k]);
  const double weight = h[dim];
  for (int k = 0; k < dim; ++k) out[k] = std::fabs(weight) > 1e-4 ? h[k] / weight : h[k];
  return 0;
}

// Each a_i is C(n, i) times the i-th forward difference of the poles. Poles 0, 1, 4 give 0, 2, 2,
// and 0 + 2t + 2t^2 is 4 at t 1. The output must not overlap the poles, which are still read while
// it is written.
void bezier_to_power_basis(const double* P, int n, int dim, double* a) {
  for (int k = 0; k < dim; ++k) a[k] = P[k];
  double cni = 1.0;  // C(n, i) as a running product
  for (int i = 1; i <= n; ++i) {
    cni = cni * (n - i + 1) / i;
    double cij = 1.0;  // C(i, j)
    for (int k = 0; k < dim; ++k) a[i * dim + k] = 0.0;
    for (int j = 0; j <= i; ++j) {
      if (j > 0) cij = cij * (i - j + 1) / j;
      const double sign = (i - j) % 2 == 0 ? 1.0 : -1.0;
      for (int k = 0; k < dim; ++k) a[i * dim + k] += sign * cij * P[j * dim + k];
    }
    for (int k = 0; k < dim; ++k) a[i * dim + k] *= cni;
  }
}

int eval_2d_bezier(const double* polygon, int p, double t, double out[4]) {
  if (p > 20) {
    log_screen("eval_2d_bezier limitation - degree %d requested, limit 20 \n", p);
    return 1;
  }
  // Degree 20 needs 21 triples, 63 values; the degree limit above and this size have to change
  // together.
  double w[64];
  std::copy(polygon, polygon + 3 * (p + 1), w);
  double X1 = w[3], Y1 = w[4];
  for (int r = 1; r <= p; ++r) {
    // Before the last level slot 1 holds the second of the two remaining points, needed for the
    // derivative.
    if (r == p) {
      X1 = w[3];
      Y1 = w[4];
    }
    for (int j = 0; j <= p - r; ++j)
      for (int k = 0; k < 3; ++k) w[3 * j + k] += t * (w[3 * (j + 1) + k] - w[3 * j + k]);
  }
  const double X = w[0], Y = w[1], W = w[2];
  const bool weighted = std::fabs(W) > 1e-4;
  const double div = weighted ? W : 1.0;
  out[0] = X / div;
  out[1] = Y / div;
  if (p == 0) {
    out[2] = out[3] = 0.0;
  } else if (std::fabs(1 - t) <= 1e-5) {
    // Near t = 1 the general form would divide by almost zero, so the last leg of the polygon is
    // used.
    out[2] = p * (polygon[3 * p] - polygon[3 * (p - 1)]) / div;
    out[3] = p * (polygon[3 * p + 1] - polygon[3 * (p - 1) + 1]) / div;
  } else {
    out[2] = p * (X1 - X) / (div * (1 - t));
    out[3] = p * (Y1 - Y) / (div * (1 - t));
  }
  return 0;
}

// ---- solvers ---------------------------------------------------------------

namespace {
// An absolute limit: the scale of the matrix decides too, and 1e-12 times the identity counts as
// singular.
constexpr double SINGULAR = 1e-11;

// Row-pivoted elimination of an n x c row-major array over its first n
// columns; `jordan` clears above the diagonal too.  False when singular.
bool eliminate(std::vector<double>& A, int n, int c, bool jordan) {
  for (int col = 0; col < n; ++col) {
    int pivot = col;
    for (int r = col + 1; r < n; ++r)
      if (std::fabs(A[r * c + col]) > std::fabs(A[pivot * c + col])) pivot = r;
    // Written as a negated comparison so that a NaN pivot is rejected as well.
    if (!(std::fabs(A[pivot * c + col]) >= SINGULAR)) return false;
    if (pivot != col)
      for (int k = 0; k < c; ++k) std::swap(A[pivot * c + k], A[col * c + k]);
    // Scales the pivot to 1, which is why the back substitution has no division.
    const double inv = 1.0 / A[col * c + col];
    for (int k = col; k < c; ++k) A[col * c + k] *= inv;
    for (int r = jordan ? 0 : col + 1; r < n; ++r) {
      if (r == col) continue;
      const double f = A[r * c + col];
      if (f == 0.0) continue;
      for (int k = col; k < c; ++k) A[r * c + k] -= f * A[col * c + k];
    }
  }
  return true;
}
}  // namespace

// The system is worked on in a copy, and the caller's array is overwritten only on success.
int solve_linear_system(double* augmented, int n, double* solution) {
  if (n < 1 || !augmented || !solution) return -1;
  const int c = n + 1;
  std::vector<double> A(augmented, augmented + n * c);
  if (!eliminate(A, n, c, false)) return -1;
  // Each unknown needs those after it, hence from the last row up. Rows (2, 1, 5) and (4, -1, 1)
  // reduce to (1, -0.25, 0.25) and (0, 1, 3), giving 3, then 0.25 + 0.75 = 1.
  for (int i = n - 1; i >= 0; --i) {
    double x = A[i * c + n];
    for (int k = i + 1; k < n; ++k) x -= A[i * c + k] * solution[k];
    solution[i] = x;
  }
  std::copy(A.begin(), A.end(), augmented);
  return 0;
}

int invert_square_matrix(const double* matrix, int n, double* inverse) {
  if (n < 1 || !matrix || !inverse) return -1;
  const int c = 2 * n;
  std::vector<double> A(n * c, 0.0);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) A[i * c + j] = matrix[i * n + j];
    // The right half starts as the identity and turns into the inverse as the left half is reduced
    // to the identity.
    A[i * c + n + i] = 1.0;
  }
  if (!eliminate(A, n, c, true)) return -1;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) inverse[i * n + j] = A[i * c + n + j];
  return 0;
}

// ---- segment fit -----------------------------------------------------------

int fit_bezier_segment(const double* points, int m, const double* params, const double* d0,
                       const double* d1, int dim, int pole_count, double* poles) {
  if (pole_count < 4 || !points || !poles || m < 2) return -1;
  // Four poles are fixed by the end points and end derivatives alone, so two points are enough
  // there and params is not read.
  if (pole_count > 4 && m < pole_count) return -1;
  const int p = pole_count - 1;
  const double* first = points;
  const double* last = points + (m - 1) * dim;
  for (int k = 0; k < dim; ++k) {
    poles[k] = first[k];
    // The derivative at the start is p (P1 - P0), so for a cubic starting at 0 with derivative 6
    // the second pole is 2.
    poles[dim + k] = first[k] + d0[k] / p;
    poles[p * dim + k] = last[k];
    poles[(p - 1) * dim + k] = last[k] - d1[k] / p;
  }
  if (pole_count == 4) return 0;
  // Rows 2 .. p - 2 of the normal matrix over the interior points.
  std::vector<double> M((p - 3) * (p + 1));
  std::vector<double> tp(m * (p + 1)), sp(m * (p + 1));
  bezier_normal_matrix_inner(m, params, pole_count, M.data(), tp.data(), sp.data());
  // Six poles, for example, have p 5 and leave two unknowns, poles 2 and 3.
  const int free_count = p - 3;  // poles 2 .. p - 2
  std::vector<double> A(free_count * (free_count + 1));
  std::vector<double> x(free_count);
  for (int k = 0; k < dim; ++k) {
    // The system is filled again for every coordinate because solve_linear_system overwrites it.
    for (int r = 0; r < free_count; ++r) {
      const int j = r + 2;
      const double* row = &M[r * (p + 1)];
      for (int q = 0; q < free_count; ++q) A[r * (free_count + 1) + q] = row[q + 2];
      double rhs = 0;
      // The first and last points are skipped, as the end poles already meet them exactly.
      for (int i = 1; i + 1 < m; ++i)
        rhs += tp[i * (p + 1) + j] * sp[i * (p + 1) + p - j] * points[i * dim + k];
      // The four known poles move to the right-hand side, leaving the free ones as unknowns.
      for (int fixed : {0, 1, p - 1, p}) rhs -= row[fixed] * poles[fixed * dim + k];
      A[r * (free_count + 1) + free_count] = rhs;
    }
    // On failure the end poles, and the coordinates already solved, stay written in poles.
    if (solve_linear_system(A.data(), free_count, x.data()) != 0) return -1;
    for (int r = 0; r < free_count; ++r) poles[(r + 2) * dim + k] = x[r];
  }
  return 0;
}

int bezier_fit_error(const double* points, int m, const double* params, int dim, int pole_count,
                     const double* poles, double* deviation) {
  double worst = 0;
  // Twice dim, because de_casteljau also writes the derivative, which is ignored here.
  std::vector<double> out(2 * dim);
  for (int i = 0; i < m; ++i) {
    de_casteljau(poles, pole_count - 1, dim, params[i], out.data());
    double d = 0;
    for (int k = 0; k < dim; ++k) d += (out[k] - points[i * dim + k]) * (out[k] - points[i * dim + k]);
    worst = std::max(worst, d);
  }
  *deviation = std::sqrt(worst);
  return 0;
}
