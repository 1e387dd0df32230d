// Least-squares Bezier and B-spline fits and the span-by-span refit.
#include "geometry/eval/least_squares_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/pcurve.h"
#include "geometry/eval/bezier.h"
#include "geometry/eval/bspline_basis.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/eval/pcurve_eval.h"
#include "math/knots.h"

namespace {

// Row i holds the powers 0 .. order - 1 of t and of 1 - t. Running products make the zeroth power
// 1 even where t or 1 - t is 0, as at the two ends.
void fill_powers(int N, const double* params, int order, double* t_powers, double* s_powers) {
  for (int i = 0; i < N; ++i) {
    const double t = params[i], s = 1 - t;
    double a = 1, b = 1;
    for (int k = 0; k < order; ++k) {
      t_powers[i * order + k] = a;
      s_powers[i * order + k] = b;
      a *= t;
      b *= s;
    }
  }
}

// Rows first_row .. last_row of the normal matrix, one after the other.
void normal_rows(int N, int order, int first_row, int last_row, const double* t_powers,
                 const double* s_powers, double* matrix) {
  const int n = order - 1;
  for (int r = first_row; r <= last_row; ++r) {
    double* row = matrix + (r - first_row) * order;
    for (int k = 0; k <= n; ++k) {
      double sum = 0;
      // The first and last samples are left out, since the end poles account for them. The factor
      // C(n, r) of the row's own Bernstein polynomial is dropped because it scales the whole
      // equation; a right-hand side built for these rows must drop it too, as
      // fit_bezier_fixed_ends does.
      for (int i = 1; i + 1 < N; ++i)
        sum += t_powers[i * order + r] * s_powers[i * order + n - r] * t_powers[i * order + k] *
               s_powers[i * order + n - k];
      row[k] = binomial_coefficient(n, k) * sum;
    }
  }
}

}  // namespace

// The matrix starts with row 1, the equation of the first inner pole, and keeps all order columns,
// so the caller needs (order - 2) * order entries, and N * order for each power table. Below order
// 3 there is no inner pole and only the powers are written.
void bezier_normal_matrix(int N, const double* params, int order, double* matrix,
                          double* t_powers, double* s_powers) {
  if (N < 1 || order < 1) return;
  fill_powers(N, params, order, t_powers, s_powers);
  if (order >= 3) normal_rows(N, order, 1, order - 2, t_powers, s_powers, matrix);
}

// Leaves out the equations of two poles at each end instead of one. Order 5 therefore has the
// single row 2, and a smaller order writes only the powers.
void bezier_normal_matrix_inner(int N, const double* params, int order, double* matrix,
                                double* t_powers, double* s_powers) {
  if (N < 1 || order < 1) return;
  fill_powers(N, params, order, t_powers, s_powers);
  if (order >= 5) normal_rows(N, order, 2, order - 3, t_powers, s_powers, matrix);
}

// The end poles are set to the first and last data points and the inner ones solve the normal
// equations, one coordinate at a time with the same matrix. With data 0, 1, 0 at 0, 0.5, 1 and
// order 3, the inner equation is pole / 8 = 1 / 4, so the pole is 2 and the curve passes through 1
// at the middle.
int fit_bezier_fixed_ends(const double* data, int N, const double* params, int dim, int order,
                          double* polygon) {
  if (order < 2 || N < order || !data || !params || !polygon || dim < 1) return -1;
  const int n = order - 1;
  for (int k = 0; k < dim; ++k) {
    polygon[k] = data[k];
    polygon[n * dim + k] = data[(N - 1) * dim + k];
  }
  if (order == 2) return 0;
  std::vector<double> matrix(static_cast<size_t>(order - 2) * order);
  std::vector<double> tp(static_cast<size_t>(N) * order), sp(tp.size());
  bezier_normal_matrix(N, params, order, matrix.data(), tp.data(), sp.data());
  const int free_count = n - 1;
  std::vector<double> system(static_cast<size_t>(free_count) * (free_count + 1));
  std::vector<double> solution(free_count);
  for (int k = 0; k < dim; ++k) {
    for (int r = 1; r <= n - 1; ++r) {
      const double* row = &matrix[(r - 1) * order];
      double* out = &system[(r - 1) * (free_count + 1)];
      for (int c = 1; c <= n - 1; ++c) out[c - 1] = row[c];
      double rhs = 0;
      for (int i = 1; i + 1 < N; ++i)
        rhs += tp[i * order + r] * sp[i * order + n - r] * data[i * dim + k];
      // The end poles are known, so their columns 0 and n move to the right-hand side.
      rhs -= row[0] * polygon[k] + row[n] * polygon[n * dim + k];
      out[free_count] = rhs;
    }
    // The end poles and earlier coordinates are already in polygon at this point, so its content
    // counts only when 0 is returned.
    if (solve_linear_system(system.data(), free_count, solution.data()) != 0) return -1;
    for (int r = 1; r <= n - 1; ++r) polygon[r * dim + k] = solution[r - 1];
  }
  return 0;
}

// Unlike fit_bezier_fixed_ends, this keeps the end poles as unknowns and pins them with identity
// rows, so the system has one row per pole and nothing is moved to the right-hand side.
int fit_bspline_least_squares(int N, const double* data, const double* params, int degree, int dim,
                              int knot_count, const double* knots, int pole_count, double* poles) {
  if (N < 2 || !data || !params || !knots || !poles || degree < 1 || dim < 1 || pole_count < 2 ||
      knot_count != pole_count + degree - 1) {
    return -1;
  }
  // The p + 1 basis values of every point and the first pole they weigh.
  const int width = degree + 1;
  std::vector<double> basis(static_cast<size_t>(N) * width);
  std::vector<int> first(N);
  std::vector<double> table(width);
  for (int i = 0; i < N; ++i) {
    int span = -1;
    // The returned span serves as the index of the first of the degree + 1 poles that weigh on the
    // point. The bound on span + degree keeps the accumulation below inside the matrix.
    if (bspline_basis_values_from(knot_count, degree, knots, params[i], 0, table.data(), &span) !=
            0 ||
        span < 0 || span + degree >= pole_count) {
      return -1;
    }
    std::copy(table.begin(), table.end(), basis.begin() + static_cast<size_t>(i) * width);
    first[i] = span;
  }
  const int n = pole_count, c = n + 1;
  std::vector<double> normal(static_cast<size_t>(n) * n, 0.0);
  // Rows 0 and n - 1 state that the end poles equal the first and last data points. The loop below
  // skips these rows but still fills their columns in the inner equations.
  normal[0] = 1;
  normal[static_cast<size_t>(n - 1) * n + n - 1] = 1;
  for (int i = 1; i + 1 < N; ++i)
    for (int a = 0; a < width; ++a) {
      const int row = first[i] + a;
      if (row == 0 || row == n - 1) continue;
      for (int b = 0; b < width; ++b)
        normal[static_cast<size_t>(row) * n + first[i] + b] += basis[i * width + a] * basis[i * width + b];
    }
  std::vector<double> system(static_cast<size_t>(n) * c), solution(n);
  for (int k = 0; k < dim; ++k) {
    for (int r = 0; r < n; ++r) {
      // The normal matrix is shared by all coordinates; each solve works on a fresh copy, with the
      // right-hand side in the extra column n.
      std::copy(&normal[static_cast<size_t>(r) * n], &normal[static_cast<size_t>(r) * n] + n,
                &system[static_cast<size_t>(r) * c]);
      system[static_cast<size_t>(r) * c + n] = 0;
    }
    system[n] = data[k];
    system[static_cast<size_t>(n - 1) * c + n] = data[(N - 1) * dim + k];
    for (int i = 1; i + 1 < N; ++i)
      for (int a = 0; a < width; ++a) {
        const int row = first[i] + a;
        if (row == 0 || row == n - 1) continue;
        system[static_cast<size_t>(row) * c + n] += basis[i * width + a] * data[i * dim + k];
      }
    if (solve_linear_system(system.data(), n, solution.data()) != 0) return -1;
    for (int r = 0; r < n; ++r) poles[r * dim + k] = solution[r];
  }
  return 0;
}

// One correction pass over the parameters of a fit: each sample's error is projected onto the
// curve's derivative there, and the parameter moves by the result if the order of the samples
// allows it. The polygon stays as it is, so a caller has to fit again to profit from the new
// parameters.
void refine_fit_params(const double* polygon, int order, int N, const double* data, int dim,
                       double* params, double* largest_step, double* largest_squared_distance) {
  *largest_step = 0;
  *largest_squared_distance = 0;
  if (order < 1 || N < 1) return;
  std::vector<double> out(2 * static_cast<size_t>(dim));
  for (int i = 0; i < N; ++i) {
    de_casteljau(polygon, order - 1, dim, params[i], out.data());
    double dot = 0, length2 = 0, distance2 = 0;
    for (int k = 0; k < dim; ++k) {
      const double e = data[i * dim + k] - out[k];
      dot += out[dim + k] * e;
      length2 += out[dim + k] * out[dim + k];
      distance2 += e * e;
    }
    // A derivative (2, 0) and an error (0.1, 0.3) give 0.2 / 4 = 0.05. A vanishing derivative
    // gives no direction, hence a step of 0.
    const double step = length2 > 0 ? dot / length2 : 0;
    const double moved = params[i] + step;
    // A move is made only if it stays strictly between the neighbours, of which the left one may
    // already have moved in this pass. The first parameter cannot decrease and the last cannot
    // increase, so the fitted range never grows.
    if ((step > 0 && i + 1 < N && moved < params[i + 1]) ||
        (step < 0 && i > 0 && moved > params[i - 1])) {
      params[i] = moved;
    }
    *largest_step = std::max(*largest_step, step);
    *largest_squared_distance = std::max(*largest_squared_distance, distance2);
  }
}

// Fits one Bezier segment of the new degree to the samples of each knot span, then strings the
// segments into a single curve over the same distinct knots. Degrees below 3 are refused because a
// point and a derivative fixed at each end take up four poles. *out is set only on success.
int refit_pcurve_by_spans(PCURVE* curve, int degree, PCURVE** out) {
  if (!curve || !out || degree < 3 || curve->npoints < 2 || curve->degree < 1) return -1;
  const int p = degree;
  Pcurve_span_samples samples;
  // The sample count follows the larger of the two degrees: refitting degree 5 with degree 3 takes
  // 10 samples per span for 4 poles.
  const int S = (p < curve->degree ? curve->degree : p) + 5;
  if (sample_pcurve_spans(curve, S, false, samples) != 0) return -1;
  const std::vector<double>& distinct = samples.distinct;
  const std::vector<double>& points = samples.points;
  const int spans = samples.spans();

  const double origin[3] = {points[0], points[1], points[2]};
  // Two spans of degree 3 give 6 poles: the start, two from the first span and three from the
  // last. The shared joint needs no pole of its own, since it follows from the poles on either
  // side when both spans have the same derivative at the knot.
  const int npoints = (p - 1) * spans + 2;
  std::vector<double> poles;
  poles.reserve(4 * static_cast<size_t>(npoints));
  // Poles are stored relative to the first sample, which is handed to create_pcurve as the origin,
  // so the first pole is zero. All weights are 1.
  poles.insert(poles.end(), {0.0, 0.0, 0.0, 1.0});
  std::vector<double> segment(3 * static_cast<size_t>(p + 1));
  for (int j = 0; j < spans; ++j) {
    double d0[3], d1[3];
    samples.end_derivatives(j, d0, d1);
    // Neighbouring spans share their boundary sample, so span j starts at sample j * (S - 1).
    if (fit_bezier_segment(&points[3 * static_cast<size_t>(j) * (S - 1)], S, samples.local.data(), d0, d1,
                           3, p + 1, segment.data()) != 0) {
      return -1;
    }
    // Pole p of a span is pole 0 of the next: only the last span keeps it.
    const int last = j + 1 < spans ? p - 1 : p;
    for (int i = 1; i <= last; ++i)
      poles.insert(poles.end(), {segment[3 * i] - origin[0], segment[3 * i + 1] - origin[1],
                                 segment[3 * i + 2] - origin[2], 1.0});
  }
  std::vector<double> new_knots;
  new_knots.reserve(npoints + p - 1);
  for (int i = 0; i < p; ++i) new_knots.push_back(distinct[0]);
  // Inner knots have multiplicity p - 1, matching the omitted joint poles. Two spans of degree 3
  // give 3 + 2 + 3 = 8 knots, the 6 + 3 - 1 that the stored form requires.
  for (int j = 1; j < spans; ++j)
    for (int i = 0; i < p - 1; ++i) new_knots.push_back(distinct[j]);
  for (int i = 0; i < p; ++i) new_knots.push_back(distinct[spans]);
  const double extents[2] = {distinct[0], distinct[spans]};
  PCURVE* made = create_pcurve(PCURVE_MODE_NURBS, p, npoints, poles.data(), new_knots.data(),
                               origin, 0, extents, 0, 0, 0, 0, 0);
  if (!made) return -1;
  *out = made;
  return 0;
}

// Turns derivatives by the knot parameter into derivatives by the span's local 0 .. 1 parameter,
// which the segment fit uses: on a span from 2 to 4 a derivative (1, 0, 0) becomes (2, 0, 0). Both
// spans at a knot read the same stored derivative, which keeps their joint smooth.
void Pcurve_span_samples::end_derivatives(int s, double d0[3], double d1[3]) const {
  const double length = distinct[s + 1] - distinct[s];
  for (int k = 0; k < 3; ++k) {
    d0[k] = ends[6 * s + 3 + k] * length;
    d1[k] = ends[6 * (s + 1) + 3 + k] * length;
  }
}

// per_span counts both ends of a span and must be at least 2, as per_span - 1 is a divisor. On -1
// the samples may be partly filled.
int sample_pcurve_spans(PCURVE* curve, int per_span, bool uniform_without_knots,
                        Pcurve_span_samples& samples) {
  const int nknots = curve->npoints + curve->degree - 1;
  std::vector<double> knots(nknots);
  // Form 'n' without knots is an error unless the caller allows uniform knots in their place;
  // other forms take uniform knots whatever the record holds.
  if (curve->form == 'n' && (curve->knots || !uniform_without_knots)) {
    if (!curve->knots) return -1;
    std::copy(curve->knots, curve->knots + nknots, knots.begin());
  } else {
    make_uniform_knots(curve->degree, nknots, knots.data());
  }
  int ndistinct = 0;
  double* found = nullptr;
  get_distinct_knots(knots.data(), nknots, curve->degree, &ndistinct, &found);
  samples.distinct.assign(found, found + ndistinct);
  gco_free(found);
  if (ndistinct < 2) return -1;
  const int spans = ndistinct - 1;
  const int m = per_span;
  samples.per_span = m;

  // A boundary sample is stored once for both its spans: 2 spans of 8 samples need 2 * 7 + 1 = 15
  // parameters. The loop leaves out each span's right end, so the very last one is set separately.
  std::vector<double> params(static_cast<size_t>(spans) * (m - 1) + 1);
  for (int j = 0; j < spans; ++j) {
    const double a = samples.distinct[j], b = samples.distinct[j + 1];
    for (int k = 0; k < m - 1; ++k) params[j * (m - 1) + k] = a + (b - a) * k / (m - 1);
  }
  params.back() = samples.distinct[spans];
  samples.points.assign(3 * params.size(), 0.0);
  if (eval_pcurve(curve, static_cast<int>(params.size()), params.data(), 0, samples.points.data()) != 0)
    return -1;
  // Six doubles per distinct knot, the point and then the derivative that end_derivatives reads.
  samples.ends.assign(6 * static_cast<size_t>(ndistinct), 0.0);
  if (eval_pcurve_points(curve, ndistinct, samples.distinct.data(), 0, samples.ends.data()) != 0) return -1;

  samples.local.assign(m, 0.0);
  // The samples divide each span evenly, so one set of local parameters fits every span.
  for (int k = 0; k < m; ++k) samples.local[k] = static_cast<double>(k) / (m - 1);
  samples.local[m - 1] = 1;
  return 0;
}

// Both end derivatives together with the end points determine four poles, so smaller orders are
// refused before the fit.
int interpolate_bspline_points(const double* points, int N, const double* params, const double* start_derivative,
                               const double* end_derivative, int dim, int order, double* polygon) {
  if (order < 4) return -1;
  return fit_bezier_segment(points, N, params, start_derivative, end_derivative, dim, order, polygon);
}

// Takes no derivatives: the polygon meets the first and last points, and the points between are
// fitted by least squares.
int interpolate_bspline_with_derivs(const double* points, int N, const double* params, int dim, int order,
                                    double* polygon) {
  return fit_bezier_fixed_ends(points, N, params, dim, order, polygon);
}
