// Workers on (u, v) runs, (u, v) curves and curve extents.
#include "geometry/surface/uv_utilities.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "geometry/eval/conic_eval.h"
#include "geometry/eval/pcurve_eval.h"

namespace {

// One end of the run: a the end point, b and c its two neighbours.
void snap_end(double* a, const double* b, const double* c, bool has_c, const double box[4],
              int useam, int vseam) {
  const double umin = box[0], vmin = box[1], umax = box[2], vmax = box[3];
  // The tolerance is a thousandth of the range, capped at 0.01: a range of 2 gives 0.002, a range
  // of 50 gives 0.01.
  const double gu = std::min(0.001 * (umax - umin), 0.01);
  const double gv = std::min(0.001 * (vmax - vmin), 0.01);
  // Seam codes: 1 marks the low edge, 2 the high edge, 3 both; any other value switches that
  // direction off.
  const bool u_lo = useam == 1 || useam == 3, u_hi = useam == 2 || useam == 3;
  const bool v_lo = vseam == 1 || vseam == 3, v_hi = vseam == 2 || vseam == 3;
  bool on_u = (u_lo && std::fabs(a[0] - umin) < gu) || (u_hi && std::fabs(a[0] - umax) < gu);
  bool on_v = v_lo && std::fabs(a[1] - vmin) < gv;
  bool v_only = !on_u && !on_v && v_hi && std::fabs(a[1] - vmax) < gv;
  if (!on_u && !on_v && !v_only) {
    if (!has_c) return;
    // A jump along the other direction o with a near the edge of direction d
    // and c well inside: a goes onto the edge when the jump spans half the
    // other range.
    const double gap[2] = {gu, gv}, width[2] = {umax - umin, vmax - vmin};
    auto edge_test = [&](int d, double edge) {
      const int o = 1 - d;
      if (std::fabs(b[o] - c[o]) < gap[o] && std::fabs(b[o] - a[o]) > 100 * gap[o] &&
          std::fabs(a[d] - edge) < 10 * gap[d] && std::fabs(a[d] - c[d]) > 100 * gap[d]) {
        // A shorter jump leaves a[d] where it is, yet still returns true, so the other coordinate
        // is taken from b below.
        if (std::fabs(b[o] - a[o]) > width[o] / 2 - 10 * gap[o]) a[d] = edge;
        return true;
      }
      return false;
    };
    if (u_lo && edge_test(0, umin)) on_u = true;
    else if (u_hi && edge_test(0, umax)) on_u = true;
    else if (v_lo && edge_test(1, vmin)) on_v = true;
    else if (v_hi && edge_test(1, vmax)) v_only = true;
  }
  // On a seam the other coordinate may be unreliable, so it is copied from b. It is kept only when
  // the last step runs along the edge: with gu = 0.01, du = 0 and a v step of 0.5, a[1] stays. The
  // u edges win over the v edges at a corner.
  if (on_u) {
    const double du = std::fabs(a[0] - b[0]);
    if (!(du < 0.1 * gu && du < 0.1 * std::fabs(b[1] - a[1]))) a[1] = b[1];
  } else if (on_v || v_only) {
    const double dv = std::fabs(a[1] - b[1]);
    if (!(dv < 0.1 * gv && dv < 0.1 * std::fabs(b[0] - a[0]))) a[0] = b[0];
  }
}

// Grows box, laid out as three minima then three maxima. It never resets it, so the caller must
// supply starting values.
void widen(double box[6], const double* p) {
  for (int k = 0; k < 3; ++k) {
    box[k] = std::min(box[k], p[k]);
    box[3 + k] = std::max(box[3 + k], p[k]);
  }
}

}  // namespace

int snap_uv_run_ends(double* pts, int count, const double box[4], int useam, int vseam) {
  if (count < 2) return 0;
  snap_end(pts, pts + 2, pts + 4, count >= 3, box, useam, vseam);
  const int l = count - 1;
  // This end is handled second and sees the first end already snapped: with two points that is its
  // b, with three its c. The clamped index keeps the pointer inside the run when has_c is false.
  snap_end(pts + 2 * l, pts + 2 * (l - 1), pts + 2 * (l - 2 >= 0 ? l - 2 : 0), count >= 3, box,
           useam, vseam);
  return 0;
}

// Returns 1 for constant u, 2 for constant v and 0 for neither; on 0 the outputs are not written.
// Poles are stored relative to origin, which is added back here.
int check_pcurve_constant_coord(const PCURVE* c, double* constant, double* first, double* last) {
  if (!c || !c->poles || c->npoints < 1) return 0;
  const int n = c->npoints;
  bool ucon = true, vcon = true;
  for (int i = 1; i < n; ++i) {
    ucon = ucon && std::fabs(c->poles[i][0] - c->poles[0][0]) <= 1e-5;
    vcon = vcon && std::fabs(c->poles[i][1] - c->poles[0][1]) <= 1e-5;
  }
  int kind = ucon ? 1 : vcon ? 2 : 0;
  // Both spreads are within 1e-5, so the end-to-end steps decide by a ratio of 100: du = 8e-6 with
  // dv = 0 gives 2. A single pole or coincident ends give 0.
  if (ucon && vcon) {
    const double du = std::fabs(c->poles[n - 1][0] - c->poles[0][0]);
    const double dv = std::fabs(c->poles[n - 1][1] - c->poles[0][1]);
    kind = du > 100 * dv ? 2 : dv > 100 * du ? 1 : 0;
  }
  if (kind == 1) {
    *constant = c->poles[0][0] + c->origin[0];
    *first = c->poles[0][1] + c->origin[1];
    *last = c->poles[n - 1][1] + c->origin[1];
  } else if (kind == 2) {
    *constant = c->poles[0][1] + c->origin[1];
    *first = c->poles[0][0] + c->origin[0];
    *last = c->poles[n - 1][0] + c->origin[0];
  }
  return kind;
}

int pcurve_on_box_edge(const PCURVE* c, const double box[4], double tol) {
  if (!c || !c->poles || c->npoints < 1) return 1;
  auto all = [&](int coord, double value) {
    for (int i = 0; i < c->npoints; ++i)
      if (std::fabs(c->poles[i][coord] + c->origin[coord] - value) > tol) return false;
    return true;
  };
  // The first match wins, so a curve collapsed onto the (umin, vmin) corner reports 1, not 3.
  if (all(1, box[1])) return 1;
  if (all(1, box[3])) return 2;
  if (all(0, box[0])) return 3;
  if (all(0, box[2])) return 4;
  return 0;
}

void move_origin_to_first_pole(PCURVE* c) {
  if (!c || !c->poles || c->npoints < 1) return;
  // The copy is needed because the first pass of the loop turns pole 0 into zeros. Pole plus
  // origin stays the same apart from rounding.
  const double f[3] = {c->poles[0][0], c->poles[0][1], c->poles[0][2]};
  for (int i = 0; i < c->npoints; ++i)
    for (int k = 0; k < 3; ++k) c->poles[i][k] -= f[k];
  for (int k = 0; k < 3; ++k) c->origin[k] += f[k];
}

void conic_range_extents(const CONIC* conic, double t0, double t1, double box[6]) {
  double t[9], p[27];
  for (int k = 0; k < 9; ++k) t[k] = t0 + k * (t1 - t0) / 8;
  // On failure box is left untouched. Otherwise it covers the nine samples, both range ends
  // included, not the arc between them.
  if (eval_conic(conic, 9, t, 0, p) != 0) return;
  for (int k = 0; k < 9; ++k) widen(box, p + 3 * k);
}

void pcurve_range_extents(PCURVE* curve, double t0, double t1, double box[6]) {
  double t[9], p[27];
  for (int k = 0; k < 9; ++k) t[k] = t0 + k * (t1 - t0) / 8;
  if (eval_pcurve(curve, 9, t, 0, p) != 0) return;
  for (int k = 0; k < 9; ++k) widen(box, p + 3 * k);
}

// Control points hold d coordinates already multiplied by the weight, then the weight itself. out
// receives d point values followed by d tangent values.
int rational_bezier_point_tangent(const double* control, int d, int degree, double t,
                                  double* out) {
  const int w = d + 1;
  std::vector<double> v(control, control + w * (degree + 1));
  // One de Casteljau pass in place. Ascending j is required, since entry j + 1 must still hold the
  // old level when j is computed.
  auto reduce = [&](int level) {
    for (int j = 0; j + level < degree; ++j)
      for (int k = 0; k < w; ++k) v[w * j + k] = (1 - t) * v[w * j + k] + t * v[w * (j + 1) + k];
  };
  if (degree < 1) {
    for (int k = 0; k < d; ++k) out[k] = std::fabs(v[d]) > 1e-4 ? v[k] / v[d] : v[k], out[d + k] = 0;
    return 0;
  }
  for (int r = 0; r < degree - 1; ++r) reduce(r);
  // The level before the last: Q0 = v[0], Q1 = v[1], the point their blend.
  // The tangent comes from Q1 and 1 - t, or near t = 1 from Q0 and -t.
  const bool from_q1 = t < 0.95;
  // Copied before the final pass, which overwrites v[0]. Switching at 0.95 keeps the divisor f at
  // least about 0.05 in size.
  const std::vector<double> q(v.begin() + (from_q1 ? w : 0), v.begin() + (from_q1 ? 2 * w : w));
  const double f = from_q1 ? 1 - t : -t;
  reduce(degree - 1);
  const double wp = v[d];
  for (int k = 0; k < d; ++k) {
    if (std::fabs(wp) > 1e-4) {
      const double P = v[k] / wp;
      out[k] = P;
      // This equals the derivative divided by degree. For degree 1, unit weights, ends 0 and 4 and
      // t = 0.5: P = 2 and (4 - 2) / 0.5 = 4.
      out[d + k] = (q[k] - P * q[d]) / (f * wp);
    } else {
      out[k] = v[k];
      out[d + k] = (q[k] - v[k]) / f;
    }
  }
  return 0;
}

// The parameters are not clamped, so values outside 0 to 1 extrapolate the line.
void interpolate_uv_line_points(const double a[2], const double b[2], int count, const double* t,
                                double* out) {
  for (int i = 0; i < count; ++i) {
    out[2 * i] = a[0] + t[i] * (b[0] - a[0]);
    out[2 * i + 1] = a[1] + t[i] * (b[1] - a[1]);
  }
}

double point_angle_in_plane(const double p[3], const double q[3], double* angle,
                            double* opposite) {
  double d[3] = {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
  const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  double a = 0;
  if (l >= 1e-5) {
    for (double& x : d) x /= l;
    // acos covers only 0 to pi, so a negative y mirrors the angle: d = (0, -1, 0) gives 3 pi / 2,
    // and opposite becomes 5 pi / 2, unwrapped. The clamp stops rounding from producing a NaN.
    // Points closer than 1e-5 keep angle 0.
    a = std::acos(std::clamp(d[0], -1.0, 1.0));
    if (d[1] < 0) a = 2 * std::numbers::pi - a;
  }
  *angle = a;
  *opposite = a + std::numbers::pi;
  return *opposite;
}
