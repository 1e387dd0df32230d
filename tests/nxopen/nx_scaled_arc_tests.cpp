// An arc moved or copied by a uniform scaling: its centre and every point
// go where the scaling takes them, so its radius grows by the factor while
// its angles stay.
#include <cmath>

#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "tests/nxopen/nx_fixture.h"

namespace {

// Point of the arc at the parameter t, in radians. The evaluator is made and freed within the
// call. No derivatives are asked for, hence the order 0 and the null pointer.
void arc_point(tag_t arc, double t, double p[3]) {
  UF_EVAL_p_t e;
  ASSERT_EQ(UF_EVAL_initialize(arc, &e), 0);
  ASSERT_EQ(UF_EVAL_evaluate(e, 0, t, p, nullptr), 0);
  EXPECT_EQ(UF_EVAL_free(e), 0);
}

TEST_F(Nx_test, AUniformScalingMovesAnArcsRadius) {
  const double about[3] = {1, 1, 0}, factor[3] = {3, 3, 3};
  double m[12];
  // Builds the matrix that scales by 3 about the point (1, 1, 0).
  ASSERT_EQ(uf5944(1, factor, about, m), 0);
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (const int move_or_copy : {1, 2}) {
    SCOPED_TRACE(move_or_copy == 1 ? "moved" : "copied");
    tag_t matrix, arc, out;
    ASSERT_EQ(UF_CSYS_create_matrix(identity, &matrix), 0);
    // Centre (1, 0) and radius 2. The scaling takes the centre's y to 1 + 3 * (0 - 1) = -2, leaves
    // its x at 1 and makes the radius 6.
    UF_CURVE_arc_t a = {matrix, 0.25, 2.0, {1, 0, 0}, 2};
    ASSERT_EQ(UF_CURVE_create_arc(&a, &arc), 0);
    double before[2][3];
    // Taken before the transformation, because a move changes the arc itself.
    arc_point(arc, 0.25, before[0]);
    arc_point(arc, 1.1, before[1]);
    ASSERT_EQ(uf5947(m, &arc, 1, move_or_copy, 0, 2, &out), 0);
    UF_CURVE_arc_t b;
    ASSERT_EQ(UF_CURVE_ask_arc_data(out, &b), 0);
    EXPECT_NEAR(b.radius, 6, 1e-12);
    EXPECT_NEAR(b.arc_center[0], 1, 1e-12);
    EXPECT_NEAR(b.arc_center[1], -2, 1e-12);
    EXPECT_NEAR(b.arc_center[2], 0, 1e-12);
    EXPECT_NEAR(b.start_angle, 0.25, 1e-12);
    EXPECT_NEAR(b.end_angle, 2.0, 1e-12);
    const double at[2] = {0.25, 1.1};
    for (int k = 0; k < 2; ++k) {
      double p[3];
      arc_point(out, at[k], p);
      // The points are checked at unchanged parameters, so a turned or reversed arc would fail
      // even with the right centre and radius.
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], about[i] + 3 * (before[k][i] - about[i]), 1e-12) << k << " " << i;
    }
    if (move_or_copy == 2) {
      UF_CURVE_arc_t original;
      ASSERT_EQ(UF_CURVE_ask_arc_data(arc, &original), 0);
      EXPECT_EQ(original.radius, 2) << "a copy leaves the original";
    }
  }
}

}  // namespace
