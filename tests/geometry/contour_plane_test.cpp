// Contour centres on their plane and contour curves flattened into it.
#include "geometry/convert/contour_plane.h"

#include <cmath>
#include <string>

#include "gco/records/curves.h"
#include "gco/records/feature_info.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

namespace {
class ContourPlaneTest : public Gcv_test {};
const double IDENTITY[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
// The plane z = 1 with u along x and v along y.
const double PLANE_Z1[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0};
}  // namespace

TEST_F(ContourPlaneTest, CentreOfStartPoints) {
  Test_block b;
  const double sq1[6] = {0, 0, 5, 4, 0, 5};
  const int s1 = b.add(GCO_STRING, create_string(STRING_ITEM_LINE_ADDRESS, sq1, STRING_ITEM_END));
  const double poles[8] = {4, 4, 0, 1, 0, 4, 0, 1};
  PCURVE* pc = create_pcurve(PCURVE_MODE_BSPLINE, 1, 2, poles);
  pc->origin[2] = 3;  // start point (4, 4, 3)
  const int p1 = b.add(GCO_PCURVE, pc);
  const int ids[2] = {s1, p1};
  double centre[3], largest = -1;
  ASSERT_EQ(curve_list_centre(b.block(), 2, ids, PLANE_Z1, centre, &largest), 0);
  // Mean (2, 2, 4) projected onto z = 1.
  EXPECT_DOUBLE_EQ(centre[0], 2);
  EXPECT_DOUBLE_EQ(centre[1], 2);
  EXPECT_DOUBLE_EQ(centre[2], 1);
  EXPECT_DOUBLE_EQ(largest, std::sqrt(4 + 4 + 16.0));

  // A circle contributes its start point, not its centre.
  const double centre_local[3] = {10, 0, 0};
  const int c1 = b.add(GCO_CONIC, create_conic(CONIC_MODE_ARC, centre_local, 2.0, 0.0,
                                               2 * 3.141592653589793, IDENTITY));
  CONT_DOM dom{1, const_cast<int*>(&c1), nullptr, nullptr};
  CONT_DOM* doms[1] = {&dom};
  CONT_SOL sol{1, doms, 1};
  CONT_SOL* sols[1] = {&sol};
  CONT_DEF contour{1, sols, {}};
  ASSERT_EQ(contour_centre(b.block(), &contour, PLANE_Z1, centre, &largest), 0);
  EXPECT_NEAR(centre[0], 12, 1e-12);
  EXPECT_NEAR(largest, 1, 1e-12);  // from (12, 0, 1) to the start point (12, 0, 0)
}

TEST_F(ContourPlaneTest, RefusedContours) {
  open_progress();
  Test_block b;
  const int pt = b.add(GCO_POINT, create_point(POINT_MODE_VALUES, 1.0, 2.0, 3.0));
  const double line[6] = {0, 0, 0, 1, 0, 0};
  const int s1 = b.add(GCO_STRING, create_string(STRING_ITEM_LINE_ADDRESS, line, STRING_ITEM_END));
  const int ids[2] = {s1, pt};
  double centre[3], largest;
  EXPECT_EQ(curve_list_centre(b.block(), 2, ids, PLANE_Z1, centre, &largest), -1);
  EXPECT_NE(progress_text().find("Error in curve point calc for type 1\n"), std::string::npos);
  // Parallel u and v: no plane.
  const double flat[9] = {0, 0, 0, 1, 0, 0, 2, 0, 0};
  EXPECT_EQ(curve_list_centre(b.block(), 1, ids, flat, centre, &largest), -1);
  EXPECT_EQ(curve_list_to_plane(b.block(), 1, ids, flat), -1);
  EXPECT_DOUBLE_EQ(static_cast<STRING*>(b[s1].entity)->sections[0].points[0].z, 0);
  // No curve at all: no centre.
  EXPECT_EQ(curve_list_centre(b.block(), 0, ids, PLANE_Z1, centre, &largest), -1);
}

TEST_F(ContourPlaneTest, CurvesMoveIntoThePlane) {
  open_progress();
  Test_block b;
  const double line[6] = {0, 0, 3, 1, 2, -4};
  const int s1 = b.add(GCO_STRING, create_string(STRING_ITEM_LINE_ADDRESS, line, STRING_ITEM_END));
  const double poles[12] = {0, 0, 0, 1, 1, 1, 0, 1, 2, 0, 0, 1};
  PCURVE* pc = create_pcurve(PCURVE_MODE_BSPLINE, 2, 3, poles);
  pc->origin[0] = 5;
  pc->origin[2] = 3;  // 2 above the plane
  const int p1 = b.add(GCO_PCURVE, pc);
  const double centre_local[3] = {0, 0, 0};
  const int c1 = b.add(GCO_CONIC, create_conic(CONIC_MODE_ARC, centre_local, 1.0, 0.0, 1.0, IDENTITY));
  const int pt = b.add(GCO_POINT, create_point(POINT_MODE_VALUES, 1.0, 2.0, 3.0));
  const int two[2] = {s1, p1};
  EXPECT_EQ(curve_list_to_plane(b.block(), 2, two, PLANE_Z1), 0);
  const STRING* s = static_cast<STRING*>(b[s1].entity);
  EXPECT_DOUBLE_EQ(s->sections[0].points[0].z, 1);
  EXPECT_DOUBLE_EQ(s->sections[0].points[1].z, 1);
  EXPECT_DOUBLE_EQ(s->sections[0].points[1].y, 2);
  EXPECT_DOUBLE_EQ(pc->origin[2], 1);
  EXPECT_DOUBLE_EQ(pc->origin[0], 5);
  // The poles (all at height 0 relative to the offset) keep their values.
  EXPECT_DOUBLE_EQ(pc->poles[1][0], 1);
  EXPECT_DOUBLE_EQ(pc->poles[1][2], 0);
  const int mixed[3] = {c1, pt, s1};
  EXPECT_EQ(curve_list_to_plane(b.block(), 3, mixed, PLANE_Z1), -2);
  const std::string text = progress_text();
  EXPECT_NE(text.find("Error in projection of conic\n"), std::string::npos);
  EXPECT_NE(text.find("Error in projection of curce type 1\n"), std::string::npos);
}
