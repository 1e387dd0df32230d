// Sampled area sums of pcurves.
#include "geometry/eval/curve_sampling.h"

#include "gco/records/pcurve.h"
#include "tests/support/test_env.h"

class CurveSamplingTest : public Gcv_test {};

TEST_F(CurveSamplingTest, SignedAreaOfAParabolicArc) {
  // x = 2t, y = 4t(1 - t): the area under it is 4/3; eleven evenly spaced
  // samples give the trapezoid sum 4/3 - 0.04/3, twice that is returned.
  const double poles[12] = {0, 0, 0, 1, 1, 2, 0, 1, 2, 0, 0, 1};
  PCURVE* curve = create_pcurve(PCURVE_MODE_BEZIER, 2, 3, poles);
  double area = 0;
  ASSERT_EQ(pcurve_signed_area(curve, &area), 0);
  EXPECT_NEAR(area, 2 * (4.0 / 3 - 0.04 / 3), 1e-12);
  free_pcurve(&curve);
}

TEST_F(CurveSamplingTest, SignedAreaAgainstEitherAxis) {
  // The same arc against the v axis: the sum of (y' - y)(x' + x) over the
  // eleven samples is -2.64 (the integral of 2x dy along it is -8/3).
  const double poles[12] = {0, 0, 0, 1, 1, 2, 0, 1, 2, 0, 0, 1};
  PCURVE* curve = create_pcurve(PCURVE_MODE_BEZIER, 2, 3, poles);
  double u = 0, v = 0, again = 0;
  ASSERT_EQ(pcurve_signed_area_by_axis(curve, 1, &u), 0);
  ASSERT_EQ(pcurve_signed_area(curve, &again), 0);
  EXPECT_EQ(u, again);
  ASSERT_EQ(pcurve_signed_area_by_axis(curve, 2, &v), 0);
  EXPECT_NEAR(v, -2.64, 1e-12);
  EXPECT_EQ(pcurve_signed_area_by_axis(curve, 3, &v), -1);
  free_pcurve(&curve);
}
