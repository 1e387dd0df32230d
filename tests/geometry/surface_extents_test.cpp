// Parameter extents of surfaces by type, and the cone and torus boxes.
#include "geometry/eval/surface_extents.h"

#include <cmath>
#include <numbers>

#include "gco/records/curves.h"
#include "gco/records/topology.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

namespace {
class SurfaceExtentsTest : public Gcv_test {};
constexpr double PI = std::numbers::pi;
const double ORIGIN[3] = {0, 0, 0};
const double Z_AXIS[3] = {0, 0, 1};
const double X_AXIS[3] = {1, 0, 0};
}  // namespace

TEST_F(SurfaceExtentsTest, ConeBoxesFollowTheApex) {
  struct Case {
    double radius, angle;
    int udegen;
    double umin, umax;
  };
  const Case cases[] = {
      {10, 5e-8, 0, -10000, 10000},
      {10, 0.5, 1, -10 / std::sin(0.5), 10000},
      {10, -0.5, 2, -10000, 10 / std::sin(0.5)},
      {0, -0.5, 2, -10000, 0},
      {0, 0.5, 1, 0, 10000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    CONE* cone = create_cone(CREATE_CONE_FULL, c.radius, c.angle, ORIGIN, X_AXIS, Z_AXIS);
    int udegen = -1, vdegen = -1;
    double box[4];
    cone_uv_range(cone, &udegen, &vdegen, box);
    EXPECT_EQ(udegen, c.udegen);
    EXPECT_EQ(vdegen, 0);
    EXPECT_DOUBLE_EQ(box[0], c.umin);
    EXPECT_DOUBLE_EQ(box[2], c.umax);
    EXPECT_EQ(box[1], 0.0);
    EXPECT_EQ(box[3], 2 * PI);
    free_cone(&cone);
  }
  CONE* cone = create_cone(CREATE_CONE_FULL, 10, 0.5, ORIGIN, X_AXIS, Z_AXIS);
  int u = 0, v = 0;
  double box[4];
  cone_uv_range(cone, &u, &v, box);
  EXPECT_NEAR(box[0], -20.86, 0.005);
  free_cone(&cone);
}

TEST_F(SurfaceExtentsTest, TorusBoxes) {
  struct Case {
    double major, minor;
    int udegen;
    double h;  // u from -h to h when the tube collapses
  };
  const Case cases[] = {{2, 1, 0, 0}, {1, 1, 3, PI}, {1, 2, 3, PI - std::acos(0.5)},
                        {0, 2, 3, std::acos(0.0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minor);
    TORUS* torus = create_torus(CREATE_TORUS_FULL, c.major, c.minor, ORIGIN, X_AXIS, Z_AXIS);
    int udegen = -1, vdegen = -1;
    double box[4];
    get_torus_uv_range_flags(torus, &udegen, &vdegen, box);
    EXPECT_EQ(udegen, c.udegen);
    EXPECT_EQ(vdegen, 0);
    if (c.udegen == 0) {
      EXPECT_EQ(box[0], 0.0);
      EXPECT_EQ(box[2], 2 * PI);
    } else {
      EXPECT_DOUBLE_EQ(box[0], -c.h);
      EXPECT_DOUBLE_EQ(box[2], c.h);
    }
    EXPECT_EQ(box[3], 2 * PI);
    free_torus(&torus);
  }
}

TEST_F(SurfaceExtentsTest, SurfaceExtentsByType) {
  Test_block block;
  const double poles[4][4] = {{0, 0, 0, 1}, {2, 0, 0, 1}, {0, 1, 0, 1}, {2, 1, 0, 1}};
  const double uknots[2] = {0.5, 2}, vknots[2] = {-1, 1};
  const int nurbs = block.add(
      GCO_PSURFACE, create_psurface(PSURFACE_MODE_NURBS, 1, 1, 2, 2, &poles[0][0], 0.0, uknots,
                                    vknots, ORIGIN, 0, 0, 0, 0, 0, 0, 0));
  const int bspline = block.add(
      GCO_PSURFACE, create_psurface(PSURFACE_MODE_BSPLINE, 1, 1, 2, 2, &poles[0][0], 0.0));
  const int cylinder =
      block.add(GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, 1, ORIGIN, X_AXIS, Z_AXIS));
  const int sphere =
      block.add(GCO_SPHERE, create_sphere(CREATE_SPHERE_FULL, 1, ORIGIN, X_AXIS, Z_AXIS));
  const int plane = block.add(GCO_PLANE, create_plane(-1));
  const int srev = block.add(GCO_SREVOLUTION, create_srevolution(-1));
  struct Case {
    int id;
    double box[4];
  };
  const Case cases[] = {
      {nurbs, {0.5, -1, 2, 1}},        {bspline, {0, 0, 1, 1}},
      {cylinder, {-10000, 0, 10000, 2 * PI}}, {sphere, {-PI / 2, 0, PI / 2, 2 * PI}},
      {plane, {0, 0, 1, 1}},           {srev, {0, 0, 1, 2 * PI}},
      {-1, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    double box[4] = {9, 9, 9, 9};
    get_surface_extents(block.block(), c.id, &box[0], &box[1], &box[2], &box[3]);
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(box[i], c.box[i]);
  }
}
