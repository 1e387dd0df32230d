// Every feature-mode sample through gcv_re100 with "smart" and "mprops" at
// the default accuracy.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/core/solid_summary.h"
#include "tests/nx_write/nx_geometry_fixture.h"
#include "tests/support/scoped_env.h"

namespace {

std::string data_path(const std::string& name) { return std::string(GCV_TEST_DATA_DIR) + "/nx/" + name + ".gco"; }

// Every feature-mode sample through the program with "smart" and "mprops"
// and no accuracy set: exit 0 without an ERROR line, every CSG solid done
// and none failed, every solid's volume compared and none deviating above
// 0.0001 % (1e-6 relative).
class Feature_mode_samples : public Nx_geometry_test, public ::testing::WithParamInterface<const char*> {};

TEST_P(Feature_mode_samples, ReplayToTheirVolumesAtTheDefaultAccuracy) {
  Scoped_env env;
  env.unset("VX_UG_MASS_PROP_ACC");
  std::string progress, written;
  ASSERT_EQ(run_smart_sample(data_path(GetParam()), progress, written), 0) << progress;
  EXPECT_EQ(progress.find("ERROR"), std::string::npos) << progress;
  const std::string header = "| CSG solids  | Successful       | Failed        |\n";
  const std::size_t at = progress.find(header);
  ASSERT_NE(at, std::string::npos) << progress;
  const std::size_t row = progress.find('\n', at + header.size()) + 1;
  int total = -1, done = -1, failed = -1;
  ASSERT_EQ(std::sscanf(progress.c_str() + row, "| %d | %d | %d |", &total, &done, &failed), 3) << progress;
  EXPECT_GT(total, 0);
  EXPECT_EQ(done, total) << progress;
  EXPECT_EQ(failed, 0) << progress;
  const std::vector<double> deviations = volume_deviations(progress);
  EXPECT_FALSE(deviations.empty()) << progress;
  for (double d : deviations) EXPECT_LE(d, 0.0001) << progress;
}

INSTANTIATE_TEST_SUITE_P(Samples, Feature_mode_samples,
                         ::testing::Values("csg_primitives", "csg_placed", "csg_prisms", "csg_sweeps", "csg_swept",
                                           "csg_transforms", "csg_kinds", "csg_blends", "csg_running_blend",
                                           "csg_splines", "csg_tapers"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
