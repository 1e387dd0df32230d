// The shipped transform sample of feature mode: the builder's output byte
// for byte (GCV_WRITE_SAMPLES=1 writes it anew), and gcv_re100 with "smart"
// and "mprops" on it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "tests/nx_write/nx_geometry_fixture.h"
#include "tests/support/nx_csg_transforms_sample.h"

namespace fs = std::filesystem;

namespace {

std::string sample_path() { return std::string(GCV_TEST_DATA_DIR) + "/nx/csg_transforms.gco"; }

using Csg_transforms_sample_test = Nx_geometry_test;

TEST_F(Csg_transforms_sample_test, ShippedSampleIsTheBuildersOutput) {
  Test_block b;
  nx_samples::csg_transforms_sample(b);
  const std::string built = temp_path("csg.gco");
  ASSERT_EQ(put_gco(built.c_str(), 1, b.slots(), b.count()), 0);
  if (std::getenv("GCV_WRITE_SAMPLES")) fs::copy_file(built, sample_path(), fs::copy_options::overwrite_existing);
  EXPECT_EQ(read_whole_file(built), read_whole_file(sample_path())) << sample_path() << " differs";
}

// The program with "smart" and "mprops": exit 0 without an ERROR line,
// every CSG solid done, and the reopened part holding each solid's one
// body within 0.0001 % of its MPROPS volume.
TEST_F(Csg_transforms_sample_test, ProgramWritesEveryTransformedSolid) {
  Test_block b;
  const std::vector<nx_samples::Csg_case> cases = nx_samples::csg_transforms_sample(b);
  std::string progress, written;
  ASSERT_EQ(run_smart_sample(sample_path(), progress, written), 0) << progress;
  EXPECT_EQ(progress.find("ERROR"), std::string::npos) << progress;
  tag_t top = NULL_TAG;
  UF_PART_load_status_t status{};
  const int opened = UF_PART_open(written.c_str(), &top, &status);
  UF_PART_free_load_status(&status);
  ASSERT_EQ(opened, 0) << nx_last_open_failure();
  for (const nx_samples::Csg_case& c : cases) {
    tag_t body = NULL_TAG;
    ASSERT_EQ(UF_OBJ_cycle_by_name(c.name.c_str(), &body), 0);
    ASSERT_NE(body, NULL_TAG) << c.name;
    tag_t second = NULL_TAG;
    UF_OBJ_cycle_by_name((c.name + "#1").c_str(), &second);
    EXPECT_EQ(second, NULL_TAG) << c.name << ": united into one body";
    double props[47] = {}, stats[13] = {};
    const double acc[11] = {1.0};
    ASSERT_EQ(UF_MODL_ask_mass_props_3d(&body, 1, 1, 3, 1.0, 1, acc, props, stats), 0);
    EXPECT_NEAR(props[1] * 1000.0, c.mprops[0], 1e-6 * c.mprops[0]) << c.name;
  }
  // Each transformed operand is a CSG solid of its own sub-part: twice the
  // sample's solids, all done.
  const int solids = 2 * static_cast<int>(cases.size());
  char row[80];
  std::snprintf(row, sizeof row, "|%7d      |%7d           |%7d        |\n", solids, solids, 0);
  EXPECT_NE(progress.find(row), std::string::npos) << progress;
}

// A translation whose instance count is past the bound (the largest
// ints among them) is refused before a component is added: the solid
// fails with the count named and the run ends 1, at once.
TEST_F(Csg_transforms_sample_test, AnInstanceCountPastTheBoundFailsItsSolid) {
  const std::string text = read_whole_file(sample_path());
  const std::string once = ",2,1,0,,1,0,,";  // translation, count 1, its text, scale 1
  const std::size_t at = text.find(once);
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(text.find(once, at + 1), std::string::npos);
  for (const char* count : {"2147483647", "-2147483648", "1001"}) {
    SCOPED_TRACE(count);
    std::string changed = text;
    changed.replace(at, once.size(), std::string(",2,") + count + ",0,,1,0,,");
    const std::string input = temp_path(std::string("count") + count + ".gco");
    {
      std::ofstream out(input, std::ios::binary);
      out << changed;
    }
    std::string progress, written;
    EXPECT_EQ(run_smart_sample(input, progress, written), 1) << progress;
    std::filesystem::remove_all(temp_path("run"));
    const std::string line = std::string("ERROR : Transform primitive ");
    const std::size_t refused = progress.find(line);
    ASSERT_NE(refused, std::string::npos) << progress;
    EXPECT_NE(progress.find(std::string(" instance count ") + count + " outside -1000 to 1000\n", refused), std::string::npos)
        << progress;
    EXPECT_NE(progress.find("ERROR : in Transform creation\n"), std::string::npos) << progress;
    // No component of the refused solid: the mirrored one alone brings its
    // part in.
    int added = 0;
    for (std::size_t k = progress.find("INFO : Adding part "); k != std::string::npos;
         k = progress.find("INFO : Adding part ", k + 1))
      ++added;
    EXPECT_EQ(added, 1) << progress;
  }
}

}  // namespace
