// The shipped sample of tapered prisms (of a square and of lines and
// arcs), a tapered cylindrical pocket and a whole turn of a cone sketch:
// the builder's output byte for byte (GCV_WRITE_SAMPLES=1 writes it anew),
// each solid replayed to its closed-form mass properties.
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
#include "tests/support/nx_csg_tapers_sample.h"

namespace fs = std::filesystem;

namespace {

std::string data_path(const std::string& name) { return std::string(GCV_TEST_DATA_DIR) + "/nx/" + name + ".gco"; }

class Csg_tapers_sample_test : public Nx_geometry_test {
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

TEST_F(Csg_tapers_sample_test, ShippedSampleIsTheBuildersOutput) {
  Test_block b;
  nx_samples::csg_tapers_sample(b);
  const std::string built = temp_path("csg.gco");
  ASSERT_EQ(put_gco(built.c_str(), 1, b.slots(), b.count()), 0);
  if (std::getenv("GCV_WRITE_SAMPLES"))
    fs::copy_file(built, data_path("csg_tapers"), fs::copy_options::overwrite_existing);
  EXPECT_EQ(read_whole_file(built), read_whole_file(data_path("csg_tapers"))) << "csg_tapers.gco differs";
}

// Every solid replayed with all its features, measured at the default
// accuracy: volume and area within 1e-6 relative of MPROPS, the centre of
// gravity within 1e-6 mm.
TEST_F(Csg_tapers_sample_test, EverySolidReplaysToItsMassProperties) {
  Test_block b;
  for (const nx_samples::Csg_case& c : nx_samples::csg_tapers_sample(b)) {
    SCOPED_TRACE(c.name);
    std::vector<tag_t> bodies;
    ASSERT_EQ(write_csg_solid_ug(b.slots(), b.count(), c.id, &bodies), 0) << progress_text();
    ASSERT_EQ(bodies.size(), 1u);
    const double accuracy[11] = {0.99};
    double props[47], statistics[13];
    ASSERT_EQ(UF_MODL_ask_mass_props_3d(bodies.data(), 1, 1, 4, 0, 1, accuracy, props, statistics), 0);
    EXPECT_NEAR(props[1] * 1e9, c.mprops[0], 1e-6 * c.mprops[0]);
    EXPECT_NEAR(props[0] * 1e6, c.mprops[1], 1e-6 * c.mprops[1]);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(props[3 + k] * 1e3, c.mprops[2 + k], 1e-6) << k;
    ASSERT_FALSE(solid_results.csgs.empty());
    EXPECT_EQ(solid_results.csgs.back().success, 1);
  }
  EXPECT_EQ(progress_text().find("ERROR"), std::string::npos) << progress_text();
}

}  // namespace
