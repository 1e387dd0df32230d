#include "model_repair/cubic_pieces.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "gco/records/pcurve.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/knot_vectors.h"

int sample_curve_at_breaks(PCURVE* curve, const double* breaks, int count, double* values) {
  if (!curve || count < 1) return -1;
  return eval_curve_points(curve, GCO_PCURVE, count, breaks, 0, values) == 0 ? 0 : -1;
}

void fit_cubic_pieces(const double* values, const double* breaks, int count, double* poles) {
  for (int k = 0; k + 1 < count; ++k) {
    const double h = breaks[k + 1] - breaks[k];
    const double* a = values + 6 * k;
    const double* b = values + 6 * (k + 1);
    double* p = poles + 9 * k;
    for (int c = 0; c < 3; ++c) {
      p[c] = a[c];
      p[3 + c] = a[c] + a[3 + c] * h / 3;
      p[6 + c] = b[c] - b[3 + c] * h / 3;
      p[9 + c] = b[c];
    }
  }
}

namespace {

// The point of the cubic Bezier piece at s in 0..1.
void bezier_point(const double* p, double s, double out[3]) {
  const double r = 1 - s;
  const double b[4] = {r * r * r, 3 * r * r * s, 3 * r * s * s, s * s * s};
  for (int c = 0; c < 3; ++c) out[c] = b[0] * p[c] + b[1] * p[3 + c] + b[2] * p[6 + c] + b[3] * p[9 + c];
}

// Whether the Hermite piece over [t0, t1] keeps within tolerance of the curve.
bool piece_fits(PCURVE* curve, double t0, double t1, double tolerance) {
  const double ends[2] = {t0, t1};
  double values[12], poles[12];
  if (sample_curve_at_breaks(curve, ends, 2, values) != 0) return false;
  fit_cubic_pieces(values, ends, 2, poles);
  constexpr int samples = 16;
  double params[samples], points[6 * samples];
  for (int i = 0; i < samples; ++i) params[i] = t0 + (t1 - t0) * (i + 0.5) / samples;
  if (sample_curve_at_breaks(curve, params, samples, points) != 0) return false;
  for (int i = 0; i < samples; ++i) {
    double q[3];
    bezier_point(poles, (i + 0.5) / samples, q);
    const double d = std::hypot(q[0] - points[6 * i], q[1] - points[6 * i + 1], q[2] - points[6 * i + 2]);
    if (d > tolerance) return false;
  }
  return true;
}

}  // namespace

PCURVE* cubic_of_curve(PCURVE* curve, double tolerance) {
  if (!curve || !curve->knots || curve->npoints < curve->degree + 1) return nullptr;
  const int stored = curve->npoints + curve->degree - 1;
  int distinct = 0;
  double* values = nullptr;
  int* mults = nullptr;
  knot_multiplicities_tol(curve->knots, stored, 1e-8, &distinct, &values, &mults);
  std::vector<double> knots(values, values + distinct);
  gco_free(values);
  gco_free(mults);
  if (knots.size() < 2) return nullptr;
  std::vector<double> breaks = {knots.front()};
  for (std::size_t s = 0; s + 1 < knots.size(); ++s) {
    // Each span from its start: halve the piece until it fits.
    double start = knots[s];
    const double end = knots[s + 1];
    while (start < end) {
      double stop = end;
      while (!piece_fits(curve, start, stop, tolerance)) {
        stop = start + (stop - start) / 2;
        if (stop - start < (end - knots.front()) / 4096 || breaks.size() > 4096) return nullptr;
      }
      breaks.push_back(stop);
      start = stop;
    }
  }
  const int n = static_cast<int>(breaks.size());
  std::vector<double> sampled(6 * static_cast<std::size_t>(n));
  if (sample_curve_at_breaks(curve, breaks.data(), n, sampled.data()) != 0) return nullptr;
  const int count = 3 * (n - 1) + 1;
  std::vector<double> poles(3 * static_cast<std::size_t>(count));
  fit_cubic_pieces(sampled.data(), breaks.data(), n, poles.data());
  // Stored knots: degree + count - 1 values, each interior break three times.
  std::vector<double> stored_knots;
  stored_knots.insert(stored_knots.end(), 3, breaks.front());
  for (int k = 1; k + 1 < n; ++k) stored_knots.insert(stored_knots.end(), 3, breaks[static_cast<std::size_t>(k)]);
  stored_knots.insert(stored_knots.end(), 3, breaks.back());
  std::vector<GCO_POLE> gco_poles(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    for (int c = 0; c < 3; ++c) gco_poles[static_cast<std::size_t>(i)][c] = poles[3 * static_cast<std::size_t>(i) + c];
    gco_poles[static_cast<std::size_t>(i)][3] = 1;
  }
  const double origin[3] = {0, 0, 0};
  const double extents[2] = {breaks.front(), breaks.back()};
  return create_pcurve(PCURVE_MODE_NURBS, 3, count, gco_poles.data(), stored_knots.data(), origin, 0, extents, 0, 0,
                       0, 0, 0);
}
