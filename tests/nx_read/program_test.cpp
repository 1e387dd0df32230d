// The NX to GCO programs run as a user runs them: the shipped wireframe
// sample through cvfil_gcv, gcv_re100 and re100_gcv, whose listing holds
// the sample's entities again; the exit codes; the part-name limit of the
// NX 8.5 build; the PMI objects part read without error lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "gco/model/attributes.h"
#include "gco/records/structure.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "tests/nx_read/read_leg_fixture.h"
#include "tests/support/program_runs.h"
#include "tests/support/scoped_env.h"

namespace {

class Nx_to_gco_program : public Read_leg_test {};

TEST_F(Nx_to_gco_program, WireframeSampleThroughThePartAndBack) {
  const std::string dir = temp_path("chain");
  std::filesystem::create_directory(dir);
  const std::string model = std::string(GCV_TEST_DATA_DIR) + "/catia4/wireframe.model";
  Folder_run gco = run_in_folder(CVFIL_GCV_PATH, dir, dir + "/s1.txt", {model, "wire.gco", "progress_file", "a.log"}, dir);
  ASSERT_EQ(gco.status, 0) << gco.screen;
  Folder_run part = run_in_folder(GCV_RE100_PATH, dir, dir + "/s2.txt", {"wire.gco", "wire.prt", "progress_file", "b.log"}, dir);
  ASSERT_EQ(part.status, 0) << part.screen;
  Folder_run back = run_in_folder(RE100_GCV_PATH, dir, dir + "/s3.txt", {"wire.prt", "back.gco", "progress_file", "c.log"}, dir);
  ASSERT_EQ(back.status, 0) << back.screen;
  const std::map<std::string, int> first = listing_standalone_counts(read_whole_file(dir + "/a.log"));
  const std::string last_log = read_whole_file(dir + "/c.log");
  const std::map<std::string, int> last = listing_standalone_counts(last_log);
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(last.empty()) << last_log;
  for (const char* kind : {"Points", "Arcs", "Conics", "Planes"}) EXPECT_EQ(listing_count(last, kind), listing_count(first, kind)) << kind;
  const int curves_first = listing_count(first, "Lines") + listing_count(first, "Splines") + listing_count(first, "Curves");
  const int curves_last = listing_count(last, "Lines") + listing_count(last, "Splines") + listing_count(last, "Curves");
  EXPECT_GE(curves_last, curves_first);
  EXPECT_GT(listing_count(last, "Points") + curves_last, 0);
  // The written file loads with its DESIGN from the part.
  GCO_block_struct block{};
  ASSERT_GT(load_gco_file((dir + "/back.gco").c_str(), &block), 0);
  EXPECT_EQ(gco_dispatch_type(block.gco_data[0].header->entity_type), GCO_DESIGN);
  EXPECT_STREQ(static_cast<const DESIGN*>(block.gco_data[0].entity)->name, "wire");
  free_gco_block(&block);
}

// The shipped solids sample through cvfil_gcv, gcv_re100 and
// re100_gcv mprops: every body comes back as a solid (B-rep solids of the
// solid bodies, open solids of the sheets), the MPROPS volumes add up to
// the volumes of the part's solid bodies, and the read writes no error line.
TEST_F(Nx_to_gco_program, SolidsSampleComesBackWithItsVolumes) {
  const std::string dir = temp_path("solids");
  const std::string temp = temp_path("solids_tmp");
  std::filesystem::create_directory(dir);
  std::filesystem::create_directory(temp);
  const std::string model = std::string(GCV_TEST_DATA_DIR) + "/catia4/solids.model";
  Folder_run gco = run_in_folder(CVFIL_GCV_PATH, dir, dir + "/s1.txt",
                                 {model, "solids.gco", "pdegen", "mprops", "progress_file", "a.log"}, dir);
  ASSERT_EQ(gco.status, 0) << gco.screen;
  Scoped_env env;
  env.set("VXC_LOAD_LIB", std::filesystem::path(GCOXT27_REAL_PATH).parent_path().string());
  env.set("VXC_TEMP_DIR", temp);
  for (const char* v : {"VX_INST", "VXC_PROG_FILE", "VXC_GE_PROC", "VXC_NO_DEL_PS_FILES", "VXC_RETAIN_GCO"})
    env.unset(v);
  Folder_run part = run_in_folder(GCV_RE100_PATH, dir, dir + "/s2.txt",
                                  {"solids.gco", "solids.prt", "mprops", "progress_file", "b.log"}, dir);
  ASSERT_EQ(part.status, 0) << part.screen;
  Folder_run back = run_in_folder(RE100_GCV_PATH, dir, dir + "/s3.txt",
                                  {"solids.prt", "back.gco", "mprops", "progress_file", "c.log"}, dir);
  const std::string log = read_whole_file(dir + "/c.log");
  ASSERT_EQ(back.status, 0) << back.screen << log;
  // A run that ends 0 has lost nothing: no error line stands in its log.
  EXPECT_EQ(log.find("Error"), std::string::npos) << log;
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;

  // The part's bodies and the volume of its solids (cubic millimetres).
  ASSERT_EQ(UF_is_initialized() == 1 ? 0 : UF_initialize(), 0);
  tag_t opened = NULL_TAG;
  UF_PART_load_status_t load{};
  ASSERT_EQ(UF_PART_open((dir + "/solids.prt").c_str(), &opened, &load), 0);
  UF_PART_free_load_status(&load);
  int solid_bodies = 0, sheet_bodies = 0;
  double volume = 0;
  for (tag_t o = NULL_TAG; UF_OBJ_cycle_objs_in_part(opened, UF_solid_type, &o) == 0 && o != NULL_TAG;) {
    int type = 0, subtype = 0, body_type = 0;
    UF_OBJ_ask_type_and_subtype(o, &type, &subtype);
    if (subtype != UF_solid_body_subtype || UF_MODL_ask_body_type(o, &body_type) != 0) continue;
    if (body_type != UF_MODL_SOLID_BODY) {
      ++sheet_bodies;
      continue;
    }
    ++solid_bodies;
    const double accuracy[11] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    double props[47] = {}, stats[13] = {};
    ASSERT_EQ(UF_MODL_ask_mass_props_3d(&o, 1, 1, 4, 1.0, 1, accuracy, props, stats), 0);
    volume += props[1] * 1e9;
  }
  UF_PART_close_all();
  ASSERT_GT(solid_bodies, 0);

  GCO_block_struct block{};
  ASSERT_GT(load_gco_file((dir + "/back.gco").c_str(), &block), 0);
  int breps = 0, open = 0;
  double read = 0;
  for (int i = 1; i < block.num_ents; ++i) {
    const HEntity_definition& s = block.gco_data[i];
    if (!s.header || !s.entity || s.header->usage != 'n') continue;
    const int kind = gco_dispatch_type(s.header->entity_type);
    if (kind == GCO_OPENSOL) ++open;
    if (kind != GCO_BREPSOL) continue;
    ++breps;
    double mp[5];
    ASSERT_EQ(get_solid_mprops(block.gco_data, i, mp), 0) << i;
    read += mp[0];
  }
  free_gco_block(&block);
  EXPECT_GE(breps, solid_bodies);
  EXPECT_GE(open, sheet_bodies);
  EXPECT_NEAR(read, volume, 1e-4 * volume);
}

// The standalone solids of a block, each ditto counting the solids of its
// detail (nested dittos too).
int placed_solids(const GCO_block_struct& b, int id, int depth = 0) {
  const HEntity_definition& s = b.gco_data[id];
  if (!s.header || !s.entity || depth > 10) return 0;
  const int kind = gco_dispatch_type(s.header->entity_type);
  if (kind == GCO_BREPSOL || kind == GCO_OPENSOL) return 1;
  if (kind != GCO_DITTO) return 0;
  const int detail = static_cast<const DITTO*>(s.entity)->detail_id;
  if (detail <= 0 || detail >= b.num_ents || !b.gco_data[detail].entity) return 0;
  const DETAIL* d = static_cast<const DETAIL*>(b.gco_data[detail].entity);
  int n = 0;
  for (int k = 0; k < d->num_ents; ++k) n += placed_solids(b, d->member_ids[k], depth + 1);
  return n;
}

// The shipped assembly read with "noditto": no ditto or detail, a solid
// for every solid that the dittos of the plain read place.
TEST_F(Nx_to_gco_program, NoDittoPlacesTheComponentsOfTheShippedAssembly) {
  const std::string dir = temp_path("noditto");
  std::filesystem::create_directory(dir);
  for (const char* part : {"top.prt", "sub.prt", "child.prt"})
    std::filesystem::copy_file(std::string(GCV_TEST_DATA_DIR) + "/nxopen/assembly/" + part, dir + "/" + part);
  Folder_run plain = run_in_folder(RE100_GCV_PATH, dir, dir + "/s1.txt", {"top.prt", "a.gco"}, dir);
  Folder_run copies = run_in_folder(RE100_GCV_PATH, dir, dir + "/s2.txt", {"top.prt", "b.gco", "noditto"}, dir);
  ASSERT_EQ(plain.status, 0) << plain.screen;
  ASSERT_EQ(copies.status, 0) << copies.screen;
  int want = 0, got = 0, structure = 0;
  GCO_block_struct a{}, b{};
  ASSERT_GT(load_gco_file((dir + "/a.gco").c_str(), &a), 0);
  ASSERT_GT(load_gco_file((dir + "/b.gco").c_str(), &b), 0);
  for (int i = 1; i < a.num_ents; ++i)
    if (a.gco_data[i].header && a.gco_data[i].header->usage == 'n') want += placed_solids(a, i);
  for (int i = 1; i < b.num_ents; ++i) {
    if (!b.gco_data[i].header) continue;
    const int kind = gco_dispatch_type(b.gco_data[i].header->entity_type);
    if (kind == GCO_DITTO || kind == GCO_DETAIL) ++structure;
    if (b.gco_data[i].header->usage == 'n') got += placed_solids(b, i);
  }
  free_gco_block(&a);
  free_gco_block(&b);
  EXPECT_GT(want, 3);  // the top's own and its components'
  EXPECT_EQ(got, want);
  EXPECT_EQ(structure, 0);
}

// The shipped PMI part, with GD&T features next to its curves and solid,
// reads without an error line in the log.
TEST_F(Nx_to_gco_program, PmiObjectsPartReadsWithoutErrorLines) {
  const std::string dir = temp_path("pmi_objects");
  std::filesystem::create_directory(dir);
  std::filesystem::copy_file(std::string(GCV_TEST_DATA_DIR) + "/nxopen/pmi/objects.prt", dir + "/objects.prt");
  Folder_run back = run_in_folder(RE100_GCV_PATH, dir, dir + "/s.txt",
                                  {"objects.prt", "objects.gco", "progress_file", "c.log"}, dir);
  const std::string log = read_whole_file(dir + "/c.log");
  ASSERT_EQ(back.status, 0) << back.screen << log;
  EXPECT_NE(log.find("GCO file successfully created"), std::string::npos) << log;
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("Error"), std::string::npos) << log;
  EXPECT_EQ(back.screen.find("Error"), std::string::npos) << back.screen;
}

TEST_F(Nx_to_gco_program, ExitCodes) {
  const std::string dir = temp_path("codes");
  std::filesystem::create_directory(dir);
  const std::string points = point_part("codes/points", 2);
  std::string empty;
  new_part("codes/empty", UF_PART_METRIC, &empty);
  save_and_end();
  const struct {
    std::vector<std::string> args;
    int status;
    bool written;
  } cases[] = {
      {{points, "a.gco"}, 0, true},
      {{"points"}, 3, false},                // too few arguments
      {{"missing.prt", "b.gco"}, 5, false},  // no such part
      {{empty, "c.gco"}, 4, false},          // nothing read: nothing written
  };
  for (const auto& c : cases) {
    const std::string out = c.args.size() > 1 ? dir + "/" + c.args[1] : "";
    Folder_run run = run_in_folder(RE100_GCV_PATH, dir, dir + "/screen.txt", c.args, dir);
    EXPECT_EQ(run.status, c.status) << c.args[0] << "\n" << run.screen;
    if (!out.empty()) {
      EXPECT_EQ(std::filesystem::exists(out), c.written) << out;
    }
  }
}

TEST_F(Nx_to_gco_program, Nx85BuildRefusesA300CharacterPartPath) {
  std::string dir = temp_path("long") + "/";
  while (dir.size() + 60 < 300) dir += std::string(50, 'd') + "/";
  std::filesystem::create_directories(dir);
  const std::string file = dir + std::string(300 - dir.size() - 4, 'p') + ".prt";
  ASSERT_EQ(UF_initialize(), 0);
  tag_t part = NULL_TAG;
  ASSERT_EQ(UF_PART_new(file.c_str(), UF_PART_METRIC, &part), 0);
  const double p[3] = {1, 2, 3};
  tag_t point = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_point(p, &point), 0);
  save_and_end();
  const std::string run_dir = temp_path("runs");
  std::filesystem::create_directory(run_dir);
  Folder_run old = run_in_folder(DI85_GCV_PATH, run_dir, run_dir + "/s1.txt", {file, "old.gco"}, run_dir);
  EXPECT_NE(old.status, 0);
  EXPECT_NE(old.screen.find("name is too long - max length MAX_FSPEC_SIZE (256)"), std::string::npos) << old.screen;
  EXPECT_FALSE(std::filesystem::exists(run_dir + "/old.gco"));
  for (const char* program : {RE100_GCV_PATH, ZE90_GCV_PATH}) {
    Folder_run now = run_in_folder(program, run_dir, run_dir + "/s2.txt", {file, "new.gco"}, run_dir);
    EXPECT_EQ(now.status, 0) << program << "\n" << now.screen;
    EXPECT_TRUE(std::filesystem::exists(run_dir + "/new.gco")) << program;
    // Releases below 10 are printed with a leading blank.
    const char* banner = std::string(program) == ZE90_GCV_PATH ? "Unigraphics NX 9.0 - GCO" : "Unigraphics NX10.0 - GCO";
    EXPECT_NE(now.screen.find(banner), std::string::npos) << program << "\n" << now.screen;
    std::filesystem::remove(run_dir + "/new.gco");
  }
}

// The shipped NX samples with the options that read their drawings, PMI,
// feature histories or unprepared faces: what the layer answers is no
// error (an ordinate origin's and margin's preferences, a margin's point,
// a component body's features), nor is what the read passes over on
// purpose (a component's body in a view list, a centerline read from its
// own data, a link without its source, a whole torus left untrimmed).
struct Sample_case {
  const char* program;  // "gcv" or "cvdat"
  const char* sample;   // under tests/data/nxopen
  const char* option;
  int exit_code;                   // -1: not checked here
  std::vector<const char*> absent;  // empty: no error line at all
  const char* present;              // or null
};

void PrintTo(const Sample_case& c, std::ostream* os) { *os << c.sample << " " << c.option; }

class Sample_error_lines : public Read_leg_test, public ::testing::WithParamInterface<Sample_case> {};

TEST_P(Sample_error_lines, AreErrorsOnlyWhereTheRunSaysSo) {
  const Sample_case& c = GetParam();
  const std::string dir = temp_path("sample");
  std::filesystem::create_directory(dir);
  const std::string part = std::string(GCV_TEST_DATA_DIR) + "/nxopen/" + c.sample;
  const bool cvdat = std::string(c.program) == "cvdat";
  std::vector<std::string> args = {part, cvdat ? "out.model" : "out.gco"};
  if (cvdat) args.emplace_back("OUT");
  for (const char* a : {c.option, "progress_file", "p.log"}) args.emplace_back(a);
  const Folder_run run = run_in_folder(cvdat ? RE100_CVDAT_PATH : RE100_GCV_PATH, dir, dir + "/s.txt", args, dir);
  const std::string log = read_whole_file(dir + "/p.log");
  if (c.exit_code >= 0) {
    EXPECT_EQ(run.status, c.exit_code) << run.screen;
  }
  if (c.absent.empty()) {
    EXPECT_EQ(log.find("Error"), std::string::npos) << log;
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  }
  for (const char* text : c.absent) EXPECT_EQ(log.find(text), std::string::npos) << text;
  if (c.present) {
    EXPECT_NE(log.find(c.present), std::string::npos) << c.present << "\n" << log;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Samples, Sample_error_lines,
    ::testing::Values(
        Sample_case{"gcv", "features.prt", "smart", -1, {"ERROR : UF_MODL_ask_body_feats"}, nullptr},
        Sample_case{"gcv", "features_v2.prt", "smart", -1,
                    {"ERROR : UF_MODL_ask_body_feats", "ERROR : UF_WAVE_ask_link_source"},
                    "INFO : linked body 165 is read without its source"},
        Sample_case{"gcv", "dimensions.prt", "draft", 0, {}, nullptr},
        Sample_case{"gcv", "views_read.prt", "draft", 0, {}, nullptr},
        Sample_case{"gcv", "annotations.prt", "read_pmi", 0, {}, "read from its centerline data"},
        Sample_case{"gcv", "pmi/drafting_aids.prt", "read_pmi", 0, {}, "read from its centerline data"},
        // Unprepared cylinder faces go to the model facing the way they
        // face in NX, their boundaries running round them as the face
        // writer checks, and nothing is lost.
        Sample_case{"cvdat", "assembly/top.prt", "noprep", 0,
                    {"Error", "ERROR", "face definition error - boundary may have incorrect circulation"}, nullptr}));

}  // namespace

namespace {

// Read without preparation, a tapered pocket's face that no kernel read can
// make is lost from its body (the body an open solid): the run ends 1, not
// 0 after the error lines.
TEST_F(Nx_to_gco_program, AFaceLostFromItsBodyEndsTheReadWithErrors) {
  const std::string dir = temp_path("lost_face");
  const std::string temp = temp_path("lost_face_tmp");
  std::filesystem::create_directory(dir);
  std::filesystem::create_directory(temp);
  Scoped_env env;
  env.set("VXC_LOAD_LIB", std::filesystem::path(GCOXT27_REAL_PATH).parent_path().string());
  for (const char* v : {"VX_INST", "VXC_PROG_FILE", "VXC_GE_PROC", "VXC_NO_DEL_PS_FILES", "VXC_RETAIN_GCO"})
    env.unset(v);
  // The solids' temporaries in a folder of this test's own (the programs'
  // environment leaves out the test's VXC_TEMP_DIR).
  auto run = [&](const char* program, const std::string& screen, const std::vector<std::string>& args) {
    Folder_run r;
    r.status = wait_for_program(start_program(program, dir, screen, args, dir, -1, {"VXC_TEMP_DIR=" + temp}));
    r.screen = read_whole_file(screen);
    return r;
  };
  const std::string sample = std::string(GCV_TEST_DATA_DIR) + "/nx/csg_tapers.gco";
  Folder_run part = run(GCV_RE100_PATH, dir + "/s1.txt", {sample, "in.prt", "progress_file", "a.log"});
  ASSERT_EQ(part.status, 0) << part.screen;
  struct Row {
    const char* option;
    int exit_code;
  };
  for (const Row& r : {Row{"noprep", 1}, Row{"prepsol", 0}}) {
    SCOPED_TRACE(r.option);
    Folder_run back = run(RE100_GCV_PATH, dir + "/s2.txt", {"in.prt", "back.gco", r.option, "progress_file", "b.log"});
    const std::string log = read_whole_file(dir + "/b.log");
    EXPECT_EQ(back.status, r.exit_code) << back.screen << log;
    const bool lost = log.find("Error in creating single face") != std::string::npos;
    EXPECT_EQ(lost, r.exit_code == 1) << log;
    const std::map<std::string, int> counts = listing_standalone_counts(log);
    EXPECT_EQ(listing_count(counts, "Open solids") > 0, lost) << log;
  }
}

}  // namespace
