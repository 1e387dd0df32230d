// The split of a facet point where four distinct planes meet: a hip roof
// whose short ridge has collapsed into one point gets its ridge back, and
// a point whose facets do not close round it is left alone.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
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

std::vector<int> loop_of(const Facet& facet) {
  return std::vector<int>(facet.loops + 1, facet.loops + 1 + facet.loops[0]);
}

// Largest distance of a point from the plane of a facet using it.
double worst_plane_gap(const FCETSOL& solid) {
  double worst = 0;
  for (int f = 0; f < solid.nfac; ++f) {
    const Facet& facet = solid.facets[f];
    const double* ref = solid.points[facet.loops[1]];
    for (int i = 1; i <= facet.loops[0]; ++i) {
      const double* p = solid.points[facet.loops[i]];
      double d = 0;
      for (int c = 0; c < 3; ++c) d += (p[c] - ref[c]) * facet.normal[c];
      worst = std::max(worst, std::fabs(d));
    }
  }
  return worst;
}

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
  EXPECT_EQ(loop_of(solid->facets[0]), (std::vector<int>{0, 4, 5, 1, plus_end}));
  EXPECT_EQ(loop_of(solid->facets[1]), (std::vector<int>{1, 6, 7, 2, minus_end, plus_end}));
  EXPECT_EQ(loop_of(solid->facets[2]), (std::vector<int>{2, 8, 9, 3, minus_end}));
  EXPECT_EQ(loop_of(solid->facets[3]), (std::vector<int>{3, 10, 11, 0, plus_end, minus_end}));
  for (int f = 0; f < 5; ++f) EXPECT_EQ(solid->facets[f].colour, 40 + f);
  EXPECT_LT(worst_plane_gap(*solid), 1e-12);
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
  EXPECT_EQ(loop_of(solid->facets[1]), (std::vector<int>{1, 6, 7, 2, apex}));
  EXPECT_EQ(work.points[apex].facets.size(), 3u);
}

}  // namespace
