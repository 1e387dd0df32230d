// The shipped placed-features sample of feature mode: the builder's output
// byte for byte (GCV_WRITE_SAMPLES=1 writes it anew), each solid replayed
// beside its MPROPS volume, and gcv_re100 with "smart" and "mprops" on the
// sample.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "gco/records/analytic_solids.h"
#include "nx/writer/replay/csg_replay.h"
#include "runtime/core/run_state.h"
#include "runtime/core/solid_summary.h"
#include "tests/nx_write/nx_geometry_fixture.h"
#include "tests/nx_write/placed_feature_fixture.h"
#include "tests/support/nx_csg_placed_sample.h"

namespace fs = std::filesystem;

namespace {

std::string sample_path() { return std::string(GCV_TEST_DATA_DIR) + "/nx/csg_placed.gco"; }

class Csg_placed_sample_test : public Nx_geometry_test {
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

TEST_F(Csg_placed_sample_test, ShippedSampleIsTheBuildersOutput) {
  Test_block b;
  nx_samples::csg_placed_sample(b);
  const std::string built = temp_path("csg.gco");
  ASSERT_EQ(put_gco(built.c_str(), 1, b.slots(), b.count()), 0);
  if (std::getenv("GCV_WRITE_SAMPLES")) fs::copy_file(built, sample_path(), fs::copy_options::overwrite_existing);
  EXPECT_EQ(read_whole_file(built), read_whole_file(sample_path())) << sample_path() << " differs";
}

// Every solid replayed with all its features: done, its volume within 1e-6
// of its MPROPS volume.  The transformed solids need the sub-parts the
// program writes first: the program's run below replays them.
TEST_F(Csg_placed_sample_test, EverySolidReplaysToItsVolume) {
  Test_block b;
  const std::vector<nx_samples::Csg_case> cases = nx_samples::csg_placed_sample(b);
  for (const nx_samples::Csg_case& c : cases) {
    if (static_cast<const CSGSOL*>(b.slots()[c.id].entity)->oper[0][0] == 30) continue;
    std::vector<tag_t> bodies;
    EXPECT_EQ(write_csg_solid_ug(b.slots(), b.count(), c.id, &bodies), 0) << c.name << progress_text();
    EXPECT_NEAR(placed::volume_of(bodies), c.mprops[0], 1e-6 * c.mprops[0]) << c.name;
    ASSERT_FALSE(solid_results.csgs.empty());
    EXPECT_EQ(solid_results.csgs.back().success, 1) << c.name;
  }
  EXPECT_EQ(progress_text().find("ERROR"), std::string::npos) << progress_text();
}

// The program with "smart" and "mprops": exit 0 without errors, every CSG
// solid done (a transformed operand is a CSG solid of its own sub-part as
// well), no volume deviation above 0.0001 %.
TEST_F(Csg_placed_sample_test, ProgramWritesEverySolidWithItsVolume) {
  Test_block b;
  const std::vector<nx_samples::Csg_case> cases = nx_samples::csg_placed_sample(b);
  int solids = 0;
  for (const nx_samples::Csg_case& c : cases) {
    const CSGSOL* csg = static_cast<const CSGSOL*>(b.slots()[c.id].entity);
    ASSERT_NE(csg, nullptr);
    solids += csg->oper[0][0] == 30 ? 2 : 1;
  }
  ASSERT_GT(solids, static_cast<int>(cases.size())) << "the sample holds transformed operands";
  std::string progress, written;
  ASSERT_EQ(run_smart_sample(sample_path(), progress, written), 0) << progress;
  // Each of the sample's solids carries its MPROPS (the sub-parts' solids
  // none).
  expect_every_csg_solid_done(progress, solids, static_cast<int>(cases.size()));
}

}  // namespace
