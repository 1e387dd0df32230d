// The derivative and continuity report of a psurface against golden texts:
// a join that is G1 but not C1, a single patch, and a knot repeated beyond
// the degree.
#include "model_repair/derivative_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gco/records/psurface_plane.h"
#include "tests/support/geometry/nurbs_nets.h"
#include "tests/support/test_env.h"

namespace {

class DerivativeReportTest : public Info_channel_test {
 protected:
  void TearDown() override {
    if (surface_) free_psurface(&surface_);
    Gcv_test::TearDown();
  }
  PSURFACE* surface_ = nullptr;
};

// Two bicubic patches along u meeting at x = 3: the left one's last leg is
// half as long as the right one's first, in the same direction (G1, not
// C1); two rows of patches in v share a smooth boundary.
std::vector<double> g1_net() {
  const double xs[7] = {0, 1, 2, 3, 5, 6, 7};
  std::vector<double> poles;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 7; ++c) poles.insert(poles.end(), {xs[c] - (c == 2 ? 0.0 : 0.0), 1.0 * r, 0.1 * r * r, 1});
  return poles;
}

TEST_F(DerivativeReportTest, GoldenReports) {
  struct Case {
    const char* name;
    int degu, degv, ncols, nrows;
    std::vector<double> poles, uknots, vknots;
  };
  std::vector<double> one_patch;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) one_patch.insert(one_patch.end(), {1.0 * c, 1.0 * r, 0.2 * c * r - 0.1 * c * c, 1});
  std::vector<double> beyond;
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 5; ++c) beyond.insert(beyond.end(), {1.0 * c, 1.0 * r, 0, 1});
  const Case cases[] = {
      {"g1_join", 3, 3, 7, 4, g1_net(), {0, 0, 0, 1, 1, 1, 2, 2, 2}, {0, 0, 0, 1, 1, 1}},
      {"one_patch", 3, 3, 4, 4, one_patch, {0, 0, 0, 1, 1, 1}, {0, 0, 0, 2, 2, 2}},
      {"knot_above_degree", 1, 1, 5, 2, beyond, {0, 1, 1, 1, 2}, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_progress();
    const double origin[3] = {10, 0, 0};
    surface_ = nurbs_nets::make_psurface('n', c.degu, c.degv, c.ncols, c.nrows, c.poles, c.uknots, c.vknots, 0, origin);
    ASSERT_NE(surface_, nullptr);
    EXPECT_EQ(report_psurface_derivatives(surface_, 0.001), 0);
    expect_golden_file(std::string(GCV_TEST_DATA_DIR) + "/model_repair/report_" + c.name + ".txt", progress_text());
    free_psurface(&surface_);
  }
}

}  // namespace
