// Cylinder primitives as prisms of a full circle.
#include "geometry/convert/cylinder_prism.h"

#include <cmath>
#include <string>

#include "gco/records/curves.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "geometry/eval/conic_eval.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

namespace {
// Converts cylinder primitives in place into prisms that sweep a full circle along the axis, then
// reads them back through the same id and compares limit, direction, frame and circle with the two
// axis points. A cylinder without height must be refused and keep its type.
class CylinderPrismTest : public Gcv_test {};

// The height is stored as 7.0 with the text "7" whatever the axis points are, so a caller can make
// the two disagree.
int add_cylinder(Test_block& b, const double bottom[3], const double top[3], double radius) {
  PRIMSOL* p = create_psol(2600, PSOL_CYLINDER);
  const double zero[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  FEATURE_INFO* info = create_feature_info(2600, 0, 0, nullptr, 0, nullptr, nullptr, zero, x, y,
                                           0, nullptr, 0, nullptr);
  p->primitive = create_prot(2600, info, bottom, top, 0.0, "0.0", radius, "r", 7.0, "7");
  free_feature_info(&info);
  Slot_spec spec;
  spec.layer = 12;
  return b.add(GCO_PRIMSOL, p, spec);
}
}  // namespace

TEST_F(CylinderPrismTest, CircleSweptAlongTheAxis) {
  Test_block b;
  const double bottom[3] = {1, 2, 3};
  const double tops[2][3] = {{1, 2, 10}, {5, 2, 3}};  // axis along z, then along x
  for (const auto& top : tops) {
    const int id = add_cylinder(b, bottom, top, 2.5);
    ASSERT_EQ(cylinder_to_prism(b.block(), id), 0);
    const auto* psol = static_cast<PRIMSOL*>(b[id].entity);
    ASSERT_EQ(psol->prim_type, PSOL_PRISM);
    const auto* prism = static_cast<PLSWP*>(psol->primitive);
    // The sum equals the axis length only because each pair of points differs in x or z alone.
    const double h = std::fabs(top[0] - bottom[0]) + std::fabs(top[2] - bottom[2]);
    EXPECT_DOUBLE_EQ(prism->limit1, h);
    // The first axis is 7 long, like the stored height, and the text is "7". The second is 5 - 1 =
    // 4 long, so the text has to follow the points and not the stored 7.
    EXPECT_EQ(std::string(prism->limit1_expr), h == 7 ? "7" : "4");
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(prism->direction[k], (top[k] - bottom[k]) / h, 1e-15);
      EXPECT_NEAR(prism->frame2[k] - prism->frame1[k], top[k] - bottom[k], 1e-12);
      EXPECT_NEAR(prism->frame1[k], bottom[k], 1e-15);
    }
    // The circle is the last slot, a subordinate of the primitive's layer.
    const int circle_id = b.count() - 1;
    ASSERT_EQ(prism->contour->csols[0]->doms[0]->curve_ids[0], circle_id);
    EXPECT_EQ(b[circle_id].header->usage, 'g');
    EXPECT_EQ(b[circle_id].header->layer_number, 12);
    const auto* circle = static_cast<CONIC*>(b[circle_id].entity);
    EXPECT_DOUBLE_EQ(circle->hmajor, 2.5);
    for (double t : {0.0, 0.25, 0.6}) {
      double p[3];
      ASSERT_EQ(eval_conic(circle, 1, &t, 1, p), 0);
      // A distance of 2.5 from the bottom centre and a zero dot product with the direction
      // together put the point on the circle in the bottom plane.
      double rel[3] = {p[0] - bottom[0], p[1] - bottom[1], p[2] - bottom[2]};
      EXPECT_NEAR(std::sqrt(rel[0] * rel[0] + rel[1] * rel[1] + rel[2] * rel[2]), 2.5, 1e-12);
      EXPECT_NEAR(rel[0] * prism->direction[0] + rel[1] * prism->direction[1] +
                      rel[2] * prism->direction[2],
                  0, 1e-12);
    }
  }
}

TEST_F(CylinderPrismTest, ZeroHeightIsRefused) {
  open_progress();
  Test_block b;
  const double bottom[3] = {1, 2, 3};
  const int id = add_cylinder(b, bottom, bottom, 1);
  // Taken after the cylinder is added, so an unchanged count shows that the refusal left no circle
  // slot behind.
  const int before = b.count();
  EXPECT_EQ(cylinder_to_prism(b.block(), id), -1);
  EXPECT_EQ(static_cast<PRIMSOL*>(b[id].entity)->prim_type, PSOL_CYLINDER);
  EXPECT_EQ(b.count(), before);
  EXPECT_NE(progress_text().find("ERROR : in cylinder definition - zero height\n"),
            std::string::npos);
}
