// The facet primitives of the CATIA V4 facet set: growth and its failure,
// polygons and triangles in both senses, the normal of small and collinear
// triangles, quadrilaterals kept whole or split, the facet check's
// planarity by unit, orientation and crossings, and chord parameters.
#include "geometry/facets/v4_face_facets.h"

#include <cmath>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/analytic_solids.h"
#include "runtime/core/run_state.h"
#include "tests/facets/v4_facet_set_test.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

namespace {

class V4FaceFacetsTest : public V4_facet_set_test {
 protected:
  V4FaceFacetsTest() : V4_facet_set_test(4) {}
};

TEST_F(V4FaceFacetsTest, GrowthKeepsContentsAndFailureAddsNothing) {
  for (int k = 0; k < 10; ++k) ASSERT_EQ(point(k, 0, 0), k);
  EXPECT_GE(set.point_capacity, 10);
  EXPECT_EQ(set.points[7][0], 7.0);
  const int a = point(0, 0, 1), b = point(1, 0, 1);
  for (int k = 0; k < 9; ++k) ASSERT_EQ(add_triangle_facet(&set, 0, a, b, 1), 0);
  EXPECT_EQ(set.nfacets, 9);
  EXPECT_EQ(loop(8), (std::vector<int>{0, a, b}));

  // Full, and every allocation fails: the triangle reports it and is not added.
  while (set.nfacets < set.facet_capacity) ASSERT_EQ(add_triangle_facet(&set, 0, a, b, 1), 0);
  const int before = set.nfacets;
  gco_alloc_fail_after(0, 100);
  EXPECT_EQ(add_triangle_facet(&set, 0, a, b, 1), -1);
  const int quad[4] = {0, 1, b, a};
  const double n[3] = {0, 0, 1};
  EXPECT_EQ(add_polygon_facet(quad, 4, n, 1, &set), -1);
  EXPECT_EQ(add_quad_facets(&set, 0, 1, 5, 3, 1), -1);
  EXPECT_EQ(grow_point_array(&set, set.point_capacity + 1), -1);
  gco_alloc_faults_off();
  EXPECT_EQ(set.nfacets, before);
  EXPECT_NE(progress_text().find("Current allocation"), std::string::npos);
  EXPECT_NE(progress_text().find(" for points creation"), std::string::npos);
}

TEST_F(V4FaceFacetsTest, PolygonAndTriangleOrderFollowTheSign) {
  const int p[4] = {point(0, 0, 0), point(1, 0, 0), point(1, 1, 0), point(0, 1, 0)};
  const double up[3] = {0, 0, 1};
  ASSERT_EQ(add_polygon_facet(p, 4, up, 1, &set), 0);
  ASSERT_EQ(add_polygon_facet(p, 4, up, -1, &set), 0);
  ASSERT_EQ(add_polygon_facet(p, 2, up, 1, &set), 0);  // too few points: nothing
  ASSERT_EQ(set.nfacets, 2);
  EXPECT_EQ(loop(0), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(loop(1), (std::vector<int>{3, 2, 1, 0}));
  EXPECT_EQ(set.facets[1].normal[2], -1.0);

  ASSERT_EQ(add_triangle_facet(&set, 0, 1, 2, 1), 0);
  ASSERT_EQ(add_triangle_facet(&set, 0, 1, 2, -1), 0);
  EXPECT_EQ(loop(2), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(loop(3), (std::vector<int>{2, 1, 0}));
  EXPECT_NEAR(set.facets[2].normal[2], 1.0, 1e-15);
  EXPECT_NEAR(set.facets[3].normal[2], -1.0, 1e-15);
  for (int f = 0; f < 4; ++f) EXPECT_EQ(check_facet_geometry(&set, f), 0) << f;
}

TEST_F(V4FaceFacetsTest, NormalOfSmallAndCollinearTriangles) {
  const int a = point(0, 0, 0), b = point(1, 0, 0), c = point(2, 0, 0), tiny = point(5e-8, 0, 0);
  v4_facet f{};
  catia_normal(&set, a, tiny, c, 1, &f);
  EXPECT_EQ(f.normal[0], 1.0);
  EXPECT_EQ(f.normal[1], 0.0);
  EXPECT_NE(progress_text().find("  Warning - facet too small - size"), std::string::npos);
  EXPECT_NE(progress_text().find("  Normal set to 1,0,0"), std::string::npos);

  // Collinear but not small: the zero cross product is divided by 1e-7.
  f = v4_facet{};
  f.normal[0] = 7.0;
  catia_normal(&set, a, b, c, 1, &f);
  EXPECT_EQ(f.normal[0], 0.0);
  EXPECT_EQ(f.normal[2], 0.0);
  EXPECT_NE(progress_text().find("  Error - catia_normal magnitude error, points 0 1 2"), std::string::npos);

  // A near-collinear triangle has a unit normal of its sign.
  const int d = point(1, 1e-3, 0);
  catia_normal(&set, a, b, d, -1, &f);
  EXPECT_NEAR(f.normal[2], -1.0, 1e-12);
}

struct Quad_case {
  const char* name;
  double p[4][3];
  int sign;
  int facets;  // 1 kept whole, 2 split
};

TEST_F(V4FaceFacetsTest, QuadrilateralsKeptWholeOrSplit) {
  const Quad_case cases[] = {
      {"planar square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 1, 1},
      {"planar square reversed", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, -1, 1},
      {"within 9e-6 of its plane", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 8e-6}}, 1, 1},
      {"bent by 1e-5", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1e-5}}, 1, 2},
      {"bent", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0.3}, {0, 1, 0}}, -1, 2},
      // Planar, but the two triangle normals point opposite ways (a bow tie).
      {"bow tie", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, 1, 2},
  };
  for (const Quad_case& c : cases) {
    SCOPED_TRACE(c.name);
    free_v4_facet_set(&set);
    int p[4];
    for (int k = 0; k < 4; ++k) p[k] = point(c.p[k][0], c.p[k][1], c.p[k][2]);
    ASSERT_EQ(add_quad_facets(&set, p[0], p[1], p[2], p[3], c.sign), 0);
    ASSERT_EQ(set.nfacets, c.facets);
    if (c.facets == 1) {
      EXPECT_EQ(loop(0), c.sign > 0 ? (std::vector<int>{0, 1, 2, 3}) : (std::vector<int>{3, 2, 1, 0}));
      EXPECT_NEAR(set.facets[0].normal[2], c.sign, 1e-9);
    } else if (c.sign > 0) {
      EXPECT_EQ(loop(0), (std::vector<int>{0, 1, 3}));
      EXPECT_EQ(loop(1), (std::vector<int>{3, 1, 2}));
    } else {
      EXPECT_EQ(loop(0), (std::vector<int>{0, 3, 1}));
      EXPECT_EQ(loop(1), (std::vector<int>{1, 3, 2}));
    }
  }
}

struct Check_case {
  const char* name;
  double units;
  double off;      // height of the third point off the plane
  bool reversed;   // normal stored against the loop
  int expected;
};

TEST_F(V4FaceFacetsTest, PlanarityToleranceFollowsTheUnitAndTheOrientation) {
  const Check_case cases[] = {
      {"millimetres, 2e-5 off", 1.0, 2e-5, false, 0},
      {"inches, 2e-5 off", 25.4, 2e-5, false, -1},
      {"inches, 5e-6 off", 25.4, 5e-6, false, 0},
      {"millimetres, 1e-3 off", 1.0, 1e-3, false, -1},
      {"reversed", 1.0, 0.0, true, -1},
  };
  for (const Check_case& c : cases) {
    SCOPED_TRACE(c.name);
    free_v4_facet_set(&set);
    run_settings.units = c.units;
    const int p[5] = {point(0, 0, 0), point(2, 0, 0), point(2, 1, c.off), point(1, 2, 0), point(0, 1, 0)};
    const double up[3] = {0, 0, 1}, down[3] = {0, 0, -1};
    ASSERT_EQ(add_polygon_facet(p, 5, c.reversed ? down : up, 1, &set), 0);
    EXPECT_EQ(check_facet_geometry(&set, 0), c.expected);
  }
}

TEST_F(V4FaceFacetsTest, FacetCheckOfTrianglesHolesAndCrossings) {
  const int a = point(0, 0, 0), b = point(1, 0, 0), c = point(0, 1, 0);
  ASSERT_EQ(add_triangle_facet(&set, a, b, c, 1), 0);
  EXPECT_EQ(check_facet_geometry(&set, 0), 0);
  set.facets[0].normal[2] = -1.0;  // against its points
  EXPECT_EQ(check_facet_geometry(&set, 0), -1);
  set.facets[0].normal[2] = 1.0 + 2e-5;  // not unit
  EXPECT_EQ(check_facet_geometry(&set, 0), -1);

  // A square with a square hole: the hole must run clockwise.
  const int o[4] = {point(0, 0, 1), point(4, 0, 1), point(4, 4, 1), point(0, 4, 1)};
  const int h[4] = {point(1, 1, 1), point(1, 3, 1), point(3, 3, 1), point(3, 1, 1)};
  const double up[3] = {0, 0, 1};
  ASSERT_EQ(add_polygon_facet(o, 4, up, 1, &set), 0);
  v4_facet& f = set.facets[1];
  f.loops = static_cast<int*>(gco_realloc(f.loops, 10 * sizeof(int)));
  ASSERT_NE(f.loops, nullptr);
  f.nloops = 2;
  f.loops[5] = 4;
  for (int k = 0; k < 4; ++k) f.loops[6 + k] = h[k];
  EXPECT_EQ(check_facet_geometry(&set, 1), 0);
  std::swap(f.loops[7], f.loops[9]);  // hole counter-clockwise
  EXPECT_EQ(check_facet_geometry(&set, 1), -1);

  // A loop that crosses itself, and one that only touches itself at a
  // repeated point.
  const int x[4] = {o[0], o[1], o[3], o[2]};
  ASSERT_EQ(add_polygon_facet(x, 4, up, 1, &set), 0);
  EXPECT_EQ(check_facet_geometry(&set, 2), -1);
  const int m = point(2, 2, 1), t = point(2, 0, 1);
  const int repeat[7] = {o[0], t, o[1], o[2], m, o[3], o[0]};
  ASSERT_EQ(add_polygon_facet(repeat, 7, up, 1, &set), 0);
  EXPECT_EQ(check_facet_geometry(&set, 3), 0);
}

// Rows of points on a sphere, one within the local buffer and one beyond
// it, appended with their indices; a slot without a surface and a full set
// that may not grow fail with a message.
TEST_F(V4FaceFacetsTest, SurfacePointsLieOnTheSurface) {
  Test_block block(8);
  const double o[3] = {1, 2, 3}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  const int sphere = block.add(GCO_SPHERE, create_sphere(CREATE_SPHERE_FULL, 2.0, o, x, z), {.he_id = 77});
  const int none = block.add(GCO_POINT, nullptr, {.he_id = 78});
  for (const int count : {5, 31}) {
    SCOPED_TRACE(count);
    std::vector<double> uv;
    for (int k = 0; k < count; ++k) {
      uv.push_back(0.1 + 0.02 * k);
      uv.push_back(0.3 + 0.01 * k);
    }
    std::vector<int> ids(count, -1);
    const int before = set.npoints;
    ASSERT_EQ(add_surface_points(block.block(), sphere, count, uv.data(), 1, ids.data(), &set), 0);
    ASSERT_EQ(set.npoints, before + count);
    for (int k = 0; k < count; ++k) {
      EXPECT_EQ(ids[k], before + k);
      const double* p = set.points[ids[k]];
      EXPECT_NEAR(std::hypot(p[0] - o[0], p[1] - o[1], p[2] - o[2]), 2.0, 1e-12);
    }
    EXPECT_NE(set.points[ids[0]][0], set.points[ids[count - 1]][0]);
  }
  const double uv[2] = {0.5, 0.5};
  int id = -1;
  const int before = set.npoints;
  EXPECT_EQ(add_surface_points(block.block(), none, 1, uv, 1, &id, &set), -1);
  EXPECT_NE(progress_text().find(" 78\n"), std::string::npos);
  EXPECT_NE(progress_text().find("  Error in calculating points on surface"), std::string::npos);
  while (set.npoints < set.point_capacity) set.npoints++;
  EXPECT_EQ(add_surface_points(block.block(), sphere, 1, uv, 0, &id, &set), -1);
  EXPECT_EQ(set.npoints, set.point_capacity);
  EXPECT_GE(set.npoints, before);
}

TEST_F(V4FaceFacetsTest, ChordParameters) {
  const double uv[] = {0, 0, 3, 4, 3, 4, 6, 8};
  double s[4];
  normalised_chord_params(uv, s, 4);
  EXPECT_EQ(s[0], 0.0);
  EXPECT_DOUBLE_EQ(s[1], 0.5);
  EXPECT_DOUBLE_EQ(s[2], 0.5);
  EXPECT_EQ(s[3], 1.0);

  // A collapsed edge: all points at one (u, v) give evenly spaced values.
  const double same[] = {1, 2, 1, 2, 1, 2, 1, 2, 1, 2};
  double e[5];
  normalised_chord_params(same, e, 5);
  for (int k = 0; k < 5; ++k) EXPECT_DOUBLE_EQ(e[k], k / 4.0) << k;
}

}  // namespace
