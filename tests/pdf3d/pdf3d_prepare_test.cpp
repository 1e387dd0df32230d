// The model preparation of gcv_3dpdf: the shared assembly as pdf3d_fixtures
// writes it, pdf3d_prepare run on it as a user runs it, the scratch
// progress file and what it carries over, and an unreadable file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "gco/records/structure.h"
#include "pdf3d/base/pdf_option_values.h"
#include "pdf3d/base/pdf_strings.h"
#include "pdf3d/prep/model_access.h"
#include "pdf3d/prep/model_preparation.h"
#include "pdf3d/prep/view_queries.h"
#include "pdf3d/run/pdf_options.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/pdf3d/pdf3d_fixtures.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/test_files.h"

namespace fs = std::filesystem;

namespace {

const std::string shipped = std::string(GCV_TEST_DATA_DIR) + "/pdf3d/assembly.gco";

struct View_line {
  int id = 0;
  std::string name;
  int capture = -1, is_default = -1;
  double eye[3], target[3], up[3];
};

std::vector<View_line> view_lines(const std::string& out) {
  std::vector<View_line> views;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("view ", 0) != 0) continue;
    std::istringstream l(line);
    View_line v;
    std::string word;
    l >> word >> v.id >> word >> v.name >> word >> v.capture >> word >> v.is_default >> word;
    for (double& x : v.eye) l >> x;
    l >> word;
    for (double& x : v.target) l >> x;
    l >> word;
    for (double& x : v.up) l >> x;
    views.push_back(v);
  }
  return views;
}

TEST(Pdf3d_prepare, ShippedAssemblyIsTheFixturesOutput) {
  Temp_folder dir("pdf3d_fixture");
  ASSERT_EQ(write_pdf3d_assembly(dir.path("assembly.gco")), 0);
  if (std::getenv("GCV_WRITE_SAMPLES")) fs::copy_file(dir.path("assembly.gco"), shipped, fs::copy_options::overwrite_existing);
  EXPECT_EQ(read_whole_file(dir.path("assembly.gco")), read_whole_file(shipped)) << shipped << " differs";
}

// The run: the fixture's two views and the eight standard views,
// all captures, around the box centre; the geometry node; the dump.
TEST(Pdf3d_prepare, StandardViewsNodesAndDumpOfTheSharedAssembly) {
  Temp_folder dir("pdf3d_prepare");
  Program_setup setup;
  setup.env = {{"VXC_TEMP_DIR", dir.path()}};
  const Program_run r = run_program({PDF3D_PREPARE, shipped, "add_standard_views_3rd", "dump_attr_file",
                                     dir.path("dump.txt"), "-o", dir.path("prepared.gco")},
                                    setup);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::vector<View_line> views = view_lines(r.out);
  ASSERT_EQ(views.size(), 10u) << r.out;
  EXPECT_EQ(views[0].name, "Front");
  EXPECT_EQ(views[0].is_default, 1);
  EXPECT_EQ(views[0].capture, 0);
  EXPECT_EQ(views[1].name, "Section");
  EXPECT_EQ(views[1].is_default, 0);
  EXPECT_EQ(views[1].capture, 1);
  EXPECT_EQ(views[1].target[0], 10);
  const char* names[] = {"Std_ISOMETRIC", "Std_TRIMETRIC", "Std_FRONT", "Std_BACK",
                         "Std_RIGHT",     "Std_LEFT",      "Std_TOP",   "Std_BOTTOM"};
  // The box of the shipped model as the preparation measures it.
  GCO_block_struct loaded{};
  ASSERT_GT(load_gco_file(shipped.c_str(), &loaded), 0);
  GcoModel measured;
  measured.block = &loaded;
  double box[6];
  compute_bounding_box(measured, box);
  free_gco_block(&loaded);
  const double c[3] = {(box[0] + box[3]) / 2, (box[1] + box[4]) / 2, (box[2] + box[5]) / 2};
  const double l = std::hypot(box[3] - box[0], box[4] - box[1]) / 2;
  ASSERT_GT(l, 0);
  const double m = l / std::sqrt(3.0);
  const double offsets[8][3] = {{m, -m, m}, {m, -m, m}, {l, 0, 0},  {-l, 0, 0},
                                {0, l, 0},  {0, -l, 0}, {0, 0, l},  {0, 0, -l}};
  for (int i = 0; i < 8; ++i) {
    const View_line& v = views[2 + static_cast<std::size_t>(i)];
    EXPECT_EQ(v.name, names[i]);
    EXPECT_EQ(v.capture, 1) << v.name;
    EXPECT_EQ(v.is_default, 0) << v.name;
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(v.target[k], c[k], 1e-4) << v.name;
      EXPECT_NEAR(v.eye[k], c[k] + offsets[i][k], 1e-3) << v.name << k;
    }
  }
  EXPECT_NE(r.out.find(" name assembly.CATProduct_assy_geom detail "), std::string::npos) << r.out;
  const std::string dump = read_whole_file(dir.path("dump.txt"));
  EXPECT_EQ(dump.rfind("Attributes in GCO\n\nDesign Ent Attrs\n\n", 0), 0u) << dump;
  for (const char* instance : {"LEAF_1", "LEAF_2", "SUB_1"})
    EXPECT_NE(dump.find(std::string("\tTAG = ") + instance + "\n"), std::string::npos) << instance;
  // The prepared block reads back with the new views and nodes.
  GCO_block_struct back{};
  ASSERT_GT(load_gco_file(dir.path("prepared.gco").c_str(), &back), 0);
  GcoModel model;
  model.block = &back;
  int views_back = 0;
  for (int id = 0; id < back.num_ents; ++id) views_back += model_type(model, id) == GCO_VIEW_3D;
  EXPECT_EQ(views_back, 10);
  EXPECT_EQ(model_tag_text(model, back.num_ents - 2), "assembly.CATProduct_assy_geom");
  free_gco_block(&back);
}

// Every solid a part of its own, then one branch per occurrence: the
// loose cube is "assembly.gco-solid-0", LEAF (now an assembly of its solid
// and its geometry) gets a second branch for LEAF_2, and the trees reach
// the progress file.
TEST(Pdf3d_prepare, ExpandedPartsAndTheOccurrenceTreeOfTheSharedAssembly) {
  Temp_folder dir("pdf3d_occurrences");
  Program_setup setup;
  setup.env = {{"VXC_TEMP_DIR", dir.path()}};
  const Program_run r = run_program({PDF3D_PREPARE, shipped, "occur_tree", "on", "expand_part", "diagnostics", "-p",
                                     dir.path("progress.log"), "-o", dir.path("prepared.gco")},
                                    setup);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find(" name assembly.gco-solid-0 detail "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" name LEAF-solid-0 detail "), std::string::npos) << r.out;
  const std::string log = read_whole_file(dir.path("progress.log"));
  const std::size_t instance = log.find("---- INSTANCE TREE ----"), occurrence = log.find("---- OCCURRENCE TREE ----");
  ASSERT_NE(occurrence, std::string::npos) << log;
  EXPECT_LT(instance, occurrence);
  EXPECT_NE(log.find("---- Multi occurrence 2 of det "), std::string::npos);
  EXPECT_NE(log.find("expanded part \n"), std::string::npos);
  // LEAF_2 places a branch of its own, LEAF_1 the original LEAF.
  auto detail_of = [&](const std::string& name) {
    const std::size_t at = r.out.find(" name " + name + " detail ");
    return at == std::string::npos ? -1 : std::atoi(r.out.c_str() + at + name.size() + 14);
  };
  EXPECT_GT(detail_of("LEAF_1"), 0);
  EXPECT_GT(detail_of("LEAF_2"), detail_of("LEAF_1"));
  EXPECT_NE(r.out.find("\ndetail " + std::to_string(detail_of("LEAF_2")) + " name LEAF members "), std::string::npos);
  GCO_block_struct back{};
  ASSERT_GT(load_gco_file(dir.path("prepared.gco").c_str(), &back), 0);
  free_gco_block(&back);
}

TEST(Pdf3d_prepare, AnUnreadableFileIsAFailedRead) {
  Temp_folder dir("pdf3d_unreadable");
  std::ofstream(dir.path("bad.gco")) << "not a gco file";
  for (const std::string& input : {dir.path("missing.gco"), dir.path("bad.gco")}) {
    const Program_run r = run_program({PDF3D_PREPARE, input});
    EXPECT_EQ(r.status, 1) << input;
    EXPECT_NE(r.err.find("Failed to read GCV data"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("view "), std::string::npos);
  }
}

// The preparation in this process with a progress file of its own.
class Pdf3d_preparation : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    reset_progress_state();
    setenv("VXC_TEMP_DIR", dir.path().c_str(), 1);
    reset_pdf_temp_dir();
    std::snprintf(progress_file_path, PROGRESS_PATH_SIZE, "%s", dir.path("progress.log").c_str());
    ASSERT_EQ(open_progress_file(), 0);
  }
  void TearDown() override {
    reset_progress_state();
    unsetenv("VXC_TEMP_DIR");
    reset_pdf_temp_dir();
  }
  // The assembly with an oversized attribute on LEAF_1, as a file.
  std::string input() {
    Test_block b;
    const Pdf3d_assembly_ids ids = build_pdf3d_assembly(b);
    b.add_text(ids.leaf_1, 0, "HUGE", std::string(40000, 'x').c_str());
    const std::string path = dir.path("big.gco");
    EXPECT_EQ(put_gco(path.c_str(), 1, b.slots(), b.count()), 0);
    return path;
  }
  int prepare(const std::vector<std::string>& keywords) {
    std::vector<std::string> missing, invalid;
    read_3dpdf_options(keywords, options, missing, invalid);
    EXPECT_TRUE(missing.empty() && invalid.empty());
    model.block = &block;
    model.options = &options;
    model.gco_path = input();
    const int result = translate_gco_to_pdf(model);
    close_progress_file();
    return result;
  }
  ~Pdf3d_preparation() override { free_gco_block(&block); }
  Temp_folder dir{"pdf3d_preparation"};
  Pdf_options options;
  GCO_block_struct block{};
  GcoModel model;
};

TEST_F(Pdf3d_preparation, WithoutDiagnosticsOnlyErrorsAndWarningsReachTheProgressFile) {
  ASSERT_EQ(prepare({"dump_attr_file", dir.path("dump.txt"), "stroked_pmi", "pmi_flat_to_screen", "on"}), 1);
  progress_switches.debug = 1;
  const std::string log = read_whole_file(dir.path("progress.log"));
  EXPECT_NE(log.find("Very Large (32K plus) attribute detected [HUGE] (ignored)\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("View name"), std::string::npos) << log;
  EXPECT_FALSE(fs::exists(dir.path("progress.logX")));
  EXPECT_EQ(options.stroked_pmi, 0);
  EXPECT_NE(read_whole_file(dir.path("dump.txt")).find("Attributes in GCO"), std::string::npos);
}

TEST_F(Pdf3d_preparation, WithDiagnosticsTheStepsWriteTheirLines) {
  ASSERT_EQ(prepare({"diagnostics", "dump_attr_file", dir.path("dump.txt"), "stroked_pmi", "pmi_flat_to_screen",
                     "on"}),
            1);
  const std::string log = read_whole_file(dir.path("progress.log"));
  for (const char* line : {"Units 1.000000\n", "addReportData - done\n", "pp_and_stroke_gco_block - not needed\n",
                           "createAnyAssyGeomNodes - done\n", "Very Large (32K plus) attribute detected [HUGE]"})
    EXPECT_NE(log.find(line), std::string::npos) << line << log;
  EXPECT_EQ(log.find("addStandardViews - done"), std::string::npos);
  EXPECT_EQ(log.find("No Views"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir.path("progress.logX")));
}

// The attribute filter file is read at the end; one that has gone since
// the command line was read switches attributes off.
TEST_F(Pdf3d_preparation, TheAttributeFilterIsReadOrAttributesSwitchedOff) {
  const std::string filter = dir.path("filter.txt");
  std::ofstream(filter) << "EXCLUDE_ATTR_NAME Material\n";
  for (bool gone : {false, true}) {
    SCOPED_TRACE(gone ? "gone" : "there");
    SetUp();
    std::vector<std::string> missing, invalid;
    read_3dpdf_options({"diagnostics", "attr_filter", filter}, options, missing, invalid);
    ASSERT_TRUE(missing.empty() && invalid.empty());
    if (gone) fs::remove(filter);
    free_gco_block(&block);
    model = GcoModel{};
    model.block = &block;
    model.options = &options;
    model.gco_path = input();
    ASSERT_EQ(translate_gco_to_pdf(model), 1);
    close_progress_file();
    const std::string log = read_whole_file(dir.path("progress.log"));
    EXPECT_EQ(log.find("create_gco_attribute_filter - done\n") != std::string::npos, !gone);
    EXPECT_EQ(log.find("Specfied attribute filter [" + filter + "] not found - disable attributes\n") !=
                  std::string::npos,
              gone);
    EXPECT_EQ(model.attributes_off, gone);
    EXPECT_EQ(model.attribute_filter, gone ? std::vector<std::string>{} : std::vector<std::string>{"Material"});
    TearDown();
  }
}

// A record the loader refuses is a read error of the preparation: its
// error line is carried over from the scratch file, and the run's read
// error flag is put back.
TEST_F(Pdf3d_preparation, RefusedRecordsLeaveTheirErrorButNotTheReadError) {
  for (bool diagnostics : {false, true}) {
    std::string text = read_whole_file(shipped);
    const std::size_t at = text.find("\n3,1,7\n");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 7, "\n3,1,9999\n");
    std::ofstream(dir.path("refused.gco"), std::ios::binary) << text;
    ASSERT_EQ(open_progress_file(), 0);
    run_read_error_flag = 0;
    options.diagnostics = diagnostics;
    progress_switches.debug = 1;
    model = GcoModel{};
    model.block = &block;
    model.options = &options;
    model.gco_path = dir.path("refused.gco");
    EXPECT_EQ(translate_gco_to_pdf(model), 1);
    EXPECT_EQ(run_read_error_flag, 0);
    close_progress_file();
    const std::string log = read_whole_file(dir.path("progress.log"));
    EXPECT_NE(log.find("Error - gco id 8 - detail entity refused: gco id 9999"), std::string::npos) << diagnostics << log;
    EXPECT_NE(log.find("Ingore these RD errors !\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("createAnyAssyGeomNodes - done") != std::string::npos, diagnostics) << log;
    EXPECT_FALSE(fs::exists(dir.path("progress.logX")));
  }
}

TEST_F(Pdf3d_preparation, AMissingFileIsAFailedPreparation) {
  model.block = &block;
  model.options = &options;
  model.gco_path = dir.path("missing.gco");
  EXPECT_EQ(translate_gco_to_pdf(model), 0);
  close_progress_file();
  EXPECT_FALSE(fs::exists(dir.path("progress.logX")));
}

TEST_F(Pdf3d_preparation, AModelWithoutViewsIsMarked) {
  Test_block b;
  b.add(GCO_DESIGN, create_design(-1));
  const std::string path = dir.path("part.gco");
  ASSERT_EQ(put_gco(path.c_str(), 1, b.slots(), b.count()), 0);
  model.block = &block;
  model.options = &options;
  model.gco_path = path;
  options.diagnostics = 1;
  ASSERT_EQ(translate_gco_to_pdf(model), 1);
  EXPECT_TRUE(model.no_views);
  close_progress_file();
  EXPECT_NE(read_whole_file(dir.path("progress.log")).find("No Views\n"), std::string::npos);
}

}  // namespace
