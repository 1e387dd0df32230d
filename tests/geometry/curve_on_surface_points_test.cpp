// A point brought onto a surface and a curve at once with one surface
// parameter held: lines and circles on planes and cylinders, a point that is
// there already, and the refusals.
#include "geometry/surface/curve_on_surface_points.h"

#include <cmath>
#include <numbers>

#include "gco/records/analytic_solids.h"
#include "gco/records/curves.h"
#include "gco/records/psurface_plane.h"
#include "geometry/surface/surface_dispatch.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

namespace {
class ConvergePointOnSurfaceTest : public Gcv_test {};
constexpr double pi = std::numbers::pi;
const double kOrigin[3] = {0, 0, 0}, kX[3] = {1, 0, 0}, kY[3] = {0, 1, 0}, kZ[3] = {0, 0, 1};
const double IDENTITY[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// The cylinder of radius 2 about the z axis: u the height, v the angle
// from the x axis.
int add_cylinder(Test_block& b) {
  return b.add(GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, 2.0, kOrigin, kX, kZ));
}
int add_xy_plane(Test_block& b) {
  return b.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, kOrigin, kX, kY));
}
struct Line {
  STRING* record;
  Line(const double a[3], const double b[3])
      : record(create_string(STRING_ITEM_LINE, a[0], a[1], a[2], b[0], b[1], b[2], STRING_ITEM_END)) {}
  ~Line() { free_string(&record); }
  Line(const Line&) = delete;
  Line& operator=(const Line&) = delete;
};
STRING* line(const double a[3], const double b[3]) {
  return create_string(STRING_ITEM_LINE, a[0], a[1], a[2], b[0], b[1], b[2], STRING_ITEM_END);
}
void surface_point(Test_block& b, int surface, const double uv[2], double p[3]) {
  double e[9];
  ASSERT_EQ(eval_surface_points(b.block(), surface, 1, uv, e), 0);
  for (int i = 0; i < 3; ++i) p[i] = e[i];
}
}  // namespace

// A line crossing the surface's iso line of the held parameter: the point
// comes to the crossing from afar, the held parameter stays bit for bit and
// the curve parameter is that of the crossing.
TEST_F(ConvergePointOnSurfaceTest, MovesOntoTheCrossingOfCurveAndIsoLine) {
  struct Case {
    const char* name;
    bool cylinder;
    int k;
    double uv[2];     // the crossing
    double dir[3];    // the line's direction through it
    double start[3];  // the point passed in
    double guess[2];  // the uv passed in (the held one as wanted)
  };
  const Case cases[] = {
      {"plane, u held", false, 1, {1.0, 0.5}, {2, 1, 0}, {3, 3, 5}, {1.0, 2.0}},
      {"plane, v held", false, 2, {-2.0, 0.75}, {1, 3, 0.5}, {0, 0, -1}, {0.0, 0.75}},
      {"cylinder, v held", true, 2, {1.5, pi / 4}, {1, 0, 1}, {2.5, 2.5, 0.5}, {0.0, pi / 4}},
      // The curve in the plane of the held circle, as the move along the
      // circle's tangent needs.
      {"cylinder, u held", true, 1, {0.5, 2.0}, {1, 0.3, 0}, {-0.85, 1.8, 0.9}, {0.5, 1.9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
    const int surface = c.cylinder ? add_cylinder(b) : add_xy_plane(b);
    double hit[3];
    surface_point(b, surface, c.uv, hit);
    const double a[3] = {hit[0] - 2 * c.dir[0], hit[1] - 2 * c.dir[1], hit[2] - 2 * c.dir[2]};
    const double e[3] = {hit[0] + c.dir[0], hit[1] + c.dir[1], hit[2] + c.dir[2]};
    Line held_line(a, e);
    STRING* curve = held_line.record;
    double uv[2] = {c.guess[0], c.guess[1]};
    double p[3] = {c.start[0], c.start[1], c.start[2]};
    double t = 0.5;
    ASSERT_EQ(converge_point_on_surface(curve, GCO_STRING, b.block(), surface, c.k, uv, p, 1e-10,
                                        &t),
              0);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], hit[i], 1e-8);
    EXPECT_EQ(uv[c.k - 1], c.guess[c.k - 1]);
    EXPECT_NEAR(uv[2 - c.k], c.uv[2 - c.k], 1e-8);
    EXPECT_NEAR(t, 2.0 / 3.0, 1e-8);
  }
}

// From farther along the held circle five passes do not bring the move
// below the tolerance: the answer says so (not 0), with the fifth pass's point
// (on the curve) and the parameters of its projection before that last
// move, which a sixth pass would have brought up to date.
TEST_F(ConvergePointOnSurfaceTest, FivePassesEndTheSearch) {
  Test_block b;
  const int surface = add_cylinder(b);
  const double at[2] = {0.5, 2.0};
  double hit[3];
  surface_point(b, surface, at, hit);
  const double d[3] = {1, 0.3, 0};
  const double a[3] = {hit[0] - 2 * d[0], hit[1] - 2 * d[1], hit[2]};
  const double e[3] = {hit[0] + d[0], hit[1] + d[1], hit[2]};
  Line curve(a, e);
  double uv[2] = {0.5, 1.5}, p[3] = {-1.3, 1.9, 0.9}, t = 0.5;
  ASSERT_EQ(converge_point_on_surface(curve.record, GCO_STRING, b.block(), surface, 1, uv, p, 1e-10,
                                      &t),
            CONVERGE_NOT_CONVERGED);
  EXPECT_GT(std::fabs(uv[1] - 2.0), 1e-9) << "the last move was not below the tolerance";
  EXPECT_LT(std::fabs(uv[1] - 2.0), 1e-5);
  EXPECT_EQ(uv[0], 0.5);
  // The point is the fifth move's, on the curve at the parameter found.
  const double q[3] = {a[0] + t * 3 * d[0], a[1] + t * 3 * d[1], a[2]};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], q[i], 1e-9);
}

// A point on the surface and on a circle of it stays where it is, and so
// do its parameters.
TEST_F(ConvergePointOnSurfaceTest, PointAlreadyThereStays) {
  Test_block b;
  const int surface = add_cylinder(b);
  const double centre[3] = {0, 0, 3};
  CONIC* circle = create_conic(CONIC_MODE_ARC, centre, 2.0, 0.0, 2 * pi, IDENTITY);
  double uv[2] = {3.0, 1.0};
  double p[3];
  surface_point(b, surface, uv, p);
  const double before[3] = {p[0], p[1], p[2]};
  double t = 1.0;
  ASSERT_EQ(converge_point_on_surface(circle, GCO_CONIC, b.block(), surface, 1, uv, p, 1e-10, &t),
            0);
  EXPECT_EQ(uv[0], 3.0);
  EXPECT_NEAR(uv[1], 1.0, 1e-12);
  EXPECT_NEAR(t, 1.0, 1e-12);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], before[i], 1e-12);
  free_conic(&circle);
}

// A curve along the free direction beside the iso line never meets it,
// and a slot without a surface cannot be projected on: -1, the caller's
// point, parameters and curve parameter untouched.
TEST_F(ConvergePointOnSurfaceTest, FailuresLeaveThePointAlone) {
  Test_block b;
  const int plane = add_xy_plane(b);
  const double a[3] = {3, -5, 0}, e[3] = {3, 5, 0};
  Line free_line(a, e);
  STRING* along_free = free_line.record;
  const int not_a_surface = b.add(GCO_STRING, line(a, e));
  for (int surface : {plane, not_a_surface}) {
    SCOPED_TRACE(surface);
    double uv[2] = {1.0, 0.0};
    double p[3] = {1.5, 2.0, 1.0};
    double t = 0.25;
    EXPECT_EQ(converge_point_on_surface(along_free, GCO_STRING, b.block(), surface, 1, uv, p,
                                        1e-10, &t),
              -1);
    EXPECT_EQ(uv[0], 1.0);
    EXPECT_EQ(uv[1], 0.0);
    EXPECT_EQ(p[0], 1.5);
    EXPECT_EQ(p[1], 2.0);
    EXPECT_EQ(p[2], 1.0);
    EXPECT_EQ(t, 0.25);
  }
  double uv[2] = {1.0, 0.0}, p[3] = {1, 0, 0}, t = 0;
  EXPECT_EQ(converge_point_on_surface(along_free, GCO_STRING, b.block(), plane, 3, uv, p, 1e-10, &t),
            -1);
}
