// Bezier segments of B-spline curves: exact for polynomial curves, within
// the tolerance and at one degree for rational ones; de Casteljau halves
// against the whole segment; tangents against finite differences.
#include "geometry/brep/curves/bezier_segments.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "gco/records/pcurve.h"
#include "geometry/eval/pcurve_eval.h"
#include "math/bezier_split.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"

namespace {
// Checks the conversion of B-spline curves to Bezier segments and the split, fit and tangent
// routines beside it. A Curve holds the test data, xyz and weights flatten it into the arrays the
// converter takes, and largest_deviation compares the resulting segments with the evaluated curve
// at equal parameters. The split and tangent tests need no curve record: they compare a Bezier
// with its own halves, or with differences of its own points.
class BezierSegmentsTest : public Gcv_test {};

// Knots come without the extra one at each end, so their count is poles + degree - 1: the cubic
// below has 5 poles and 5 + 3 - 1 = 7 knots. A new case that breaks this count would not describe
// a valid curve.
struct Curve {
  int degree;
  std::vector<std::vector<double>> poles;  // x, y, z, w
  std::vector<double> knots;
  short rational = 0;
};

// Drops the fourth coordinate without multiplying by it: the converter gets plain positions here,
// and the weights in an array of their own.
std::vector<double> xyz(const Curve& c) {
  std::vector<double> out;
  for (const auto& p : c.poles) out.insert(out.end(), {p[0], p[1], p[2]});
  return out;
}
std::vector<double> weights(const Curve& c) {
  std::vector<double> out;
  for (const auto& p : c.poles) out.push_back(p[3]);
  return out;
}

// The curve's point at u by the pcurve evaluator.
std::vector<double> curve_point(PCURVE* curve, double u) {
  std::vector<double> p(3);
  EXPECT_EQ(eval_pcurve(curve, 1, &u, 0, p.data()), 0);
  return p;
}

// Largest distance between the curve and its segments over dense
// parameters.
double largest_deviation(const Curve& c, const std::vector<double>& control,
                         const std::vector<double>& params, int q) {
  // The record is created here and has to be released before the return.
  PCURVE* curve = curve_fixtures::nurbs_pcurve(c.degree, c.poles, c.knots, {0, 0, 0}, 0, {0, 0},
                                               c.rational);
  double worst = 0;
  // There is one more parameter than segments, as params holds both ends of each: {0, 0.4, 1}
  // gives two passes.
  for (std::size_t s = 0; s + 1 < params.size(); ++s) {
    for (int k = 0; k <= 50; ++k) {
      const double t = k / 50.0;
      // A segment's own t runs linearly over its knot span: on the span 0.4 to 1, t = 0.5 is u =
      // 0.7. The two points are compared at that same u, so a segment of the right shape but the
      // wrong speed also counts as deviation.
      const double u = params[s] + t * (params[s + 1] - params[s]);
      double bez[6];
      // Segments lie one after another with q + 1 points each, joints stored twice; for a cubic,
      // segment 1 starts at value 12. The evaluator fills six values, the point first and then the
      // tangent, which is not used here.
      eval_bezier_point_tangent(control.data() + 3 * (q + 1) * s, q, t, bez);
      const std::vector<double> p = curve_point(curve, u);
      worst = std::max(worst, std::hypot(p[0] - bez[0], p[1] - bez[1], p[2] - bez[2]));
    }
  }
  free_pcurve(&curve);
  return worst;
}

// The inner knot 0.4 is held once. Holding it three times, as a cubic Bezier joint requires, adds
// two poles: 7 in all, or 8 stored points once the joint is repeated.
const Curve cubic_one_knot{3,
                           {{0, 0, 0, 1}, {1, 2, 0, 1}, {2, -1, 1, 1}, {3, 2, 0, 1}, {4, 0, 2, 1}},
                           {0, 0, 0, 0.4, 1, 1, 1}};
}  // namespace

TEST_F(BezierSegmentsTest, PolynomialCurvesBecomeExactSegments) {
  struct Case {
    const char* name;
    Curve curve;
    int segments;
    std::vector<double> params;
    double exact = 1e-12;  // the knots taken as one move the curve a little
  };
  const Case cases[] = {
      {"one interior knot", cubic_one_knot, 2, {0, 0.4, 1}},
      {"two knots closer than the tolerance",
       {3,
        {{0, 0, 0, 1}, {1, 2, 0, 1}, {2, -1, 1, 1}, {3, 2, 0, 1}, {4, 0, 2, 1}, {5, 1, 0, 1}},
        {0, 0, 0, 0.5, 0.5 + 1e-9, 1, 1, 1}},
       2,
       {0, 0.5, 1},
       1e-7},
      {"a single Bezier", {2, {{0, 0, 0, 1}, {1, 1, 0, 1}, {2, 0, 0, 1}}, {0, 0, 1, 1}}, 1, {0, 1}},
      {"a quadratic of three spans",
       {2, {{0, 0, 0, 1}, {1, 3, 0, 1}, {2, -1, 0, 1}, {3, 2, 1, 1}, {4, 0, 0, 1}},
        {0, 0, 1, 2, 3, 3}},
       3,
       {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> points = xyz(c.curve);
    std::vector<double> control, params;
    int n = 0, q = 0;
    ASSERT_EQ(pcurve_to_bezier_segments(points.data(), int(c.curve.poles.size()), c.curve.degree,
                                        c.curve.knots.data(), 0, nullptr, 1e-5, control, params,
                                        &n, &q),
              0);
    EXPECT_EQ(n, c.segments);
    EXPECT_EQ(q, c.curve.degree);
    // Compared exactly, so of two knots taken as one the first value must survive: 0.5, not 0.5 +
    // 1e-9.
    EXPECT_EQ(params, c.params);
    ASSERT_EQ(control.size(), std::size_t(3 * n * (q + 1)));
    EXPECT_LT(largest_deviation(c.curve, control, params, q), c.exact);
    for (int s = 1; s < n; ++s)  // each segment starts at the last point of the one before
      for (int k = 0; k < 3; ++k)
        EXPECT_EQ(control[3 * (q + 1) * s + k], control[3 * ((q + 1) * s - 1) + k]);
  }
  // The single Bezier keeps its control points.
  const std::vector<double> bezier = {0, 0, 0, 1, 1, 0, 2, 0, 0};
  std::vector<double> control, params;
  int n = 0, q = 0;
  const double knots[4] = {0, 0, 1, 1};
  ASSERT_EQ(pcurve_to_bezier_segments(bezier.data(), 3, 2, knots, 0, nullptr, 1e-5, control,
                                      params, &n, &q), 0);
  // With no inner knot there is nothing to insert, so the values must come back bit for bit.
  EXPECT_EQ(control, bezier);
}

TEST_F(BezierSegmentsTest, RationalSegmentsAreFittedAtOneDegree) {
  // A full circle of radius 2 as four rational quadratic arcs.
  const double h = std::sqrt(0.5);
  // The inner knots are already held twice, the degree, so the four arcs need no insertion. The
  // corner weight is the cosine of half the 90 degree arc.
  Curve circle{2,
               {{2, 0, 0, 1}, {2, 2, 0, h}, {0, 2, 0, 1}, {-2, 2, 0, h}, {-2, 0, 0, 1},
                {-2, -2, 0, h}, {0, -2, 0, 1}, {2, -2, 0, h}, {2, 0, 0, 1}},
               {0, 0, 1, 1, 2, 2, 3, 3, 4, 4},
               1};
  const std::vector<double> points = xyz(circle);
  const std::vector<double> w = weights(circle);
  std::vector<double> control, params;
  int n = 0, q = 0;
  ASSERT_EQ(pcurve_to_bezier_segments(points.data(), 9, 2, circle.knots.data(), 1, w.data(), 1e-5,
                                      control, params, &n, &q),
            0);
  EXPECT_EQ(n, 4);
  // No polynomial traces a circular arc exactly, so the degree has to rise above the curve's own
  // 2.
  EXPECT_GE(q, 3);
  EXPECT_LE(q, 9);
  ASSERT_EQ(control.size(), std::size_t(3 * n * (q + 1)));
  EXPECT_LT(largest_deviation(circle, control, params, q), 1e-4);
  // A fit that stops below the tolerance at degree 3 is coarser.
  std::vector<double> coarse(3 * 4);
  int reached = 3;
  // Only the first three poles are read, the first quarter arc. A cubic cannot meet 1e-12 on it,
  // yet the call returns 0: a caller can't tell from the return value that the tolerance was
  // missed.
  ASSERT_EQ(approximate_rational_bezier(points.data(), w.data(), 2, 1e-12, 3, 3, &reached,
                                        coarse.data()), 0);
  EXPECT_EQ(reached, 3);
  // A zero weight at an end is no division by zero.
  const double zero_end[3] = {0, 1, 1};
  // Room for the ten points of degree 9.
  std::vector<double> out(3 * 10);
  reached = 3;
  EXPECT_EQ(approximate_rational_bezier(points.data(), zero_end, 2, 1e-5, 9, 3, &reached,
                                        out.data()), 0);
  for (double v : out) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(BezierSegmentsTest, SplitHalvesFollowTheWholeSegment) {
  const std::vector<double> cubic = {0, 0, 0, 1, 3, 0, 3, -1, 2, 4, 1, 0};
  // At 0.5 a mix-up of t and 1 - t would go unnoticed; 0.2 and 0.85 expose it.
  for (double t : {0.5, 0.2, 0.85}) {
    // The combined array shares the joint, so two cubic halves take 7 points rather than 8; the
    // right half is also returned alone with its 4.
    std::vector<double> combined(3 * 7), right(3 * 4);
    ASSERT_EQ(split_bezier_segment(cubic.data(), nullptr, 3, 3, 0, t, combined.data(),
                                   right.data(), nullptr, nullptr), 0);
    // The joint is point 3, at value 9, and from there the combined array must equal the right
    // half exactly.
    EXPECT_EQ(std::vector<double>(combined.begin() + 9, combined.end()), right);
    for (int k = 0; k <= 20; ++k) {
      const double s = k / 20.0;
      double left_p[6], right_p[6], whole_l[6], whole_r[6];
      eval_bezier_point_tangent(combined.data(), 3, s, left_p);
      eval_bezier_point_tangent(right.data(), 3, s, right_p);
      // Each half runs over 0 to 1 of its own: with t = 0.2, s = 0.5 is 0.1 of the whole curve on
      // the left half and 0.2 + 0.5 * 0.8 = 0.6 on the right.
      eval_bezier_point_tangent(cubic.data(), 3, s * t, whole_l);
      eval_bezier_point_tangent(cubic.data(), 3, t + s * (1 - t), whole_r);
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(left_p[i], whole_l[i], 1e-12);
        EXPECT_NEAR(right_p[i], whole_r[i], 1e-12);
      }
    }
  }
  // A line split at 0.5: the middle point is the midpoint.
  const std::vector<double> line = {0, 0, 0, 2, 4, 6};
  std::vector<double> combined(9), right(6);
  split_bezier_segment(line.data(), nullptr, 1, 3, 0, 0.5, combined.data(), right.data(), nullptr,
                       nullptr);
  EXPECT_EQ(std::vector<double>(combined.begin() + 3, combined.begin() + 6),
            (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(right[0], 1);

  // Rational: the halves of a quarter circle stay on the circle.
  const double h = std::sqrt(0.5);
  const std::vector<double> arc = {1, 0, 0, 1, 1, 0, 0, 1, 0};
  const std::vector<double> w = {1, h, 1};
  std::vector<double> rc(3 * 5), rr(3 * 3), rw(5), rrw(3);
  split_bezier_segment(arc.data(), w.data(), 2, 3, 1, 0.3, rc.data(), rr.data(), rw.data(),
                       rrw.data());
  // The joint's coordinates are measured directly, without dividing by rw[2], so the split must
  // return positions already divided by their weight.
  EXPECT_NEAR(std::hypot(rc[6], rc[7]), 1.0, 1e-12);  // the joint
  EXPECT_EQ(rrw[0], rw[2]);
  // A weight that comes out 0 leaves the homogeneous point, nothing infinite.
  const std::vector<double> zw = {1, -1, 1};
  split_bezier_segment(arc.data(), zw.data(), 2, 3, 1, 0.5, rc.data(), rr.data(), rw.data(),
                       rrw.data());
  EXPECT_EQ(rw[2], 0.0);
  for (double v : rc) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(BezierSegmentsTest, TangentsMatchFiniteDifferences) {
  const std::vector<double> quartic = {0, 0, 0, 1, 3, 0, 3, -1, 2, 4, 1, 0, 6, 2, 1};
  for (double t : {0.0, 0.1, 0.49, 0.5, 0.77, 1.0}) {
    double at[6];
    eval_bezier_point_tangent(quartic.data(), 4, t, at);
    const double e = 1e-6;
    // Clamping keeps both samples within 0 to 1, which makes the difference one-sided at the ends.
    // Hence the division by t1 - t0, which is 1e-6 there and 2e-6 inside. The one-sided error is
    // largest at t = 0, where the second derivative in y is 12 * (-1 - 6 + 0) = -84, giving about
    // 4.2e-5, still under the 1e-4 allowed.
    const double t0 = std::max(0.0, t - e), t1 = std::min(1.0, t + e);
    double a[6], b[6];
    eval_bezier_point_tangent(quartic.data(), 4, t0, a);
    eval_bezier_point_tangent(quartic.data(), 4, t1, b);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(at[3 + i], (b[i] - a[i]) / (t1 - t0), 1e-4) << t;
  }
  double start[6], end[6];
  eval_bezier_point_tangent(quartic.data(), 4, 0.0, start);
  eval_bezier_point_tangent(quartic.data(), 4, 1.0, end);
  EXPECT_NEAR(start[3], 4 * (1 - 0), 1e-12);  // n times the first leg
  EXPECT_NEAR(end[4], 4 * (2 - 1), 1e-12);    // and the last
  EXPECT_NEAR(end[0], 6, 1e-12);
}
