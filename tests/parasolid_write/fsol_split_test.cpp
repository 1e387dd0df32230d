// The split of a facet point where four or more distinct planes meet: a
// hip roof whose short ridge has collapsed into one point gets its ridge
// back, planes through one place leave one point there, a chamfered cube
// corner gets its corner triangle, and a point whose facets do not close
// round it is left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "parasolid/fsol_massage.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/support/facet_solid_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class Fsol_split : public Gcv_test {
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

// Of make_collapsed_hip_roof_fcetsol.
constexpr int apex = 12;
constexpr double half_ridge = 0.01;

bool near_point(const double* p, double x, double y, double z) {
  return std::fabs(p[0] - x) < 1e-12 && std::fabs(p[1] - y) < 1e-12 && std::fabs(p[2] - z) < 1e-12;
}

// The apex is met by four distinct planes that meet in the two ridge ends:
// one short side retires with its end, the other three share the other
// end, and the apex becomes the ridge.
TEST_F(Fsol_split, FourPlaneVertexBecomesTwoPoints) {
  auto roof = make_collapsed_hip_roof_fcetsol();
  FCETSOL* solid = roof->record();
  EXPECT_EQ(massage_facetted_solid(solid), 0) << progress_text();
  EXPECT_FALSE(contains(progress_text(), "Warning - n5")) << progress_text();
  ASSERT_EQ(solid->npts, 14);
  ASSERT_EQ(solid->nfac, 5);
  const int ends[2] = {apex, 13};
  // Which short side retires first is a matter of rounding; the two ends
  // are the ridge's either way.
  const bool plus_first = solid->points[apex][0] > 0;
  for (int k = 0; k < 2; ++k) {
    const double x = (k == 0) == plus_first ? half_ridge : -half_ridge;
    EXPECT_TRUE(near_point(solid->points[ends[k]], x, 0, 1))
        << ends[k] << ": " << solid->points[ends[k]][0] << " " << solid->points[ends[k]][1] << " "
        << solid->points[ends[k]][2];
  }
  const int plus_end = plus_first ? apex : 13, minus_end = plus_first ? 13 : apex;
  EXPECT_EQ(fcetsol_loop(solid->facets[0]), (std::vector<int>{0, 4, 5, 1, plus_end}));
  EXPECT_EQ(fcetsol_loop(solid->facets[1]), (std::vector<int>{1, 6, 7, 2, minus_end, plus_end}));
  EXPECT_EQ(fcetsol_loop(solid->facets[2]), (std::vector<int>{2, 8, 9, 3, minus_end}));
  EXPECT_EQ(fcetsol_loop(solid->facets[3]), (std::vector<int>{3, 10, 11, 0, plus_end, minus_end}));
  for (int f = 0; f < 5; ++f) EXPECT_EQ(solid->facets[f].colour, 40 + f);
  EXPECT_LT(fcetsol_worst_plane_gap(*solid), 1e-12);
  EXPECT_EQ(check_fsol_topology(solid, 1e-8 * run_settings.scale), 0) << progress_text();
  open_progress();
  EXPECT_EQ(massage_facetted_solid(solid), 0);
  EXPECT_TRUE(contains(progress_text(), "no points to adjust")) << progress_text();
}

// Without its -y side the apex's facets do not close round it: the split
// is refused and nothing changes.
TEST_F(Fsol_split, OpenFanIsLeftUnchanged) {
  auto roof = make_collapsed_hip_roof_fcetsol(true);
  FCETSOL* solid = roof->record();
  Massage_work work;
  build_massage_work(*solid, work);
  EXPECT_EQ(split_multi_plane_point(solid, work, apex), -1);
  EXPECT_TRUE(contains(progress_text(), "Warning in facet ordering definition\n")) << progress_text();
  ASSERT_EQ(solid->npts, 13);
  ASSERT_EQ(solid->nfac, 4);
  EXPECT_TRUE(near_point(solid->points[apex], 0, 0, 1));
  EXPECT_EQ(fcetsol_loop(solid->facets[1]), (std::vector<int>{1, 6, 7, 2, apex}));
  EXPECT_EQ(work.points[apex].facets.size(), 3u);
}

// A pyramid over a regular polygon of `sides` corners (radius 10, apex
// at height 8, the last point); each side has two more points on its base
// edge, so the apex meets `sides` distinct five-point facets whose planes
// all pass through it.
std::unique_ptr<Fcetsol_slot> pyramid(int sides) {
  std::vector<std::array<double, 3>> points;
  for (int k = 0; k < sides; ++k) {
    const double a = 2 * 3.141592653589793 * k / sides;
    points.push_back({10 * std::cos(a), 10 * std::sin(a), 0});
  }
  for (int k = 0; k < sides; ++k) {
    const auto c = points[static_cast<std::size_t>(k)];
    const auto d = points[static_cast<std::size_t>((k + 1) % sides)];
    for (double f : {1.0 / 3, 2.0 / 3})
      points.push_back({c[0] + f * (d[0] - c[0]), c[1] + f * (d[1] - c[1]), 0});
  }
  const int top = static_cast<int>(points.size());
  points.push_back({0, 0, 8});
  std::vector<Fcetsol_facet> facets(static_cast<std::size_t>(sides) + 1);
  std::vector<int>& base = facets[static_cast<std::size_t>(sides)].loops.emplace_back();
  for (int k = 0; k < sides; ++k) {
    const int next = (k + 1) % sides;
    Fcetsol_facet& side = facets[static_cast<std::size_t>(k)];
    side.loops = {{k, sides + 2 * k, sides + 2 * k + 1, next, top}};
    const auto& c = points[static_cast<std::size_t>(k)];
    const auto& d = points[static_cast<std::size_t>(next)];
    const auto& v = points[static_cast<std::size_t>(top)];
    const double u[3] = {d[0] - c[0], d[1] - c[1], d[2] - c[2]}, w[3] = {v[0] - c[0], v[1] - c[1], v[2] - c[2]};
    double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (int i = 0; i < 3; ++i) side.normal[i] = n[i] / length;
  }
  for (int k = 0; k < sides; ++k) {
    const int edge = sides - 1 - k;  // the edge ending at the corner, run backwards
    const int corner = (sides - k) % sides;
    base.push_back(corner);
    base.push_back(sides + 2 * edge + 1);
    base.push_back(sides + 2 * edge);
  }
  facets[static_cast<std::size_t>(sides)].normal[2] = -1;
  return std::make_unique<Fcetsol_slot>(points, facets);
}

// Where every plane passes through the apex, the new points of the
// retired facets and the last three's point all fall within the merge
// radius: they become one point, and the apex, moved off by 1e-6 x S,
// goes back to the top with every loop as it was.
TEST_F(Fsol_split, PlanesThroughOnePointLeaveOnePoint) {
  for (int sides : {4, 5, 6}) {
    for (unsigned seed : {1u, 2u}) {
      SCOPED_TRACE(testing::Message() << sides << " sides, seed " << seed);
      open_progress();
      auto slot = pyramid(sides);
      FCETSOL* solid = slot->record();
      const int top = solid->npts - 1;
      std::vector<std::vector<int>> loops;
      for (int f = 0; f < solid->nfac; ++f) loops.push_back(fcetsol_loop(solid->facets[f]));
      ASSERT_EQ(check_fsol_topology(solid, 1e-8 * run_settings.scale), 0) << progress_text();
      offset_fcetsol_points(solid, {top}, 1e-6 * run_settings.scale, seed);
      EXPECT_EQ(massage_facetted_solid(solid), 0) << progress_text();
      EXPECT_FALSE(contains(progress_text(), "Warning")) << progress_text();
      ASSERT_EQ(solid->npts, top + 1);
      ASSERT_EQ(solid->nfac, sides + 1);
      for (int f = 0; f < solid->nfac; ++f) EXPECT_EQ(fcetsol_loop(solid->facets[f]), loops[static_cast<std::size_t>(f)]) << f;
      EXPECT_NEAR(solid->points[top][0], 0, 1e-9);
      EXPECT_NEAR(solid->points[top][1], 0, 1e-9);
      EXPECT_NEAR(solid->points[top][2], 8, 1e-9);
    }
  }
}

// The corner of the cube [0, 1]^3 at (1, 1, 1) with its three edges
// chamfered by 0.12, collapsed into one point 0 at the middle of the
// three face corners: facets A (x = 1), AB, B (y = 1), BC, C (z = 1) and
// CA round it.  The faces retire with their corners (1, 0.88, 0.88) and
// the like; the chamfers' common point lies beyond the reach from those,
// so a corner triangle joins them.  Its loop runs against theirs, and it
// takes the colour of the first of them.
TEST_F(Fsol_split, ChamferedCornerGetsACornerTriangle) {
  const double c = 0.12, e = 1 - c, v = 1 - 2 * c / 3, r = 1 / std::sqrt(2.0);
  const std::vector<std::array<double, 3>> points = {{v, v, v}, {1, e, 0}, {e, 1, 0}, {0, 1, e}, {0, e, 1},
                                                     {e, 0, 1}, {1, 0, e}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  std::vector<Fcetsol_facet> facets(6);
  facets[0].loops = {{7, 1, 0, 6}};
  facets[0].normal[0] = 1;
  facets[1].loops = {{2, 0, 1}};
  facets[1].normal[0] = r, facets[1].normal[1] = r;
  facets[2].loops = {{8, 3, 0, 2}};
  facets[2].normal[1] = 1;
  facets[3].loops = {{4, 0, 3}};
  facets[3].normal[1] = r, facets[3].normal[2] = r;
  facets[4].loops = {{9, 5, 0, 4}};
  facets[4].normal[2] = 1;
  facets[5].loops = {{6, 0, 5}};
  facets[5].normal[0] = r, facets[5].normal[2] = r;
  for (int f = 0; f < 6; ++f) facets[static_cast<std::size_t>(f)].colour = 50 + f;
  Fcetsol_slot slot(points, facets);
  FCETSOL* solid = slot.record();
  Massage_work work;
  build_massage_work(*solid, work);
  ASSERT_EQ(split_multi_plane_point(solid, work, 0), 0) << progress_text();
  ASSERT_EQ(solid->npts, 12);
  ASSERT_EQ(solid->nfac, 7);
  EXPECT_TRUE(near_point(solid->points[0], 1, e, e));
  EXPECT_TRUE(near_point(solid->points[10], e, 1, e));
  EXPECT_TRUE(near_point(solid->points[11], e, e, 1));
  const std::vector<std::vector<int>> loops = {{7, 1, 0, 6},   {2, 10, 0, 1}, {8, 3, 10, 2}, {4, 11, 10, 3},
                                               {9, 5, 11, 4}, {6, 0, 11, 5}, {10, 11, 0}};
  for (int f = 0; f < 7; ++f) EXPECT_EQ(fcetsol_loop(solid->facets[f]), loops[static_cast<std::size_t>(f)]) << f;
  EXPECT_EQ(solid->facets[6].colour, 51);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(solid->facets[6].normal[k], 1 / std::sqrt(3.0), 1e-12) << k;
  // No edge runs the same way in two facets.
  std::vector<std::pair<int, int>> edges;
  for (int f = 0; f < solid->nfac; ++f) {
    const std::vector<int> loop = fcetsol_loop(solid->facets[f]);
    for (std::size_t i = 0; i < loop.size(); ++i) edges.emplace_back(loop[i], loop[(i + 1) % loop.size()]);
  }
  std::sort(edges.begin(), edges.end());
  EXPECT_EQ(std::adjacent_find(edges.begin(), edges.end()), edges.end());
  EXPECT_EQ(work.facets.size(), 7u);
  for (int q : {0, 10, 11}) EXPECT_EQ(work.points[static_cast<std::size_t>(q)].facets.size(), 4u) << q;
}

}  // namespace
