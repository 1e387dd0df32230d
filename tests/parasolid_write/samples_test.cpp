// The shipped CSG sample: the fixture builder's output byte for byte
// (GCV_WRITE_SAMPLES=1 writes it anew), written by gcoxt27 and received
// back as the three checked solids of their volumes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "platform/parasolid/kernel_session.h"
#include "tests/parasolid_write/received_bodies.h"
#include "tests/psbody/psbody_helpers.h"
#include "tests/support/gcoxt_fixtures.h"
#include "tests/support/program_runs.h"
#include "tests/support/test_env.h"

namespace {

namespace fs = std::filesystem;
namespace gf = gcoxt_fixtures;

class Samples : public Gcv_test {
 protected:
  void TearDown() override {
    int ifail = 0;
    STOMOD(&ifail);
    Gcv_test::TearDown();
  }
};

std::string csg_sample_path() { return std::string(GCV_TEST_DATA_DIR) + "/parasolid/csg.gco"; }

TEST_F(Samples, ShippedCsgSampleIsTheBuildersOutput) {
  Test_block b;
  gf::csg_sample(b);
  const std::string built = temp_path("csg.gco");
  ASSERT_EQ(put_gco(built.c_str(), 1, b.slots(), b.count()), 0);
  if (std::getenv("GCV_WRITE_SAMPLES")) fs::copy_file(built, csg_sample_path(), fs::copy_options::overwrite_existing);
  EXPECT_EQ(read_whole_file(built), read_whole_file(csg_sample_path())) << csg_sample_path() << " differs";
}

TEST_F(Samples, CsgSampleIsReceivedAsItsThreeSolids) {
  const std::string dir = temp_path("run");
  fs::create_directories(dir);
  fs::copy_file(csg_sample_path(), dir + "/csg.gco");
  Folder_run run = run_in_folder(GCOXT27_PATH, dir, temp_path("screen.txt"),
                                 {"csg.gco", "csg", "writeents", "progress_file", "p.log"}, dir);
  const std::string progress = read_whole_file(dir + "/p.log");
  ASSERT_EQ(run.status, 0) << progress;
  std::string reason;
  const std::vector<int> bodies = received_bodies(dir + "/csg.xmt_txt", &reason);
  ASSERT_EQ(bodies.size(), 3u) << reason;
  std::vector<double> volumes;
  for (int body : bodies) {
    EXPECT_TRUE(psb::check_tokens(body).empty());
    volumes.push_back(psb::volume_of(body, 1 - 1e-9) * 1e9);
  }
  std::array<double, 3> expected = gf::csg_sample_volumes();
  std::sort(volumes.begin(), volumes.end());
  std::sort(expected.begin(), expected.end());
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(volumes[i], expected[i], 1e-6 * expected[i]);
}

}  // namespace
