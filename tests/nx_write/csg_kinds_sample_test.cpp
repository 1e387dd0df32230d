// The shipped sample of the rounded placed features (U and ball-end
// slots, pockets with corner and floor radii, U and ball grooves): the
// builder's output byte for byte (GCV_WRITE_SAMPLES=1 writes it anew), each
// solid replayed to its closed-form mass properties; and every feature-mode
// sample through gcv_re100 with "smart" and "mprops" at the default
// accuracy.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "nx/writer/replay/csg_replay.h"
#include "platform/nxopen/uf_bodies.h"
#include "runtime/core/solid_summary.h"
#include "tests/nx_write/nx_geometry_fixture.h"
#include "tests/support/nx_csg_kinds_sample.h"
#include "tests/support/scoped_env.h"

namespace fs = std::filesystem;

namespace {

std::string data_path(const std::string& name) { return std::string(GCV_TEST_DATA_DIR) + "/nx/" + name + ".gco"; }

class Csg_kinds_sample_test : public Nx_geometry_test {
 protected:
  void SetUp() override {
    Nx_geometry_test::SetUp();
    clear_solid_results();
  }
  void TearDown() override {
    clear_solid_results();
    Nx_geometry_test::TearDown();
  }
};

TEST_F(Csg_kinds_sample_test, ShippedSampleIsTheBuildersOutput) {
  Test_block b;
  nx_samples::csg_kinds_sample(b);
  const std::string built = temp_path("csg.gco");
  ASSERT_EQ(put_gco(built.c_str(), 1, b.slots(), b.count()), 0);
  if (std::getenv("GCV_WRITE_SAMPLES"))
    fs::copy_file(built, data_path("csg_kinds"), fs::copy_options::overwrite_existing);
  EXPECT_EQ(read_whole_file(built), read_whole_file(data_path("csg_kinds"))) << "csg_kinds.gco differs";
}

// Every solid replayed with all its features, measured at the default
// accuracy: volume and area within 1e-6 relative of MPROPS, the centre of
// gravity within 1e-6 of the sample's 100 mm (the kernel fits the rounds
// along circles, which moves a centre by some 1e-5 mm).
TEST_F(Csg_kinds_sample_test, EverySolidReplaysToItsMassProperties) {
  Test_block b;
  for (const nx_samples::Csg_case& c : nx_samples::csg_kinds_sample(b)) {
    SCOPED_TRACE(c.name);
    std::vector<tag_t> bodies;
    ASSERT_EQ(write_csg_solid_ug(b.slots(), b.count(), c.id, &bodies), 0) << progress_text();
    ASSERT_EQ(bodies.size(), 1u);
    const double accuracy[11] = {0.99};
    double props[47], statistics[13];
    ASSERT_EQ(UF_MODL_ask_mass_props_3d(bodies.data(), 1, 1, 4, 0, 1, accuracy, props, statistics), 0);
    EXPECT_NEAR(props[1] * 1e9, c.mprops[0], 1e-6 * c.mprops[0]);
    EXPECT_NEAR(props[0] * 1e6, c.mprops[1], 1e-6 * c.mprops[1]);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(props[3 + k] * 1e3, c.mprops[2 + k], 1e-4) << k;
    ASSERT_FALSE(solid_results.csgs.empty());
    EXPECT_EQ(solid_results.csgs.back().success, 1);
  }
  EXPECT_EQ(progress_text().find("ERROR"), std::string::npos) << progress_text();
}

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
