// The CSG samples of the NX writer's feature mode through the whole round
// trip: gcv_re100 writes the sample to a part, re100_gcv reads the part back
// through the feature route with "mprops", and gcv_re100 writes what was
// read once more with "mprops", comparing each CSG solid's volume with the
// MPROPS the read gave it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "gco/records/analytic_solids.h"
#include "tests/support/program_runs.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_env.h"

namespace {

// The CSG solids of a .gco file that stand alone (not a generator of
// another entity); -1 when the file does not load.
int standalone_csg_solids(const std::string& file) {
  GCO_block_struct block{nullptr, 0, 0, 5};
  if (load_gco_file(file.c_str(), &block) <= 0) return -1;
  int n = 0;
  for (int k = 0; k < block.num_ents; ++k) {
    const HEntity_definition& s = block.gco_data[k];
    if (s.header && s.entity && gco_dispatch_type(s.header->entity_type) == GCO_CSGSOL && s.header->usage != 'g') ++n;
  }
  free_gco_block(&block);
  return n;
}

// The volume deviations (percent) of the solids a write with "mprops"
// compared, in the order of the progress file.
std::vector<double> volume_deviations(const std::string& log) {
  std::vector<double> found;
  const std::string key = "INFO : MASS PROPERTIES COMPARISON (Solid: ";
  const std::string volume = "INFO : Total volume (input) : ";
  for (std::size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
    const std::size_t line = log.find(volume, at);
    const std::size_t d = line == std::string::npos ? line : log.find("Deviation ", line);
    if (d == std::string::npos) break;
    found.push_back(std::atof(log.c_str() + d + 10));
  }
  return found;
}

// The failed bodies of the read's feature post-processing summary; -1
// when it has none.
int failed_bodies(const std::string& log) {
  const std::size_t post = log.find("| Bodies  | Success | Failed  |");
  if (post == std::string::npos) return -1;
  const std::size_t rule = log.find('\n', post);
  const std::size_t counts = rule == std::string::npos ? rule : log.find('\n', rule + 1);
  int bodies = -1, succeeded = -1, failed = -1;
  if (counts == std::string::npos ||
      std::sscanf(log.c_str() + counts + 1, "| %d | %d | %d |", &bodies, &succeeded, &failed) != 3 ||
      bodies <= 0 || succeeded + failed != bodies)
    return -1;
  return failed;
}

struct Round_trip_case {
  const char* sample;                 // under tests/data/nx
  std::vector<std::string> keywords;  // of every leg, "mprops" added to the read and the rewrite
};

class Csg_samples_round_trip : public Gcv_test, public ::testing::WithParamInterface<Round_trip_case> {};

// The read exits 0 with a stand-alone CSG solid for each of the sample's,
// and the rewrite makes every one of them again (the solid summary without
// a failure) with no volume deviation above 0.0001 %.
TEST_P(Csg_samples_round_trip, EveryCsgSolidIsReadAndWrittenAgainWithItsVolume) {
  const Round_trip_case& c = GetParam();
  const std::string dir = temp_path("run");
  std::filesystem::create_directories(dir);
  const std::string sample = std::string(GCV_TEST_DATA_DIR) + "/nx/" + c.sample + ".gco";
  std::filesystem::copy_file(sample, dir + "/csg.gco");
  // At the default accuracy: the layer measures the bodies itself.
  Scoped_env env;
  env.unset("VX_UG_MASS_PROP_ACC");
  auto with = [&](std::vector<std::string> args, bool mprops) {
    args.insert(args.end(), c.keywords.begin(), c.keywords.end());
    if (mprops) args.push_back("mprops");
    return args;
  };
  const Folder_run write =
      run_in_folder(GCV_RE100_PATH, dir, dir + "/s1.txt", with({"csg.gco", "csg.prt", "progress_file", "w.log"}, false),
                    dir);
  ASSERT_EQ(write.status, 0) << read_whole_file(dir + "/w.log");
  const Folder_run read = run_in_folder(RE100_GCV_PATH, dir, dir + "/s2.txt",
                                        with({"csg.prt", "back.gco", "progress_file", "r.log"}, true), dir);
  const std::string read_log = read_whole_file(dir + "/r.log");
  ASSERT_EQ(read.status, 0) << read.screen << read_log;
  const int solids = standalone_csg_solids(sample);
  ASSERT_GT(solids, 0);
  EXPECT_EQ(standalone_csg_solids(dir + "/back.gco"), solids) << read_log;
  EXPECT_EQ(read_log.find("features unsupported"), std::string::npos) << read_log;
  // Every body the feature route took succeeded.
  EXPECT_EQ(failed_bodies(read_log), 0) << read_log;

  const Folder_run rewrite = run_in_folder(GCV_RE100_PATH, dir, dir + "/s3.txt",
                                           with({"back.gco", "again.prt", "progress_file", "a.log"}, true), dir);
  const std::string again = read_whole_file(dir + "/a.log");
  // The read's sketches are written again beside those the primitives
  // make: no name taken twice, no failure.
  EXPECT_EQ(rewrite.status, 0) << again;
  EXPECT_EQ(again.find("ERROR"), std::string::npos) << again;
  char row[80];
  std::snprintf(row, sizeof row, "|%7d      |%7d           |%7d        |\n", solids, solids, 0);
  EXPECT_NE(again.find(row), std::string::npos) << again;
  EXPECT_EQ(again.find("primitive write failure"), std::string::npos) << again;
  const std::vector<double> deviations = volume_deviations(again);
  EXPECT_EQ(deviations.size(), static_cast<std::size_t>(solids)) << again;
  for (double d : deviations) EXPECT_LE(d, 0.0001) << again;
}

// The prisms (one trimmed by a plane), the revolved, piped and guided
// sweeps and the sketched prism.
INSTANTIATE_TEST_SUITE_P(Samples, Csg_samples_round_trip,
                         ::testing::Values(Round_trip_case{"csg_swept", {"smart", "smart_sketch"}}),
                         [](const ::testing::TestParamInfo<Round_trip_case>& info) {
                           return std::string(info.param.sample);
                         });

// The placed sample's mirrored body (its source block imported, mirrored
// and united with it) and the blends sample read through their features
// without a failed body or a refused suppression: every CSG solid of the
// sample comes back and is written again at its volume.
TEST_F(Gcv_test, ThePlacedAndBlendSamplesReadEveryBodyThroughItsFeatures) {
  for (const char* sample : {"csg_placed", "csg_blends"}) {
    SCOPED_TRACE(sample);
    const std::string dir = temp_path(sample);
    std::filesystem::create_directories(dir);
    const std::string source = std::string(GCV_TEST_DATA_DIR) + "/nx/" + sample + ".gco";
    std::filesystem::copy_file(source, dir + "/csg.gco");
    Scoped_env env;
    env.unset("VX_UG_MASS_PROP_ACC");
    const Folder_run write = run_in_folder(GCV_RE100_PATH, dir, dir + "/s1.txt",
                                           {"csg.gco", "csg.prt", "smart", "progress_file", "w.log"}, dir);
    ASSERT_EQ(write.status, 0) << read_whole_file(dir + "/w.log");
    const Folder_run read = run_in_folder(RE100_GCV_PATH, dir, dir + "/s2.txt",
                                          {"csg.prt", "back.gco", "progress_file", "r.log", "smart", "mprops"}, dir);
    const std::string log = read_whole_file(dir + "/r.log");
    ASSERT_EQ(read.status, 0) << read.screen << log;
    EXPECT_EQ(failed_bodies(log), 0) << log;
    // Each body rolls back to its first feature in one suppression, a
    // mirrored body united with its source too.
    EXPECT_EQ(log.find("Failure to suppress"), std::string::npos) << log;
    const int solids = standalone_csg_solids(source);
    ASSERT_GT(solids, 0);
    EXPECT_GE(standalone_csg_solids(dir + "/back.gco"), solids) << log;
    const Folder_run rewrite = run_in_folder(GCV_RE100_PATH, dir, dir + "/s3.txt",
                                             {"back.gco", "again.prt", "progress_file", "a.log", "smart", "mprops"}, dir);
    const std::string again = read_whole_file(dir + "/a.log");
    EXPECT_EQ(rewrite.status, 0) << again;
    const std::vector<double> deviations = volume_deviations(again);
    EXPECT_GE(deviations.size(), static_cast<std::size_t>(solids)) << again;
    for (double d : deviations) EXPECT_LE(d, 0.0001) << again;
  }
}

// The placed-features sample holds bodies linked from its sub-parts: the
// part opened again answers the source of each link (the part file keeps
// it), so that the read asks for none in vain.
TEST_F(Gcv_test, TheLinkedBodiesOfThePlacedSampleAnswerTheirSourcesWhenRead) {
  const std::string dir = temp_path("run");
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(std::string(GCV_TEST_DATA_DIR) + "/nx/csg_placed.gco", dir + "/csg.gco");
  const Folder_run write =
      run_in_folder(GCV_RE100_PATH, dir, dir + "/s1.txt", {"csg.gco", "csg.prt", "smart", "progress_file", "w.log"}, dir);
  ASSERT_EQ(write.status, 0) << read_whole_file(dir + "/w.log");
  const std::string part = read_whole_file(dir + "/csg.prt");
  ASSERT_NE(part.find(":LINKED_BODY "), std::string::npos) << "the sample links no body";
  EXPECT_NE(part.find(" link_source "), std::string::npos);
  const Folder_run read = run_in_folder(
      RE100_GCV_PATH, dir, dir + "/s2.txt", {"csg.prt", "back.gco", "progress_file", "r.log", "smart", "mprops"}, dir);
  const std::string log = read_whole_file(dir + "/r.log");
  ASSERT_EQ(read.status, 0) << read.screen << log;
  EXPECT_EQ(log.find("UF_WAVE_ask_link_source"), std::string::npos) << log;
  // Both links of the translated body find the one detail of their
  // source, each ditto placed where its link puts it: written again, every
  // solid keeps its volume.
  EXPECT_EQ(log.find("No matching detail id"), std::string::npos) << log;
  const Folder_run rewrite = run_in_folder(GCV_RE100_PATH, dir, dir + "/s3.txt",
                                           {"back.gco", "again.prt", "progress_file", "a.log", "smart", "mprops"}, dir);
  const std::string again = read_whole_file(dir + "/a.log");
  EXPECT_EQ(rewrite.status, 0) << again;
  const std::vector<double> deviations = volume_deviations(again);
  EXPECT_GE(deviations.size(), 5u) << again;
  for (double d : deviations) EXPECT_LE(d, 0.0001) << again;
}

}  // namespace
