// B-spline curves as chains of power-form segments: the breakpoints, the
// segments' shape against the curve, the rational fits and the removal of
// tiny segments.
#include "geometry/convert/poly_segments.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "geometry/eval/pcurve_eval.h"
#include "tests/support/test_env.h"

namespace {
class PolySegmentsTest : public Gcv_test {};

// Point of segment k of a chain (dim 3) at t.
void chain_point(const Poly_segments& s, int k, double t, double out[3]) {
  const double* c = s.coefficients.data() + static_cast<std::size_t>(k) * 3 * (s.degree + 1);
  for (int d = 0; d < 3; ++d) {
    double v = 0;
    for (int i = s.degree; i >= 0; --i) v = v * t + c[3 * i + d];
    out[d] = v;
  }
}

// The curve's point at knot parameter u (B-spline basis of the stored
// knots).
void curve_point(const std::vector<double>& poles, const std::vector<double>& weights, int p,
                 const std::vector<double>& knots, bool rational, double u, double out[3]) {
  const int n = static_cast<int>(weights.size());
  double d[12] = {};
  eval_pcurve_derivatives(poles.data(), n, p, knots.data(), rational ? 1 : 0, weights.data(), 3, 0, u, d);
  for (int k = 0; k < 3; ++k) out[k] = d[k];
}

// The largest distance between chain and curve at 11 points per segment.
double chain_error(const Poly_segments& s, const std::vector<double>& poles, const std::vector<double>& weights,
                   int p, const std::vector<double>& knots, bool rational) {
  double worst = 0;
  for (int k = 0; k < s.count; ++k)
    for (int i = 0; i <= 10; ++i) {
      const double t = i / 10.0;
      const double u = s.breakpoints[k] + t * (s.breakpoints[k + 1] - s.breakpoints[k]);
      double a[3], b[3];
      chain_point(s, k, t, a);
      curve_point(poles, weights, p, knots, rational, u, b);
      worst = std::max(worst, std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]));
    }
  return worst;
}

struct Chain_case {
  const char* name;
  int degree;
  std::vector<double> poles;  // x y z
  std::vector<double> knots;
  std::vector<double> breakpoints;
  double error = 1e-12;  // largest distance from the curve (a snapped knot moves it)
};

TEST_F(PolySegmentsTest, NonRationalCurvesSplitAtTheirDistinctKnots) {
  const std::vector<Chain_case> cases = {
      {"cubic of two spans", 3, {0, 0, 0, 1, 2, 0, 3, 3, 1, 4, 0, 2, 6, 1, 0}, {0, 0, 0, 1, 2, 2, 2}, {0, 1, 2}},
      {"knot within 1e-7 of the range of its neighbour", 3, {0, 0, 0, 1, 2, 0, 3, 3, 1, 4, 0, 2, 6, 1, 0, 7, 2, 1},
       {0, 0, 0, 1, 1 + 1e-8, 2, 2, 2}, {0, 1, 2}, 1e-7},
      {"quadratic with a double knot", 2, {0, 0, 0, 1, 1, 0, 2, 0, 0, 3, 1, 1, 4, 0, 0},
       {0, 0, 0.5, 0.5, 1, 1}, {0, 0.5, 1}},
      {"single Bezier span", 3, {0, 0, 0, 1, 1, 0, 2, -1, 0, 3, 0, 1}, {0, 0, 0, 1, 1, 1}, {0, 1}},
  };
  for (const Chain_case& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = static_cast<int>(c.poles.size() / 3);
    const std::vector<double> weights(static_cast<std::size_t>(n), 1.0);
    Poly_segments s;
    ASSERT_EQ(bspline_to_poly_segments(c.poles.data(), n, c.degree, c.knots.data(), 0, nullptr, 3, 1e-6, s), 0);
    EXPECT_EQ(s.degree, c.degree);
    ASSERT_EQ(s.count + 1, static_cast<int>(c.breakpoints.size()));
    for (std::size_t i = 0; i < c.breakpoints.size(); ++i) EXPECT_NEAR(s.breakpoints[i], c.breakpoints[i], 1e-7);
    EXPECT_LT(chain_error(s, c.poles, weights, c.degree, c.knots, false), c.error);
    // The same through the fixed-degree path.
    Poly_segments f;
    ASSERT_EQ(bspline_to_poly_split(c.poles.data(), n, c.degree, c.knots.data(), 0, nullptr, 3, f), 0);
    EXPECT_LT(chain_error(f, c.poles, weights, c.degree, c.knots, false), c.error);
  }
}

TEST_F(PolySegmentsTest, RationalArcIsFittedAndRaisedToMeetTheTolerance) {
  const double h = std::sqrt(0.5);
  const std::vector<double> poles = {10, 0, 0, 10, 10, 0, 0, 10, 0};
  const std::vector<double> weights = {1, h, 1};
  const std::vector<double> knots = {0, 0, 1, 1};
  struct Row {
    double tolerance;
    int lowest;   // degree at least
    int highest;  // degree at most
  };
  for (const Row& r : {Row{1.0, 3, 3}, Row{1e-9, 4, 9}}) {
    SCOPED_TRACE(r.tolerance);
    Poly_segments s;
    ASSERT_EQ(bspline_to_poly_segments(poles.data(), 3, 2, knots.data(), 1, weights.data(), 3, r.tolerance, s), 0);
    EXPECT_GE(s.degree, r.lowest);
    EXPECT_LE(s.degree, r.highest);
    // Every point of the chain on the circle of radius 10 within the
    // tolerance reached (at most 1e-5 at degree 9).
    for (int i = 0; i <= 20; ++i) {
      double p[3];
      chain_point(s, 0, i / 20.0, p);
      EXPECT_NEAR(std::hypot(p[0], p[1]), 10, std::max(r.tolerance, 1e-5) * 2);
    }
  }
  Poly_segments fixed;
  ASSERT_EQ(bspline_to_poly_split(poles.data(), 3, 2, knots.data(), 1, weights.data(), 3, fixed), 0);
  EXPECT_EQ(fixed.degree, 9);
  EXPECT_LT(chain_error(fixed, poles, weights, 2, knots, true), 1e-5);
}

TEST_F(PolySegmentsTest, ACurveTurningBackGainsABreakpointBetweenTheKnots) {
  // A quadratic along x that runs out to 6 and has turned back by the
  // knot 2 (point 5, derivative towards -x).
  const std::vector<double> poles = {0, 0, 0, 4, 0, 0, 8, 0, 0, 2, 0, 0, -4, 0, 0};
  const std::vector<double> knots = {0, 0, 1, 2, 3, 3};
  std::vector<double> at;
  ASSERT_EQ(find_tangent_reversal_spans(poles.data(), 5, 2, knots.data(), 0, nullptr, 3, at), 0);
  ASSERT_EQ(at.size(), 1u);
  EXPECT_DOUBLE_EQ(at[0], 1.5);
  Poly_segments s;
  ASSERT_EQ(bspline_to_poly_split(poles.data(), 5, 2, knots.data(), 0, nullptr, 3, s), 0);
  EXPECT_EQ(s.count, 4);
  const std::vector<double> weights(5, 1.0);
  EXPECT_LT(chain_error(s, poles, weights, 2, knots, false), 1e-12);
}

// The row conversion of the degree reduction: the same segments at the
// same fixed degrees, without the splits where the tangent turns back.
TEST_F(PolySegmentsTest, RowsSplitAtTheirDistinctKnotsOnly) {
  struct Case {
    const char* name;
    int p;
    std::vector<double> poles, knots, weights;  // no weights: polynomial
    int count, degree;
    std::vector<double> breakpoints;
    double error;  // of the chain against the curve
  };
  const double h = std::sqrt(0.5);
  const std::vector<Case> cases = {
      {"a quadratic turning back", 2, {0, 0, 0, 4, 0, 0, 8, 0, 0, 2, 0, 0, -4, 0, 0}, {0, 0, 1, 2, 3, 3}, {}, 3, 2,
       {0, 1, 2, 3}, 1e-12},
      {"one span of degree 5", 5, {0, 0, 0, 1, 2, 0, 2, 3, 1, 3, 1, 0, 4, 2, 2, 5, 0, 1}, {0, 0, 0, 0, 0, 2, 2, 2, 2, 2},
       {}, 1, 5, {0, 2}, 1e-12},
      {"two knots within 1e-7 of the range", 2, {0, 0, 0, 4, 1, 0, 8, 0, 0, 12, 1, 0, 16, 0, 0},
       {0, 0, 1, 1 + 5e-8, 2, 2}, {}, 2, 2, {0, 1, 2}, 1e-6},  // the knot snapped onto its neighbour
      {"a rational quadratic", 2, {10, 0, 0, 10, 10, 0, 0, 10, 0}, {0, 0, 1, 1}, {1, h, 1}, 1, 9, {0, 1}, 1e-5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = static_cast<int>(c.poles.size() / 3);
    const bool rational = !c.weights.empty();
    const std::vector<double> weights = rational ? c.weights : std::vector<double>(static_cast<std::size_t>(n), 1.0);
    Poly_segments s;
    ASSERT_EQ(row_to_power_segments(c.poles.data(), n, c.p, c.knots.data(), rational ? 1 : 0,
                                    rational ? weights.data() : nullptr, 3, s),
              0);
    EXPECT_EQ(s.count, c.count);
    EXPECT_EQ(s.degree, c.degree);
    ASSERT_EQ(s.breakpoints.size(), c.breakpoints.size());
    for (std::size_t i = 0; i < c.breakpoints.size(); ++i) EXPECT_NEAR(s.breakpoints[i], c.breakpoints[i], 1e-12);
    EXPECT_LT(chain_error(s, c.poles, weights, c.p, c.knots, rational), c.error);
    if (rational) {
      // The one fit of a rational segment, under both names.
      std::vector<double> a(30), b(30);
      ASSERT_EQ(rational_bezier_to_poly(c.poles.data(), weights.data(), 2, 3, 9, a.data()), 0);
      ASSERT_EQ(fit_rational_bezier_polynomial(c.poles.data(), weights.data(), 2, 3, 9, b.data()), 0);
      EXPECT_EQ(a, b);
    }
  }
}

// A curve of `dim` coordinates (2 for a curve in a parameter plane).
struct Curve_case {
  const char* name;
  int degree, dim;
  std::vector<double> poles, knots;
  std::vector<double> weights = {};  // none: polynomial
};

// The largest distance between the chain and the curve at 20 parameters
// spread over the whole knot range (the joints and ends among them), each
// evaluated in the segment that holds it.
double error_at_twenty_parameters(const Poly_segments& s, const Curve_case& c) {
  const int n = static_cast<int>(c.poles.size()) / c.dim;
  const bool rational = !c.weights.empty();
  const double u0 = c.knots.front(), u1 = c.knots.back();
  double worst = 0;
  for (int i = 0; i < 20; ++i) {
    const double u = u0 + (u1 - u0) * i / 19.0;
    int k = 0;
    while (k + 1 < s.count && u >= s.breakpoints[static_cast<std::size_t>(k) + 1]) ++k;
    const double b0 = s.breakpoints[static_cast<std::size_t>(k)], b1 = s.breakpoints[static_cast<std::size_t>(k) + 1];
    const double t = (u - b0) / (b1 - b0);
    const double* coef = s.coefficients.data() + static_cast<std::size_t>(k) * c.dim * (s.degree + 1);
    double want[12] = {};
    EXPECT_EQ(eval_pcurve_derivatives(c.poles.data(), n, c.degree, c.knots.data(), rational ? 1 : 0,
                                      rational ? c.weights.data() : nullptr, c.dim, 0, u, want),
              0);
    double sum = 0;
    for (int d = 0; d < c.dim; ++d) {
      double v = 0;
      for (int j = s.degree; j >= 0; --j) v = v * t + coef[c.dim * j + d];
      sum += (v - want[d]) * (v - want[d]);
    }
    worst = std::max(worst, std::sqrt(sum));
  }
  return worst;
}

TEST_F(PolySegmentsTest, PolynomialSegmentsEqualTheirCurve) {
  struct Case {
    Curve_case curve;
    int count;
    std::vector<double> breakpoints;
  };
  const std::vector<Case> cases = {
      {{"cubic, knots 0 0 0 1 2 2 2", 3, 3, {0, 0, 0, 1, 2, 0, 3, 3, 1, 4, 0, 2, 6, 1, 0}, {0, 0, 0, 1, 2, 2, 2}},
       2,
       {0, 1, 2}},
      {{"cubic in a parameter plane", 3, 2, {0, 0, 0.2, 0.5, 0.4, 0.1, 0.6, 0.9, 1, 1}, {0, 0, 0, 0.5, 1, 1, 1}},
       2,
       {0, 0.5, 1}},
      {{"quintic of three spans, a double knot",
        5,
        3,
        {0, 0, 0, 1, 2, 0, 2, 3, 1, 3, 1, 0, 4, 2, 2, 5, 0, 1, 6, 1, 1, 7, 3, 0, 8, 0, 2},
        {-1, -1, -1, -1, -1, 0.5, 2, 2, 4, 4, 4, 4, 4}},
       3,
       {-1, 0.5, 2, 4}},
      {{"line pieces", 1, 3, {0, 0, 0, 1, 0, 0, 1, 1, 0, 1, 1, 1}, {0, 1, 2, 3}}, 3, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.curve.name);
    const int n = static_cast<int>(c.curve.poles.size()) / c.curve.dim;
    Poly_segments s;
    ASSERT_EQ(bspline_to_poly_segments(c.curve.poles.data(), n, c.curve.degree, c.curve.knots.data(), 0, nullptr,
                                       c.curve.dim, 1e-6, s),
              0);
    EXPECT_EQ(s.count, c.count);
    EXPECT_EQ(s.degree, c.curve.degree);
    EXPECT_EQ(s.breakpoints, c.breakpoints);
    ASSERT_EQ(s.coefficients.size(), static_cast<std::size_t>(s.count * (s.degree + 1) * c.curve.dim));
    EXPECT_LT(error_at_twenty_parameters(s, c.curve), 1e-12);
  }
}

TEST_F(PolySegmentsTest, RationalSegmentsShareOneDegreeWithinTheTolerance) {
  const double h = std::sqrt(0.5);
  // A full circle of radius 10 in four quadratic arcs.
  const Curve_case circle = {"circle",
                             2,
                             3,
                             {10, 0, 0, 10, 10, 0, 0, 10, 0, -10, 10, 0, -10, 0, 0, -10, -10, 0, 0, -10, 0, 10, -10, 0,
                              10, 0, 0},
                             {0, 0, 1, 1, 2, 2, 3, 3, 4, 4},
                             {1, h, 1, h, 1, h, 1, h, 1}};
  // A cubic whose first span is nearly polynomial (fitted at a low degree)
  // and whose second span is more strongly rational: the first must be
  // fitted again at the degree the second reached.
  const Curve_case mixed = {"nearly polynomial span, then rational",
                            3,
                            3,
                            {0, 0, 0, 1, 2, 0, 2, 2, 1, 3, 0, 0, 4, 1, 1, 5, 3, 0, 6, 0, 0},
                            {0, 0, 0, 1, 1, 1, 2, 2, 2},
                            {1, 1.05, 0.97, 1, 1.2, 0.9, 1}};
  // A quadratic arc in a parameter plane.
  const Curve_case plane_arc = {"arc in a parameter plane", 2, 2, {1, 0, 1, 1, 0, 1}, {0, 0, 1, 1}, {1, h, 1}};
  struct Row {
    const Curve_case* curve;
    double tolerance;
    int lowest;  // degree at least
  };
  const Row rows[] = {{&circle, 1e-2, 3}, {&circle, 1e-5, 4}, {&mixed, 1e-3, 4},
                      {&mixed, 1e-4, 4},  {&plane_arc, 1e-6, 4}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.curve->name) + " at " + std::to_string(r.tolerance));
    const Curve_case& c = *r.curve;
    const int n = static_cast<int>(c.poles.size()) / c.dim;
    Poly_segments s;
    ASSERT_EQ(bspline_to_poly_segments(c.poles.data(), n, c.degree, c.knots.data(), 1, c.weights.data(), c.dim,
                                       r.tolerance, s),
              0);
    EXPECT_GE(s.degree, r.lowest);
    EXPECT_LE(s.degree, 9);
    ASSERT_EQ(s.coefficients.size(), static_cast<std::size_t>(s.count * (s.degree + 1) * c.dim));
    EXPECT_LT(error_at_twenty_parameters(s, c), r.tolerance) << s.degree;
    // Every segment is the fit of its span at the common degree, not a
    // lower-degree fit padded out.
    std::vector<double> spans, span_weights, breaks;
    ASSERT_EQ(bspline_to_bezier_spans(c.poles.data(), n, c.degree, c.knots.data(), 1, c.weights.data(), c.dim,
                                      spans, span_weights, breaks),
              0);
    const std::size_t block = static_cast<std::size_t>(s.degree + 1) * c.dim;
    for (int k = 0; k < s.count; ++k) {
      std::vector<double> alone(block);
      const std::size_t at = static_cast<std::size_t>(k) * c.degree;
      ASSERT_EQ(rational_bezier_to_poly(spans.data() + at * c.dim, span_weights.data() + at, c.degree, c.dim,
                                        s.degree, alone.data()),
                0);
      for (std::size_t i = 0; i < block; ++i)
        EXPECT_NEAR(s.coefficients[k * block + i], alone[i], 1e-12) << "segment " << k;
    }
  }
}

TEST_F(PolySegmentsTest, TinySegmentsGoAndTheirNeighbourReachesTheirEnd) {
  // Three straight segments (degree 1): 0 -> 10, 10 -> 10 + tiny, on to 20.
  struct Row {
    const char* name;
    std::vector<double> coefficients;  // per segment: constant xyz, linear xyz
    int kept;
    double end_of_first;  // x where the first kept segment ends
  };
  const double e = 1e-9;
  const std::vector<Row> rows = {
      {"tiny middle", {0, 0, 0, 10, 0, 0, 10, 0, 0, e, 0, 0, 10 + e, 0, 0, 10 - e, 0, 0}, 2, 10 + e},
      {"tiny first", {0, 0, 0, e, 0, 0, e, 0, 0, 10 - e, 0, 0, 10, 0, 0, 10, 0, 0}, 2, 10},
      {"tiny last", {0, 0, 0, 10, 0, 0, 10, 0, 0, 10, 0, 0, 20, 0, 0, e, 0, 0}, 2, 10},
      {"nothing tiny", {0, 0, 0, 10, 0, 0, 10, 0, 0, 5, 0, 0, 15, 0, 0, 5, 0, 0}, 3, 10},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<double> c = r.coefficients;
    std::vector<double> params = {0, 1, 2};
    int count = 3;
    remove_tiny_poly_segments(c, params, count, 1, 3, 1e-6);
    EXPECT_EQ(count, r.kept);
    EXPECT_EQ(params.size(), static_cast<std::size_t>(r.kept));
    EXPECT_NEAR(c[0] + c[3], r.end_of_first, 1e-12);
    // The chain still starts at 0 and ends where it ended.
    EXPECT_EQ(c[0], 0);
    const std::size_t last = static_cast<std::size_t>(count - 1) * 6;
    EXPECT_NEAR(c[last] + c[last + 3], r.coefficients[12] + r.coefficients[15], 1e-12);
  }
  // A single segment stays, however short.
  std::vector<double> one = {0, 0, 0, e, 0, 0};
  std::vector<double> params = {0};
  int count = 1;
  remove_tiny_poly_segments(one, params, count, 1, 3, 1e-6);
  EXPECT_EQ(count, 1);
}

}  // namespace
