// A B-rep solid moved whole: each of its geometry entities once, entities
// outside it left alone, faces turned by their surface under a mirror, and
// a solid built on an entity it cannot move refused.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "model_ops/brep_solid_transform.h"
#include "gco/records/curves.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/topology.h"
#include "tests/model_ops/transform_checks.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class Brep_solid_transform_test : public Gcv_test {};

using Point = std::array<double, 3>;

Point org_of(Test_block& block, int vertex) {
  const double* o = static_cast<VERTEX*>(block[vertex].entity)->org;
  return {o[0], o[1], o[2]};
}

std::vector<Point> vertex_points(Test_block& block, const Brep_fixture_ids& ids) {
  std::vector<Point> points;
  for (int v : ids.vertices) points.push_back(org_of(block, v));
  return points;
}

void expect_moved(Test_block& block, const Brep_fixture_ids& ids, const std::vector<Point>& before,
                  const Test_transform& t) {
  for (size_t i = 0; i < ids.vertices.size(); ++i) {
    SCOPED_TRACE(i);
    Point expected = before[i];
    transform_point3(t.transform, expected.data());
    const Point now = org_of(block, ids.vertices[i]);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(now[k], expected[k], 1e-9);
  }
}

const FACE* face_at(Test_block& block, int id) { return static_cast<const FACE*>(block[id].entity); }

TEST_F(Brep_solid_transform_test, EveryGeometryOfTheSolidMovesOnceAndNothingElse) {
  const double axis[3] = {0.48, 0.6, 0.64};
  const double shift[3] = {5, -6, 7};
  for (int list_size : {0, 3, 500}) {
    SCOPED_TRACE(list_size);
    Test_block block;
    block.add(GCO_DESIGN);
    const Brep_fixture_ids cube = add_cube_brep(block, 10.0);
    const Brep_fixture_ids other = add_cube_brep(block, 4.0);
    // The other cube's first face stands on the cube's plane: shared, it
    // moves with the cube (once), and the rest of the other cube stays.
    FACE* shared = static_cast<FACE*>(block[other.faces[0]].entity);
    shared->surfid = cube.surfaces[0];
    const std::vector<Point> before = vertex_points(block, cube);
    const std::vector<Point> still = vertex_points(block, other);
    const double plane_org[3] = {static_cast<PLANE*>(block[cube.surfaces[0]].entity)->org[0],
                                 static_cast<PLANE*>(block[cube.surfaces[0]].entity)->org[1],
                                 static_cast<PLANE*>(block[cube.surfaces[0]].entity)->org[2]};
    const Test_transform t = placement(axis, 40, 1.0, shift);
    ASSERT_EQ(transform_brep_solid(block.block(), list_size, t.transform, cube.solid), 0);
    expect_moved(block, cube, before, t);
    // Every vertex is met through three edges and every line through two
    // faces: a second move of any of them would show here.
    for (size_t e = 0; e < cube.edges.size(); ++e) {
      const EDGE* edge = static_cast<EDGE*>(block[cube.edges[e]].entity);
      const STRING* line = static_cast<STRING*>(block[edge->curvid].entity);
      ASSERT_NE(line, nullptr);
      const Point a = org_of(block, edge->vertid[0]);
      const Point b = org_of(block, edge->vertid[1]);
      ASSERT_EQ(line->nsections, 1);
      const GCO_XYZ* p = line->sections[0].points;
      const double ends[2][3] = {{p[0].x, p[0].y, p[0].z}, {p[1].x, p[1].y, p[1].z}};
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(ends[0][k], a[k], 1e-9) << e;
        EXPECT_NEAR(ends[1][k], b[k], 1e-9) << e;
      }
    }
    double moved_org[3] = {plane_org[0], plane_org[1], plane_org[2]};
    transform_point3(t.transform, moved_org);
    const PLANE* plane = static_cast<PLANE*>(block[cube.surfaces[0]].entity);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(plane->org[k], moved_org[k], 1e-9);
    const std::vector<Point> after_other = vertex_points(block, other);
    for (size_t i = 0; i < still.size(); ++i)
      for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(after_other[i][k], still[i][k]);
    for (int face : cube.faces) EXPECT_EQ(face_at(block, face)->dirn, 1);
  }
}

TEST_F(Brep_solid_transform_test, AMirrorTurnsPlaneFacesByDirnAndAnalyticFacesByTheirLoops) {
  Test_block block;
  block.add(GCO_DESIGN);
  const Brep_fixture_ids cube = add_cube_brep(block, 10.0);
  // Face 0 on a cylinder instead of its plane.
  const double centre[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  const int cylinder = block.add(GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, 2.0, centre, x, z));
  FACE* on_cylinder = static_cast<FACE*>(block[cube.faces[0]].entity);
  on_cylinder->surfid = cylinder;
  const std::vector<int> loop(on_cylinder->edgeptr, on_cylinder->edgeptr + 4);
  const std::vector<int> senses(on_cylinder->direction, on_cylinder->direction + 4);
  const std::vector<Point> before = vertex_points(block, cube);
  const Test_transform t = mirror_x(3, 0, 0);
  ASSERT_EQ(transform_brep_solid(block.block(), 0, t.transform, cube.solid), 0);
  expect_moved(block, cube, before, t);
  EXPECT_NEAR(static_cast<CYLINDER*>(block[cylinder].entity)->centre_point[0], 3, 1e-12);
  // The cylinder face: dirn negated and negated again by the reversal, its
  // uses in reverse order and reverse sense.
  const FACE* turned = face_at(block, cube.faces[0]);
  EXPECT_EQ(turned->dirn, 1);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(turned->edgeptr[k], loop[static_cast<size_t>(3 - k)]) << k;
    EXPECT_EQ(turned->direction[k], -senses[static_cast<size_t>(3 - k)]) << k;
  }
  // The plane faces only have dirn negated, once.
  for (size_t f = 1; f < cube.faces.size(); ++f) {
    const FACE* face = face_at(block, cube.faces[f]);
    EXPECT_EQ(face->dirn, -1) << f;
  }
}

TEST_F(Brep_solid_transform_test, AnEntityOfAnotherTypeIsReportedAndTheFacesAreLeft) {
  Test_block block;
  block.add(GCO_DESIGN);
  const Brep_fixture_ids cube = add_cube_brep(block, 10.0);
  const int point = block.add(GCO_POINT, create_point(POINT_MODE_VALUES, 1.0, 2.0, 3.0));
  static_cast<FACE*>(block[cube.faces[2]].entity)->surfid = point;
  const std::vector<Point> before = vertex_points(block, cube);
  const Test_transform t = mirror_x(3, 0, 0);
  open_progress();
  EXPECT_EQ(transform_brep_solid(block.block(), 0, t.transform, cube.solid), -1);
  const std::string text = progress_text();
  EXPECT_NE(text.find("Error - transform brep solid - unsupported entity\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Entity type 1 - gco id " + std::to_string(point) + "\n"), std::string::npos) << text;
  // The rest moved, the point not, and no face turned.
  expect_moved(block, cube, before, t);
  EXPECT_DOUBLE_EQ(static_cast<POINT*>(block[point].entity)->x, 1.0);
  for (int face : cube.faces) EXPECT_EQ(face_at(block, face)->dirn, 1);
  // Only solids are taken.
  EXPECT_EQ(transform_brep_solid(block.block(), 0, t.transform, cube.faces[0]), -1);
  EXPECT_EQ(transform_brep_solid(block.block(), 0, t.transform, 9999), -1);
}

}  // namespace
