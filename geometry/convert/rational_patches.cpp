/*
 * Turns B-spline surfaces into a grid of polynomial patches in power form, approximating the
 * rational ones. A rational surface is split at its distinct knots into a net of Bezier patches;
 * each patch is sampled at 15 x 15 points, fitted across v with its end tangents, and the poles of
 * those fits are then fitted along u. The result is converted to power coefficients in the output,
 * where all patches share one pair of degrees. One entry point fixes the degrees beforehand, the
 * other raises them until a tolerance is met. Non-rational input goes to the overload without
 * weights.
 */
#include "geometry/convert/rational_patches.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "geometry/convert/poly_segments.h"
#include "geometry/eval/bezier.h"
#include "geometry/eval/least_squares_fit.h"
#include "runtime/core/progress.h"

namespace {

// Also the limit on the degrees: a fit of degree q has q + 1 poles and needs at least as many
// points, so 14 is the highest degree the fits accept.
constexpr int kSamples = 15;
// Parameter corrections of the fits from this degree on.
constexpr int kCorrectedDegree = 9;
constexpr int kCorrections = 5;

// Even spacing that hits both ends exactly: sample 0 is 0, sample 7 is 0.5 and sample 14 is 1.
double sample_parameter(int k) { return static_cast<double>(k) / (kSamples - 1); }

// Homogeneous de Casteljau of a rational Bezier (poles of three values,
// weights) at t: the point and its weight.
void rational_point(const double* poles, const double* weights, int degree, std::size_t stride, double t,
                    double point[3], double& weight) {
  // Four values per pole: the coordinates multiplied by the weight, then the weight itself.
  // Interpolating these linearly and dividing at the end gives the rational point.
  std::vector<double> h(static_cast<std::size_t>(4 * (degree + 1)));
  for (int i = 0; i <= degree; ++i) {
    const double w = weights[static_cast<std::size_t>(i) * stride];
    for (int k = 0; k < 3; ++k) h[static_cast<std::size_t>(4 * i + k)] = poles[3 * static_cast<std::size_t>(i) * stride + k] * w;
    h[static_cast<std::size_t>(4 * i + 3)] = w;
  }
  // Works in place. Entry i is overwritten before entry i + 1 of the same round, so the right-hand
  // neighbour still holds the value of the previous round.
  for (int r = 1; r <= degree; ++r)
    for (int i = 0; i <= degree - r; ++i)
      for (int k = 0; k < 4; ++k)
        h[static_cast<std::size_t>(4 * i + k)] =
            (1 - t) * h[static_cast<std::size_t>(4 * i + k)] + t * h[static_cast<std::size_t>(4 * (i + 1) + k)];
  weight = h[3];
  // A weight of 1e-4 or less in size is not divided by; the weighted coordinates are then returned
  // as they are.
  for (int k = 0; k < 3; ++k) point[k] = std::fabs(weight) > 1e-4 ? h[static_cast<std::size_t>(k)] / weight : h[static_cast<std::size_t>(k)];
}

// The rational curve across v at u = s of a patch: its b + 1 poles and
// weights.
void curve_across_v(const double* poles, const double* weights, int a, int b, double s, std::vector<double>& q,
                    std::vector<double>& w) {
  // Each of the b + 1 rows along u is evaluated at s. The points with their weights are the poles
  // of the rational curve in v that lies on the patch at that u.
  q.assign(static_cast<std::size_t>(3 * (b + 1)), 0.0);
  w.assign(static_cast<std::size_t>(b + 1), 0.0);
  for (int j = 0; j <= b; ++j) {
    const std::size_t row = static_cast<std::size_t>(j) * (a + 1);
    rational_point(poles + 3 * row, weights + row, a, 1, s, &q[3 * static_cast<std::size_t>(j)], w[static_cast<std::size_t>(j)]);
  }
}

// The fifteen points of a rational curve and its end derivatives.
void curve_samples(const std::vector<double>& q, const std::vector<double>& w, int b, double* points, double* d0,
                   double* d1) {
  for (int l = 0; l < kSamples; ++l) {
    double weight = 0;
    rational_point(q.data(), w.data(), b, 1, sample_parameter(l), points + 3 * l, weight);
  }
  // The end derivative of a rational Bezier is b (w1 / w0) (q1 - q0), and its mirror image at the
  // other end. With b = 2, w0 = 1 and w1 = 0.5 the factor is 1 instead of the polynomial's 2. An
  // end weight of 0.001 or less falls back to the plain factor b, which avoids a division by
  // almost zero.
  const double f0 = w[0] > 0.001 ? b * w[1] / w[0] : b;
  const double f1 = w[static_cast<std::size_t>(b)] > 0.001 ? b * w[static_cast<std::size_t>(b) - 1] / w[static_cast<std::size_t>(b)] : b;
  for (int k = 0; k < 3; ++k) {
    d0[k] = f0 * (q[static_cast<std::size_t>(3 + k)] - q[static_cast<std::size_t>(k)]);
    d1[k] = f1 * (q[3 * static_cast<std::size_t>(b) + k] - q[3 * static_cast<std::size_t>(b - 1) + k]);
  }
}

// The samples of a patch: per u sample the fifteen points across v and
// the two end derivatives.
struct Patch_samples {
  double points[kSamples][3 * kSamples];
  double d0[kSamples][3], d1[kSamples][3];
};
void patch_samples(const double* poles, const double* weights, int a, int b, Patch_samples& s) {
  std::vector<double> q, w;
  for (int k = 0; k < kSamples; ++k) {
    curve_across_v(poles, weights, a, b, sample_parameter(k), q, w);
    curve_samples(q, w, b, s.points[k], s.d0[k], s.d1[k]);
  }
}

// Bezier of degree d through the fifteen points of u sample k; with
// corrections, the parameters moved towards the fit five times.  The fit's
// error out.
int fit_across_v(const Patch_samples& s, int k, int d, double tolerance, double* poles, double& error) {
  // The parameters are local to the call, so corrections made for one u sample do not carry over
  // to the next.
  double params[kSamples] = {};
  for (int l = 0; l < kSamples; ++l) params[l] = sample_parameter(l);
  // Note the two conventions: the fit takes the number of poles, d + 1, while the projected error
  // takes the degree d.
  if (fit_bezier_segment(s.points[k], kSamples, params, s.d0[k], s.d1[k], 3, d + 1, poles) != 0) return -1;
  if (bezier_fit_error_projected(s.points[k], kSamples, params, 3, d, poles, tolerance, error) != 0) return -1;
  // From degree 9 on all five rounds run, whether or not the tolerance is already met. The error
  // handed back is that of the last round, which need not be the smallest. The step and distance
  // outputs are not read.
  if (d >= kCorrectedDegree)
    for (int round = 0; round < kCorrections; ++round) {
      double step = 0, distance = 0;
      refine_fit_params(poles, d + 1, kSamples, s.points[k], 3, params, &step, &distance);
      if (fit_bezier_segment(s.points[k], kSamples, params, s.d0[k], s.d1[k], 3, d + 1, poles) != 0) return -1;
      if (bezier_fit_error_projected(s.points[k], kSamples, params, 3, d, poles, tolerance, error) != 0) return -1;
    }
  return 0;
}

// The d + 1 rows of the v fits (pole l of every u sample) fitted along u at
// degree c with their ends kept: the patch's (c + 1)(d + 1) poles.
int fit_along_u(const std::vector<double>& v_fits, int c, int d, double tolerance, std::vector<double>& out,
                double& error) {
  // Input and output are ordered differently: v_fits holds d + 1 poles for each u sample, while
  // `out` holds c + 1 poles along u for each v index l. That second order is the one take_patch
  // uses too.
  out.assign(static_cast<std::size_t>(3 * (c + 1) * (d + 1)), 0.0);
  error = 0;
  double data[3 * kSamples] = {};
  std::vector<double> row(static_cast<std::size_t>(3 * (c + 1)));
  for (int l = 0; l <= d; ++l) {
    // Pole l of all fifteen v fits is treated as a sequence of points along u. The error found
    // here is therefore a distance between poles, not between points of the surface.
    for (int k = 0; k < kSamples; ++k)
      for (int x = 0; x < 3; ++x)
        data[3 * k + x] = v_fits[(static_cast<std::size_t>(k) * (d + 1) + l) * 3 + x];
    double params[kSamples] = {};
    for (int k = 0; k < kSamples; ++k) params[k] = sample_parameter(k);
    // Holding the ends keeps the patch's edges at u = 0 and u = 1 equal to the v fits of the first
    // and last sample. Neighbours in u sample the same edge curve from shared poles, so at equal
    // degrees they meet there.
    if (fit_bezier_fixed_ends(data, kSamples, params, 3, c + 1, row.data()) != 0) return -1;
    double e = 0;
    // Below degree 9 the error is taken at the sample parameters themselves; with corrections it
    // is replaced by the projected one. bezier_fit_error takes the pole count c + 1, the projected
    // version the degree c.
    if (bezier_fit_error(data, kSamples, params, 3, c + 1, row.data(), &e) != 0) return -1;
    if (c >= kCorrectedDegree)
      for (int round = 0; round < kCorrections; ++round) {
        double step = 0, distance = 0;
        refine_fit_params(row.data(), c + 1, kSamples, data, 3, params, &step, &distance);
        if (fit_bezier_fixed_ends(data, kSamples, params, 3, c + 1, row.data()) != 0) return -1;
        if (bezier_fit_error_projected(data, kSamples, params, 3, c, row.data(), tolerance, e) != 0) return -1;
      }
    error = std::max(error, e);
    for (int i = 0; i <= c; ++i)
      for (int x = 0; x < 3; ++x)
        out[(static_cast<std::size_t>(l) * (c + 1) + i) * 3 + x] = row[3 * static_cast<std::size_t>(i) + x];
  }
  return 0;
}

// A rational (or polynomial) surface split into Bezier patches: the net
// of poles (rows along u, `cols` a row) and weights, and the breakpoints.
struct Bezier_net {
  // Adjoining patches share their border poles, so cols is spans x du + 1 and rows is spans x dv +
  // 1. Three spans of degree 3 make 10 columns.
  int cols = 0, rows = 0;
  std::vector<double> poles, weights;
  std::vector<double> u_breaks, v_breaks;
};
int split_surface(const double* poles, int ncols, int nrows, int du, int dv, const double* uknots,
                  const double* vknots, int rational, const double* weights, Bezier_net& net) {
  if (poles == nullptr || uknots == nullptr || vknots == nullptr || du < 1 || dv < 1 || ncols < du + 1 ||
      nrows < dv + 1 || (rational && weights == nullptr))
    return -1;
  // Splitting goes in two passes: every row along u into `grid`, then every column of that grid
  // along v into the net. All rows use the same u knots and hence split alike, so the width and
  // breakpoints of row 0 stand for all.
  std::vector<double> grid, grid_w, breaks, row, row_w;
  for (int r = 0; r < nrows; ++r) {
    const std::size_t at = static_cast<std::size_t>(r) * ncols;
    if (bspline_to_bezier_spans(poles + 3 * at, ncols, du, uknots, rational, rational ? weights + at : nullptr, 3,
                                row, row_w, breaks) != 0)
      return -1;
    if (r == 0) {
      net.cols = static_cast<int>(row.size() / 3);
      net.u_breaks = breaks;
    }
    grid.insert(grid.end(), row.begin(), row.end());
    grid_w.insert(grid_w.end(), row_w.begin(), row_w.end());
  }
  const int cols = net.cols;
  for (int c = 0; c < cols; ++c) {
    std::vector<double> column(static_cast<std::size_t>(nrows) * 3), column_w(static_cast<std::size_t>(nrows));
    for (int r = 0; r < nrows; ++r) {
      const std::size_t at = static_cast<std::size_t>(r) * cols + c;
      for (int x = 0; x < 3; ++x) column[static_cast<std::size_t>(3 * r + x)] = grid[3 * at + x];
      column_w[static_cast<std::size_t>(r)] = grid_w[at];
    }
    std::vector<double> split, split_w;
    if (bspline_to_bezier_spans(column.data(), nrows, dv, vknots, rational, rational ? column_w.data() : nullptr, 3,
                                split, split_w, breaks) != 0)
      return -1;
    // The number of rows after the split is known once the first column is done, so the net is
    // sized here.
    if (c == 0) {
      net.rows = static_cast<int>(split.size() / 3);
      net.v_breaks = breaks;
      net.poles.assign(static_cast<std::size_t>(net.rows) * cols * 3, 0.0);
      net.weights.assign(static_cast<std::size_t>(net.rows) * cols, 1.0);
    }
    for (int r = 0; r < net.rows; ++r) {
      const std::size_t at = static_cast<std::size_t>(r) * cols + c;
      for (int x = 0; x < 3; ++x) net.poles[3 * at + x] = split[static_cast<std::size_t>(3 * r + x)];
      net.weights[at] = rational ? split_w[static_cast<std::size_t>(r)] : 1.0;
    }
  }
  return 0;
}

// The poles and weights of patch (a, b) of the net.
void take_patch(const Bezier_net& net, int du, int dv, int a, int b, std::vector<double>& poles,
                std::vector<double>& weights) {
  poles.assign(static_cast<std::size_t>(3 * (du + 1) * (dv + 1)), 0.0);
  weights.assign(static_cast<std::size_t>((du + 1) * (dv + 1)), 1.0);
  for (int j = 0; j <= dv; ++j)
    for (int i = 0; i <= du; ++i) {
      // Patch a starts at column a du, the last column of the patch before it. With du = 3, patch
      // 1 takes columns 3 to 6 and shares column 3 with patch 0.
      const std::size_t from = static_cast<std::size_t>(b * dv + j) * net.cols + static_cast<std::size_t>(a * du + i);
      const std::size_t to = static_cast<std::size_t>(j) * (du + 1) + i;
      for (int x = 0; x < 3; ++x) poles[3 * to + x] = net.poles[3 * from + x];
      weights[to] = net.weights[from];
    }
}

// Must run before patch_coefficients, which works out its offsets from the degrees and the patch
// count set here. n breakpoints bound n - 1 patches.
void start_output(const Bezier_net& net, int nd, int md, Poly_patches& out) {
  out.u_breaks = net.u_breaks;
  out.v_breaks = net.v_breaks;
  out.nu = static_cast<int>(net.u_breaks.size()) - 1;
  out.nv = static_cast<int>(net.v_breaks.size()) - 1;
  out.degree_u = nd;
  out.degree_v = md;
  out.coefficients.assign(static_cast<std::size_t>(3 * (nd + 1) * (md + 1)) * out.nu * out.nv, 0.0);
}

// The patches are stored with v running fastest: with nv = 3, patch (2, 1) is block 2 x 3 + 1 = 7.
// The pointer is valid as long as the coefficient vector is not resized.
double* patch_coefficients(Poly_patches& out, int a, int b) {
  const std::size_t block = static_cast<std::size_t>(3 * (out.degree_u + 1) * (out.degree_v + 1));
  return out.coefficients.data() + (static_cast<std::size_t>(a) * out.nv + b) * block;
}

}  // namespace

int fit_bezier_end_tangents(const double* points, int count, int dim, int m, const double* start_derivative,
                            const double* end_derivative, double* poles) {
  // Two end points and two end tangents already take four poles, so a cubic is the least this fit
  // can work with. There must also be at least as many points as poles.
  if (m < 4 || count < m || count < 2) return -1;
  std::vector<double> params(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) params[static_cast<std::size_t>(i)] = static_cast<double>(i) / (count - 1);
  return fit_bezier_segment(points, count, params.data(), start_derivative, end_derivative, dim, m, poles);
}

// Largest distance from the points to the curve, where a point that misses the tolerance at its
// own parameter gets one step towards its foot on the curve. This keeps a badly placed parameter
// from being counted as a bad shape. No points give an error of 0.
int bezier_fit_error_projected(const double* points, int count, const double* params, int dim, int degree,
                               const double* poles, double tolerance, double& error) {
  error = 0;
  if (degree < 1 || dim < 1) return -1;
  // Holds the curve point in the first dim values and the derivative in the next dim.
  std::vector<double> at(2 * static_cast<std::size_t>(dim));
  double largest = 0;
  for (int i = 0; i < count; ++i) {
    const double* p = points + static_cast<std::size_t>(i) * dim;
    auto measure = [&](double t, double& dot, double& length2) {
      de_casteljau(poles, degree, dim, t, at.data());
      double d2 = 0;
      dot = 0;
      length2 = 0;
      for (int k = 0; k < dim; ++k) {
        const double e = p[k] - at[static_cast<std::size_t>(k)];
        d2 += e * e;
        dot += e * at[static_cast<std::size_t>(dim + k)];
        length2 += at[static_cast<std::size_t>(dim + k)] * at[static_cast<std::size_t>(dim + k)];
      }
      return d2;
    };
    double dot = 0, length2 = 0;
    double d2 = measure(params[i], dot, length2);
    if (d2 > tolerance * tolerance && length2 > 0) {
      // One projection step along the tangent, kept within [0, 1]. For the line from (0, 0) to
      // (10, 0), point (5, 1) and parameter 0.4: the difference is (1, 1), dot 10, length2 100, so
      // t becomes 0.5 and the distance falls from 1.41 to 1.
      const double t = std::min(1.0, std::max(0.0, params[i] + dot / length2));
      double dot2 = 0, length2b = 0;
      // The smaller value counts, so a step that leads away from the point cannot make the error
      // worse.
      d2 = std::min(d2, measure(t, dot2, length2b));
    }
    largest = std::max(largest, d2);
  }
  error = std::sqrt(largest);
  return 0;
}

int rational_patch_to_polynomial(const double* poles, const double* weights, int a, int b, int c, int d,
                                 std::vector<double>& out) {
  // The v degree starts at 3 because of the end tangents; along u just the ends are held, so
  // degree 1 is enough. Both pole counts are limited by the fifteen samples.
  if (a < 1 || b < 1 || c < 1 || d < 3 || c + 1 > kSamples || d + 1 > kSamples) return -1;
  Patch_samples s{};
  patch_samples(poles, weights, a, b, s);
  std::vector<double> v_fits(static_cast<std::size_t>(3 * kSamples * (d + 1)));
  double params[kSamples] = {};
  for (int l = 0; l < kSamples; ++l) params[l] = sample_parameter(l);
  // The v fits here use the even parameters once, without the corrections that fit_across_v adds
  // from degree 9 on. The u fit does correct its parameters.
  for (int k = 0; k < kSamples; ++k)
    if (fit_bezier_segment(s.points[k], kSamples, params, s.d0[k], s.d1[k], 3, d + 1,
                           &v_fits[static_cast<std::size_t>(3 * k * (d + 1))]) != 0)
      return -1;
  double error = 0;
  // The fit error is dropped: a caller of the fixed-degree version learns whether the fit worked,
  // not how close it is.
  return fit_along_u(v_fits, c, d, 0, out, error);
}

int rational_patch_to_polynomial_adaptive(const double* poles, const double* weights, int a, int b, int largest,
                                          double tolerance, int& u_degree, int& v_degree, double& error,
                                          std::vector<double>& out) {
  // The degrees come in as a starting point and go out as reached. They are raised and not
  // lowered, which lets a caller pass them on from patch to patch.
  error = 0;
  if (a < 1 || b < 1 || largest + 1 > kSamples || u_degree < 1 || v_degree < 3) return -1;
  Patch_samples s{};
  patch_samples(poles, weights, a, b, s);
  // Across v.
  std::vector<double> v_fits;
  for (;;) {
    const int g = v_degree;
    v_fits.assign(static_cast<std::size_t>(3 * kSamples * (g + 1)), 0.0);
    double worst = 0;
    for (int k = 0; k < kSamples; ++k) {
      double e = 0;
      if (fit_across_v(s, k, g, tolerance, &v_fits[static_cast<std::size_t>(3 * k * (g + 1))], e) != 0) return -1;
      worst = std::max(worst, e);
    }
    // All fifteen curves share one v degree, so a single curve outside the tolerance sends all of
    // them through the next degree.
    if (worst > tolerance && g < largest) {
      ++v_degree;
      continue;
    }
    // `error` stays 0 when the tolerance is met and is set when the highest degree still misses
    // it. With tolerance 0.01 and a worst miss of 0.02 at `largest`, it becomes 0.02.
    if (worst > tolerance) error = std::max(error, worst);
    break;
  }
  // Along u.
  for (;;) {
    // The v fits of the final v degree are reused in every round; raising the u degree does not
    // reopen the choice made across v. The result is the larger of the two errors, not their sum.
    double worst = 0;
    if (fit_along_u(v_fits, u_degree, v_degree, tolerance, out, worst) != 0) return -1;
    if (worst > tolerance && u_degree < largest) {
      ++u_degree;
      continue;
    }
    if (worst > tolerance) error = std::max(error, worst);
    break;
  }
  return 0;
}

int surface_to_power_patches(const double* given_poles, int given_ncols, int given_nrows, int du, int dv,
                             const double* given_uknots, const double* given_vknots, int rational,
                             const double* given_weights, Poly_patches& out) {
  if (!rational)
    return surface_to_power_patches(given_poles, given_ncols, given_nrows, du, dv, given_uknots, given_vknots, out);
  if (given_poles == nullptr || given_weights == nullptr || given_uknots == nullptr || given_vknots == nullptr ||
      du < 1 || dv < 1 || given_ncols < du + 1 || given_nrows < dv + 1)
    return -1;
  std::vector<double> kept_u, kept_u_weights, kept_uknots, kept, kept_weights, kept_vknots;
  int ncols = 0, nrows = 0;
  // The u knots go first and the v step works on their result, hence ncols and the kept weights in
  // the second call. Knots repeated beyond the degree would otherwise make the split fail.
  drop_u_knots_beyond_degree(given_poles, given_weights, given_ncols, given_nrows, du, given_uknots, kept_u,
                             kept_u_weights, kept_uknots, ncols);
  drop_v_knots_beyond_degree(kept_u.data(), kept_u_weights.data(), ncols, given_nrows, dv, given_vknots, kept,
                             kept_weights, kept_vknots, nrows);
  const double* poles = kept.data();
  const double* weights = kept_weights.data();
  const double* uknots = kept_uknots.data();
  const double* vknots = kept_vknots.data();
  Bezier_net net;
  if (split_surface(poles, ncols, nrows, du, dv, uknots, vknots, 1, weights, net) != 0) return -1;
  // Degrees below 9 become 9, higher ones go up by one. A surface degree of 14 would need 15,
  // which the fit refuses, so the call returns -1.
  auto raised = [](int degree) { return degree >= 9 ? degree + 1 : 9; };
  int nd = raised(du), md = raised(dv);
  // Degree 3 x 2 has its own choice of u degree: 5 from eleven columns on, and for exactly four
  // columns 3 or 9 by the length of the rows.
  if (du == 3 && dv == 2) {
    md = 9;
    if (ncols >= 11) {
      nd = 5;
    } else if (ncols == 4) {
      auto short_row = [&](int r) {
        double d2 = 0;
        for (int x = 0; x < 3; ++x) {
          const double e = poles[(static_cast<std::size_t>(r) * ncols + 3) * 3 + x] - poles[static_cast<std::size_t>(r) * ncols * 3 + x];
          d2 += e * e;
        }
        return d2 < 0.01;
      };
      // A row is short when its first and last pole are less than 0.1 apart (0.01 squared). Rows 0
      // and 2 are the first and third of the net; split_surface has already refused a surface with
      // fewer than three rows.
      nd = short_row(0) && short_row(2) ? 3 : 9;
    } else {
      nd = 9;
    }
  }
  start_output(net, nd, md, out);
  std::vector<double> p, w, fitted;
  for (int a = 0; a < out.nu; ++a)
    for (int b = 0; b < out.nv; ++b) {
      take_patch(net, du, dv, a, b, p, w);
      // The output has its size and breakpoints by now, so after a failure it holds the patches
      // done so far and zeros for the rest.
      if (rational_patch_to_polynomial(p.data(), w.data(), du, dv, nd, md, fitted) != 0) return -1;
      bezier_patch_to_power(fitted.data(), nd, md, patch_coefficients(out, a, b));
    }
  return 0;
}

int rational_surface_to_power_patches(const double* poles, int ncols, int nrows, int du, int dv, const double* uknots,
                                      const double* vknots, int rational, const double* weights, int largest,
                                      double tolerance, Poly_patches& out) {
  if (!rational) return surface_to_power_patches(poles, ncols, nrows, du, dv, uknots, vknots, out);
  Bezier_net net;
  // Unlike surface_to_power_patches, this route does not remove excess knots first, so a knot
  // repeated beyond the degree ends in -1.
  if (split_surface(poles, ncols, nrows, du, dv, uknots, vknots, 1, weights, net) != 0) return -1;
  const int nu = static_cast<int>(net.u_breaks.size()) - 1, nv = static_cast<int>(net.v_breaks.size()) - 1;
  // e and g are handed from patch to patch and can only rise, so after the loop they are the
  // degrees that every patch has to share.
  int e = std::max(3, du), g = std::max(3, dv);
  int first_e = -1, first_g = -1;
  double worst = 0;
  std::vector<double> p, w, fitted;
  std::vector<std::vector<double>> stored(static_cast<std::size_t>(nu) * nv);
  for (int a = 0; a < nu; ++a)
    for (int b = 0; b < nv; ++b) {
      take_patch(net, du, dv, a, b, p, w);
      double error = 0;
      if (rational_patch_to_polynomial_adaptive(p.data(), w.data(), du, dv, largest, tolerance, e, g, error, fitted) !=
          0)
        return -1;
      worst = std::max(worst, error);
      if (first_e < 0) first_e = e, first_g = g;
      // A fit is kept when it has the degrees of the first patch. If these are still the final
      // ones, every patch is stored and nothing needs to be fitted again.
      if (e == first_e && g == first_g) stored[static_cast<std::size_t>(a) * nv + b] = fitted;
    }
  start_output(net, e, g, out);
  // Once a later patch has raised a degree, all patches are fitted again at the final pair,
  // including those that reached it. If patch 0 settles at 4 x 5 and a later one needs 4 x 6, the
  // whole surface becomes 4 x 6.
  const bool again = e != first_e || g != first_g;
  for (int a = 0; a < nu; ++a)
    for (int b = 0; b < nv; ++b) {
      std::vector<double>& patch = stored[static_cast<std::size_t>(a) * nv + b];
      if (again) {
        take_patch(net, du, dv, a, b, p, w);
        if (rational_patch_to_polynomial(p.data(), w.data(), du, dv, e, g, patch) != 0) return -1;
      }
      bezier_patch_to_power(patch.data(), e, g, patch_coefficients(out, a, b));
    }
  // A missed tolerance is logged and the surface is still delivered with 0. The value comes from
  // the first pass, since the second fit reports no error.
  if (worst > tolerance) log_error("Error in conversion of rational surface - maximum error %f\n", worst);
  log_info("Rational surface converted to non-rational degree %d x degree %d surface\n", e, g);
  return 0;
}
