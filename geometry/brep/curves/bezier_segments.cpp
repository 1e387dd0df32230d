// Bezier segments of B-spline curves, with rational segments approximated
// by polynomial ones.
#include "geometry/brep/curves/bezier_segments.h"

#include <algorithm>
#include <cmath>

#include "geometry/eval/bezier.h"
#include "geometry/surface/psurface_iso.h"

namespace {

// Samples are taken at t = i / 14, so both ends of the segment, t = 0 and t = 1, are among them.
constexpr int FIT_SAMPLES = 15;
constexpr int MAX_FIT_DEGREE = 9;

// Sizes the fixed arrays of Rational_samples, so both fitting functions refuse a larger dim before
// they sample.
constexpr int MAX_FIT_DIM = 3;

// The fifteen samples of a rational segment and its end derivatives (dim
// values each).
struct Rational_samples {
  int dim = 3;
  double params[FIT_SAMPLES];
  double points[MAX_FIT_DIM * FIT_SAMPLES];
  double start[MAX_FIT_DIM];
  double end[MAX_FIT_DIM];
};

// The segment is evaluated in homogeneous form, (w x, w y, w z, w) per pole for dim 3, so the
// samples lie on the rational curve itself and not on an approximation. Needs a + 1 control points
// and as many weights.
void sample_rational(const double* control, const double* weights, int a, int dim, Rational_samples& s) {
  s.dim = dim;
  const int h = dim + 1;
  std::vector<double> homogeneous(static_cast<std::size_t>(a + 1) * h);
  for (int i = 0; i <= a; ++i) {
    for (int k = 0; k < dim; ++k) homogeneous[h * i + k] = weights[i] * control[dim * i + k];
    homogeneous[h * i + dim] = weights[i];
  }
  const double w0 = weights[0], w1 = a > 0 ? weights[1] : 1.0;
  const double wl = weights[a], wm = a > 0 ? weights[a - 1] : 1.0;
  // The derivative of a rational Bezier at t = 0 is a (w1 / w0) (P1 - P0), and its mirror image at
  // t = 1. With a = 2 and weights 1, 0.5, 1 both factors are 2 x 0.5 / 1 = 1. An end weight of
  // 0.001 or less is not divided by; the polynomial factor a stands in.
  const double start_factor = w0 <= 0.001 ? a : a * w1 / w0;
  const double end_factor = wl <= 0.001 ? a : a * wm / wl;
  for (int k = 0; k < dim; ++k) {
    s.start[k] = a > 0 ? start_factor * (control[dim + k] - control[k]) : 0;
    s.end[k] = a > 0 ? end_factor * (control[dim * a + k] - control[dim * (a - 1) + k]) : 0;
  }
  for (int i = 0; i < FIT_SAMPLES; ++i) {
    s.params[i] = i / double(FIT_SAMPLES - 1);
    eval_homogeneous_bezier(homogeneous.data(), dim, a, s.params[i], s.points + dim * i);
  }
}

int fit_at(const Rational_samples& s, int degree, double* out, double* error) {
  if (fit_bezier_segment(s.points, FIT_SAMPLES, s.params, s.start, s.end, s.dim, degree + 1, out) != 0)
    return -1;
  return bezier_fit_error(s.points, FIT_SAMPLES, s.params, s.dim, degree + 1, out, error) == 0 ? 0 : -1;
}

}  // namespace

// Sampling is done once and only the fit is repeated, each pass overwriting `out`, which needs
// room for the highest degree tried. A result of 0 does not promise an error within tol: once
// max_degree is reached the last fit is accepted as it is. *degree is written only on success.
int approximate_rational_bezier(const double* control, const double* weights, int a, double tol,
                                int max_degree, int dim, int* degree, double* out) {
  if (!control || !weights || !degree || !out || dim < 1 || dim > MAX_FIT_DIM || a < 1 || *degree < 3) return -1;
  Rational_samples samples;
  sample_rational(control, weights, a, dim, samples);
  int d = *degree;
  double error = 0;
  if (fit_at(samples, d, out, &error) != 0) return -1;
  while (error > tol && d < max_degree) {
    ++d;
    if (fit_at(samples, d, out, &error) != 0) return -1;
  }
  *degree = d;
  return 0;
}

int fit_rational_bezier_fixed(const double* control, const double* weights, int a, int dim,
                              int target_degree, double* out) {
  if (!control || !weights || !out || dim < 1 || dim > MAX_FIT_DIM || a < 1 || target_degree < 3) return -1;
  Rational_samples samples;
  sample_rational(control, weights, a, dim, samples);
  double error = 0;
  return fit_at(samples, target_degree, out, &error);
}

int bspline_bezier_poles(const double* points, int npoints, int degree, const double* knots,
                         int rational, const double* weights, std::vector<double>& poles,
                         std::vector<double>& w, std::vector<double>& values) {
  poles.clear();
  w.clear();
  values.clear();
  const int p = degree;
  if (!points || !knots || p < 1 || npoints < p + 1 || (rational && !weights)) return -1;
  const int nknots = npoints + p - 1;
  const double first = knots[0];
  const double last = knots[nknots - 1];
  const double same = 1e-7 * (last - first);

  // Groups of equal knots after the start knot (multiplicity p); a knot
  // past full multiplicity opens a group of its own.
  values = {first};
  std::vector<int> mults = {p};
  std::vector<double> grouped(knots, knots + nknots);
  for (int i = p; i < nknots; ++i) {
    // The start value already counts as full, so knots[p] opens a new group whatever its value.
    // Degree 3 with knots 0 0 0 0.5 1 1 1 gives the values 0, 0.5, 1 with multiplicities 3, 1, 3.
    if (knots[i] > values.back() + same || mults.back() >= p) {
      values.push_back(knots[i]);
      mults.push_back(1);
    } else {
      ++mults.back();
      // Snapped to exactly the group's value, so that the insertion below meets equal knots and
      // not nearly equal ones.
      grouped[i] = values.back();
    }
  }
  const int n = static_cast<int>(values.size()) - 1;
  if (n < 1) return -1;

  // Full multiplicity at every interior knot.
  int extra = 0;
  for (int g = 1; g < n; ++g) extra += p - mults[g];
  poles.assign(points, points + 3 * npoints);
  // The insertion works in place, so the arrays are grown for all new poles first. In the example
  // above extra is 2 and 5 poles become 7.
  poles.resize(3 * (npoints + extra));
  w.assign(npoints + extra, 1.0);
  if (rational) std::copy(weights, weights + npoints, w.begin());
  grouped.resize(nknots + extra);
  int count = npoints;
  for (int g = 1; g < n; ++g) {
    const int times = p - mults[g];
    if (times <= 0) continue;
    insert_bspline_knot(poles.data(), &count, p, grouped.data(), rational, rational ? w.data() : nullptr, 3,
                        values[g], times);
  }
  // The loop raises interior groups only, so a last knot short of full multiplicity leaves too few
  // poles and the curve is refused here. The example passes with 7 = 2 x 3 + 1.
  if (count != n * p + 1) return -1;
  return n;
}

int pcurve_to_bezier_segments(const double* points, int npoints, int degree, const double* knots,
                              int rational, const double* weights, double tol,
                              std::vector<double>& control, std::vector<double>& params,
                              int* segments, int* out_degree) {
  control.clear();
  params.clear();
  const int p = degree;
  if (!segments || !out_degree) return -1;
  std::vector<double> poles, w, values;
  const int n = bspline_bezier_poles(points, npoints, degree, knots, rational, weights, poles, w, values);
  if (n < 1) return -1;

  // Set before the fits: when one of them fails, params and *segments are already filled while
  // control is empty and *out_degree is not written.
  params = values;
  *segments = n;
  if (!rational) {
    // Pieces advance by p poles but copy p + 1, so a joint is stored in both neighbours: for
    // degree 3 piece 0 takes poles 0 to 3 and piece 1 poles 3 to 6.
    for (int s = 0; s < n; ++s)
      control.insert(control.end(), poles.begin() + 3 * s * p, poles.begin() + 3 * (s * p + p + 1));
    *out_degree = p;
    return 0;
  }

  // Rational: polynomial fits of every segment at one common degree.
  int reached = std::max(p + 1, 3);
  int first_degree = 0;
  std::vector<std::vector<double>> fits(n);
  for (int s = 0; s < n; ++s) {
    fits[s].assign(3 * (MAX_FIT_DEGREE + 1), 0.0);
    if (approximate_rational_bezier(poles.data() + 3 * s * p, w.data() + s * p, p, tol,
                                    MAX_FIT_DEGREE, 3, &reached, fits[s].data()) != 0)
      return -1;
    if (s == 0) first_degree = reached;
  }
  // The degree never falls from one segment to the next, so comparing the first with the last
  // tells whether all agree. Segments that ended at 4, 4 and 6 are all fitted again at 6.
  if (first_degree < reached) {
    for (int s = 0; s < n; ++s)
      if (fit_rational_bezier_fixed(poles.data() + 3 * s * p, w.data() + s * p, p, 3, reached,
                                    fits[s].data()) != 0)
        return -1;
  }
  // The buffers are longer than the fit; only the first reached + 1 points belong to it.
  for (int s = 0; s < n; ++s)
    control.insert(control.end(), fits[s].begin(), fits[s].begin() + 3 * (reached + 1));
  *out_degree = reached;
  return 0;
}
