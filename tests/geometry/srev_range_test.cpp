// Boxes of surfaces of revolution whose generator ends lie almost on the
// axis: the ends snapped onto it, the collapsed-side codes, and refusals.
#include "geometry/brep/curves/srev_range.h"

#include <cmath>
#include <numbers>

#include "gco/records/curves.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"

namespace {
class SrevRangeTest : public Gcv_test {};
constexpr double pi = std::numbers::pi;

SREVOLUTION* revolution(int type, void* generator) {
  STRING* axis = create_string(STRING_ITEM_LINE, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, STRING_ITEM_END);
  GENERATOR* gen = create_generator(GENERATOR_MODE_COPY, type, &generator);
  SREVOLUTION* s = create_srevolution(SREVOLUTION_MODE_VALUES, 0.0, 2 * pi, &axis, &gen);
  free_string(&axis);
  free_generator(&gen);
  free_generator_entity(type, &generator);
  return s;
}

SREVOLUTION* line_revolution(double x0, double z0, double x1, double z1) {
  return revolution(GCO_STRING, create_string(STRING_ITEM_LINE, x0, 0.0, z0, x1, 0.0, z1, STRING_ITEM_END));
}
}  // namespace

TEST_F(SrevRangeTest, EndsNearTheAxisAreMovedOntoIt) {
  SREVOLUTION* s = line_revolution(5e-4, 0, 1, 1);
  int udegen = -1, vdegen = -1;
  double box[4];
  ASSERT_EQ(srev_uv_range_tol(s, 1e-3, &udegen, &vdegen, box), 0);
  EXPECT_EQ(udegen, 1);
  EXPECT_EQ(vdegen, 0);
  EXPECT_EQ(box[3], 2 * pi);
  const GCO_XYZ& first = static_cast<STRING*>(s->generator->gen_entity)->sections[0].points[0];
  EXPECT_NEAR(first.x, 0, 1e-12);
  EXPECT_NEAR(first.z, -5e-4 / (1 - 5e-4), 1e-9);  // where the line meets the axis
  free_srevolution(&s);

  // A pcurve generator has its end pole moved; both ends near the axis add
  // up to 3.
  PCURVE* arc_like = curve_fixtures::nurbs_pcurve(
      2, {{2e-4, 0, -1, 1}, {2, 0, 0, 1}, {-3e-4, 0, 1, 1}}, {0, 0, 1, 1}, {0, 0, 0});
  s = revolution(GCO_PCURVE, arc_like);
  ASSERT_EQ(srev_uv_range_tol(s, 1e-3, &udegen, &vdegen, box), 0);
  EXPECT_EQ(udegen, 3);
  const PCURVE* c = static_cast<PCURVE*>(s->generator->gen_entity);
  EXPECT_NEAR(std::hypot(c->poles[0][0], c->poles[0][1]), 0, 1e-10);
  EXPECT_NEAR(std::hypot(c->poles[2][0], c->poles[2][1]), 0, 1e-10);
  free_srevolution(&s);

  // An end exactly on the axis, or away from it, is left alone.
  s = line_revolution(0, 0, 1, 1);
  ASSERT_EQ(srev_uv_range_tol(s, 1e-3, &udegen, &vdegen, box), 0);
  EXPECT_EQ(udegen, 1);
  free_srevolution(&s);
  s = line_revolution(1, 0, 1, 1);
  ASSERT_EQ(srev_uv_range_tol(s, 1e-3, &udegen, &vdegen, box), 0);
  EXPECT_EQ(udegen, 0);
  EXPECT_EQ(static_cast<STRING*>(s->generator->gen_entity)->sections[0].points[0].x, 1);
  free_srevolution(&s);
}

TEST_F(SrevRangeTest, AnEndWithoutAMeetingPointNearByIsLeftAlone) {
  // Nearly parallel to the axis: the line meets it only far below its start.
  SREVOLUTION* s = line_revolution(5e-4, 0, 6e-4, 1);
  int udegen = 0, vdegen = 0;
  double box[4];
  EXPECT_EQ(srev_uv_range_tol(s, 1e-3, &udegen, &vdegen, box), 0);
  EXPECT_EQ(udegen, 3);  // both ends lie within the tolerance of the axis
  EXPECT_EQ(static_cast<STRING*>(s->generator->gen_entity)->sections[0].points[0].x, 5e-4);
  free_srevolution(&s);
}
