// Freeing a facet point held off the facet's plane: nothing within the
// tolerance, a convex corner cut off, a concave one given a point of its
// own, and the point projected when no place is clear of the facet's edges.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "parasolid/fsol_massage.h"
#include "runtime/core/run_state.h"
#include "tests/support/facet_solid_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class Fsol_free : public Gcv_test {};

struct Free_case {
  const char* name;
  std::vector<std::array<double, 3>> points;
  std::vector<std::vector<int>> loops;  // of the facet (outer first)
  int k;
  double lift;                           // of k off the plane z = 0
  std::vector<int> facet_after;          // its outer loop afterwards
  std::vector<std::vector<int>> made;    // the facets added
  std::array<double, 3> new_point;       // of the point added, when one is
};

TEST_F(Fsol_free, OverConstrainedPointIsFreed) {
  const double t = 1e-11 * run_settings.scale;
  const std::vector<std::array<double, 3>> square = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  const std::vector<std::array<double, 3>> notch = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {5, 5, 0}, {0, 10, 0}};
  std::vector<std::array<double, 3>> blocked = notch;
  for (const auto& p : std::vector<std::array<double, 3>>{{7.4, 6, 0}, {7.4, 8, 0}, {7.6, 8, 0}, {7.6, 6, 0}})
    blocked.push_back(p);
  const double lift = 1e-3;
  // A concave corner's point goes half the way from the neighbours' middle
  // (5, 10, 0) through k, beyond k.
  const std::array<double, 3> beyond = {5, 5 + (5 - 10) / 2.0, lift + (lift - 0) / 2};
  const std::vector<Free_case> cases = {
      {"within t", square, {{0, 1, 2, 3}}, 2, 0.5 * t, {0, 1, 2, 3}, {}, {}},
      {"convex corner", square, {{0, 1, 2, 3}}, 2, lift, {0, 1, 3}, {{2, 3, 1}}, {}},
      {"concave corner", notch, {{0, 1, 2, 3, 4}}, 3, lift, {0, 1, 2, 5, 4}, {{3, 5, 2}, {3, 4, 5}}, beyond},
      {"no clear place", blocked, {{0, 1, 2, 3, 4}, {5, 6, 7, 8}}, 3, lift, {0, 1, 2, 9, 4}, {{3, 9, 2}, {3, 4, 9}},
       {5, 5, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Fcetsol_facet> facets(1);
    facets[0].loops = c.loops;
    facets[0].colour = 33;
    facets[0].normal[2] = 1;
    Fcetsol_slot slot(c.points, facets);
    FCETSOL* solid = slot.record();
    solid->points[c.k][2] = c.lift;
    const int npts = solid->npts;
    Massage_work work;
    build_massage_work(*solid, work);
    ASSERT_EQ(free_over_constrained_point(solid, work, c.k, 0, t), 0);
    EXPECT_EQ(fcetsol_loop(solid->facets[0]), c.facet_after);
    ASSERT_EQ(solid->nfac, 1 + static_cast<int>(c.made.size()));
    for (std::size_t i = 0; i < c.made.size(); ++i) {
      EXPECT_EQ(fcetsol_loop(solid->facets[1 + i]), c.made[i]) << i;
      EXPECT_EQ(solid->facets[1 + i].colour, 33);
    }
    const bool added = c.made.size() == 2;
    ASSERT_EQ(solid->npts, npts + (added ? 1 : 0));
    if (added) {
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(solid->points[npts][k], c.new_point[k], 1e-12) << k;
    }
    // The point itself stays where its other planes hold it.
    EXPECT_EQ(solid->points[c.k][2], c.lift);
  }
}

}  // namespace
