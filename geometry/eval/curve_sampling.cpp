// Area-like sums over sampled points of a pcurve.
#include "geometry/eval/curve_sampling.h"

#include <vector>

#include "gco/records/pcurve.h"
#include "geometry/eval/pcurve_eval.h"

int sample_curve_points(PCURVE* curve, int mode, double* out) {
  if (!curve || curve->npoints < 1) return -1;
  // 166 poles give 3 * 166 + 2 = 500, so the cap takes over without a jump; a single pole still
  // gives 5 samples, which keeps count - 1 from being zero.
  const int count = curve->npoints >= 167 ? 500 : 3 * curve->npoints + 2;
  const int nknots = curve->npoints + curve->degree - 1;
  double lo = 0.0, hi = 1.0;
  if (curve->trim_flag == 1) {
    lo = curve->extents[0];
    hi = curve->extents[1];
  } else if (curve->knots && nknots > 0) {
    lo = curve->knots[0];
    hi = curve->knots[nknots - 1];
  } else if (curve->form == 's') {
    hi = curve->npoints - curve->degree;
  }
  std::vector<double> params(count), points(3 * count);
  for (int i = 0; i < count; ++i) params[i] = lo + (hi - lo) * i / (count - 1);
  if (eval_pcurve(curve, count, params.data(), 0, points.data()) != 0) return -1;
  double sum = 0.0;
  for (int i = 0; i + 1 < count; ++i) {
    const double x = points[3 * i], y = points[3 * i + 1];
    const double x1 = points[3 * i + 3], y1 = points[3 * i + 4];
    // Mode 1 is the trapezoid rule without its factor 1/2: samples (0, 1) and (2, 3) add (3 + 1) *
    // 2 = 8 for an area of 4, and the same pair run backwards adds -8.
    sum += mode == 1 ? (y1 + y) * (x1 - x) : (y1 - y) * (x1 + x);
  }
  *out = sum;
  return 0;
}

int pcurve_signed_area_by_axis(PCURVE* curve, int axis, double* area) {
  // The axis is passed on as the mode, and sample_curve_points would take any number but 1 as mode
  // 2.
  if (axis != 1 && axis != 2) return -1;
  return sample_curve_points(curve, axis, area);
}

int pcurve_signed_area(PCURVE* curve, double* area) { return pcurve_signed_area_by_axis(curve, 1, area); }
