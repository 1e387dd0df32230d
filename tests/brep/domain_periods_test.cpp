// Face domains across the periods of closed surfaces: alignment, the sense
// of a wrap, and twice the signed area of a domain.
#include "geometry/brep/curves/domain_periods.h"

#include <array>
#include <cmath>
#include <vector>

#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/uv_curves.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/surface/surface_boxes.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/test_env.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kP = 2 * kPi;

class DomainPeriodsTest : public Gcv_test {};

const double kOrigin[3] = {0, 0, 0}, kX[3] = {1, 0, 0}, kZ[3] = {0, 0, 1};

// A face of one domain on the surface of slot `surface` whose uses (edge
// ids as given: only their signs matter here) get the straight (u, v)
// lines from (line[0], line[1]) to (line[2], line[3]).
int add_line_face(Test_block& block, int surface, const std::vector<std::array<double, 4>>& lines,
                  const std::vector<int>& uses) {
  const int n = static_cast<int>(lines.size());
  FACE* f = create_face(CREATE_FACE_FULL, 0, surface, 1, n, 1);
  f->nedges[0] = n;
  for (int k = 0; k < n; ++k) {
    f->edgeptr[k] = uses[k];
    create_uv_line_pcurve(lines[k][0], lines[k][1], lines[k][2], lines[k][3], &f->edgecurve[k]);
  }
  return block.add(GCO_FACE, f);
}

void start_and_end(const PCURVE* c, double s[2], double e[2]) {
  uv_curve_pole(c, 0, s);
  uv_curve_pole(c, -1, e);
}

TEST_F(DomainPeriodsTest, ALoopOnceRoundACylinderIsAlignedAndWrapsInV) {
  // v 0 to pi, then a curve fitted from -pi to 0: it moves up a period.
  Test_block block;
  const int cylinder = block.add(GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, 1.0, kOrigin, kX, kZ));
  const int face = add_line_face(block, cylinder, {{1, 0, 1, kPi}, {1, -kPi, 1, 0}}, {1, 2});
  FACE* f = brep_record<FACE>(block.block(), face, GCO_FACE);
  int uclosed = 0, vclosed = 0, udegen = 0, vdegen = 0;
  double box[4];
  ASSERT_EQ(check_surface_closed(block.block(), cylinder, &uclosed, &vclosed, box), 0);
  get_gco_surface_uv_range(block.block(), cylinder, &udegen, &vdegen, box);
  EXPECT_EQ(align_domain_pcurves_periodic(f, 0, uclosed, vclosed, udegen, vdegen, box), 2);
  double s[2], e[2];
  start_and_end(f->edgecurve[1], s, e);
  EXPECT_NEAR(s[1], kPi, 1e-12);
  EXPECT_NEAR(e[1], kP, 1e-12);
  EXPECT_EQ(s[0], 1);
  // Its first curve starts at 0, its last ends at 2 pi: up in v.
  EXPECT_EQ(domain_period_wrap_direction(block.block(), face, 0), 2);
  // A domain that is not there gives no answer (not a wrap down in u).
  EXPECT_EQ(domain_period_wrap_direction(block.block(), face, 1), 0);
}

TEST_F(DomainPeriodsTest, TheSenseOfAWrapFollowsTheLoop) {
  struct Case {
    const char* name;
    std::vector<std::array<double, 4>> lines;
    int answer;
  };
  const Case cases[] = {
      {"up in v", {{0, 0, 0, 3}, {0, 3, 0, 6.2}, {0, 6.2 - kP, 0, 0}}, 2},
      {"down in v", {{0, 0, 0, -3}, {0, -3, 0, -6.2}, {0, -6.2 + kP, 0, 0}}, -2},
      {"a closed loop", {{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 0}}, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Test_block block;
    const int cylinder = block.add(GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, 1.0, kOrigin, kX, kZ));
    const int face = add_line_face(block, cylinder, k.lines, std::vector<int>(k.lines.size(), 1));
    EXPECT_EQ(domain_period_wrap_direction(block.block(), face, 0), k.answer);
  }
}

TEST_F(DomainPeriodsTest, AFaceOnAPlaneDoesNotWrap) {
  Test_block block;
  const Brep_fixture_ids cube = add_cube_brep(block);
  FACE* f = brep_record<FACE>(block.block(), cube.faces[0], GCO_FACE);
  // Its curves are not even looked at: gone, they are not rebuilt.
  for (int i = 0; i < 4; ++i) free_pcurve(&f->edgecurve[i]);
  EXPECT_EQ(domain_period_wrap_direction(block.block(), cube.faces[0], 0), 0);
  EXPECT_EQ(f->edgecurve[0], nullptr);
}

TEST_F(DomainPeriodsTest, AFaceWithoutCurvesGetsThemForTheQuestionAndLosesThemAgain) {
  // The capped cone's circle runs once round the cone, down in v.
  Test_block block;
  const Brep_fixture_ids cone = add_capped_cone_brep(block);
  FACE* f = brep_record<FACE>(block.block(), cone.faces[0], GCO_FACE);
  ASSERT_EQ(f->edgecurve[0], nullptr);
  EXPECT_EQ(domain_period_wrap_direction(block.block(), cone.faces[0], 0), -2);
  EXPECT_EQ(f->edgecurve[0], nullptr);
  EXPECT_EQ(f->edgecurve[1], nullptr);
  // The apex vertex loop runs up the collapsed side.
  EXPECT_EQ(domain_period_wrap_direction(block.block(), cone.faces[0], 1), 2);
}

TEST_F(DomainPeriodsTest, AVertexLoopOnACollapsedSideWrapsWithoutMoving) {
  Test_block block;
  const int sphere = block.add(GCO_SPHERE, create_sphere(CREATE_SPHERE_FULL, 1.0, kOrigin, kX, kZ));
  const int face = add_line_face(block, sphere, {{-kPi / 2, kP + 3, -kPi / 2, 3}}, {-5});
  FACE* f = brep_record<FACE>(block.block(), face, GCO_FACE);
  const double box[4] = {-kPi / 2, 0, kPi / 2, kP};
  EXPECT_EQ(align_domain_pcurves_periodic(f, 0, 0, 1, 3, 0, box), 2);
  EXPECT_EQ(f->edgecurve[0]->origin[1], 0);
  // Collapsed v sides: a loop in u; none: no wrap.
  EXPECT_EQ(align_domain_pcurves_periodic(f, 0, 1, 0, 0, 1, box), 1);
  EXPECT_EQ(align_domain_pcurves_periodic(f, 0, 0, 1, 0, 0, box), 0);
  EXPECT_EQ(align_domain_pcurves_periodic(f, 1, 0, 1, 3, 0, box), -1);
  EXPECT_EQ(align_domain_pcurves_periodic(f, 0, 0, 0, 3, 0, box), 0);
}

TEST_F(DomainPeriodsTest, AtACollapsedSideTheCurvesAreAlignedByTheWayTheyLeaveAndArrive) {
  // A cone's apex side collapses (udegen 2, u = c): a real edge arrives
  // there from smaller u at v = 1 and the next leaves back to smaller u.
  // Where it leaves below v = 1 it goes up one period (the loop runs up
  // the side), whatever the gap; above, it stays.
  struct Case {
    const char* name;
    double leaves;  // the second edge's v at the apex
    double expected;
  };
  const Case cases[] = {{"below", 0.5, 0.5 + kP}, {"a period below", 1 - kP, 1}, {"above", 1.5, 1.5}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Test_block block;
    const int cone = block.add(GCO_CONE, create_cone(CREATE_CONE_FULL, 2.0, -0.4636, kOrigin, kX, kZ));
    int udegen = 0, vdegen = 0;
    double box[4];
    get_gco_surface_uv_range(block.block(), cone, &udegen, &vdegen, box);
    ASSERT_EQ(udegen, 2);
    const double c = box[2];
    const int face = add_line_face(block, cone, {{0, 1, c, 1}, {c, k.leaves, 0, k.leaves + 2}}, {1, 2});
    FACE* f = brep_record<FACE>(block.block(), face, GCO_FACE);
    EXPECT_EQ(align_domain_pcurves_periodic(f, 0, 0, 1, udegen, vdegen, box), 0);
    double s[2], e[2];
    start_and_end(f->edgecurve[1], s, e);
    EXPECT_NEAR(s[1], k.expected, 1e-12);
    EXPECT_NEAR(e[1], k.expected + 2, 1e-12);
  }
}

TEST_F(DomainPeriodsTest, TheSignedAreaOfACounterClockwiseSquare) {
  Test_block block;
  const int cylinder = block.add(GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, 1.0, kOrigin, kX, kZ));
  struct Case {
    const char* name;
    std::vector<std::array<double, 4>> lines;
    int close;
    double axis1, axis2;
  };
  const Case cases[] = {
      // The unit square from (1, 0) to (2, 1).
      {"closed", {{1, 0, 2, 0}, {2, 0, 2, 1}, {2, 1, 1, 1}, {1, 1, 1, 0}}, 1, -2, 2},
      {"three sides and the closing chord", {{1, 0, 2, 0}, {2, 0, 2, 1}, {2, 1, 1, 1}}, 1, -2, 2},
      {"a gap bridged", {{1, 0, 2, 0}, {2, 0.5, 2, 1}, {2, 1, 1, 1}, {1, 1, 1, 0}}, 1, -2, 2},
      {"three sides left open", {{1, 0, 2, 0}, {2, 0, 2, 1}, {2, 1, 1, 1}}, 0, -2, 4},
      {"clockwise", {{1, 0, 1, 1}, {1, 1, 2, 1}, {2, 1, 2, 0}, {2, 0, 1, 0}}, 1, 2, -2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const int face = add_line_face(block, cylinder, k.lines, std::vector<int>(k.lines.size(), 1));
    const FACE* f = brep_record<FACE>(block.block(), face, GCO_FACE);
    double area = 0;
    ASSERT_EQ(face_domain_signed_area(f, 0, k.close, 1, &area), 0);
    EXPECT_NEAR(area, k.axis1, 1e-12);
    ASSERT_EQ(face_domain_signed_area(f, 0, k.close, 2, &area), 0);
    EXPECT_NEAR(area, k.axis2, 1e-12);
    EXPECT_EQ(face_domain_signed_area(f, 1, k.close, 1, &area), -1);
  }
}

}  // namespace
