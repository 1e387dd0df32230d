// gcoxt27, gcoxt26 and gcoxt24 run as a user runs them, each case in a
// folder of its own: the exit code, the lines of the screen and the
// progress file, the transmit files written (each received back by the
// kernel layer) and every other name of the folder left as it was.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "gco/records/brep_topology.h"
#include "gco/records/point_conic_string.h"
#include "tests/parasolid_write/received_bodies.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/gcoxt_fixtures.h"
#include "tests/support/program_runs.h"
#include "tests/support/scoped_env.h"
#include "tests/support/surface_fixtures.h"
#include "tests/support/test_env.h"

namespace {

namespace fs = std::filesystem;

// The input of a case, written into in.gco.
using Fixture = std::function<void(Test_block&)>;

void cubes(Test_block& b, int n, double size) {
  for (int i = 0; i < n; ++i) add_cube_brep(b, size);
}

struct Run_case {
  const char* name;
  Fixture input;
  std::vector<std::string> args;  // after "in.gco"
  std::vector<std::pair<std::string, std::string>> env;
  int exit_code;
  std::vector<std::string> written;   // transmit files made, each received
  std::vector<std::string> progress;  // texts in p.log
  std::vector<std::string> absent;    // texts in neither p.log nor the screen
  const char* program = GCOXT27_PATH;
  // Whether the files written are received back with bodies (an empty
  // assembly holds none).
  bool received = true;
  std::vector<std::pair<std::string, std::string>> before = {};  // files in the folder before the run
  std::vector<std::string> screen = {};                          // texts on the screen
};

class Program_runs : public Gcv_test {};

TEST_F(Program_runs, ExitCodesFilesAndReports) {
  const std::vector<Run_case> cases = {
      {"an input without entities", [](Test_block& b) { b.add_empty(); }, {"out"}, {}, 4, {}, {"returning completion code 4"}, {}},
      {"a refused command line", nullptr, {}, {}, 3, {}, {}, {"returning completion code 0", "Parasolid version"}},
      {"a 2 mm cube into out.x_t", [](Test_block& b) { cubes(b, 1, 2.0); }, {"out.x_t", "mprops"}, {}, 0,
       {"out.xmt_txt"},
       {"INFO : Single body tag", "Assembly mass properties surface area 24.0000000000 mm**2 volume 8.0000000000 mm**3",
        "(mm)", "GCO->PS returning completion code 0", "Parasolid version"},
       {"Error"}},
      {"a 1 m cube in metres", [](Test_block& b) { cubes(b, 1, 1000.0); }, {"out", "mprops"}, {}, 0, {"out.xmt_txt"},
       {"surface area 6.0000000000 m**2 volume 1.0000000000 m**3", "(m)"}, {}},
      {"gcoxt26 with psver 26", [](Test_block& b) { cubes(b, 1, 2.0); }, {"out", "psver", "26"}, {}, 0,
       {"out.xmt_txt"}, {"GCO - Parasolid 26.0", "Parasolid 26.0 file successfully created"}, {"Error"}, GCOXT26_PATH},
      {"gcoxt24 names its kernel in the banner and the report", [](Test_block& b) { cubes(b, 1, 2.0); }, {"out"},
       {}, 0, {"out.xmt_txt"}, {"GCO - Parasolid 24.0", "Parasolid 24.0 file successfully created"}, {"27.0"},
       GCOXT24_PATH},
      {"gcoxt24 passes no version above 239", [](Test_block& b) { cubes(b, 1, 2.0); }, {"out", "psver", "260"}, {},
       0, {"out.xmt_txt"}, {}, {"Error"}, GCOXT24_PATH},
      {"two cubes in an assembly", [](Test_block& b) { cubes(b, 2, 2.0); }, {"two.xmt_txt"}, {}, 0, {"two.xmt_txt"},
       {"instance"}, {"Single body tag"}},
      {"roll-back size 0", [](Test_block& b) { cubes(b, 1, 2.0); }, {"out"}, {{"VXC_PS_ROLL_SIZE", "0"}}, 0,
       {"out.xmt_txt"}, {}, {"default setting for rollback"}},
      {"roll-back size 50", [](Test_block& b) { cubes(b, 1, 2.0); }, {"out"}, {{"VXC_PS_ROLL_SIZE", "50"}}, 0,
       {"out.xmt_txt"}, {}, {"default setting for rollback"}},
      {"roll-back size 100", [](Test_block& b) { cubes(b, 1, 2.0); }, {"out"}, {{"VXC_PS_ROLL_SIZE", "100"}}, 0,
       {"out.xmt_txt"}, {}, {"default setting for rollback"}},
      {"a journal that cannot be opened", [](Test_block& b) { cubes(b, 1, 2.0); }, {"out"},
       {{"VXC_PS_JOURNAL", "no_such_dir/j"}}, 255, {},
       {"Error in attempt to open journal file  no_such_dir/j.jnl_txt", "returning completion code -1"}, {}},
      {"from 5 to 5 writes slot 5 though its usage was 'g'",
       [](Test_block& b) {
         cubes(b, 1, 2.0);
         const int solid = add_cube_brep(b, 2.0).solid;
         b[solid].header->usage = 'g';
       },
       // The first cube takes slots 0 to 44; the second's solid is 45.
       {"out", "from", "45", "to", "45", "writeents"}, {}, 0, {"out.xmt_txt"}, {"gco id 45 PS id"}, {"gco id 0 PS id"}},
      {"a psurface of form 'n' becomes a one-face sheet", [](Test_block& b) { b.add(GCO_PSURFACE, surface_fixtures::bicubic_psurface(false)); },
       {"out", "writeents"}, {}, 0, {"out.xmt_txt"}, {"ent type sheet body"}, {"Error", "not written"}},
      {"a psurface of another form becomes a sheet of its surface", [](Test_block& b) { b.add(GCO_PSURFACE, surface_fixtures::bilinear_psurface_s()); },
       {"out", "writeents"}, {}, 0, {"out.xmt_txt"}, {"ent type sheet body"}, {"Error", "not written"},
       GCOXT27_PATH, false},
      // Without create_wire a point makes no body: it is named as not
      // written and the run ends as one with errors.
      {"points are left out without create_wire, named", [](Test_block& b) {
         const double at[3] = {1, 2, 3};
         b.add(GCO_POINT, create_point_at(at));
         cubes(b, 1, 2.0);
       }, {"out"}, {}, 1, {"out.xmt_txt"},
       {"Error: gco id 0 (Points) not written : Warning: GCO POINT entities were not written: points are written to "
        "Parasolid with create_wire only\n",
        "Warning: 1 GCO POINT entities were not written: points are written to Parasolid with create_wire only\n",
        "GCO->PS returning completion code 1"},
       {}, GCOXT27_PATH, true, {}, {"Incomplete Parasolid 27.0 file created", "1 of 2 entities not written"}},
      {"points with create_wire become minimum bodies", [](Test_block& b) {
         const double at[3] = {1, 2, 3};
         b.add(GCO_POINT, create_point_at(at));
         cubes(b, 1, 2.0);
       }, {"out", "create_wire", "writeents"}, {}, 0, {"out.xmt_txt"}, {"ent type point", "gco id 0 PS id"},
       {"not written", "Error"}},
      {"a ditto before a CSG solid is still placed after it", [](Test_block& b) {
         b.add_empty();
         const int pin = gcoxt_fixtures::add_block_primitive(b, {0, 0, 0}, {2, 2, 2}, 'g');
         gcoxt_fixtures::add_ditto(b, gcoxt_fixtures::add_detail(b, {pin}), 1, {1, 0, 0, 0, 1, 0, 0, 0, 1, 50, 0, 0});
         gcoxt_fixtures::csg_sample(b);
       }, {"out", "writeents"}, {}, 0, {"out.xmt_txt"}, {"ent type ditto body added to assy", "Subtract operation successful"},
       {"Error"}},
      {"to past the block is clamped", [](Test_block& b) { cubes(b, 1, 2.0); }, {"out", "to", "99999"}, {}, 0,
       {"out.xmt_txt"}, {}, {"Error"}},
      // The point it holds is named as not written (no create_wire).
      {"nothing to place leaves an earlier file as it was", [](Test_block& b) {
         const double at[3] = {1, 2, 3};
         b.add(GCO_POINT, create_point_at(at));
       }, {"out.x_t"}, {}, 1, {}, {"No data written to Parasolid", "(Points) not written"}, {"successfully created"},
       GCOXT27_PATH, true, {{"out.xmt_txt", "an earlier run's file\n"}}, {"No data written to Parasolid"}},
      {"the screen names the file as written", [](Test_block& b) { cubes(b, 1, 2.0); }, {"Out.x_t"}, {}, 0,
       {"out.xmt_txt"}, {}, {}, GCOXT27_PATH, true, {}, {"* out.xmt_txt "}},
      {"the usage names the program", nullptr, {}, {}, 3, {}, {}, {"gco_ug", "gcoxt "}, GCOXT27_PATH, true, {},
       {"Usage - gcoxt27 gco_file_name ParaSolids-filename", "e.g. gcoxt27 gco_data ps_file"}},
  };
  for (const Run_case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = temp_path(std::string("run_") + std::to_string(&c - cases.data()));
    fs::create_directories(dir);
    if (c.input) {
      Test_block b;
      c.input(b);
      ASSERT_EQ(put_gco((dir + "/in.gco").c_str(), 1, b.slots(), b.count()), 0);
    }
    for (const auto& [name, text] : c.before) std::ofstream(dir + "/" + name) << text;
    Scoped_env env;
    for (const auto& [name, value] : c.env) env.set(name, value);
    std::vector<std::string> args = {"in.gco"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    if (c.input) args.insert(args.end(), {"progress_file", "p.log"});
    Folder_run run = run_in_folder(c.program, dir, temp_path("screen.txt"), args, dir);
    EXPECT_EQ(run.status, c.exit_code) << run.screen;
    std::vector<std::string> written = c.written;
    // The progress file: p.log, or the default one of a run refused before
    // it read its keywords.
    std::string progress_name = "p.log";
    for (const auto& [name, what] : run.after)
      if (name.rfind("vxcprogress", 0) == 0) progress_name = name;
    written.push_back(progress_name);
    expect_folder_kept(run, written);
    const std::string progress_path = dir + "/" + progress_name;
    const std::string progress = fs::exists(progress_path) ? read_whole_file(progress_path) : "";
    for (const std::string& text : c.progress) EXPECT_NE(progress.find(text), std::string::npos) << text << "\n" << progress;
    for (const std::string& text : c.screen) EXPECT_NE(run.screen.find(text), std::string::npos) << text << "\n" << run.screen;
    for (const std::string& text : c.absent) {
      EXPECT_EQ(progress.find(text), std::string::npos) << text << "\n" << progress;
      EXPECT_EQ(run.screen.find(text), std::string::npos) << text;
    }
    for (const std::string& file : c.written) {
      if (!c.received) break;
      std::string reason;
      const std::vector<int> bodies = received_bodies(dir + "/" + file, &reason);
      EXPECT_FALSE(bodies.empty()) << file << ": " << reason;
      stop_kernel();
    }
  }
}

}  // namespace

namespace {

// Runs gcoxt27 on the block in a new folder of the test: the run and the
// progress file's text.
Folder_run run_block(const std::string& dir, Test_block& b, const std::vector<std::string>& more,
                     std::string* progress) {
  fs::create_directories(dir);
  EXPECT_EQ(put_gco((dir + "/in.gco").c_str(), 1, b.slots(), b.count()), 0);
  std::vector<std::string> args = {"in.gco"};
  args.insert(args.end(), more.begin(), more.end());
  args.insert(args.end(), {"progress_file", "p.log"});
  Folder_run run = run_in_folder(GCOXT27_PATH, dir, dir + "/../screen.txt", args, dir);
  *progress = fs::exists(dir + "/p.log") ? read_whole_file(dir + "/p.log") : "";
  return run;
}

TEST_F(Program_runs, SizeLimitFilesTheModelInNumberedParts) {
  // One cube's file measures what a cube adds to a part.
  std::string progress;
  Test_block one;
  cubes(one, 1, 2.0);
  Folder_run run = run_block(temp_path("one"), one, {"out"}, &progress);
  ASSERT_EQ(run.status, 0) << progress;
  const auto cube_bytes = static_cast<double>(fs::file_size(temp_path("one/out.xmt_txt")));
  // Enough cubes for one and a half times the limit of 1,000,000 bytes.
  const int n = static_cast<int>(1500000 / cube_bytes) + 1;
  Test_block many;
  cubes(many, n, 2.0);
  Scoped_env env;
  env.set("VXC_PS_MAX_SIZE", "1");
  run = run_block(temp_path("many"), many, {"out.x_t"}, &progress);
  EXPECT_EQ(run.status, 0) << progress.substr(progress.size() > 3000 ? progress.size() - 3000 : 0);
  expect_folder_kept(run, {"out-01.xmt_txt", "out-02.xmt_txt", "p.log"});
  EXPECT_NE(progress.find("Maximum file size reached"), std::string::npos);
  EXPECT_NE(progress.find("Filing part of model as out-01"), std::string::npos);
  std::size_t total = 0;
  for (const char* part : {"out-01.xmt_txt", "out-02.xmt_txt"}) {
    std::string reason;
    const std::vector<int> bodies = received_bodies(temp_path(std::string("many/") + part), &reason);
    EXPECT_FALSE(bodies.empty()) << part << ": " << reason;
    total += bodies.size();
    stop_kernel();
  }
  EXPECT_EQ(total, static_cast<std::size_t>(n));
}


TEST_F(Program_runs, SolidSewnIntoTwoSetsTheErrorFlag) {
  // One BREPSOL of three cubes apart, one face of the third on a point in
  // place of a surface: the closed path refuses the solid, sewing its face
  // sheets gives the first two cubes as solids.
  std::vector<std::array<double, 3>> vertices;
  std::vector<std::array<int, 2>> edges;
  std::vector<std::vector<int>> loops;
  for (int c = 0; c < 3; ++c) {
    const int v0 = static_cast<int>(vertices.size());
    for (int k = 0; k < 8; ++k)
      vertices.push_back({(k & 1) * 2.0 + c * 10.0, (k >> 1 & 1) * 2.0, (k >> 2 & 1) * 2.0});
    for (const auto& e : std::vector<std::array<int, 2>>{{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                                         {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}})
      edges.push_back({e[0] + v0, e[1] + v0});
    for (const auto& l : std::vector<std::vector<int>>{{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                                       {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}}) {
      std::vector<int> loop;
      for (int v : l) loop.push_back(v + v0);
      loops.push_back(loop);
    }
  }
  Test_block b;
  const Brep_fixture_ids ids = add_polyhedron_brep(b, vertices, edges, loops);
  const double at[3] = {0, 0, 0};
  Slot_spec below;
  below.usage = 'g';
  static_cast<FACE*>(b[ids.faces.back()].entity)->surfid = b.add(GCO_POINT, create_point_at(at), below);
  std::string progress;
  const Folder_run run = run_block(temp_path("three"), b, {"out"}, &progress);
  EXPECT_EQ(run.status, 1) << progress;
  EXPECT_NE(progress.find("Solid write failure - retry as sheet bodies"), std::string::npos) << progress;
  EXPECT_NE(progress.find("ERROR: 2 solids created, 1 expected"), std::string::npos) << progress;
}

}  // namespace

namespace {

// The text of a file as it stands, empty when there is none.
std::string text_of(const std::string& path) { return fs::exists(path) ? read_whole_file(path) : ""; }

// An interrupt that comes between two kernel routines (the kernel's test
// hook raises it as the second cube's topology is begun) is resumed: the
// run goes on and writes the whole file in place of the earlier one; the
// handler's lines stand on the error channel, so the run ends 1.
TEST_F(Program_runs, AnInterruptBetweenKernelRoutinesLeavesAWholeFile) {
  const int n = 3;
  Test_block b;
  cubes(b, n, 2.0);
  const std::string dir = temp_path("interrupted");
  fs::create_directories(dir);
  ASSERT_EQ(put_gco((dir + "/in.gco").c_str(), 1, b.slots(), b.count()), 0);
  std::ofstream(dir + "/out.xmt_txt") << "an earlier run's file\n";
  Scoped_env env;
  env.set("GCV_TEST_KERNEL_INTERRUPT", "CRTOBY:2");
  const Folder_run run = run_in_folder(GCOXT27_PATH, dir, temp_path("interrupted_screen.txt"),
                                       {"in.gco", "out.x_t", "progress_file", "p.log"}, dir);
  const std::string progress = text_of(dir + "/p.log");
  EXPECT_EQ(run.status, 1) << run.screen << progress;
  expect_folder_kept(run, {"out.xmt_txt", "p.log"});
  EXPECT_NE(progress.find("SIGNAL 2 CODE"), std::string::npos) << progress;
  EXPECT_NE(progress.find("Attempt to resume after system error code 2"), std::string::npos) << progress;
  EXPECT_NE(progress.find("file successfully created"), std::string::npos) << progress;
  EXPECT_EQ(progress.find("Incomplete"), std::string::npos) << progress;
  EXPECT_EQ(progress.find("Error"), std::string::npos) << progress;
  std::string reason;
  EXPECT_EQ(received_bodies(dir + "/out.xmt_txt", &reason).size(), static_cast<std::size_t>(n)) << reason;
  stop_kernel();
}

TEST_F(Program_runs, StalePartsOfAnEarlierRunGoOnlyAfterACompleteSet) {
  const std::vector<std::string> stale = {"out-01.xmt_txt", "out-02.xmt_txt", "out-07.xmt_txt", "out-100.xmt_txt"};
  // Not of the exact form, or of another name: kept.
  const std::vector<std::string> other = {"out-1.xmt_txt", "out-001.xmt_txt", "out-02.xmt_txt.bak", "out-0100.xmt_txt",
                                          "other-03.xmt_txt", "out-ab.xmt_txt"};
  Test_block one;
  cubes(one, 1, 2.0);
  const std::string dir = temp_path("stale");
  fs::create_directories(dir);
  for (const std::string& name : stale) std::ofstream(dir + "/" + name) << "earlier\n";
  for (const std::string& name : other) std::ofstream(dir + "/" + name) << "earlier\n";
  std::string progress;
  std::vector<std::string> written = stale;
  written.insert(written.end(), {"out.xmt_txt", "p.log", "in.gco"});
  // A run that fails (no session) leaves every earlier part.
  {
    Scoped_env env;
    env.set("VXC_PS_JOURNAL", "no_such_dir/j");
    const Folder_run failed = run_block(dir, one, {"out.x_t"}, &progress);
    EXPECT_EQ(failed.status, 255);
    for (const std::string& name : stale) EXPECT_TRUE(fs::exists(dir + "/" + name)) << name;
  }
  const Folder_run run = run_block(dir, one, {"out.x_t"}, &progress);
  EXPECT_EQ(run.status, 0) << progress;
  expect_folder_kept(run, written);
  for (const std::string& name : stale) EXPECT_FALSE(fs::exists(dir + "/" + name)) << name;
  for (const std::string& name : other) EXPECT_TRUE(fs::exists(dir + "/" + name)) << name;
  EXPECT_TRUE(fs::exists(dir + "/out.xmt_txt"));
}

TEST_F(Program_runs, APartThatCannotBeFiledMakesTheSetIncomplete) {
  // The input stands where the first part would go: that part is refused,
  // the rest is filed as part 2 and the run says so; part 5 of an earlier
  // run stays, the set being incomplete.
  std::string progress;
  Test_block one;
  cubes(one, 1, 2.0);
  Folder_run run = run_block(temp_path("one_part"), one, {"out"}, &progress);
  ASSERT_EQ(run.status, 0) << progress;
  const auto cube_bytes = static_cast<double>(fs::file_size(temp_path("one_part/out.xmt_txt")));
  const int n = static_cast<int>(1500000 / cube_bytes) + 1;
  Test_block many;
  cubes(many, n, 2.0);
  const std::string dir = temp_path("refused_part");
  fs::create_directories(dir);
  ASSERT_EQ(put_gco((dir + "/out-01.xmt_txt").c_str(), 1, many.slots(), many.count()), 0);
  std::ofstream(dir + "/out-05.xmt_txt") << "earlier\n";
  Scoped_env env;
  env.set("VXC_PS_MAX_SIZE", "1");
  run = run_in_folder(GCOXT27_PATH, dir, temp_path("refused_screen.txt"),
                      {"out-01.xmt_txt", "out.x_t", "progress_file", "p.log"}, dir);
  progress = text_of(dir + "/p.log");
  EXPECT_EQ(run.status, 1) << run.screen;
  expect_folder_kept(run, {"out-02.xmt_txt", "p.log"});
  EXPECT_NE(run.screen.find("Error in save of ParaSolids data"), std::string::npos) << run.screen;
  EXPECT_NE(run.screen.find("Incomplete Parasolid"), std::string::npos) << run.screen;
  EXPECT_NE(run.screen.find("* out-02.xmt_txt "), std::string::npos) << run.screen;
  EXPECT_EQ(run.screen.find("successfully created"), std::string::npos) << run.screen;
}

}  // namespace

namespace {

TEST_F(Program_runs, ADamagedInputSaysWhyOnTheScreen) {
  const std::string dir = temp_path("damaged");
  fs::create_directories(dir);
  Test_block b;
  cubes(b, 1, 2.0);
  ASSERT_EQ(put_gco((dir + "/in.gco").c_str(), 1, b.slots(), b.count()), 0);
  fs::resize_file(dir + "/in.gco", fs::file_size(dir + "/in.gco") / 2);
  const Folder_run run = run_in_folder(GCOXT27_PATH, dir, temp_path("damaged_screen.txt"),
                                       {"in.gco", "out.x_t", "progress_file", "p.log"}, dir);
  EXPECT_EQ(run.status, 4) << run.screen;
  expect_folder_kept(run, {"p.log"});
  EXPECT_NE(run.screen.find("Error - in.gco cannot be read: "), std::string::npos) << run.screen;
}

}  // namespace
