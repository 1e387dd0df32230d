// The shipped CSG sample of feature mode: the builder's output byte for
// byte (GCV_WRITE_SAMPLES=1 writes it anew), each solid replayed beside its
// MPROPS volume, the CSG summary and the audit record, and gcv_re100 with
// "smart" and "mprops" on the sample.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "nx/writer/replay/csg_replay.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/feature_audit.h"
#include "runtime/core/run_state.h"
#include "runtime/core/solid_summary.h"
#include "tests/nx_write/gcoxt_child.h"
#include "tests/nx_write/nx_geometry_fixture.h"
#include "tests/support/nx_csg_sample.h"
#include "tests/support/platform/test_clock.h"
#include "tests/support/scoped_env.h"

namespace fs = std::filesystem;

namespace {

std::string sample_path() { return std::string(GCV_TEST_DATA_DIR) + "/nx/csg_primitives.gco"; }

double volume_of(const std::vector<tag_t>& bodies) {
  if (bodies.empty()) return -1;
  double props[47] = {}, stats[13] = {};
  const double acc[11] = {1.0};
  if (UF_MODL_ask_mass_props_3d(bodies.data(), static_cast<int>(bodies.size()), 1, 3, 1.0, 1, acc, props, stats) != 0)
    return -1;
  return props[1] * 1000.0;
}

class Csg_sample_test : public Nx_geometry_test {
 protected:
  void SetUp() override {
    Nx_geometry_test::SetUp();
    clear_solid_results();
    mprops_ = run_settings.mprops;
  }
  void TearDown() override {
    run_settings.mprops = mprops_;
    close_feature_audit_file();
    clear_solid_results();
    Nx_geometry_test::TearDown();
  }
  int mprops_ = 0;
};

TEST_F(Csg_sample_test, ShippedSampleIsTheBuildersOutput) {
  Test_block b;
  nx_samples::csg_primitives_sample(b);
  const std::string built = temp_path("csg.gco");
  ASSERT_EQ(put_gco(built.c_str(), 1, b.slots(), b.count()), 0);
  if (std::getenv("GCV_WRITE_SAMPLES")) fs::copy_file(built, sample_path(), fs::copy_options::overwrite_existing);
  EXPECT_EQ(read_whole_file(built), read_whole_file(sample_path())) << sample_path() << " differs";
}

// Every solid of the sample replayed: done, its volume within 1e-6 of its
// MPROPS volume.
TEST_F(Csg_sample_test, EverySolidReplaysToItsVolume) {
  Scoped_env env;
  use_real_gcoxt(env, temp_path("ps"));  // the pyramid's route
  Test_block b;
  const std::vector<nx_samples::Csg_case> cases = nx_samples::csg_primitives_sample(b);
  for (const nx_samples::Csg_case& c : cases) {
    std::vector<tag_t> bodies;
    EXPECT_EQ(write_csg_solid_ug(b.slots(), b.count(), c.id, &bodies), 0) << c.name << progress_text();
    EXPECT_NEAR(volume_of(bodies), c.mprops[0], 1e-6 * c.mprops[0]) << c.name;
    ASSERT_FALSE(solid_results.csgs.empty());
    EXPECT_EQ(solid_results.csgs.back().success, 1) << c.name;
  }
}

// With "mprops" each replayed solid is compared with its MPROPS: one
// comparison per solid, no volume deviation above 0.0001 % at the
// default accuracy, and the audit record completed with the deviations.
TEST_F(Csg_sample_test, MpropsCompareEveryReplayedSolid) {
  Fixed_clock clock{test_local_time(2024, 3, 5, 9, 7, 3, 2)};  // the record's seconds
  Scoped_env env;
  use_real_gcoxt(env, temp_path("ps"));  // the pyramid's route
  const std::string audit = temp_path("audit.txt");
  env.set("VX_FEATURE_AUDIT_FILE", audit);
  ASSERT_EQ(open_feature_audit_file(), 0);
  Test_block b;
  const std::vector<nx_samples::Csg_case> cases = nx_samples::csg_primitives_sample(b);
  for (const nx_samples::Csg_case& c : cases)
    ASSERT_GE(write_body_record(0, "csg.gco", b.slots()[c.id].he_id, 0, 1, 0, 0, 0, 0), 0);
  // The read leg's records, then the write leg's own opening.
  close_feature_audit_file();
  ASSERT_EQ(open_feature_audit_file(), 0);
  env.unset("VX_UG_MASS_PROP_ACC");
  run_settings.mprops = 1;
  for (const nx_samples::Csg_case& c : cases) {
    const std::size_t before = progress_text().size();
    std::vector<tag_t> bodies;
    ASSERT_EQ(write_csg_solid_ug(b.slots(), b.count(), c.id, &bodies), 0) << c.name;
    EXPECT_EQ(run_settings.mprops, 1) << "restored";
    const std::string log = progress_text().substr(before);
    EXPECT_NE(log.find("INFO : MASS PROPERTIES COMPARISON (Solid: " + c.name + ")"), std::string::npos) << log;
    const std::vector<double> deviations = volume_deviations(log);
    ASSERT_EQ(deviations.size(), 1u) << log;
    EXPECT_LE(deviations[0], 0.0001) << c.name;
  }
  close_feature_audit_file();
  // Every record completed with three deviations, none NA.
  const std::string records = read_whole_file(audit);
  EXPECT_EQ(records.find("NA"), std::string::npos) << records;
  std::string first = "csg.gco,";
  first += std::to_string(b.slots()[cases.front().id].he_id);
  first += ",0,1,0,0,0,0,1,0,0.0000 ,";
  EXPECT_EQ(records.substr(0, first.size()), first) << records;
}

// The summary rows and the completed audit record of one replayed solid.
TEST_F(Csg_sample_test, SummaryAndAuditRecord) {
  Fixed_clock clock{test_local_time(2024, 3, 5, 9, 7, 3, 2)};  // the record's seconds
  Scoped_env env;
  const std::string audit = temp_path("audit.txt");
  env.set("VX_FEATURE_AUDIT_FILE", audit);
  // The read leg's open record, then the write leg's own opening.
  ASSERT_EQ(open_feature_audit_file(), 0);
  Test_block b;
  const std::vector<nx_samples::Csg_case> cases = nx_samples::csg_primitives_sample(b);
  const nx_samples::Csg_case& c = cases.front();
  ASSERT_GE(write_body_record(0, "csg.gco", b.slots()[c.id].he_id, 0, 1, 0, 0, 0, 0), 0);
  close_feature_audit_file();
  ASSERT_EQ(open_feature_audit_file(), 0);
  std::vector<tag_t> bodies;
  ASSERT_EQ(write_csg_solid_ug(b.slots(), b.count(), c.id, &bodies), 0);
  close_feature_audit_file();
  const std::string record = read_whole_file(audit);
  std::string expected = "csg.gco,";
  expected += std::to_string(b.slots()[c.id].he_id);
  expected += ",0,1,0,0,0,0,1,0,NA,NA,NA";
  EXPECT_EQ(record.substr(0, expected.size() + 1), expected + " ") << record;
  EXPECT_EQ(record.find('\n'), record.size() - 1) << "completed in place";
  const std::size_t before = progress_text().size();
  print_solid_summary();
  expect_golden_file(std::string(GCV_TEST_DATA_DIR) + "/nx/csg_summary.txt", progress_text().substr(before));
}

// The program with "smart" and "mprops" on the sample: exit 0, every CSG
// solid done in the summary, the part holding each solid's body of its
// volume.
TEST_F(Csg_sample_test, ProgramWritesEverySolid) {
  Test_block b;
  const std::vector<nx_samples::Csg_case> cases = nx_samples::csg_primitives_sample(b);
  // At the default accuracy: the layer measures the body itself.
  Scoped_env env;
  env.unset("VX_UG_MASS_PROP_ACC");
  std::string progress, written;
  ASSERT_EQ(run_smart_sample(sample_path(), progress, written), 0) << progress;
  EXPECT_EQ(progress.find("ERROR"), std::string::npos) << progress;
  // The pyramid through the GCO to Parasolid program.
  EXPECT_NE(progress.find("INFO : Invoking GCO->PS converter"), std::string::npos) << progress;
  tag_t part = NULL_TAG;
  UF_PART_load_status_t status{};
  ASSERT_EQ(UF_PART_open(written.c_str(), &part, &status), 0);
  UF_PART_free_load_status(&status);
  for (const nx_samples::Csg_case& c : cases) {
    // The solid's bodies: its name, then "#1", "#2" ... from the second on.
    std::vector<tag_t> bodies;
    for (int k = 0;; ++k) {
      std::string name = c.name;
      if (k > 0) {
        name += '#';
        name += std::to_string(k);
      }
      tag_t body = NULL_TAG;
      ASSERT_EQ(UF_OBJ_cycle_by_name(name.c_str(), &body), 0) << name;
      if (body == NULL_TAG) break;
      bodies.push_back(body);
    }
    ASSERT_FALSE(bodies.empty()) << c.name;
    EXPECT_NEAR(volume_of(bodies), c.mprops[0], 1e-6 * c.mprops[0]) << c.name;
  }
  // The summary: every CSG solid successful, none listed as failed.
  char row[80];
  std::snprintf(row, sizeof row, "|%7d      |%7d           |%7d        |\n", static_cast<int>(cases.size()),
                static_cast<int>(cases.size()), 0);
  EXPECT_NE(progress.find(row), std::string::npos) << progress;
  EXPECT_EQ(progress.find("| No "), std::string::npos) << progress;
  // mprops compares every solid: no volume deviation above 0.0001 %.
  const std::vector<double> deviations = volume_deviations(progress);
  EXPECT_EQ(deviations.size(), cases.size()) << progress;
  for (double d : deviations) EXPECT_LE(d, 0.0001) << progress;
}

}  // namespace

namespace {

// The Parasolid writer's CSG sample, whose parallelepipeds name their
// lengths "a", "b" and "c" with no expression of those names: with
// "smart" every solid is replayed, the lengths made as named expressions.
TEST_F(Csg_sample_test, NamedLengthsWithoutExpressionsReplay) {
  std::string progress, written;
  ASSERT_EQ(run_smart_sample(std::string(GCV_TEST_DATA_DIR) + "/parasolid/csg.gco", progress, written), 0)
      << progress;
  EXPECT_EQ(progress.find("ERROR"), std::string::npos) << progress;
  char row[80];
  std::snprintf(row, sizeof row, "|%7d      |%7d           |%7d        |\n", 3, 3, 0);
  EXPECT_NE(progress.find(row), std::string::npos) << progress;
  // The block minus the cylinder, two blocks joined, a block split in half.
  for (const char* volume : {"Total volume      : 22429.204 ", "Total volume      : 15000 ",
                             "Total volume      : 4000 "})
    EXPECT_NE(progress.find(volume), std::string::npos) << volume << "\n" << progress;
}

}  // namespace
