// Range changes, end poles, conic lengths and parameter ordering of the
// curves of the B-rep layer.
#include "geometry/brep/curve_services.h"

#include <cmath>
#include <numbers>

#include "gco/records/curves.h"
#include "geometry/eval/curve_length.h"
#include "geometry/eval/curve_eval.h"

namespace {

constexpr double pi = std::numbers::pi;

bool strictly_inside(double t, double lo, double hi) { return lo < t && t < hi; }

}  // namespace

int set_gco_curve_range(GCO_block_struct* block, int id, double t0, double t1) {
  return set_curve_range(block, id, t0, t1);
}

int set_pcurve_end(PCURVE* curve, int end, const double point[3]) {
  return set_pcurve_end_point(curve, point, end);
}

// The angles are set on a local copy, so the caller's conic keeps its own range. With a null
// argument the function returns without writing *length, so the caller should set it beforehand.
void conic_arc_length(const CONIC* conic, const double params[2], double* length) {
  if (!conic || !params || !length) return;
  CONIC piece = *conic;
  piece.start_angle = params[0];
  piece.end_angle = params[1];
  conic_length(&piece, length);
}

int order_conic_params(const CONIC* conic, double* t0, double* t1) {
  if (!t0 || !t1) return -1;
  // A pair already in order by more than 1e-7 is accepted as it stands, whatever the curve and
  // even when it is null.
  if (*t0 < *t1 - 1e-7) return 0;
  if (conic && (conic->type == 'a' || conic->type == 'e')) {
    const double s = conic->start_angle;
    const double e = conic->end_angle;
    if (std::fabs(s + pi - e) < 0.001) {
      if (strictly_inside(*t0, s, e))
        *t1 += pi;
      else if (strictly_inside(*t1, s, e))
        *t0 -= pi;
      else if (std::fabs(*t0 - s) < 1e-4 || s >= *t1 || *t0 < e)
        *t1 += pi;
      else
        *t0 -= pi;
    } else {
      const double widen = 0.1 * (e - s);
      const double lo = s - widen;
      const double hi = e + widen;
      if (strictly_inside(*t0, lo, hi) && strictly_inside(*t1 + pi, lo, hi))
        *t1 += pi;
      else if (strictly_inside(*t1, lo, hi) && strictly_inside(*t0 - pi, lo, hi))
        *t0 -= pi;
    }
  }
  return *t0 < *t1 - 1e-7 ? 0 : -1;
}

int order_pcurve_params(PCURVE* curve, double* t0, double* t1) {
  if (!t0 || !t1) return -1;
  if (*t0 < *t1 - 1e-7) return 0;
  int closed = 0;
  double range[2] = {0, 0};
  if (curve) check_pcurve_closed(curve, &closed, range);
  if (closed == 1) {
    const double c0 = range[0];
    const double c1 = range[1];
    const double period = c1 - c0;
    // The end that moves is chosen so that the other stays on the curve's own range. With a range
    // of 0 to 1, the pair 0.8, 0.2 becomes 0.8, 1.2, while 1.0, 0.3 becomes 0.0, 0.3. Two equal
    // parameters inside the range become one full period.
    if (strictly_inside(*t0, c0, c1) ||
        (!strictly_inside(*t1, c0, c1) && (std::fabs(*t0 - c0) < 1e-4 || *t1 <= c0 || *t0 < c1)))
      *t1 += period;
    else
      *t0 -= period;
  }
  // This margin is finer than the one on entry, so on an open curve a gap between 1e-9 and 1e-7
  // still passes, unchanged.
  return *t0 < *t1 - 1e-9 ? 0 : -1;
}
