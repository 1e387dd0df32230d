// The shipped samples whose solids carry closed-form mass properties: the
// rounded placed features (U and ball-end slots, pockets with corner and
// floor radii, U and ball grooves), the spline kinds (a sweep along a
// spline guide) and the tapers (tapered prisms of a square and of lines and
// arcs, a tapered cylindrical pocket, a whole turn of a cone sketch).  Each
// is its builder's output byte for byte (GCV_WRITE_SAMPLES=1 writes it
// anew), and each of its solids replays as its features to its mass
// properties at the default accuracy.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "nx/writer/replay/csg_replay.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "runtime/core/solid_summary.h"
#include "tests/nx_write/nx_geometry_fixture.h"
#include "tests/support/nx_csg_kinds_sample.h"
#include "tests/support/nx_csg_splines_sample.h"
#include "tests/support/nx_csg_tapers_sample.h"

namespace fs = std::filesystem;

namespace {

struct Mprops_sample {
  const char* name;  // the file under tests/data/nx/, without ".gco"
  std::vector<nx_samples::Csg_case> (*build)(Test_block&);
  // How far the centre of gravity may lie from MPROPS, in mm: the kernel
  // fits rounds and spline sweeps along circles, which moves a centre by
  // some 1e-5 mm.
  double centre_tolerance;
};

const Mprops_sample samples[] = {
    {"csg_kinds", nx_samples::csg_kinds_sample, 1e-4},
    {"csg_splines", nx_samples::csg_splines_sample, 1e-4},
    {"csg_tapers", nx_samples::csg_tapers_sample, 1e-6},
};

std::string data_path(const char* name) { return std::string(GCV_TEST_DATA_DIR) + "/nx/" + name + ".gco"; }

class Mprops_samples : public Nx_geometry_test, public ::testing::WithParamInterface<Mprops_sample> {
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

TEST_P(Mprops_samples, ShippedSampleIsTheBuildersOutput) {
  Test_block b;
  GetParam().build(b);
  const std::string built = temp_path("csg.gco");
  ASSERT_EQ(put_gco(built.c_str(), 1, b.slots(), b.count()), 0);
  const std::string kept = data_path(GetParam().name);
  if (std::getenv("GCV_WRITE_SAMPLES")) fs::copy_file(built, kept, fs::copy_options::overwrite_existing);
  EXPECT_EQ(read_whole_file(built), read_whole_file(kept)) << kept << " differs";
}

// Every solid replayed with all its features, measured at the default
// accuracy: volume and area within 1e-6 relative of MPROPS, the centre of
// gravity within the sample's tolerance; none through Parasolid, and every
// trimmed extrusion made trimmed (not by the untrimmed retry).
TEST_P(Mprops_samples, EverySolidReplaysToItsMassProperties) {
  Test_block b;
  for (const nx_samples::Csg_case& c : GetParam().build(b)) {
    SCOPED_TRACE(c.name);
    std::vector<tag_t> bodies;
    ASSERT_EQ(write_csg_solid_ug(b.slots(), b.count(), c.id, &bodies), 0) << progress_text();
    ASSERT_EQ(bodies.size(), 1u);
    const double accuracy[11] = {0.99};
    double props[47], statistics[13];
    ASSERT_EQ(UF_MODL_ask_mass_props_3d(bodies.data(), 1, 1, 4, 0, 1, accuracy, props, statistics), 0);
    EXPECT_NEAR(props[1] * 1e9, c.mprops[0], 1e-6 * c.mprops[0]);
    EXPECT_NEAR(props[0] * 1e6, c.mprops[1], 1e-6 * c.mprops[1]);
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(props[3 + k] * 1e3, c.mprops[2 + k], GetParam().centre_tolerance) << k;
    ASSERT_FALSE(solid_results.csgs.empty());
    EXPECT_EQ(solid_results.csgs.back().success, 1);
  }
  EXPECT_EQ(progress_text().find("ERROR"), std::string::npos) << progress_text();
  EXPECT_EQ(progress_text().find("via Parasolid"), std::string::npos) << progress_text();
  EXPECT_EQ(progress_text().find("retrying without any trimming"), std::string::npos) << progress_text();
}

INSTANTIATE_TEST_SUITE_P(Samples, Mprops_samples, ::testing::ValuesIn(samples),
                         [](const ::testing::TestParamInfo<Mprops_sample>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
