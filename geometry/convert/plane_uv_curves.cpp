// Plane frame maps of strings and pcurves, straight (u, v) runs and run
// ends on the parameter box.
#include "geometry/convert/plane_uv_curves.h"

#include <cmath>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/uv_curves.h"

namespace {

// Plain dot products with no division by the axis lengths, so the results are distances along the
// axes only when U and V are unit vectors.
void frame_coordinates(const double X[3], const double O[3], const double U[3], const double V[3],
                       double* u, double* v) {
  const double d[3] = {X[0] - O[0], X[1] - O[1], X[2] - O[2]};
  *u = d[0] * U[0] + d[1] * U[1] + d[2] * U[2];
  *v = d[0] * V[0] + d[1] * V[1] + d[2] * V[2];
}

// Kind 0 passes neither test, so a direction without a side counts as untouched whatever the
// value; kind 3 accepts either end.
bool touches(double value, double low, double high, int kind, double tolerance) {
  return ((kind == 1 || kind == 3) && std::fabs(value - low) <= tolerance) ||
         ((kind == 2 || kind == 3) && std::fabs(value - high) <= tolerance);
}

// End point e with its neighbours n1 and n2 (n2 unused with fewer than 4
// points).
void extrapolate_end(double* e, const double* n1, const double* n2, int count, double tolerance,
                     int ukind, int vkind, const double box[4]) {
  const bool touching = touches(e[0], box[0], box[2], ukind, tolerance) ||
                        touches(e[1], box[1], box[3], vkind, tolerance);
  if (!touching) return;
  // The u kind takes precedence: with both kinds set, u is held and v recomputed. For e = (0,
  // 0.5), n1 = (1, 2), n2 = (2, 4) the slope is 2 and v becomes 2 + 2 * (0 - 1) = 0.
  if (ukind != 0) {
    // Below four points n2 is not a usable second neighbour, and neighbours with nearly equal u
    // would make the slope's divisor vanish; both cases copy the neighbour's v instead.
    if (count < 4 || std::fabs(n1[0] - n2[0]) <= 1e-7)
      e[1] = n1[1];
    else
      e[1] = n1[1] + (n1[1] - n2[1]) / (n1[0] - n2[0]) * (e[0] - n1[0]);
  } else if (vkind != 0) {
    if (count < 4 || std::fabs(n1[1] - n2[1]) <= 1e-7)
      e[0] = n1[0];
    else
      e[0] = n1[0] + (n1[0] - n2[0]) / (n1[1] - n2[1]) * (e[1] - n1[1]);
  }
}

}  // namespace

int string_to_plane_uv_pcurve(const STRING* string, const double O[3], const double U[3],
                              const double V[3], PCURVE** out) {
  if (!string || !O || !U || !V || !out || string->nsections < 1 || !string->sections) return -1;
  const STRING_SECTION& section = string->sections[0];
  const int n = section.npoints;
  if (n < 2 || !section.points) return -1;
  // Four doubles a pole: u, v, a zero third coordinate and the weight.
  std::vector<double> poles(4 * static_cast<size_t>(n)), knots(n);
  for (int i = 0; i < n; ++i) {
    const double X[3] = {section.points[i].x, section.points[i].y, section.points[i].z};
    frame_coordinates(X, O, U, V, &poles[4 * i], &poles[4 * i + 1]);
    poles[4 * i + 2] = 0;
    poles[4 * i + 3] = 1;
    knots[i] = i;
  }
  const double origin[3] = {0, 0, 0};
  // The extents run from the first knot to the last, so the whole polyline is covered; 5 points
  // give knots 0 to 4 and extents 0 to 4.
  const double extents[2] = {0, static_cast<double>(n - 1)};
  PCURVE* made = create_pcurve(PCURVE_MODE_NURBS, 1, n, poles.data(), knots.data(), origin, 0,
                               extents, 0, 0, 0, 1, 1);
  if (!made) return -1;
  *out = made;
  return 0;
}

int pcurve_to_plane_uv(const PCURVE* pcurve, const double O[3], const double U[3],
                       const double V[3], PCURVE** out) {
  if (!pcurve || !O || !U || !V || !out || pcurve->npoints < 1 || !pcurve->poles) return -1;
  // copy_pcurve takes the address of a non-const pointer, so a local one is handed over instead of
  // the caller's.
  PCURVE* source = const_cast<PCURVE*>(pcurve);
  PCURVE* copy = copy_pcurve(&source);
  if (!copy) return -1;
  for (int i = 0; i < copy->npoints; ++i) {
    // Positions are read from the source record and written to the copy. The map is affine and the
    // poles are Cartesian, so the weights in the fourth slot stay valid untouched.
    const double X[3] = {pcurve->poles[i][0] + pcurve->origin[0],
                         pcurve->poles[i][1] + pcurve->origin[1],
                         pcurve->poles[i][2] + pcurve->origin[2]};
    frame_coordinates(X, O, U, V, &copy->poles[i][0], &copy->poles[i][1]);
    copy->poles[i][2] = 0;
  }
  // The origin is already contained in the new poles; keeping it would shift the curve a second
  // time.
  copy->origin[0] = copy->origin[1] = copy->origin[2] = 0;
  free_pcurve_cache(&copy->cache);
  *out = copy;
  return 0;
}

int fit_line_to_points(const double* P, int count, double tolerance, double origin[3],
                       double direction[3], double* params, int* farthest) {
  if (!P || count < 2) return -1;
  const double* last = P + 3 * (count - 1);
  for (int k = 0; k < 3; ++k) {
    origin[k] = P[k];
    direction[k] = last[k] - P[k];
  }
  const double L = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] +
                             direction[2] * direction[2]);
  // The negated comparison also stops a zero chord when the tolerance is 0, and a NaN length,
  // before the division below.
  if (tolerance > L || !(L > 0)) return -1;
  for (int k = 0; k < 3; ++k) direction[k] /= L;
  params[0] = 0;
  params[count - 1] = L;
  *farthest = 0;
  double worst = 0;
  for (int i = 1; i + 1 < count; ++i) {
    const double d[3] = {P[3 * i] - origin[0], P[3 * i + 1] - origin[1], P[3 * i + 2] - origin[2]};
    const double t = d[0] * direction[0] + d[1] * direction[1] + d[2] * direction[2];
    params[i] = t;
    double off2 = 0;
    for (int k = 0; k < 3; ++k) off2 += (d[k] - t * direction[k]) * (d[k] - t * direction[k]);
    // The first inner point is taken even at distance 0, so the index stays 0 only when there is
    // no inner point.
    if (*farthest == 0 || off2 > worst) {
      worst = off2;
      *farthest = i;
    }
  }
  // Squared distances are compared, which spares the root. For (0,0,0), (1,0.1,0), (2,0,0) the
  // worst is 0.01: a tolerance of 0.05 gives 0, one of 0.2 gives 1.
  return worst <= tolerance * tolerance ? 1 : 0;
}

int uv_run_line_pcurve(const double* uv, int count, PCURVE** out) {
  if (!uv || count < 1 || !out) return -1;
  const double* last = uv + 2 * (count - 1);
  bool single = std::fabs(last[0] - uv[0]) <= 1e-5 && std::fabs(last[1] - uv[1]) <= 1e-5;
  // Equal ends alone do not make a single point: a loop that returns to its start clears the flag
  // here and is then refused by the line fit, whose chord is too short.
  for (int i = 1; single && i < count; ++i)
    single = std::fabs(uv[2 * i] - uv[0]) <= 1e-5 && std::fabs(uv[2 * i + 1] - uv[1]) <= 1e-5;
  // Two distinct points are straight by nature, so the fit is needed only from three on; the pairs
  // are lifted to z = 0 because it reads triples.
  if (!single && count > 2) {
    std::vector<double> points(3 * static_cast<size_t>(count)), params(count);
    for (int i = 0; i < count; ++i) {
      points[3 * i] = uv[2 * i];
      points[3 * i + 1] = uv[2 * i + 1];
      points[3 * i + 2] = 0;
    }
    double origin[3], direction[3];
    int farthest = 0;
    if (fit_line_to_points(points.data(), count, 1e-5, origin, direction, params.data(),
                           &farthest) != 1) {
      return -1;
    }
  }
  PCURVE* made = nullptr;
  if (!create_uv_line_pcurve(uv[0], uv[1], last[0], last[1], &made)) return -1;
  *out = made;
  return 0;
}

int extrapolate_uv_run_ends(int count, double tolerance, double* uv, int ukind, int vkind,
                            const double box[4]) {
  if (!uv || !box || count < 2) return 0;
  const double* none = uv;  // never read with fewer than 4 points
  // The first end is corrected before the last. In a run of two points each is the other's
  // neighbour, so the last one then reads the corrected first.
  extrapolate_end(uv, uv + 2, count >= 3 ? uv + 4 : none, count, tolerance, ukind, vkind, box);
  double* end = uv + 2 * (count - 1);
  extrapolate_end(end, end - 2, count >= 3 ? end - 4 : none, count, tolerance, ukind, vkind, box);
  return 0;
}

void free_fit_record_arrays(surface_break_lines* record) {
  if (!record) return;
  // With a count of 1 or less the record does not own the array, so its pointer is left as it
  // stands.
  if (record->nu > 1) {
    gco_free(record->u_values);
    record->u_values = nullptr;
  }
  if (record->nv > 1) {
    gco_free(record->v_values);
    record->v_values = nullptr;
  }
}
