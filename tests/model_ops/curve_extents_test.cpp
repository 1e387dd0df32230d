// Boxes of curve entities by sampling: a pcurve's samples rather than its
// poles (or its poles when asked for), the poles when it cannot be evaluated, and the inverted unit box
// of a slot that holds no curve.
#include "model_ops/curve_extents.h"

#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "tests/support/block_builder.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"

namespace {
class CurveExtentsTest : public Gcv_test {};

void open_box(double box[6]) {
  for (int k = 0; k < 3; ++k) {
    box[k] = 1e30;
    box[3 + k] = -1e30;
  }
}

// A quadratic arch from (0, 0) to (2, 0) over the pole (1, 2): its highest
// point is y = 1, its pole's y 2; origin (10, 0, 0).
PCURVE* arch() {
  return curve_fixtures::nurbs_pcurve(2, {{0, 0, 0, 1}, {1, 2, 0, 1}, {2, 0, 0, 1}}, {0, 0, 1, 1}, {10, 0, 0});
}

TEST_F(CurveExtentsTest, PcurveBoxFollowsTheCurveNotItsPoles) {
  Test_block b;
  const int id = b.add(GCO_PCURVE, arch());
  double box[6];
  open_box(box);
  curve_extents(&b[id], box);
  EXPECT_NEAR(box[0], 10, 1e-12);
  EXPECT_NEAR(box[3], 12, 1e-12);
  EXPECT_NEAR(box[4], 1, 1e-12);
  EXPECT_NEAR(box[1], 0, 1e-12);
}

TEST_F(CurveExtentsTest, PoleBoxHoldsTheWholeArch) {
  Test_block b;
  const int id = b.add(GCO_PCURVE, arch());
  double box[6];
  open_box(box);
  curve_extents(&b[id], box, Pcurve_box::poles);
  EXPECT_EQ(box[0], 10);
  EXPECT_EQ(box[3], 12);
  EXPECT_EQ(box[4], 2);
}

TEST_F(CurveExtentsTest, UnevaluablePcurveAddsItsPolesWithTheOrigin) {
  PCURVE* curve = arch();
  curve->form = 'x';  // no evaluator for this form
  double box[6];
  open_box(box);
  sampled_pcurve_extents(curve, box);
  EXPECT_EQ(box[0], 10);
  EXPECT_EQ(box[3], 12);
  EXPECT_EQ(box[4], 2);
  curve->form = 'n';
  free_pcurve(&curve);
}

TEST_F(CurveExtentsTest, SlotWithoutACurveGivesTheInvertedUnitBox) {
  Test_block b;
  const int plane = b.add(GCO_PLANE, create_plane(-1));
  double box[6];
  open_box(box);
  curve_extents(&b[plane], box);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(box[k], 1);
    EXPECT_EQ(box[3 + k], -1);
  }
}

}  // namespace
