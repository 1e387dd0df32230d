// Bodies prepared for the callers: SPLTEN refuses bodies with faces or
// edges that close on themselves and passes the others; SIMPEN replaces
// straight B-curves and planar B-surfaces and counts them.
#include <string>
#include <vector>

#include "platform/parasolid/api/kernel_preparing.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "tests/parasolid/kernel_fixture.h"
#include "tests/support/kernel/kernel_bodies.h"

namespace {

namespace kb = kernel_bodies;

class PreparingTest : public KernelTest {};

// The kind of a curve or surface; 0 when the tag names none.
int kind_of(int geometry) {
  const int max = 3;
  int n = 0, types[3] = {0, 0, 0}, ifail = -1;
  ENENTY(&geometry, &max, &n, types, &ifail);
  return ifail == 0 && n == 3 ? types[2] : 0;
}

TEST_F(PreparingTest, SplittingPassesOnlyBodiesWithNothingClosed) {
  const kb::Made cube = kb::cube(0.1);
  const kb::Made patches = kb::patch_sheet(2, 2, 0.1);
  const kb::Made cylinder = kb::cylinder(0.05, 0.1);
  const kb::Made torus = kb::torus(0.1, 0.02);
  const kb::Made wire = kb::wire({0, 0, 0}, {0.1, 0, 0});
  ASSERT_TRUE(cube.ok() && patches.ok() && cylinder.ok() && torus.ok() && wire.ok());
  struct Case {
    const char* name;
    int body, code;
  } cases[] = {
      {"a cube", cube.body, 0},
      {"a sheet of patches", patches.body, 0},
      {"a cylinder", cylinder.body, KERNEL_SPLIT_NEEDED},
      {"a torus", torus.body, KERNEL_SPLIT_NEEDED},
      {"a wire", wire.body, KERNEL_WRONG_CLASS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = kernel_save_text();
    int ifail = -1;
    SPLTEN(&c.body, &ifail);
    EXPECT_EQ(ifail, c.code);
    EXPECT_EQ(kernel_save_text(), before);
  }
}

TEST_F(PreparingTest, SimplifyingReplacesStraightAndFlatBsplines) {
  const kb::Made square = kb::polygon_sheet({{0, 0, 0}, {0.1, 0, 0}, {0.1, 0.1, 0}, {0, 0.1, 0}});
  ASSERT_TRUE(square.ok()) << square.error;
  int ifail = -1;
  // The first edge's line becomes a straight cubic, the face's plane a
  // flat bilinear patch with the same normal.
  const int edge = square.edges[0], face = square.faces[0], which = 1;
  int line = 0, kind = 0, sense = 0;
  double start[3], end[3], t0 = 0, t1 = 0;
  IDCOFE(&edge, &line, &ifail);
  ASSERT_EQ(ifail, 0);
  OUGEEF(&edge, &which, &line, &kind, start, &t0, end, &t1, &sense, &ifail);
  ASSERT_EQ(ifail, 0);
  std::vector<double> poles;
  for (int k = 0; k < 4; ++k)
    for (int c = 0; c < 3; ++c) poles.push_back(start[c] + (end[c] - start[c]) * k * k / 9.0);
  const int straight = kt::bcurve(3, 4, poles, {0, 0, 0, 0, 1, 1, 1, 1});
  DETGEO(&edge, &ifail);
  ASSERT_EQ(ifail, 0);
  const int edge_sense = sense == 1 ? 1 : 0;
  ATTGEO(&edge, &straight, &edge_sense, &ifail);
  ASSERT_EQ(ifail, 0);
  const int dimension = 3, order = 2, n = 2, zero = 0;
  const double knots[4] = {0, 0, 1, 1};
  const double corners[12] = {-0.1, -0.1, 0, 0.2, -0.1, 0, -0.1, 0.2, 0, 0.2, 0.2, 0};
  int flat = 0, form = 0;
  CRBSPS(&dimension, &order, &order, &n, &n, corners, knots, knots, &zero, &form, &flat, &ifail);
  ASSERT_EQ(ifail, 0);
  DETGEO(&face, &ifail);
  ASSERT_EQ(ifail, 0);
  const int along = 1;
  ATTGEO(&face, &flat, &along, &ifail);
  ASSERT_EQ(ifail, 0);
  // A sheet whose patches are not flat keeps them.
  const kb::Made bumpy = kb::patch_sheet(1, 2, 0.1);
  ASSERT_TRUE(bumpy.ok());
  const int option = KERNEL_SIMPLIFY_GEOMETRY;
  int simplified = -1;
  const std::string bumpy_before = kernel_save_text();
  SIMPEN(&bumpy.body, &option, &simplified, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(simplified, 0);
  EXPECT_EQ(kernel_save_text(), bumpy_before);
  SIMPEN(&square.body, &option, &simplified, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(simplified, 2);
  int curve = 0, surface = 0, face_sense = -1;
  IDCOFE(&edge, &curve, &ifail);
  EXPECT_EQ(kind_of(curve), KERNEL_CURVE_LINE);
  IDSOFF(&face, &surface, &face_sense, &ifail);
  EXPECT_EQ(kind_of(surface), KERNEL_SURFACE_PLANE);
  EXPECT_EQ(kind_of(straight), 0);
  EXPECT_EQ(kind_of(flat), 0);
  const kb::Check check = kb::check(square.body);
  EXPECT_TRUE(check.error.empty() && check.tokens.empty()) << check.error << " " << check.tokens.size();
  // Nothing is left to simplify; other options are not offered.
  SIMPEN(&square.body, &option, &simplified, &ifail);
  EXPECT_EQ(ifail, 0);
  EXPECT_EQ(simplified, 0);
  const int other = 1;
  SIMPEN(&square.body, &other, &simplified, &ifail);
  EXPECT_EQ(ifail, KERNEL_NOT_OFFERED);
}

}  // namespace
