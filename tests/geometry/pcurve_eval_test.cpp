/*
 * Checks curve evaluation against values worked out by hand, through eval_pcurve on whole curve
 * records and eval_pcurve_derivatives on bare arrays. Points come back packed, three doubles per
 * parameter, and a 1 before the output buffer adds the record's origin. Records are built inside
 * the tests and freed at their end.
 */
#include "geometry/eval/pcurve_eval.h"

#include <cmath>
#include <vector>

#include "gco/records/pcurve.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"

using curve_fixtures::nurbs_pcurve;

class PcurveEvalTest : public Gcv_test {};

TEST_F(PcurveEvalTest, StraightLineWithOrigin) {
  PCURVE* line = nurbs_pcurve(1, {{0, 0, 0, 1}, {10, 0, 0, 1}}, {0, 1}, {1, 2, 3});
  const double params[2] = {0.5, 1.0};
  double out[6];
  ASSERT_EQ(eval_pcurve(line, 2, params, 1, out), 0);
  EXPECT_DOUBLE_EQ(out[0], 6.0);
  EXPECT_DOUBLE_EQ(out[1], 2.0);
  EXPECT_DOUBLE_EQ(out[2], 3.0);
  EXPECT_DOUBLE_EQ(out[3], 11.0);
  free_pcurve(&line);
}

TEST_F(PcurveEvalTest, ParameterRangeLimits) {
  // Here x = 10 t, so t = 2.5, which lies 1.5 ranges past the end, must give 25.
  PCURVE* line = nurbs_pcurve(1, {{0, 0, 0, 1}, {10, 0, 0, 1}}, {0, 1});
  struct Case {
    double t;
    int result;
    double x;
  };
  // Up to two ranges outside the knots extrapolate; 2.5 ranges beyond fails.
  const Case cases[] = {{2.5, 0, 25}, {-1.5, 0, -15}, {3.5, -1, 0}, {-1e-11, 0, 0}};
  for (const Case& c : cases) {
    double out[3] = {0, 0, 0};
    EXPECT_EQ(eval_pcurve(line, 1, &c.t, 0, out), c.result) << c.t;
    if (c.result == 0) {
      EXPECT_NEAR(out[0], c.x, 1e-9) << c.t;
    }
  }
  free_pcurve(&line);
}

TEST_F(PcurveEvalTest, RationalQuarterCircle) {
  const double w = std::sqrt(0.5);
  // The middle weight cos 45° makes the quadratic an exact circular arc, so each sample must have
  // radius 1.
  PCURVE* arc = nurbs_pcurve(2, {{1, 0, 0, 1}, {1, 1, 0, w}, {0, 1, 0, 1}}, {0, 0, 1, 1}, {0, 0, 0},
                             0, {0, 0}, 1);
  std::vector<double> params = {0, 0.25, 0.5, 0.75, 1};
  std::vector<double> out(15);
  ASSERT_EQ(eval_pcurve(arc, 5, params.data(), 0, out.data()), 0);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(std::hypot(out[3 * i], out[3 * i + 1]), 1.0, 1e-12) << i;
  // Third point, t = 0.5: x = (0.25 + 0.5 w) / (0.5 + 0.5 w) = w.
  EXPECT_NEAR(out[6], w, 1e-12);  // the middle lies at 45 degrees
  free_pcurve(&arc);
}

TEST_F(PcurveEvalTest, FormsBAndZ) {
  // Form 's' ignores its weights; form 'z' evaluates its Bezier segment.
  const double poles[12] = {0, 0, 0, 5, 1, 2, 0, 0.1, 2, 0, 0, 7};
  PCURVE* s = create_pcurve(PCURVE_MODE_BSPLINE, 2, 3, poles);
  PCURVE* z = create_pcurve(PCURVE_MODE_BEZIER, 2, 3, poles);
  const double half = 0.5;
  double ps[3], pz[3];
  ASSERT_EQ(eval_pcurve(s, 1, &half, 1, ps), 0);
  ASSERT_EQ(eval_pcurve(z, 1, &half, 0, pz), 0);
  // Basis values 1/4, 1/2, 1/4 give y = 0.5 * 2 = 1; with the weights applied it would be 0.1 /
  // 3.05, about 0.03.
  EXPECT_DOUBLE_EQ(ps[0], 1.0);
  EXPECT_DOUBLE_EQ(ps[1], 1.0);
  EXPECT_DOUBLE_EQ(pz[0], 1.0);
  EXPECT_DOUBLE_EQ(pz[1], 1.0);
  s->form = 'q';
  EXPECT_EQ(eval_pcurve(s, 1, &half, 0, ps), -1);
  free_pcurve(&s);
  free_pcurve(&z);
}

TEST_F(PcurveEvalTest, ParameterOnAnInteriorKnotTakesTheSpanEndingThere) {
  // Two linear spans with a corner at t = 1: the derivative at the knot is
  // that of the first span.
  std::vector<double> knots = {0, 1, 2};
  const double poles[9] = {0, 0, 0, 1, 0, 0, 1, 1, 0};
  std::vector<double> out(6);
  const double weights[3] = {1, 1, 1};
  ASSERT_EQ(eval_pcurve_derivatives(poles, 3, 1, knots.data(), 0, weights, 3, 1, 1.0, out.data()), 0);
  // The point comes first, then the derivative; the second span would give (0, 1, 0) there.
  EXPECT_DOUBLE_EQ(out[0], 1.0);
  EXPECT_DOUBLE_EQ(out[3], 1.0);  // dx/dt of the first span
  EXPECT_DOUBLE_EQ(out[4], 0.0);
}
