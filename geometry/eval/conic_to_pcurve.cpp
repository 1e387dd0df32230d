// Conics as pcurves: exact rational quadratics and polynomial fits.
#include "geometry/eval/conic_to_pcurve.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/records/curves.h"
#include "geometry/eval/bezier.h"
#include "geometry/eval/conic_eval.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Builds NURBS curves from conics and lines by two routes. The exact route writes a conic as a
// rational quadratic, taking its poles from the conic's frame or from its end tangents. The
// fitting route samples the conic, fits one Bezier segment per piece and joins the pieces into one
// polynomial curve of a single degree. Poles are stored as x, y, z and weight relative to an
// origin, and the caller's pointer is set only once the curve has been created. Arcs given a
// tolerance first take their degree and segment count from a table.
struct Frame {
  // The vertex turned by orient, which is the centre in the model.
  double centre[3];
  // The model directions of the local axes: the first two columns of orient.
  double x[3], y[3];
};

Frame frame_of(const CONIC* c) {
  Frame f{};
  const double v[3] = {c->vertex.x, c->vertex.y, c->vertex.z};
  mat3_mul_point(&c->orient[0][0], v, f.centre);
  for (int i = 0; i < 3; ++i) {
    f.x[i] = c->orient[i][0];
    f.y[i] = c->orient[i][1];
  }
  return f;
}

// The pole (relative to the centre) of the planar point (X, Y), turned by
// theta for the forms that use it.
void plane_vector(const CONIC* c, const Frame& f, double X, double Y, double* out) {
  // Arcs ignore theta here just as eval_arc does, so both give the same points for one record.
  const double th = c->type == 'a' ? 0.0 : c->theta;
  const double ct = std::cos(th), st = std::sin(th);
  const double x = X * ct - Y * st, y = X * st + Y * ct;
  // The centre is left out because callers pass it on as the curve's origin; adding it here would
  // count it twice.
  for (int k = 0; k < 3; ++k) out[k] = x * f.x[k] + y * f.y[k];
}

// The pole count follows from four doubles per pole, and the knots must number poles + degree - 1.
// The extents are the first and last knot, so the knot vector must not be empty.
int make(int degree, const std::vector<double>& poles, const std::vector<double>& knots,
         const double origin[3], short rational, PCURVE** out) {
  const short n = static_cast<short>(poles.size() / 4);
  const double extents[2] = {knots.front(), knots.back()};
  PCURVE* c = create_pcurve(PCURVE_MODE_NURBS, static_cast<short>(degree), n, poles.data(),
                            knots.data(), origin, short{0}, extents, short{0}, rational,
                            short{0}, short{0}, short{0});
  if (!c) return -1;  // a failed allocation is a failure, not a success
  *out = c;
  return 0;
}

// Each limit up to five pieces lies about 0.009 above a multiple of pi/3, so a piece spans little
// more than 60 degrees and its middle weight stays near 0.87 or above. A half turn gives 3. The
// result 0 refuses a sweep beyond a full turn or one that is not a number.
int segment_count(double s) {
  if (s < 1.0563343654358) return 1;
  if (s < 2.1035319321) return 2;
  if (s <= 3.150729498) return 3;
  if (s <= 4.197927065436) return 4;
  if (s <= 5.245124465145) return 5;
  if (s <= 6.283186) return 6;
  return 0;
}

// The arc or ellipse from t0 to t1 in n rational quadratic pieces of equal
// sweep, its knots running from `knot0` by the piece's sweep.
int arc_pieces(const CONIC* c, double t0, double t1, int n, double knot0, PCURVE** out) {
  const Frame f = frame_of(c);
  const double a = c->hmajor, b = c->type == 'a' ? c->hmajor : c->hminor;
  const double d = (t1 - t0) / n;
  // The middle pole is where the end tangents meet, 1/w times as far out as the curve, and its
  // weight is w. For a half turn in 3 pieces d is pi/3, w is 0.866 and the factor 1.155. The sweep
  // of a piece must stay below pi, where w reaches zero.
  const double w = std::cos(d / 2);
  std::vector<double> poles, knots;
  for (int i = 0; i <= n; ++i) {
    const double t = t0 + i * d;
    double p[3];
    plane_vector(c, f, a * std::cos(t), b * std::sin(t), p);
    poles.insert(poles.end(), {p[0], p[1], p[2], 1.0});
    const double k = knot0 + i * d;
    // Each joint knot is stored twice, as degree 2 needs for pieces that meet in a pole on the
    // curve. Three pieces give 7 poles and 8 knots.
    knots.insert(knots.end(), {k, k});
    if (i < n) {
      const double m = t + d / 2;
      plane_vector(c, f, a * std::cos(m) / w, b * std::sin(m) / w, p);
      poles.insert(poles.end(), {p[0], p[1], p[2], w});
    }
  }
  // 2n + 2 knots less the two outer ones of the stored vector's ends: the
  // stored vector of 2n + 1 poles of degree 2 holds 2n + 2 values.
  return make(2, poles, knots, f.centre, 1, out);
}

int exact_arc_or_ellipse(const CONIC* c, PCURVE** out) {
  double t0 = c->start_angle, t1 = c->end_angle;
  const double s = t1 - t0;
  const int n = segment_count(s);
  if (n == 0) return -1;
  // A sweep this close to a full turn is made exactly one, so that the last pole falls back on the
  // first up to rounding.
  if (s > 6.283184) t1 = t0 + 2 * M_PI;
  return arc_pieces(c, t0, t1, n, t0, out);
}

void clean_up(std::vector<double>& poles, std::vector<double>& knots, double origin[3]) {
  // Moving the origin to the first pole and subtracting that pole from the others leaves every
  // model position as it was. The first pole is copied beforehand because the loop sets it to
  // zero.
  if (std::fabs(origin[0]) > 1000 || std::fabs(origin[1]) > 1000 || std::fabs(origin[2]) > 1000) {
    const double first[3] = {poles[0], poles[1], poles[2]};
    for (int k = 0; k < 3; ++k) origin[k] += first[k];
    for (std::size_t i = 0; i < poles.size(); i += 4)
      for (int k = 0; k < 3; ++k) poles[i + k] -= first[k];
  }
  // A short knot range is stretched to 0 to 1, so 0.2, 0.2, 0.205, 0.205 become 0, 0, 1, 1. Both
  // ends are copied first, as the loop overwrites them. The curve's parameter is then no longer
  // the conic's.
  if (knots[knots.size() - 2] - knots[0] < 0.01) {
    const double lo = knots.front(), hi = knots.back();
    for (double& k : knots) k = (k - lo) / (hi - lo);
  }
  // Dividing all weights by one factor does not change a rational curve, since the poles hold true
  // positions and not weighted ones. w0 is a copy because the first step of the loop overwrites
  // poles[3].
  const double w0 = poles[3];
  if (w0 < 0.1) {
    for (std::size_t i = 3; i < poles.size(); i += 4) poles[i] = w0 > 1e-6 ? poles[i] / w0 : 1.0;
  }
}

int exact_hyperbola(const CONIC* c, PCURVE** out) {
  const double t0 = c->start_angle, t1 = c->end_angle;
  // k is the multiple of pi nearest to |t0|, the middle of a branch. With t0 = -1 it is 0, and an
  // end beyond about 1.5708 is refused, because the span would cross an asymptote.
  const double k = std::floor((std::fabs(t0) + M_PI / 2) / M_PI) * M_PI;
  if (std::fabs(t0) < k - 1.57079632 || std::fabs(t1) > k + 1.57079632) return -1;
  const Frame f = frame_of(c);
  const double a = c->hmajor, b = c->hminor;
  const double X0 = a / std::cos(t0), Y0 = b * std::tan(t0);
  const double X1 = a / std::cos(t1), Y1 = b * std::tan(t1);
  // An end weight is 1 at the vertex (t = 0) and falls towards 0 as the end nears the asymptote.
  const double w0 = 2 * std::cos(t0) / (std::cos(t0) + 1);
  const double w2 = 2 * std::cos(t1) / (std::cos(t1) + 1);
  // D is the divisor in solving the two end tangents for their common point. When it is nearly
  // zero the middle of the chord stands in. With a = b = 1 and ends at -pi/4 and pi/4, D is 2.83
  // and the pole (0.707, 0).
  const double D = X0 * Y1 - X1 * Y0;
  double Xm, Ym;
  if (std::fabs(D) < 1e-5) {
    Xm = (X0 + X1) / 2;
    Ym = (Y0 + Y1) / 2;
  } else {
    Xm = a * a * (Y1 - Y0) / D;
    Ym = b * b * (X1 - X0) / D;
  }
  double h;
  // For a small sweep both ds and one_minus tend to zero and their quotient loses its digits, so
  // below roughly 0.0045 radians the other form is used. In the example of -pi/4 to pi/4 the end
  // weights are 0.828, h is 1.373 and the middle weight 1.172, which puts the middle of the curve
  // on the vertex (1, 0).
  const double one_minus = 1 - std::cos(t1 - t0);
  if (std::fabs(one_minus) > 1e-5) {
    const double ds = std::sin(t1) - std::sin(t0);
    h = w0 * w2 * ds * ds / (2 * std::cos(t0) * std::cos(t1) * one_minus);
  } else {
    h = w0 * w2 * (1 - (t1 - t0) / (M_PI - 2 * t0)) * (1 - (t1 - t0) / (M_PI - 2 * t1));
  }
  // The middle weight is the square root of h; a negative value would make it NaN, so it is logged
  // and its sign dropped.
  if (h < 0) {
    log_warning("CONIC_HYPERBOLA - warning hsq -ve value = %g \n", h);
    print_conic(c);
    h = -h;
  }
  double p0[3], p1[3], p2[3];
  plane_vector(c, f, X0, Y0, p0);
  plane_vector(c, f, Xm, Ym, p1);
  plane_vector(c, f, X1, Y1, p2);
  std::vector<double> poles = {p0[0], p0[1], p0[2], w0, p1[0], p1[1], p1[2], std::sqrt(h),
                               p2[0], p2[1], p2[2], w2};
  std::vector<double> knots = {t0, t0, t1, t1};
  double origin[3] = {f.centre[0], f.centre[1], f.centre[2]};
  clean_up(poles, knots, origin);
  return make(2, poles, knots, origin, 1, out);
}

int exact_parabola(const CONIC* c, PCURVE** out) {
  const double u[2] = {0.0, 1.0};
  double r[12];
  // Fractions 0 and 1 give the two ends: points at r and r + 6, tangents at r + 3 and r + 9. The
  // missing derivative factor does no harm, as only the tangent directions matter.
  if (eval_conic_points(c, 2, u, 1, r) != 0) return -1;
  double t1, t2, q[3];
  // The middle pole is where the end tangents meet. With three equal weights the quadratic is the
  // parabola itself.
  if (intersect_lines_3d(r, r + 3, r + 6, r + 9, &t1, &t2, q) != 1) return -1;
  double origin[3] = {r[0], r[1], r[2]};
  std::vector<double> poles = {0, 0, 0, 1, q[0] - r[0], q[1] - r[1], q[2] - r[2], 1,
                               r[6] - r[0], r[7] - r[1], r[8] - r[2], 1};
  std::vector<double> knots = {c->start_angle, c->start_angle, c->end_angle, c->end_angle};
  clean_up(poles, knots, origin);
  return make(2, poles, knots, origin, 1, out);
}

// The polynomial scheme: n segments of `pole_counts[j]` poles, m sample
// intervals per segment.  Fits every segment with the given counts (all
// equal on return); `grow` raises a segment's count within the tolerance.
int polynomial(const CONIC* c, int n, int m, int p, PCURVE** out, double tolerance = -1.0) {
  const int total = n * m;
  std::vector<double> u(total + 1), samples(3 * (total + 1));
  // The last fraction is set to 1.0 outright so that rounding cannot move the end point.
  // Neighbouring segments share the sample at their joint: segment j reads samples j m to (j + 1)
  // m.
  for (int i = 0; i <= total; ++i) u[i] = i == total ? 1.0 : double(i) / total;
  if (eval_conic(c, total + 1, u.data(), 1, samples.data()) != 0) return -1;
  std::vector<double> uj(n + 1), joints(6 * (n + 1));
  for (int j = 0; j <= n; ++j) uj[j] = j == n ? 1.0 : double(j) / n;
  if (eval_conic_points(c, n + 1, uj.data(), 1, joints.data()) != 0) return -1;
  // The evaluator's derivatives are per natural parameter, while each segment is fitted over 0 to
  // 1. Multiplying by the segment's share of the range converts them: a half turn in 2 segments
  // gives 1.571.
  const double scale = (c->end_angle - c->start_angle) / n;
  for (int j = 0; j <= n; ++j)
    for (int k = 3; k < 6; ++k) joints[6 * j + k] *= scale;
  std::vector<double> local(m + 1);
  for (int k = 0; k <= m; ++k) local[k] = k == m ? 1.0 : double(k) / m;
  int count = p + 1;
  std::vector<std::vector<double>> segment_poles(n);
  auto fit = [&](int j, int poles) {
    segment_poles[j].assign(3 * poles, 0.0);
    return fit_bezier_segment(&samples[3 * j * m], m + 1, local.data(), &joints[6 * j + 3],
                              &joints[6 * (j + 1) + 3], 3, poles, segment_poles[j].data());
  };
  // The count only grows and is shared by all segments. If a later segment raises it, the earlier
  // ones hold too few poles and are fitted again below.
  bool raised_late = false;
  for (int j = 0; j < n; ++j) {
    if (fit(j, count) != 0) return -1;
    if (tolerance >= 0) {
      double deviation = 0;
      bezier_fit_error(&samples[3 * j * m], m + 1, local.data(), 3, count,
                       segment_poles[j].data(), &deviation);
      // Growth ends at 10 poles, that is degree 9, whatever deviation remains.
      while (deviation > tolerance && count < 10) {
        ++count;
        if (j > 0) raised_late = true;
        if (fit(j, count) != 0) return -1;
        bezier_fit_error(&samples[3 * j * m], m + 1, local.data(), 3, count,
                         segment_poles[j].data(), &deviation);
      }
    }
  }
  if (raised_late) {
    for (int j = 0; j < n; ++j)
      if (fit(j, count) != 0) return -1;
  }
  const int degree = count - 1;
  const double origin[3] = {samples[0], samples[1], samples[2]};
  std::vector<double> poles;
  auto add = [&](const double* q) {
    poles.insert(poles.end(), {q[0] - origin[0], q[1] - origin[1], q[2] - origin[2], 1.0});
  };
  // The poles at inner joints are left out, because knots repeated degree - 1 times imply them.
  // Two cubic segments give 6 poles and 3 + 2 + 3 = 8 knots, which is poles + degree - 1.
  add(&segment_poles[0][0]);
  for (int j = 0; j < n; ++j)
    for (int i = 1; i <= degree - 1; ++i) add(&segment_poles[j][3 * i]);
  add(&segment_poles[n - 1][3 * degree]);
  std::vector<double> knots(degree, c->start_angle);
  for (int j = 1; j < n; ++j)
    knots.insert(knots.end(), degree - 1,
                 c->start_angle + j * (c->end_angle - c->start_angle) / n);
  knots.insert(knots.end(), degree, c->end_angle);
  return make(degree, poles, knots, origin, 0, out);
}

// A whole count from reals: 0 for a value of no finite size or beyond
// +-2^20, more segments than any conic needs (an int holds it).
int whole_count(double value) {
  constexpr double most = 1 << 20;
  // Both comparisons fail for NaN, which therefore gives 0; the cast is reached only by values an
  // int can hold.
  return value >= -most && value <= most ? static_cast<int>(value) : 0;
}

// The factors 0.501 and 1.001 lie just above a half and a whole, so a sweep of exactly pi/2 or pi
// stays one segment. With 0.501 a half turn gives 2.
int sweep_segments(const CONIC* c, double per) {
  return whole_count(std::floor((c->end_angle - c->start_angle) / (per * M_PI)) + 1);
}

// Starts from one segment and adds one if the range crosses the vertex and one for each end beyond
// 2 hmajor. With hmajor 1, a range of -3 to 3 gives 4.
int parabola_segments(const CONIC* c) {
  int n = 1;
  if (c->start_angle * c->end_angle < 0) ++n;
  if (c->start_angle < -2 * c->hmajor) ++n;
  if (c->end_angle > 2 * c->hmajor) ++n;
  return n;
}

}  // namespace

int conic_to_pcurve(const CONIC* c, PCURVE** out) {
  if (!c || !out) return -1;
  switch (c->type) {
    case 'a':
    case 'e':
      return exact_arc_or_ellipse(c, out);
    case 'h':
      return exact_hyperbola(c, out);
    case 'p':
      return exact_parabola(c, out);
    default:
      return -1;
  }
}

int conic_to_rational_pieces(const CONIC* c, int segments, PCURVE** out) {
  if (!c || !out || segments < 1) return -1;
  const double t0 = c->start_angle, t1 = c->end_angle;
  if (c->type == 'a' || c->type == 'e') {
    // Written as a negation so that an angle that is NaN is refused along with an empty or
    // reversed range.
    if (!(t1 > t0)) return -1;
    return arc_pieces(c, t0, t1, segments, 0.0, out);
  }
  if (c->type != 'p' || !(std::fabs(c->hmajor) > 0)) return -1;
  // The tangents at the ends meet at (t0 t1 / a, (t0 + t1) / 2).
  const Frame f = frame_of(c);
  const double a = c->hmajor;
  double p0[3], p1[3], p2[3];
  plane_vector(c, f, t0 * t0 / a, t0, p0);
  plane_vector(c, f, t0 * t1 / a, (t0 + t1) / 2, p1);
  plane_vector(c, f, t1 * t1 / a, t1, p2);
  const std::vector<double> poles = {p0[0], p0[1], p0[2], 1, p1[0], p1[1], p1[2], 1, p2[0], p2[1], p2[2], 1};
  // One piece is exact for a parabola, so the segment count is not used. The knots run from 0 to
  // 1, unlike those of exact_parabola, which start from the natural range.
  return make(2, poles, {0, 0, 1, 1}, f.centre, 1, out);
}

int conic_to_pcurve_fit(const CONIC* c, int p, PCURVE** out) {
  if (!c || !out || p < 3) return -1;
  // There are always more samples than poles: degree 12 has 13 poles and 18 samples, and degrees
  // up to 10 get 16 samples.
  const int m = p > 10 ? p + 5 : 15;
  int n = 0;
  if (c->type == 'a' || c->type == 'e' || c->type == 'h') {
    // Here coarse selects the shorter segments. A full turn at degree 9 takes 4 of them when
    // hmajor is 2000, and 2 when it is 1000.
    const bool coarse = p < 9 || ((p == 9 || p == 10) && c->hmajor > 1300) || c->hmajor > 300000;
    n = sweep_segments(c, coarse ? 0.501 : 1.001);
  } else if (c->type == 'p') {
    n = parabola_segments(c);
  } else {
    return -1;
  }
  if (n < 1) return -1;  // a sweep of no segment, or of more than any conic has
  return polynomial(c, n, m, p, out);
}

int conic_segments_to_pcurve(const CONIC* c, int p, int n, PCURVE** out) {
  if (!c || !out || c->type != 'a' || p < 3 || n < 1) return -1;
  return polynomial(c, n, p + 5, p, out);
}

int fit_conic_pcurve(const CONIC* c, double tolerance, PCURVE** out) {
  if (!c || !out) return -1;
  int n = 0;
  if (c->type == 'a' || c->type == 'e' || c->type == 'h') {
    n = sweep_segments(c, 0.501);
  } else if (c->type == 'p') {
    n = parabola_segments(c);
  } else {
    return -1;
  }
  if (n < 1) return -1;
  // Starts from cubics and lets the count grow; 15 intervals still outnumber the 10 poles it may
  // reach.
  return polynomial(c, n, 15, 3, out, tolerance);
}

int arc_fit_degree_and_segments(double radius, double sweep, double tolerance, int* degree,
                                int* segments) {
  static const double thresholds[25] = {
      0.01,      0.05,      0.12,      0.28,       0.69,       1.36,       2.65,
      5.17,      12.62,     30.81,     75.23,      183.67,     448.42,     1094.76,
      2672.76,   6525.3,    15930.92,  38893.85,   94955.68,   231825.38,  565979.94,
      1381786.97, 3373503.34, 8236092.14, 16086117.47};
  // Rows follow the ratio of radius to tolerance, columns the sweep in steps of 15 degrees. An
  // entry is a degree, and 0 means the table has none for that sweep.
  static const int table[25][12] = {
      {5, 5, 5, 5, 5, 5, 5, 6, 6, 6, 6, 7},    {5, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7},
      {5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 8},    {5, 5, 5, 5, 6, 6, 6, 7, 7, 7, 8, 8},
      {5, 5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 9},    {5, 5, 5, 6, 6, 7, 7, 7, 8, 8, 8, 9},
      {5, 5, 6, 6, 6, 7, 7, 8, 8, 8, 9, 9},    {5, 5, 6, 6, 7, 7, 8, 8, 8, 9, 9, 9},
      {5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 9, 9},    {5, 6, 6, 7, 7, 8, 8, 8, 9, 9, 9, 10},
      {5, 6, 6, 7, 8, 8, 8, 9, 9, 9, 10, 10},  {5, 6, 6, 7, 8, 8, 9, 9, 9, 10, 10, 11},
      {5, 6, 7, 8, 8, 8, 9, 9, 10, 10, 11, 11}, {5, 6, 7, 8, 8, 9, 9, 10, 10, 11, 11, 11},
      {6, 6, 7, 8, 8, 9, 10, 10, 10, 11, 11, 11}, {6, 6, 8, 8, 9, 9, 10, 10, 11, 11, 11, 0},
      {6, 7, 8, 8, 9, 10, 10, 11, 11, 11, 0, 0}, {6, 7, 8, 9, 9, 10, 10, 11, 11, 0, 0, 0},
      {6, 8, 8, 9, 10, 10, 11, 11, 11, 0, 0, 0}, {6, 8, 8, 9, 10, 10, 11, 11, 0, 0, 0, 0},
      {6, 8, 9, 10, 10, 11, 11, 0, 0, 0, 0, 0}, {6, 8, 9, 10, 10, 11, 11, 0, 0, 0, 0, 0},
      {7, 8, 9, 10, 11, 11, 0, 0, 0, 0, 0, 0},  {7, 8, 9, 10, 11, 0, 0, 0, 0, 0, 0, 0},
      {7, 8, 10, 10, 11, 0, 0, 0, 0, 0, 0, 0}};
  const double units = run_settings.units;
  const double r = units > 1e-5 ? radius * units : radius;
  const double q = r * 1e-6 / tolerance;
  // The last row also serves ratios at or above the largest threshold. With r = 1 and a tolerance
  // of 1e-6, q is 1 and the row is 5; a quarter turn then falls in column 5 and gets degree 7.
  int row = 24;
  for (int i = 0; i < 25; ++i) {
    if (thresholds[i] > q) {
      row = i;
      break;
    }
  }
  const double step = M_PI / 12;
  int count = sweep > M_PI ? 2 : 1;
  const double per = sweep > M_PI ? sweep / 2 : sweep;
  // The table's column, 0 to 11, taken as a real first (a sweep of no
  // finite size gives column 0).
  const double cell = std::floor((per - 1e-6) / step);
  int column = cell >= 11 ? 11 : cell >= 0 ? static_cast<int>(cell) : 0;
  int d = table[row][column];
  // The sweep is cut until a segment is narrower than the first empty column. In row 24 that
  // column is 5, or 75 degrees, so a half turn becomes 3 segments of 60 degrees, column 3, degree
  // 10.
  if (d == 0) {
    int first_empty = 11;
    for (int i = 1; i <= 11; ++i) {
      if (table[row][i] == 0) {
        first_empty = i;
        break;
      }
    }
    count = whole_count(std::floor(sweep / (first_empty * step) + 1));
    if (count < 1) return -1;
    column = std::clamp(static_cast<int>(std::floor((M_PI / count - 1e-6) / step)), 0, 11);
    d = table[row][column] != 0 ? table[row][column] : 11;
  }
  *degree = d;
  *segments = count;
  return 0;
}

int arc_to_pcurve_tol(const CONIC* c, double tolerance, PCURVE** out) {
  if (!c || !out || c->type != 'a') return -1;
  // Both values start at 0, so if no count is found they stay 0 and conic_segments_to_pcurve
  // refuses them.
  int degree = 0, segments = 0;
  arc_fit_degree_and_segments(c->hmajor, c->end_angle - c->start_angle, tolerance, &degree,
                              &segments);
  return conic_segments_to_pcurve(c, degree, segments, out);
}

// A degree 1 curve with its origin at the start, so the first pole is zero and the parameter is
// the fraction of the way to the end. Both points must be given; only out is checked.
int line_to_pcurve(const double start[3], const double end[3], PCURVE** out) {
  if (!out) return -1;
  const std::vector<double> poles = {0, 0, 0, 1, end[0] - start[0], end[1] - start[1],
                                     end[2] - start[2], 1};
  const std::vector<double> knots = {0, 1};
  const double extents[2] = {0, 1};
  PCURVE* c = create_pcurve(PCURVE_MODE_NURBS, short{1}, short{2}, poles.data(), knots.data(),
                            start, short{0}, extents, short{0}, short{0}, short{0}, short{1},
                            short{0});
  if (!c) return -1;
  *out = c;
  return 0;
}
