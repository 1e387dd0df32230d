// Contour centres on their plane and contour curves flattened into it.
#include "geometry/convert/contour_plane.h"

#include <cmath>
#include <string>
#include <vector>

#include "gco/records/curves.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

namespace {
// Checks two operations on contour curves: finding the centre of their start points on a plane,
// and projecting the curves onto that plane. The first tests call them with explicit id lists and
// planes, and the later ones go through primitives that carry their own contour. Flattening
// changes the records in the block, so centres and distances have to be taken before it, and later
// checks in a test see the moved curves.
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
  // The poles are relative to the record's origin, so the height of 3 reaches the start point
  // although the poles themselves lie at 0.
  pc->origin[2] = 3;  // start point (4, 4, 3)
  const int p1 = b.add(GCO_PCURVE, pc);
  const int ids[2] = {s1, p1};
  double centre[3], largest = -1;
  ASSERT_EQ(curve_list_centre(b.block(), 2, ids, PLANE_Z1, centre, &largest), 0);
  // Mean (2, 2, 4) projected onto z = 1.
  EXPECT_DOUBLE_EQ(centre[0], 2);
  EXPECT_DOUBLE_EQ(centre[1], 2);
  EXPECT_DOUBLE_EQ(centre[2], 1);
  // The distance runs in space from the projected centre to the farthest start point. (0, 0, 5) is
  // sqrt(24) away from (2, 2, 1), while (4, 4, 3) is only sqrt(12) away.
  EXPECT_DOUBLE_EQ(largest, std::sqrt(4 + 4 + 16.0));

  // A circle contributes its start point, not its centre.
  const double centre_local[3] = {10, 0, 0};
  const int c1 = b.add(GCO_CONIC, create_conic(CONIC_MODE_ARC, centre_local, 2.0, 0.0,
                                               2 * 3.141592653589793, IDENTITY));
  // This contour is put together from locals that point at each other, so it must not be passed to
  // the free functions and is valid only within this test.
  CONT_DOM dom{1, const_cast<int*>(&c1), nullptr, nullptr};
  CONT_DOM* doms[1] = {&dom};
  CONT_SOL sol{1, doms, 1};
  CONT_SOL* sols[1] = {&sol};
  CONT_DEF contour{1, sols, {}};
  ASSERT_EQ(contour_centre(b.block(), &contour, PLANE_Z1, centre, &largest), 0);
  // The start point is the centre's x of 10 plus the radius of 2. Using the circle's centre would
  // give 10.
  EXPECT_NEAR(centre[0], 12, 1e-12);
  EXPECT_NEAR(largest, 1, 1e-12);  // from (12, 0, 1) to the start point (12, 0, 0)
}

TEST_F(ContourPlaneTest, RefusedContours) {
  open_progress();
  Test_block b;
  const int pt = b.add(GCO_POINT, create_point(POINT_MODE_VALUES, 1.0, 2.0, 3.0));
  const double line[6] = {0, 0, 0, 1, 0, 0};
  const int s1 = b.add(GCO_STRING, create_string(STRING_ITEM_LINE_ADDRESS, line, STRING_ITEM_END));
  // The usable line comes first, so the result shows that one bad entry spoils the centre of the
  // whole list.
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
  // The curve is flat and parallel to the plane, so lowering its origin by 2 is sufficient.
  // Changing the poles as well would move it twice.
  EXPECT_DOUBLE_EQ(pc->origin[2], 1);
  EXPECT_DOUBLE_EQ(pc->origin[0], 5);
  // The poles (all at height 0 relative to the offset) keep their values.
  EXPECT_DOUBLE_EQ(pc->poles[1][0], 1);
  EXPECT_DOUBLE_EQ(pc->poles[1][2], 0);
  const int mixed[3] = {c1, pt, s1};
  // The result counts the refused entries, here the arc and the point, as a negative number; a
  // contour with a single circle gives -1 further down. Both messages are expected, so the list is
  // worked through to its end rather than left at the first refusal.
  EXPECT_EQ(curve_list_to_plane(b.block(), 3, mixed, PLANE_Z1), -2);
  const std::string text = progress_text();
  EXPECT_NE(text.find("Error in projection of conic\n"), std::string::npos);
  EXPECT_NE(text.find("Error in projection of curce type 1\n"), std::string::npos);
}

namespace {

FEATURE_INFO* placement_info() {
  const double zero[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  return create_feature_info(2600, 0, 0, nullptr, 0, nullptr, nullptr, zero, x, y, 0, nullptr, 0,
                             nullptr);
}

// The contour of the curves (one domain) on the plane.
CONT_DEF* contour_of(const std::vector<int>& curves, const double plane[9]) {
  // The arrays are sized from the curve list, so an empty list gives a domain of no curves. The
  // test of the empty contour needs this.
  const std::vector<double> values(curves.size(), 0.0);
  const std::vector<const char*> texts(curves.size(), "0");
  CONT_DOM* dom = create_cont_dom(GCO_PSOL_MODE, static_cast<int>(curves.size()), curves.data(),
                                  values.data(), texts.data());
  CONT_SOL* sol = create_cont_sol(GCO_PSOL_MODE, 1, &dom, 1);
  CONT_DEF* contour = create_cont_def(GCO_PSOL_MODE, 1, &sol, plane);
  // The solid and the domain are released here, but the contour passes to the caller, who has to
  // free it.
  free_cont_sol(&sol);
  free_cont_dom(&dom);
  return contour;
}

// A prism (linear sweep along z) or a vase (rotational sweep about z) of
// that contour.
int add_sweep(Test_block& b, int prim_type, const std::vector<int>& curves,
              const double plane[9]) {
  FEATURE_INFO* info = placement_info();
  CONT_DEF* contour = contour_of(curves, plane);
  const double z[3] = {0, 0, 1}, zero[3] = {0, 0, 0};
  PRIMSOL* p = create_psol(GCO_PSOL_MODE, prim_type);
  if (prim_type == PSOL_PRISM)
    p->primitive = create_plswp(GCO_PSOL_MODE, info, contour, z, 1, 4.0, "4", 0.0, "0", plane,
                                plane, 0.0, "0", 0.0, "0", 0.0, "0", 0);
  else
    p->primitive = create_prswp(GCO_PSOL_MODE, info, contour, zero, z, 0.0, "0", 6.0, "6", 0.0,
                                "0", 0.0, "0");
  free_cont_def(&contour);
  free_feature_info(&info);
  return b.add(GCO_PRIMSOL, p);
}

int add_pyramid(Test_block& b, const std::vector<int>& curves, const double plane[9]) {
  FEATURE_INFO* info = placement_info();
  PRIMSOL* p = create_psol(GCO_PSOL_MODE, PSOL_PYRAMID);
  const double apex[3] = {0, 0, 9};
  // A pyramid takes the curve ids and the plane directly, without a contour definition. It
  // therefore leads the functions under test to their curves by a different route than the sweeps.
  p->primitive = create_prmd(GCO_PSOL_MODE, info, static_cast<int>(curves.size()),
                             curves.data(), apex, plane);
  free_feature_info(&info);
  return b.add(GCO_PRIMSOL, p);
}

int add_line(Test_block& b, const double a[3], const double c[3]) {
  const double ends[6] = {a[0], a[1], a[2], c[0], c[1], c[2]};
  return b.add(GCO_STRING, create_string(STRING_ITEM_LINE_ADDRESS, ends, STRING_ITEM_END));
}

double z_of(Test_block& b, int string_id, int point) {
  return static_cast<STRING*>(b[string_id].entity)->sections[0].points[point].z;
}

}  // namespace

TEST_F(ContourPlaneTest, PrimitivesCentreAndFlattenTheirOwnContour) {
  // A triangle whose corners stand at heights 0, 1 and 2 over the plane
  // z = 1: its centre is the corners' mean dropped onto the plane.
  for (int prim_type : {PSOL_PRISM, PSOL_VASE, PSOL_PYRAMID}) {
    SCOPED_TRACE(prim_type);
    Test_block b;
    const double p0[3] = {0, 0, 1}, p1[3] = {6, 0, 2}, p2[3] = {0, 3, 3};
    // Each side starts at a different corner, so the start points are exactly the three corners.
    // Their mean (2, 1, 2) drops to (2, 1, 1).
    const std::vector<int> curves = {add_line(b, p0, p1), add_line(b, p1, p2),
                                     add_line(b, p2, p0)};
    const int id = prim_type == PSOL_PYRAMID ? add_pyramid(b, curves, PLANE_Z1)
                                             : add_sweep(b, prim_type, curves, PLANE_Z1);
    double centre[3], largest = -1;
    ASSERT_EQ(primitive_contour_centre(b.block(), id, centre, &largest), 0);
    EXPECT_DOUBLE_EQ(centre[0], 2);
    EXPECT_DOUBLE_EQ(centre[1], 1);
    EXPECT_DOUBLE_EQ(centre[2], 1);
    // The squared distances from the centre to the corners are 5, 18 and 12, so the second corner
    // decides.
    EXPECT_DOUBLE_EQ(largest, std::sqrt(16 + 1 + 1.0));  // to (6, 0, 2)
    ASSERT_EQ(primitive_contour_to_plane(b.block(), id), 0);
    for (int c : curves)
      for (int k = 0; k < 2; ++k) EXPECT_DOUBLE_EQ(z_of(b, c, k), 1) << c;
    // The y value must survive, because the projection runs along the plane's normal and changes
    // the height alone.
    EXPECT_DOUBLE_EQ(static_cast<STRING*>(b[curves[1]].entity)->sections[0].points[1].y, 3);
  }
}

TEST_F(ContourPlaneTest, PrimitiveContoursThatCannotBeUsed) {
  open_progress();
  Test_block b;
  const double p0[3] = {0, 0, 0}, p1[3] = {4, 0, 0};
  const int line = add_line(b, p0, p1);
  const double centre_local[3] = {2, 0, 0};
  const int circle = b.add(GCO_CONIC, create_conic(CONIC_MODE_ARC, centre_local, 2.0, 0.0,
                                                   2 * 3.141592653589793, IDENTITY));
  double centre[3], largest;
  // A circle in the contour: the centre is found from its start point, the
  // flattening refuses it and still moves the line.
  const double raised[9] = {0, 0, 3, 1, 0, 0, 0, 1, 0};
  const int prism = add_sweep(b, PSOL_PRISM, {circle, line}, raised);
  ASSERT_EQ(primitive_contour_centre(b.block(), prism, centre, &largest), 0);
  EXPECT_NEAR(centre[0], 2, 1e-12);  // (4, 0, 0) and (0, 0, 0) on z = 3
  EXPECT_NEAR(centre[2], 3, 1e-12);
  EXPECT_EQ(primitive_contour_to_plane(b.block(), prism), -1);
  EXPECT_NE(progress_text().find("Error in projection of conic\n"), std::string::npos);
  EXPECT_DOUBLE_EQ(z_of(b, line, 0), 3);
  // Parallel u and v in the contour's plane: nothing is changed.
  const double flat[9] = {0, 0, 7, 1, 0, 0, 3, 0, 0};
  // The same line is used again and already stands at height 3 from the prism before. This plane
  // has its origin at 7, so a height that is still 3 shows that nothing was moved.
  const int bad_plane = add_sweep(b, PSOL_PRISM, {line}, flat);
  EXPECT_EQ(primitive_contour_centre(b.block(), bad_plane, centre, &largest), -1);
  EXPECT_EQ(primitive_contour_to_plane(b.block(), bad_plane), -1);
  EXPECT_DOUBLE_EQ(z_of(b, line, 0), 3);
  // No contour: a block primitive, a curve, an id outside the block.
  PRIMSOL* block_psol = create_psol(GCO_PSOL_MODE, PSOL_PPIPED);
  const int box = b.add(GCO_PRIMSOL, block_psol);
  // Three ways of having no contour: a primitive of another type, an entity that is no primitive,
  // and an id far beyond the few entries in this block. Each must fail in both functions.
  for (int id : {box, line, 999}) {
    EXPECT_EQ(primitive_contour_centre(b.block(), id, centre, &largest), -1) << id;
    EXPECT_EQ(primitive_contour_to_plane(b.block(), id), -1) << id;
  }
  // An empty contour has no centre.
  const int empty = add_sweep(b, PSOL_PRISM, {}, PLANE_Z1);
  EXPECT_EQ(primitive_contour_centre(b.block(), empty, centre, &largest), -1);
}
