// The solvers' point routines: a line cut with a cylinder against the
// closed form, a tangent line refused with the vertex left alone, and the
// strict conic equality.
#include "geometry/constraints/point_routines.h"

#include <cmath>

#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/point_conic_string.h"
#include "geometry/solidfix/solid_fix.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/heal_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class PointRoutineTest : public Gcv_test {};

const double kCentre[3] = {5, 5, 0}, kX[3] = {1, 0, 0}, kZ[3] = {0, 0, 1};

STRING* line(const double a[3], const double d[3]) {
  return create_string(STRING_ITEM_LINE, a[0], a[1], a[2], a[0] + d[0], a[1] + d[1], a[2] + d[2], STRING_ITEM_END);
}

// The crossing of the line a + s d with the cylinder of radius 2 about the
// vertical axis through kCentre nearest to s0.
void closed_form_crossing(const double a[3], const double d[3], double s0, double out[3]) {
  const double px = a[0] - kCentre[0], py = a[1] - kCentre[1];
  const double qa = d[0] * d[0] + d[1] * d[1], qb = 2 * (px * d[0] + py * d[1]), qc = px * px + py * py - 4;
  const double root = std::sqrt(qb * qb - 4 * qa * qc);
  const double s1 = (-qb - root) / (2 * qa), s2 = (-qb + root) / (2 * qa);
  const double s = std::fabs(s1 - s0) < std::fabs(s2 - s0) ? s1 : s2;
  for (int i = 0; i < 3; ++i) out[i] = a[i] + s * d[i];
}

TEST_F(PointRoutineTest, ALineCutWithACylinderMeetsTheClosedForm) {
  struct Case {
    double a[3], d[3], s0;
  };
  const Case cases[] = {
      {{0, 5, 10}, {10, 0, 0}, 0.65},
      {{0, 4, 1}, {10, 1, 3}, 0.3},
      {{5.5, 0, -2}, {0, 10, 4}, 0.7},
  };
  for (const Case& c : cases) {
    Test_block block;
    const int surface = block.add(GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, 2.0, kCentre, kX, kZ));
    const int curve = block.add(GCO_STRING, line(c.a, c.d));
    double p[3] = {c.a[0] + c.s0 * c.d[0] + 0.05, c.a[1] + c.s0 * c.d[1], c.a[2] + c.s0 * c.d[2]};
    double want[3];
    closed_form_crossing(c.a, c.d, c.s0, want);
    ASSERT_EQ(intersect_curve_surface_near(block.block(), curve, surface, p, 1e-10), 0);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], want[i], 1e-8) << i;
  }
}

// The skewed pyramid's apex moved onto a line and the cylinder: placed
// where they cross, with its fix state; a line tangent to the cylinder
// leaves the vertex and its state alone.
TEST_F(PointRoutineTest, AVertexIsPlacedOnItsCurveAndSurface) {
  struct Case {
    const char* name;
    double start[3], direction[3];
    int result;
    double placed[3];
  };
  const Case cases[] = {
      {"crossing", {6.5, 5, 10}, {1, 0, 0}, 0, {7, 5, 10}},
      {"tangent", {5, 7, 10}, {1, 0, 0}, -1, {5, 7, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    const Brep_fixture_ids ids = add_skewed_pyramid_brep(block);
    Fix_tables t;
    ASSERT_EQ(build_fix_tables(block.block(), ids.solid, &t), 0);
    const int surface = block.add(GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, 2.0, kCentre, kX, kZ));
    const double a[3] = {c.start[0] - 5 * c.direction[0], c.start[1], c.start[2]};
    const double d[3] = {10 * c.direction[0], 10 * c.direction[1], 10 * c.direction[2]};
    const int curve = block.add(GCO_STRING, line(a, d));
    int at = -1;
    for (int k = 0; k < t.nverts; ++k)
      if (t.vertices[static_cast<std::size_t>(k)].vertex_id == ids.vertices[4]) at = k;
    ASSERT_GE(at, 0);
    auto* vertex = static_cast<VERTEX*>(block[ids.vertices[4]].entity);
    for (int i = 0; i < 3; ++i) vertex->org[i] = c.start[i];
    SURF_CONSTRAINT constraint{};
    constraint.type = VERTEX_CONSTRAINT;
    constraint.face_id = at;
    constraint.value1 = curve;
    constraint.value2 = surface;
    EXPECT_EQ(place_vertex_curve_surface(block.block(), constraint, t.vertices.data()), c.result);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(vertex->org[i], c.placed[i], 1e-8) << i;
    const VERTEX_CHECK_REC& v = t.vertices[static_cast<std::size_t>(at)];
    EXPECT_EQ(v.ctype, c.result == 0 ? 2 : 0);
    EXPECT_EQ(v.ctype_curve, c.result == 0 ? curve : 0);
    EXPECT_EQ(v.ctype_surface, c.result == 0 ? surface : 0);
  }
}

CONIC conic(char type, double hminor, double normal_sign) {
  CONIC c{};
  c.record_type = 2;
  c.type = type;
  c.vertex = {1, 2, 0};  // in the plane z = 0, whichever sense the normal has
  c.hmajor = 2;
  c.hminor = hminor;
  c.start_angle = 0.1;
  c.end_angle = 2.5;
  // The normal alone turned with normal_sign (in-plane axes kept).
  const double o[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, normal_sign}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) c.orient[i][j] = o[i][j];
  return c;
}

TEST_F(PointRoutineTest, ConicsAreEqualOnlyWithTheSameFrameSenseAndRadii) {
  const double x = 0.125;  // exact in binary, so that a difference can equal it
  struct Case {
    const char* name;
    CONIC a, b;
    int equal;
  };
  CONIC shifted = conic('a', 0, 1);
  shifted.end_angle += x;  // a difference equal to x counts as equal
  CONIC moved = conic('a', 0, 1);
  moved.vertex.x += 2 * x;
  const Case cases[] = {
      {"same arc", conic('a', 0, 1), conic('a', 0, 1), 1},
      {"arcs differing in hminor", conic('a', 0, 1), conic('a', 1, 1), 1},
      {"opposite normals", conic('a', 0, 1), conic('a', 0, -1), 0},
      {"ellipses differing in hminor", conic('e', 1, 1), conic('e', 1 + 2 * x, 1), 0},
      {"end angle off by x", conic('a', 0, 1), shifted, 1},
      {"centre off by 2x", conic('a', 0, 1), moved, 0},
      {"other form", conic('a', 1, 1), conic('e', 1, 1), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(conics_equal(&c.a, &c.b, x), c.equal) << c.name;
}

}  // namespace
