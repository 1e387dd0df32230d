// The shipped edge- and face-features sample of feature mode: the
// builder's output byte for byte (GCV_WRITE_SAMPLES=1 writes it anew), each
// solid replayed beside its MPROPS volume, a refused blend counted failed
// with its edges kept as curves, and gcv_re100 with "smart" and "mprops"
// on the sample.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "gco/records/analytic_solids.h"
#include "nx/writer/replay/csg_replay.h"
#include "nx/writer/features/reference_edges_ug.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/core/solid_summary.h"
#include "tests/nx_write/nx_geometry_fixture.h"
#include "tests/nx_write/placed_feature_fixture.h"
#include "tests/support/nx_csg_blends_sample.h"
#include "tests/support/program_runs.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;

namespace {

std::string sample_path() { return std::string(GCV_TEST_DATA_DIR) + "/nx/csg_blends.gco"; }

class Csg_blends_sample_test : public Nx_geometry_test {
 protected:
  void SetUp() override {
    Nx_geometry_test::SetUp();
    clear_solid_results();
    run_error_flag = 0;
  }
  void TearDown() override {
    nx_faults_off();
    clear_solid_results();
    run_error_flag = 0;
    Nx_geometry_test::TearDown();
  }
};

TEST_F(Csg_blends_sample_test, ShippedSampleIsTheBuildersOutput) {
  Test_block b;
  nx_samples::csg_blends_sample(b);
  const std::string built = temp_path("csg.gco");
  ASSERT_EQ(put_gco(built.c_str(), 1, b.slots(), b.count()), 0);
  if (std::getenv("GCV_WRITE_SAMPLES")) fs::copy_file(built, sample_path(), fs::copy_options::overwrite_existing);
  EXPECT_EQ(read_whole_file(built), read_whole_file(sample_path())) << sample_path() << " differs";
}

// Every solid replayed with all its features made: done, its volume within
// 1e-6 of its MPROPS volume, the fillets and chamfers counted made.
TEST_F(Csg_blends_sample_test, EverySolidReplaysToItsVolume) {
  Test_block b;
  const std::vector<nx_samples::Csg_case> cases = nx_samples::csg_blends_sample(b);
  for (const nx_samples::Csg_case& c : cases) {
    std::vector<tag_t> bodies;
    EXPECT_EQ(write_csg_solid_ug(b.slots(), b.count(), c.id, &bodies), 0) << c.name << progress_text();
    EXPECT_NEAR(placed::volume_of(bodies), c.mprops[0], 1e-6 * c.mprops[0]) << c.name;
    ASSERT_FALSE(solid_results.csgs.empty());
    const Csg_solid_result& row = solid_results.csgs.back();
    EXPECT_EQ(row.success, 1) << c.name;
    EXPECT_EQ(row.fillets_ok, c.name == "BLOCK_FILLETS" ? 2 : 0) << c.name;
    EXPECT_EQ(row.chamfers_ok, c.name == "BLOCK_CHAMFERS" ? 2 : 0) << c.name;
    EXPECT_EQ(row.fillets_failed + row.chamfers_failed + row.fillets_problem + row.chamfers_problem, 0) << c.name;
  }
  EXPECT_EQ(progress_text().find("ERROR"), std::string::npos) << progress_text();
  EXPECT_EQ(run_error_flag, 0);
}

// Both blends refused by the modeller: skipped, each counted failed in the
// summary, its reference edge kept as the curve "F<feature>E<edge>", and
// the run's error status set.
TEST_F(Csg_blends_sample_test, RefusedBlendCountedFailed) {
  Test_block b;
  const nx_samples::Csg_case c = nx_samples::csg_blends_sample(b).front();
  nx_fault_set("UF_MODL_create_blend", 1, UF_MODL_ERR_NOT_EVALUATED);
  nx_fault_set("UF_MODL_create_edge_blend", 1, UF_MODL_ERR_NOT_EVALUATED);
  std::vector<tag_t> bodies;
  ASSERT_EQ(write_csg_solid_ug(b.slots(), b.count(), c.id, &bodies), 0) << progress_text();
  nx_faults_off();
  EXPECT_NEAR(placed::volume_of(bodies), 40.0 * 30 * 20, 1e-6 * 24000) << "the block without its fillets";
  ASSERT_FALSE(solid_results.csgs.empty());
  EXPECT_EQ(solid_results.csgs.back().fillets_failed, 2);
  EXPECT_EQ(solid_results.csgs.back().fillets_ok, 0);
  EXPECT_EQ(run_error_flag, 1);
  const CSGSOL* csg = static_cast<const CSGSOL*>(b.slots()[c.id].entity);
  for (int k = 1; k <= 2; ++k) {
    const int feature = csg->oper[k][2];
    const std::vector<int> edges = feature_edge_ids(b.block(), feature);
    ASSERT_EQ(edges.size(), 1u);
    const std::string name = "F" + std::to_string(feature) + "E" + std::to_string(edges[0]);
    tag_t curve = NULL_TAG;
    EXPECT_EQ(UF_OBJ_cycle_by_name(name.c_str(), &curve), 0);
    EXPECT_NE(curve, NULL_TAG) << name;
  }
  const std::size_t before = progress_text().size();
  print_solid_summary();
  expect_golden_file(std::string(GCV_TEST_DATA_DIR) + "/nx/csg_blends_summary.txt", progress_text().substr(before));
}

// The program with "smart" and "mprops": exit 0 without errors, every CSG
// solid done, no volume deviation above 0.0001 %.
TEST_F(Csg_blends_sample_test, ProgramWritesEverySolidWithItsVolume) {
  Test_block b;
  const std::vector<nx_samples::Csg_case> cases = nx_samples::csg_blends_sample(b);
  std::string progress, written;
  ASSERT_EQ(run_smart_sample(sample_path(), progress, written), 0) << progress;
  const int n = static_cast<int>(cases.size());
  expect_every_csg_solid_done(progress, n, n);
}

std::string running_sample_path() { return std::string(GCV_TEST_DATA_DIR) + "/nx/csg_running_blend.gco"; }

TEST_F(Csg_blends_sample_test, ShippedRunningSampleIsTheBuildersOutput) {
  Test_block b;
  nx_samples::csg_running_blend_sample(b);
  const std::string built = temp_path("running.gco");
  ASSERT_EQ(put_gco(built.c_str(), 1, b.slots(), b.count()), 0);
  if (std::getenv("GCV_WRITE_SAMPLES"))
    fs::copy_file(built, running_sample_path(), fs::copy_options::overwrite_existing);
  EXPECT_EQ(read_whole_file(built), read_whole_file(running_sample_path())) << running_sample_path() << " differs";
}

// A radius running from 2 to 4 along its edge, replayed as a variable
// blend: the body's volume, area and centre are those of the sections
// square to the edge (the MPROPS) well within 1e-6 (1e-8 the volume, 1e-7
// the area and the centre against the block's size), asked at the
// writer's default accuracy, and the fillet is counted made.
TEST_F(Csg_blends_sample_test, RunningRadiusReplaysToItsMassProperties) {
  Test_block b;
  const nx_samples::Csg_case c = nx_samples::csg_running_blend_sample(b).front();
  std::vector<tag_t> bodies;
  ASSERT_EQ(write_csg_solid_ug(b.slots(), b.count(), c.id, &bodies), 0) << progress_text();
  ASSERT_EQ(bodies.size(), 1u);
  const double acc[11] = {0.99};
  double props[47] = {}, stats[13] = {};
  ASSERT_EQ(UF_MODL_ask_mass_props_3d(bodies.data(), 1, 1, 4, 0.0, 1, acc, props, stats), 0);
  EXPECT_NEAR(props[1] * 1e9, c.mprops[0], 1e-8 * c.mprops[0]) << "volume";
  EXPECT_NEAR(props[0] * 1e6, c.mprops[1], 1e-7 * c.mprops[1]) << "area";
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(props[3 + k] * 1e3, c.mprops[2 + k], 1e-7 * 40) << "centre " << k;
  ASSERT_FALSE(solid_results.csgs.empty());
  EXPECT_EQ(solid_results.csgs.back().fillets_ok, 1);
  EXPECT_EQ(solid_results.csgs.back().fillets_failed + solid_results.csgs.back().fillets_problem, 0);
  EXPECT_EQ(progress_text().find("ERROR"), std::string::npos) << progress_text();
}

// A fillet the modeller refuses through the program itself: the run ends
// 1, the fillet is counted failed in the CSG summary, the solid is done
// without it (its volume the block's) and its reference edge stays in the
// part as the curve "F<feature>E<edge>".
TEST_F(Csg_blends_sample_test, ProgramWithARefusedFilletEndsOne) {
  Test_block b;
  const nx_samples::Csg_case c = nx_samples::csg_refused_blends_sample(b).front();
  const std::string sample = temp_path("refused.gco");
  ASSERT_EQ(put_gco(sample.c_str(), 1, b.slots(), b.count()), 0);
  std::string progress, written;
  EXPECT_EQ(run_smart_sample(sample, progress, written), 1) << progress;
  EXPECT_NE(progress.find("|      1      |      1           |      0        |"), std::string::npos) << progress;
  EXPECT_NE(progress.find("| Yes     |      0    |      1    |      0     |      0    |      0    |      0     |"),
            std::string::npos)
      << progress;
  const std::vector<double> deviations = volume_deviations(progress);
  ASSERT_EQ(deviations.size(), 1u) << progress;
  EXPECT_LE(deviations[0], 0.0001) << "the block without its fillet";
  const CSGSOL* csg = static_cast<const CSGSOL*>(b.slots()[c.id].entity);
  const int feature = csg->oper[1][2];
  const std::vector<int> edges = feature_edge_ids(b.block(), feature);
  ASSERT_EQ(edges.size(), 1u);
  const std::string name = "F" + std::to_string(feature) + "E" + std::to_string(edges[0]);
  tag_t part = NULL_TAG;
  UF_PART_load_status_t status{};
  ASSERT_EQ(UF_PART_open(written.c_str(), &part, &status), 0);
  UF_PART_free_load_status(&status);
  tag_t curve = NULL_TAG;
  EXPECT_EQ(UF_OBJ_cycle_by_name(name.c_str(), &curve), 0);
  EXPECT_NE(curve, NULL_TAG) << name;
  UF_PART_close_all();
}

}  // namespace
