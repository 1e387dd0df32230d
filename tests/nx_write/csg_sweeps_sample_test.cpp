// The shipped swept CSG sample of feature mode: the builder's output byte
// for byte (GCV_WRITE_SAMPLES=1 writes it anew), each solid replayed beside
// its MPROPS volume, area and centre.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "nx/writer/replay/csg_replay.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "runtime/core/run_state.h"
#include "runtime/core/solid_summary.h"
#include "tests/nx_write/nx_geometry_fixture.h"
#include "tests/support/nx_csg_sweeps.h"

namespace {

std::string sample_path() { return std::string(GCV_TEST_DATA_DIR) + "/nx/csg_sweeps.gco"; }

// Volume, area and centre of gravity in millimetres.
std::array<double, 5> mass_of(const std::vector<tag_t>& bodies) {
  double props[47] = {}, stats[13] = {};
  const double acc[11] = {1.0};
  if (bodies.empty() ||
      UF_MODL_ask_mass_props_3d(bodies.data(), static_cast<int>(bodies.size()), 1, 3, 1.0, 1, acc, props, stats) != 0)
    return {-1, -1, 0, 0, 0};
  return {props[1] * 1000.0, props[0] * 100.0, props[3] * 10, props[4] * 10, props[5] * 10};
}

class Csg_sweeps_sample_test : public Nx_geometry_test {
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

}  // namespace

TEST_F(Csg_sweeps_sample_test, ShippedSampleIsTheBuildersOutput) {
  Test_block b;
  nx_samples::csg_sweeps_sample(b);
  const std::string built = temp_path("sweeps.gco");
  ASSERT_EQ(put_gco(built.c_str(), 1, b.slots(), b.count()), 0);
  if (std::getenv("GCV_WRITE_SAMPLES"))
    std::filesystem::copy_file(built, sample_path(), std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(read_whole_file(built), read_whole_file(sample_path())) << sample_path() << " differs";
}

TEST_F(Csg_sweeps_sample_test, EverySolidReplaysToItsVolume) {
  Test_block b;
  const std::vector<nx_samples::Csg_case> cases = nx_samples::csg_sweeps_sample(b);
  ASSERT_EQ(cases.size(), 7u);
  for (const nx_samples::Csg_case& c : cases) {
    std::vector<tag_t> bodies;
    EXPECT_EQ(write_csg_solid_ug(b.slots(), b.count(), c.id, &bodies), 0) << c.name << progress_text();
    const std::array<double, 5> m = mass_of(bodies);
    EXPECT_NEAR(m[0], c.mprops[0], 1e-6 * c.mprops[0]) << c.name;
    EXPECT_NEAR(m[1], c.mprops[1], 1e-6 * c.mprops[1]) << c.name;
    // (the centre of mass is computed to about 1e-4)
    for (int i = 2; i < 5; ++i) EXPECT_NEAR(m[i], c.mprops[i], 1e-3) << c.name << " centre " << i - 2;
    ASSERT_FALSE(solid_results.csgs.empty());
    EXPECT_EQ(solid_results.csgs.back().success, 1) << c.name;
  }
  // Each one a feature of the session's kernel, none the B-rep fallback.
  EXPECT_EQ(progress_text().find("via Parasolid"), std::string::npos) << progress_text();
}
