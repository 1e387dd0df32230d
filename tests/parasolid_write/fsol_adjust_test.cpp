// The point-adjustment pass of the facetted-solid massage: points moved
// back onto the planes of their facets, four-point facets split, moves too
// large refused, and the whole massage on closed solids.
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

class Fsol_adjust : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    progress_switches.write_ents = 1;
    progress_switches.warnings = 1;
    open_progress();
  }
};

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

double scale() { return run_settings.scale; }

TEST_F(Fsol_adjust, CleanSolidHasNothingToAdjust) {
  auto box = make_box_fcetsol({0, 0, 0}, {10, 20, 30});
  EXPECT_EQ(massage_facetted_solid(box->record()), 0) << progress_text();
  EXPECT_TRUE(contains(progress_text(), "Facetted solid massage - no points to adjust\n")) << progress_text();
  EXPECT_EQ(box->record()->npts, 8);
  EXPECT_EQ(box->record()->nfac, 6);
}

// Each corner of a box that is the first point of none of its three facets,
// moved off its planes by 1e-6 x S in a seeded direction, goes back to the
// corner where the three planes meet.
TEST_F(Fsol_adjust, CubeCornerGoesBackOntoItsThreePlanes) {
  for (int corner : {3, 5, 6, 7}) {
    for (unsigned seed : {1u, 2u, 3u}) {
      SCOPED_TRACE(testing::Message() << "corner " << corner << " seed " << seed);
      open_progress();
      auto box = make_box_fcetsol({0, 0, 0}, {10, 20, 30});
      FCETSOL* solid = box->record();
      const std::array<double, 3> home = {solid->points[corner][0], solid->points[corner][1],
                                          solid->points[corner][2]};
      const double volume = fcetsol_volume(*solid);
      const double offset = 1e-6 * scale();
      offset_fcetsol_points(solid, {corner}, offset, seed);
      EXPECT_EQ(adjust_fsol_points(solid), 0) << progress_text();
      EXPECT_TRUE(contains(progress_text(), "Facetted solid massage - 1 points adjusted\n")) << progress_text();
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(solid->points[corner][c], home[c], 1e-9);
      EXPECT_LT(std::fabs(fcetsol_volume(*solid) - volume), offset * 2200);
      open_progress();
      EXPECT_EQ(adjust_fsol_points(solid), 0);
      EXPECT_TRUE(contains(progress_text(), "no points to adjust")) << progress_text();
    }
  }
}

struct Two_plane_case {
  const char* name;
  std::array<double, 3> b_normal;  // of the second facet
  std::array<double, 3> b_point;   // its first point
  std::array<double, 3> start, expected;
};

// A point on the common side of two facets, the first in the plane z = 0:
// parallel planes put it on the first, planes at a right angle on the
// nearest point of their line.
TEST_F(Fsol_adjust, TwoPlaneFix) {
  const std::vector<Two_plane_case> cases = {
      {"square", {1, 0, 0}, {10, 0, 0}, {10.001, 5.002, 0.003}, {10, 5.002, 0}},
      {"parallel", {0, 0, 1}, {10, 0, 0.0005}, {10.001, 5.002, 0.003}, {10.001, 5.002, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::array<double, 3>> points = {{0, 0, 0}, c.b_point, c.start, {10, 10, 0},
                                                 {0, 10, 0}, {10, 0, -10}, {10, 10, -10}};
    std::vector<Fcetsol_facet> facets(2);
    facets[0].loops = {{0, 1, 2, 3, 4}};
    facets[0].normal[2] = 1;
    facets[1].loops = {{1, 5, 6, 3, 2}};
    for (int k = 0; k < 3; ++k) facets[1].normal[k] = c.b_normal[k];
    Fcetsol_slot solid(points, facets);
    adjust_fsol_points(solid.record());
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(solid.record()->points[2][k], c.expected[k], 1e-12) << k;
  }
}

struct Split_case {
  const char* name;
  std::vector<std::array<double, 3>> quad;
  std::vector<int> kept, made;  // loops after; made empty when kept whole
};

TEST_F(Fsol_adjust, FourPointFacetSplitsAtItsFlattestCorner) {
  const double t = 1e-11 * scale();
  const std::vector<Split_case> cases = {
      {"flat at P1", {{0, 0, 0}, {5, -1, 0}, {10, 0, 0}, {5, 5, 1e-3}}, {3, 0, 1}, {1, 2, 3}},
      {"flat at P2", {{5, 5, 0}, {0, 0, 0}, {5, -1, 0}, {10, 0, 1e-3}}, {2, 3, 0}, {0, 1, 2}},
      {"within 2t", {{0, 0, 0}, {5, -1, 0}, {10, 0, 0}, {5, 5, 1.5 * t}}, {0, 1, 2, 3}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Fcetsol_facet> facets(1);
    facets[0].loops = {{0, 1, 2, 3}};
    facets[0].colour = 77;
    facets[0].normal[0] = 0.1;  // a stale normal
    facets[0].normal[2] = 0.99;
    Fcetsol_slot slot(c.quad, facets);
    FCETSOL* solid = slot.record();
    Massage_work work;
    build_massage_work(*solid, work);
    ASSERT_EQ(split_four_point_facet(solid, work, 0, t), 0);
    ASSERT_EQ(solid->nfac, c.made.empty() ? 1 : 2);
    EXPECT_EQ(fcetsol_loop(solid->facets[0]), c.kept);
    if (!c.made.empty()) {
      EXPECT_EQ(fcetsol_loop(solid->facets[1]), c.made);
      EXPECT_EQ(solid->facets[1].colour, 77);
    }
    // Kept whole, the facet takes the plane of its first three points.
    EXPECT_LT(fcetsol_worst_plane_gap(*solid), c.made.empty() ? 2 * t : 1e-12);
    if (c.made.empty()) {
      EXPECT_NEAR(std::fabs(solid->facets[0].normal[2]), 1, 1e-12);
    }
  }
}

struct General_case {
  double offset;
  int result;
  bool moved;
};

// A point on two five-point facets meeting at a right angle and two
// triangles, pulled off their line: a short way back is taken, one of 0.1
// units or more refused.
TEST_F(Fsol_adjust, GeneralFixRefusesLargeMoves) {
  const std::vector<General_case> cases = {{0.01, 0, true}, {0.15, -1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    open_progress();
    const std::vector<std::array<double, 3>> points = {
        {0, 0, 0},    {0, -5, 0},  {10, -5, 0},   {10, 5, 0},   {0, 5, 0},  {0, 5, 10},
        {0, -5, 10},  {5, -1, -5}, {5, 1, -5},    {-5, 1, -5},  {-5, -1, -5}};
    std::vector<Fcetsol_facet> facets(4);
    facets[0].loops = {{1, 2, 3, 4, 0}};
    facets[1].loops = {{1, 0, 4, 5, 6}};
    facets[1].normal[0] = -1;
    facets[2].loops = {{7, 8, 0}};
    facets[3].loops = {{9, 10, 0}};
    Fcetsol_slot slot(points, facets);
    FCETSOL* solid = slot.record();
    solid->points[0][0] = c.offset;
    solid->points[0][2] = c.offset;
    EXPECT_EQ(adjust_fsol_points(solid), c.result) << progress_text();
    EXPECT_EQ(contains(progress_text(), "Warning - nn in fix facet points\n"), !c.moved) << progress_text();
    EXPECT_NEAR(solid->points[0][0], c.moved ? 0 : c.offset, 1e-12);
    EXPECT_NEAR(solid->points[0][2], c.moved ? 0 : c.offset, 1e-12);
  }
}

// A triangulated sphere with seeded offsets: its triangles take the planes
// of their points, nothing is left to adjust and the volume stays.
TEST_F(Fsol_adjust, SphereMassagedOnceIsClean) {
  auto sphere = make_sphere_fcetsol(12, 16, 50);
  FCETSOL* solid = sphere->record();
  const double offset = 1e-3;
  offset_fcetsol_points(solid, {3, 20, 41, 77}, offset, 11);
  const double volume = fcetsol_volume(*solid);
  std::vector<std::array<double, 3>> before;
  for (int p = 0; p < solid->npts; ++p) before.push_back({solid->points[p][0], solid->points[p][1], solid->points[p][2]});
  EXPECT_EQ(massage_facetted_solid(solid), 0) << progress_text();
  EXPECT_LT(fcetsol_worst_plane_gap(*solid), 2e-10 * scale());
  ASSERT_EQ(solid->npts, static_cast<int>(before.size()));
  for (int p = 0; p < solid->npts; ++p)
    // The two triangles of a band quad are coplanar: their shared points
    // go onto one plane, which moves them by rounding only.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(solid->points[p][c], before[p][c], 1e-12);
  EXPECT_LT(std::fabs(fcetsol_volume(*solid) - volume), offset * 4 * 3.15 * 50 * 50);
  open_progress();
  EXPECT_EQ(adjust_fsol_points(solid), 0);
  EXPECT_TRUE(contains(progress_text(), "no points to adjust")) << progress_text();
}

TEST(Banded_system, SolvesInRowOrderAndRefusesSmallPivots) {
  double rows[] = {2, 1, 0, 3, 1, 3, 1, 5, 0, 1, 4, 5};
  double x[3];
  ASSERT_EQ(solve_banded_system(rows, 3, x), 0);
  EXPECT_NEAR(x[0], 1, 1e-12);
  EXPECT_NEAR(x[1], 1, 1e-12);
  EXPECT_NEAR(x[2], 1, 1e-12);
  double singular[] = {1e-9, 1, 1, 0, 1, 1};
  EXPECT_EQ(solve_banded_system(singular, 2, x), -1);
}

}  // namespace
