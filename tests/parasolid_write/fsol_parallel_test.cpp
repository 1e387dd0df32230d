// The coplanar-neighbour step of the facetted-solid massage: a parallel
// pair aligned on one plane, a triangle beside a large facet rebuilt from
// its points, and a point held off a large facet's plane freed from it
// by clipping the facet's corner (convex) or giving it a point of its own
// (concave).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "parasolid/fsol_massage.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/support/facet_solid_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class Fsol_parallel : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    progress_switches.warnings = 1;
    open_progress();
  }
  double t() const { return 1e-11 * run_settings.scale; }
};

double gap(const FCETSOL& solid, const massage_facet& f, int q) {
  double d = 0;
  for (int c = 0; c < 3; ++c) d += (solid.points[q][c] - f.reference[c]) * f.normal[c];
  return d;
}

struct Pair_case {
  const char* name;
  std::vector<int> second;  // the second facet's loop: a quad or a triangle
  bool triangle;
};

// A square in z = 0 and a neighbour across its edge 1-2 whose stored
// normal leans by 1e-6, with point 2 lifted by 1e-7: a quad joins the
// square's group and takes its normal and plane; a triangle stays out of
// the group, is linked from the square and rebuilt from its points.
// Either way the shared points go onto the square's plane and are held in
// it.
TEST_F(Fsol_parallel, ParallelNeighbourTakesThePlane) {
  const std::vector<Pair_case> cases = {{"quad", {1, 4, 5, 2}, false}, {"triangle", {1, 4, 2}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::array<double, 3>> points = {{0, 0, 0},  {10, 0, 0},  {10, 10, 1e-7},
                                                       {0, 10, 0}, {20, 0, 0}, {20, 10, 0}};
    std::vector<Fcetsol_facet> facets(2);
    facets[0].loops = {{0, 1, 2, 3}};
    facets[0].normal[2] = 1;
    facets[1].loops = {c.second};
    facets[1].normal[0] = 1e-6;
    facets[1].normal[2] = std::sqrt(1 - 1e-12);
    Fcetsol_slot slot(points, facets);
    FCETSOL* solid = slot.record();
    Massage_work work;
    build_massage_work(*solid, work);
    ASSERT_EQ(process_parallel_facets(solid, work, t()), 0) << progress_text();
    const massage_facet& m = work.facets[0];
    const massage_facet& n = work.facets[1];
    EXPECT_EQ(m.state, c.triangle ? 0 : 1);  // a triangle neighbour leaves the square unhandled
    EXPECT_EQ(m.neighbours, std::vector<int>{1});
    for (int q : {1, 2}) {
      SCOPED_TRACE(q);
      EXPECT_NEAR(solid->points[q][2], 0, 1e-15);
      EXPECT_EQ(work.points[q].state, 3);
      EXPECT_EQ(work.points[q].constraint[2], 1);
    }
    if (c.triangle) {
      EXPECT_EQ(n.state, 3);
      EXPECT_TRUE(n.neighbours.empty());
      double plane[3];
      ASSERT_EQ(three_point_normal(solid->points[1], solid->points[4], solid->points[2], plane), 0);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(n.normal[k], plane[k], 1e-15) << k;
    } else {
      EXPECT_EQ(n.state, 1);
      EXPECT_EQ(n.neighbours, std::vector<int>{0});
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(n.normal[k], m.normal[k]) << k;
        EXPECT_EQ(solid->facets[1].normal[k], m.normal[k]) << k;
      }
      EXPECT_NEAR(gap(*solid, m, 4) - gap(*solid, n, 4), 0, 1e-15);
    }
    // Points of neither facet's edge are left free where they were.
    EXPECT_EQ(work.points[4].state, 0);
    EXPECT_EQ(solid->points[4][2], 0);
  }
}

// Two squares meeting in a crease of 5e-3 (parallel within the pair
// tolerance, but their planes part by far more than 1e-6 x S across the
// second): each keeps its own plane, and the two edge points may only run
// along the edge.
TEST_F(Fsol_parallel, SlightCreaseKeepsBothPlanes) {
  const double rise = 0.05;  // over the second square's width of 10
  const std::vector<std::array<double, 3>> points = {{0, 0, 0},  {10, 0, 0},  {10, 10, 0},
                                                     {0, 10, 0}, {20, 0, rise}, {20, 10, rise}};
  std::vector<Fcetsol_facet> facets(2);
  facets[0].loops = {{0, 1, 2, 3}};
  facets[1].loops = {{1, 4, 5, 2}};
  const double length = std::sqrt(1 + rise * rise / 100);
  facets[1].normal[0] = -rise / 10 / length;
  facets[1].normal[2] = 1 / length;
  Fcetsol_slot slot(points, facets);
  FCETSOL* solid = slot.record();
  Massage_work work;
  build_massage_work(*solid, work);
  ASSERT_EQ(process_parallel_facets(solid, work, t()), 0) << progress_text();
  EXPECT_EQ(work.facets[0].state, 1);
  EXPECT_EQ(work.facets[1].state, 1);
  EXPECT_EQ(work.facets[0].normal[2], 1);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(work.facets[1].normal[k], facets[1].normal[k], 1e-15) << k;
  for (int q : {1, 2}) {
    SCOPED_TRACE(q);
    EXPECT_EQ(work.points[q].state, 2);
    EXPECT_NEAR(std::fabs(work.points[q].constraint[1]), 1, 1e-15);
  }
  for (int q : {0, 3, 4, 5}) EXPECT_EQ(work.points[q].state, 0) << q;
  for (int q = 0; q < solid->npts; ++q)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(solid->points[q][k], points[static_cast<std::size_t>(q)][k]) << q;
}

struct Free_case {
  const char* name;
  std::array<double, 3> k;      // the held corner
  std::array<double, 3> outer;  // the triangle's third point
  std::vector<int> facet_after;
  std::vector<std::vector<int>> made;  // the facets added after the triangle
};

// A convex hexagon in z = 0 whose points 1, 3, 4 and 5 are held fixed by
// facets not shown, point 3 (k) lifted by 1e-3, and a parallel triangle
// across its edge 2-3.  The hexagon's plane goes through the held points
// 1, 4 and 5; k cannot follow it and is freed from the hexagon: its
// convex corner is cut off as a triangle (k, next, previous), or, where
// the corner is concave, the hexagon gets a point 7 of its own and two
// triangles.  The new facets take the hexagon's colour.
TEST_F(Fsol_parallel, HeldPointIsFreedFromTheLargeFacet) {
  const std::vector<Free_case> cases = {
      {"convex", {18, 12, 0}, {22, 14, 0}, {0, 1, 2, 4, 5}, {{3, 4, 2}}},
      {"concave", {10, 12, 0}, {15.6, 14, 0}, {0, 1, 2, 7, 4, 5}, {{3, 7, 2}, {3, 4, 7}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::array<double, 3>> points = {{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, c.k,
                                                 {0, 20, 0}, {-5, 10, 0}, c.outer};
    const double lift = 1e-3;
    points[3][2] = lift;
    std::vector<Fcetsol_facet> facets(2);
    facets[0].loops = {{0, 1, 2, 3, 4, 5}};
    facets[0].normal[2] = 1;
    facets[0].colour = 61;
    facets[1].loops = {{3, 2, 6}};
    facets[1].normal[2] = 1;
    facets[1].colour = 62;
    Fcetsol_slot slot(points, facets);
    FCETSOL* solid = slot.record();
    Massage_work work;
    build_massage_work(*solid, work);
    for (int q : {1, 3, 4, 5}) work.points[static_cast<std::size_t>(q)].state = 5;
    const int npts = solid->npts;
    ASSERT_EQ(process_parallel_facets(solid, work, t()), 0) << progress_text();
    EXPECT_EQ(fcetsol_loop(solid->facets[0]), c.facet_after);
    ASSERT_EQ(solid->nfac, 2 + static_cast<int>(c.made.size()));
    for (std::size_t i = 0; i < c.made.size(); ++i) {
      EXPECT_EQ(fcetsol_loop(solid->facets[2 + i]), c.made[i]) << i;
      EXPECT_EQ(solid->facets[2 + i].colour, 61) << i;
    }
    ASSERT_EQ(solid->npts, npts + (c.made.size() == 2 ? 1 : 0));
    // k stays where its other facets hold it; the hexagon keeps z = 0.
    EXPECT_EQ(solid->points[3][2], lift);
    EXPECT_NEAR(std::fabs(solid->facets[0].normal[2]), 1, 1e-15);
    // (A point of its own starts beside k, beyond it; the pass's point
    // fixes bring it onto the planes.)
    for (int q : fcetsol_loop(solid->facets[0]))
      if (q < npts) {
        EXPECT_NEAR(gap(*solid, work.facets[0], q), 0, 1e-12) << q;
      }
    for (int f = 0; f < solid->nfac; ++f) EXPECT_EQ(work.facets[static_cast<std::size_t>(f)].points, fcetsol_loop(solid->facets[f])) << f;
  }
}

struct Move_case {
  const char* name;
  int state;
  std::array<double, 3> constraint;
  double d;       // the point's distance from the target plane z = 0
  int result;
  std::array<double, 3> after;
};

// A point at (1, 2, d) sent onto z = 0: free it drops straight down; held
// along a line or in a plane it slides by at most 1e-5 x S; fixed it
// passes only within the tolerance.
TEST_F(Fsol_parallel, PointMovesAsItsStateAllows) {
  const double S = run_settings.scale, tol = 0.9e-9 * S;
  const double r = 1 / std::sqrt(2.0);
  const double near = 0.5e-5 * S, far = 2e-5 * S;
  const std::vector<Move_case> cases = {
      {"free", 0, {0, 0, 0}, 0.3, 0, {1, 2, 0}},
      {"line at 45 degrees", 2, {r, 0, r}, 1e-3, 0, {1 - 1e-3, 2, 0}},
      {"line too long a way", 2, {r, 0, r}, far, -1, {1, 2, far}},
      {"perpendicular plane, short", 3, {0, 1, 0}, near, 0, {1, 2, 0}},
      {"perpendicular plane, long", 3, {0, 1, 0}, far, -1, {1, 2, far}},
      {"parallel plane within tol", 3, {0, 0, 1}, 0.5 * tol, 0, {1, 2, 0.5 * tol}},
      {"parallel plane beyond tol", 3, {0, 0, 1}, 2 * tol, -1, {1, 2, 2 * tol}},
      {"fixed beyond tol", 5, {0, 0, 0}, 2 * tol, -1, {1, 2, 2 * tol}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Fcetsol_facet> facets(1);
    facets[0].loops = {{0, 1, 2}};
    Fcetsol_slot slot({{1, 2, c.d}, {10, 0, 0}, {0, 10, 0}}, facets);
    FCETSOL* solid = slot.record();
    Massage_work work;
    build_massage_work(*solid, work);
    work.points[0].state = c.state;
    for (int k = 0; k < 3; ++k) work.points[0].constraint[k] = c.constraint[k];
    const double n[3] = {0, 0, 1};
    EXPECT_EQ(move_point_to_plane(solid, work, 0, n, c.d, tol), c.result);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(solid->points[0][k], c.after[k], 1e-12) << k;
      EXPECT_EQ(work.points[0].position[k], solid->points[0][k]) << k;
    }
  }
}

}  // namespace
