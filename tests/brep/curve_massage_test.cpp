// Points and B-spline curves moved onto surfaces and their intersections,
// and the end parameters of edges from their vertices.
#include "geometry/brep/curves/curve_massage.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/curves.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "geometry/brep/curves/curve_services.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/surface/surface_inversion.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
const double kO[3] = {0, 0, 0}, kX[3] = {1, 0, 0}, kY[3] = {0, 1, 0}, kZ[3] = {0, 0, 1};

class CurveMassageTest : public Gcv_test {};

// The plane through `org` spanned by the unit vectors u and v.
int add_plane(Test_block& block, const double org[3], const double u[3], const double v[3]) {
  const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  return block.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, n[0], n[1], n[2],
                                           -(n[0] * org[0] + n[1] * org[1] + n[2] * org[2]), org, u, v));
}

TEST_F(CurveMassageTest, APointIsBroughtOntoTheLineOfTwoPlanesAtRightAngles) {
  // z = 0 and x = 0 meet in the y axis; the point lies 1 off it.
  Test_block block;
  const int floor = add_plane(block, kO, kX, kY);
  const int wall = add_plane(block, kO, kY, kZ);
  for (int start : {0, 1}) {
    SCOPED_TRACE(start ? "from the given (u, v)" : "without a start");
    double p[3] = {std::sqrt(0.5), 2, std::sqrt(0.5)}, na[3], nb[3], uva[2] = {0.7, 2}, uvb[2] = {2, 0.7};
    EXPECT_EQ(massage_point_to_intersection(block.block(), floor, wall, 1e-6, p, na, nb, uva, uvb, start), 0);
    EXPECT_NEAR(p[0], 0, 1e-6);
    EXPECT_NEAR(p[1], 2, 1e-6);
    EXPECT_NEAR(p[2], 0, 1e-6);
    EXPECT_NEAR(std::fabs(na[2]), 1, 1e-12);
    EXPECT_NEAR(std::fabs(nb[0]), 1, 1e-12);
  }
}

TEST_F(CurveMassageTest, TangentSurfacesGiveTheMidpointOfTheirFeetWhenTheseMeet) {
  // Two parallel planes d apart: parallel normals everywhere.
  struct Case {
    double d;
    int result;
  };
  for (const Case& k : {Case{0.5e-3, 0}, Case{2e-3, -1}}) {
    SCOPED_TRACE("planes " + std::to_string(k.d) + " apart");
    Test_block block;
    const double up[3] = {0, 0, k.d};
    const int a = add_plane(block, kO, kX, kY);
    const int b = add_plane(block, up, kX, kY);
    double p[3] = {1, 2, 5}, na[3], nb[3], uva[2] = {0, 0}, uvb[2] = {0, 0};
    EXPECT_EQ(massage_point_to_intersection(block.block(), a, b, 1e-3, p, na, nb, uva, uvb, 0), k.result);
    if (k.result == 0) {
      EXPECT_NEAR(p[0], 1, 1e-12);
      EXPECT_NEAR(p[1], 2, 1e-12);
      EXPECT_NEAR(p[2], k.d / 2, 1e-12);
    }
    // The midpoint of the two surface points alone.
    double m[3];
    const double at[2] = {1, 2};
    EXPECT_EQ(surface_pair_midpoint(block.block(), a, b, at, at, 1e-3, m), k.result);
  }
}

// A cubic of `n` poles on knots 0 .. n - 3 (the stored form), the poles
// given absolute and kept relative to `origin` in the record.
PCURVE* cubic(const std::vector<double>& points, const double origin[3]) {
  const int n = static_cast<int>(points.size() / 3);
  std::vector<double> poles, knots;
  for (int i = 0; i < n; ++i)
    poles.insert(poles.end(), {points[3 * i] - origin[0], points[3 * i + 1] - origin[1], points[3 * i + 2] - origin[2], 1});
  for (int i = 0; i < n + 2; ++i) knots.push_back(std::clamp(i - 2, 0, n - 3));
  const double extents[2] = {0, static_cast<double>(n - 3)};
  return create_pcurve(PCURVE_MODE_NURBS, 3, n, poles.data(), knots.data(), origin, 0, extents, 0, 0, 0, 0, 0);
}

std::vector<double> stored_knots(const PCURVE* c) { return {c->knots, c->knots + c->npoints + c->degree - 1}; }

// The largest distance of the curve's points from the sphere of radius r
// about the origin.
double off_sphere(PCURVE* c, double r) {
  double largest = 0;
  for (int k = 0; k <= 100; ++k) {
    const double t = k / 100.0, p[3] = {0, 0, 0};
    double q[3];
    EXPECT_EQ(eval_pcurve(c, 1, &t, 1, q), 0);
    largest = std::max(largest, std::fabs(std::hypot(q[0] - p[0], q[1] - p[1], q[2] - p[2]) - r));
  }
  return largest;
}

TEST_F(CurveMassageTest, ACurveOnItsSurfaceIsWrittenBackAsItWas) {
  Test_block block;
  const int plane = add_plane(block, kO, kX, kY);
  const double origin[3] = {1, 1, 0};
  const std::vector<double> points = {0, 0, 0, 1, 2, 0, 3, -1, 0, 4, 1, 0, 6, 0, 0};
  PCURVE* c = cubic(points, origin);
  const std::vector<double> knots = stored_knots(c);
  const double weights[5] = {1, 1, 1, 1, 1};
  EXPECT_EQ(massage_points_fit(block.block(), plane, -1, c, 1e-4, 5, 3, knots.data(), points.data(), weights, 0, 0), 0);
  ASSERT_EQ(c->npoints, 5);
  for (int i = 0; i < 5; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(c->poles[i][k] + origin[k], points[3 * i + k], 1e-12) << i;
  EXPECT_EQ(stored_knots(c), knots);
  free_pcurve(&c);
}

TEST_F(CurveMassageTest, ACurveThatCannotFollowItsSurfaceIsRefinedUntilItDoesButNotFromDepthNine) {
  // A cubic of four poles over half a great circle of a sphere of radius 3:
  // its corrected poles put the curve on the sphere at their parameters
  // only; between them it strays, and knots are inserted.  Called at depth
  // 9 it may not refine: nothing is written.
  Test_block block;
  const int sphere = block.add(GCO_SPHERE, create_sphere(CREATE_SPHERE_FULL, 3.0, kO, kX, kZ));
  const std::vector<double> points = {3, 0, 0, 3, 0, 4, -3, 0, 4, -3, 0, 0};
  const double weights[4] = {1, 1, 1, 1}, origin[3] = {0, 0, 0};
  for (int depth : {0, 9}) {
    SCOPED_TRACE("depth " + std::to_string(depth));
    PCURVE* c = cubic(points, origin);
    const std::vector<double> knots = stored_knots(c);
    const double before = off_sphere(c, 3);
    EXPECT_GT(before, 0.01);
    const int result =
        massage_points_fit(block.block(), sphere, -1, c, 1e-3, 4, 3, knots.data(), points.data(), weights, 0, depth);
    if (depth == 0) {
      EXPECT_EQ(result, 0);
      EXPECT_GT(c->npoints, 4);
      EXPECT_LT(off_sphere(c, 3), 1e-3);
    } else {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(c->npoints, 4);
      EXPECT_EQ(off_sphere(c, 3), before);
    }
    free_pcurve(&c);
  }
}

TEST_F(CurveMassageTest, ACurveIsMovedOntoTheIntersectionOfTwoSurfaces) {
  // A cubic near the circle where the plane z = 1 cuts a sphere of radius 2.
  Test_block block;
  const double up[3] = {0, 0, 1};
  const int plane = add_plane(block, up, kX, kY);
  const int sphere = block.add(GCO_SPHERE, create_sphere(CREATE_SPHERE_FULL, 2.0, kO, kX, kZ));
  const double r = std::sqrt(3.0);
  std::vector<double> points;
  for (int i = 0; i < 6; ++i) {
    const double a = 0.3 * i;
    points.insert(points.end(), {1.05 * r * std::cos(a), 1.05 * r * std::sin(a), 1.1});
  }
  const double weights[6] = {1, 1, 1, 1, 1, 1};
  PCURVE* c = cubic(points, kO);
  const std::vector<double> knots = stored_knots(c);
  ASSERT_EQ(massage_points_fit(block.block(), plane, sphere, c, 1e-4, 6, 3, knots.data(), points.data(), weights, 0, 0), 0);
  for (int k = 0; k <= 50; ++k) {
    const double t = k / 50.0;
    double q[3];
    ASSERT_EQ(eval_pcurve(c, 1, &t, 1, q), 0);
    EXPECT_NEAR(q[2], 1, 1e-4) << t;
    EXPECT_NEAR(std::hypot(q[0], q[1], q[2]), 2, 1e-4) << t;
  }
  free_pcurve(&c);
}

// ---- edge end parameters ------------------------------------------------------

TEST_F(CurveMassageTest, EdgeEndParametersComeFromTheVerticesAndAreOrderedOnClosedCurves) {
  Test_block block;
  // A full circle of radius 2 about z, a closed pcurve (the same circle,
  // its period 4), a string from (0, 0, 0) to (1, 0, 0).
  const double orient[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const int circle = block.add(GCO_CONIC, create_conic(CONIC_MODE_ARC, kO, 2.0, 0.0, 2 * kPi, orient));
  const double w = std::sqrt(0.5);
  const std::vector<double> cp = {2, 0, 0, 1, 2, 2, 0, w, 0, 2, 0, 1, -2, 2, 0, w, -2, 0, 0, 1,
                                  -2, -2, 0, w, 0, -2, 0, 1, 2, -2, 0, w, 2, 0, 0, 1};
  const double ck[10] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4}, ext[2] = {0, 4};
  const int ring = block.add(GCO_PCURVE, create_pcurve(PCURVE_MODE_NURBS, 2, 9, cp.data(), ck, kO, 0, ext, 0, 1, 0, 0, 0));
  const int line = block.add(GCO_STRING, create_string(STRING_ITEM_LINE, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, STRING_ITEM_END));
  const double a[3] = {2, 0, 0}, b[3] = {0, 2, 0}, s0[3] = {0.25, 0, 0}, s1[3] = {0.75, 0, 0};
  const int va = block.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, a, 0, 0, nullptr));
  const int vb = block.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, b, 0, 0, nullptr));
  const int v0 = block.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, s0, 0, 0, nullptr));
  const int v1 = block.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, s1, 0, 0, nullptr));
  auto edge = [&](int curve, int start, int end) {
    const int faces[2] = {-1, -1}, verts[2] = {start, end};
    return block.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, curve, 0, faces, verts));
  };
  struct Case {
    const char* name;
    int edge;
    double given[2];
    double expected[2];
  };
  const Case cases[] = {
      {"a circle's ends from its vertices", edge(circle, va, vb), {-99999, -99999}, {0, kPi / 2}},
      // A conic's pair is put in order by half a turn.
      {"a circle's pair the wrong way round", edge(circle, vb, va), {kPi / 2, 0}, {kPi / 2, kPi}},
      {"a closed pcurve's pair across its start", edge(ring, va, vb), {3.9, 0.1}, {3.9, 4.1}},
      {"a string's ends from its vertices", edge(line, v0, v1), {0.5, -10000}, {0.25, 0.75}},
      {"a string backwards", edge(line, v1, v0), {0.75, 0.25}, {-99999, -99999}},
  };
  std::vector<int> items(18 * std::size(cases), 0);
  std::vector<double> params;
  for (size_t k = 0; k < std::size(cases); ++k) {
    items[18 * k] = cases[k].edge;
    params.insert(params.end(), {cases[k].given[0], cases[k].given[1]});
  }
  ASSERT_EQ(fix_edge_end_params(block.block(), static_cast<int>(std::size(cases)), items.data(), params.data()), 0);
  for (size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].name);
    EXPECT_NEAR(params[2 * k], cases[k].expected[0], 1e-6);
    EXPECT_NEAR(params[2 * k + 1], cases[k].expected[1], 1e-6);
  }
  EXPECT_EQ(fix_edge_end_params(block.block(), 1, items.data(), nullptr), -1);
}

}  // namespace
