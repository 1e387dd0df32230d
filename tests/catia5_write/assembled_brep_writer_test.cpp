// GCO solids written under the "assemble" modes: every face a trimmed skin
// of its own, then one assembled body (1), one datum per face (2) or one
// datum of all face bodies (3), through the entity driver's BREPSOL and
// OPENSOL rows; the area against the GCO faces', the read-back of the
// assembled open box, a failing face under "assemble_faces".
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/write/brep/assembled_brep_writer.h"
#include "catia5/write/geometry/option_slots.h"
#include "catia5/write/leg/entity_driver.h"
#include "catia5/write/services/entity_flags.h"
#include "gco/file/gco_file.h"
#include "gco/records/brep_topology.h"
#include "geometry/brep/topology/topology_deletion.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/geometry/caa_topology.h"
#include "runtime/core/progress.h"
#include "tests/catia5_write/write_part_fixture.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/test_files.h"

namespace {

constexpr double pi = 3.14159265358979323846;

class Assembled_brep_writer : public Write_part_test {
 protected:
  void TearDown() override {
    caa_faults_off();
    free_gco_block(&read_);
    Write_part_test::TearDown();
  }
  Catia5_write_context context(Test_block& block, int id) {
    Catia5_write_context c = driver_context(block, id);
    c.solids = &flags_;
    c.open_solids = &flags_;
    return c;
  }
  // Starts a case: the surface datums there are before it.
  void reset_part() {
    seen_.clear();
    for (const CATISpecObject_var& f : features_under(part_object_, "GSMSurface")) seen_.insert(f->GetDisplayName().ConvertToChar());
  }
  // The faces of each surface datum's body made since, and their area.
  std::vector<int> datum_faces(double* area) {
    std::vector<int> faces;
    *area = 0;
    for (const CATISpecObject_var& f : features_under(part_object_, "GSMSurface")) {
      if (seen_.count(f->GetDisplayName().ConvertToChar())) continue;
      CATBody* body = CATVar<CATIGeometricalElement>(f)->GetBodyResult();
      if (!body) continue;
      std::vector<CATCell> cells;
      body->GetAllCells(cells, 2);
      faces.push_back(static_cast<int>(cells.size()));
      CATTopData data;
      if (CATDynMassProperties3D* m = CATDynCreateMassProperties3D(&data, body)) {
        *area += m->GetWetArea();
        m->Release();
      }
      delete body;
    }
    return faces;
  }

  wr_entity_flags flags_;
  GCO_block_struct read_{};
  std::set<std::string> seen_;
};

struct Solid_case {
  const char* name;
  std::function<int(Test_block&)> add;
  int faces;
  double area;
};

int open_box(Test_block& b) {
  const Brep_fixture_ids cube = add_cube_brep(b, 10.0);
  delete_face_from_solid(b.block(), cube.faces[1]);
  return cube.solid;
}

const Solid_case solid_cases[] = {
    {"cube", [](Test_block& b) { return add_cube_brep(b, 10.0).solid; }, 6, 600},
    {"open box", open_box, 5, 500},
    {"capped cylinder", [](Test_block& b) { return add_capped_cylinder_brep(b, 2.0, 5.0).solid; }, 3,
     2 * pi * 4 + 2 * pi * 2 * 5},
};

}  // namespace

// Modes 1 to 3 on each solid: one datum of one body of all faces, one
// datum per face, one datum of all face bodies; the area written is the
// sum of the GCO faces' within 1e-6 (the cylinder's side measured from
// its geometry: the kernel has no twin of it); the entity written (flag 1).
TEST_F(Assembled_brep_writer, the_modes_give_one_body_one_datum_per_face_or_one_of_all) {
  for (const int mode : {1, 2, 3}) {
    for (const Solid_case& k : solid_cases) {
      SCOPED_TRACE(std::string(k.name) + " mode " + std::to_string(mode));
      reset_part();
      options_.set_write_arg(write_slot::assemble, mode);
      Test_block block;
      block.add(GCO_DESIGN);
      const int solid = k.add(block);
      const int entries = flags_.count();
      Catia5_write_context c = context(block, solid);
      wr_open_bodies_and_solids_CATIA5(c);
      EXPECT_EQ(c.error_flag, 0) << progress_text();
      EXPECT_EQ(c.created_count, 1);
      double area = 0;
      const std::vector<int> faces = datum_faces(&area);
      if (mode == 2) EXPECT_EQ(faces, std::vector<int>(static_cast<std::size_t>(k.faces), 1)) << progress_text();
      else EXPECT_EQ(faces, std::vector<int>{k.faces}) << progress_text();
      EXPECT_NEAR(area, k.area, 1e-6 * k.area);
      ASSERT_EQ(flags_.count(), entries + 1);
      EXPECT_EQ(flags_.get_flags(entries + 1) & 1, 1);
      if (mode == 2) {
        EXPECT_EQ(flags_.get_value_a(entries + 1), k.faces);
        EXPECT_EQ(flags_.get_value_b(entries + 1), k.faces);
      }
    }
  }
}

// "assemble_boolean": the face bodies united in turn through the layer's
// boolean, each union refused starting a new running result; every face is
// in a datum, the areas sum to the GCO faces', the entity
// is written.  The open box's faces each meet the faces before them: one
// union of all five.  The cube's second face lies opposite its first: the
// first alone, then the other five.  The cylinder's side skin has no
// kernel twin: three results.
TEST_F(Assembled_brep_writer, assemble_boolean_unites_the_face_bodies_in_turn) {
  options_.set_write_arg(write_slot::assemble, 4);
  const std::vector<int> datums[] = {{1, 5}, {5}, {1, 1, 1}};
  const int refused[] = {1, 0, 2};
  for (std::size_t n = 0; n < std::size(solid_cases); ++n) {
    const Solid_case& k = solid_cases[n];
    SCOPED_TRACE(k.name);
    reset_part();
    Test_block block;
    block.add(GCO_DESIGN);
    const int solid = k.add(block);
    const int entries = flags_.count();
    const std::size_t before = progress_text().size();
    Catia5_write_context c = context(block, solid);
    wr_open_bodies_and_solids_CATIA5(c);
    EXPECT_EQ(c.error_flag, 0) << progress_text();
    EXPECT_EQ(c.created_count, 1);
    double area = 0;
    const std::vector<int> faces = datum_faces(&area);
    int total = 0;
    for (int n : faces) total += n;
    EXPECT_EQ(total, k.faces) << progress_text().substr(before);
    EXPECT_EQ(faces, datums[n]) << progress_text().substr(before);
    const std::string added = progress_text().substr(before);
    int adding = 0;
    for (std::size_t at = added.find("Error: Adding face "); at != std::string::npos;
         at = added.find("Error: Adding face ", at + 1))
      ++adding;
    EXPECT_EQ(adding, refused[n]) << added;
    EXPECT_NEAR(area, k.area, 1e-6 * k.area);
    ASSERT_EQ(flags_.count(), entries + 1);
    EXPECT_EQ(flags_.get_flags(entries + 1) & 1, 1);
  }
}

// A face's curve list is rebuilt only when a use lacks its (u, v) curve,
// at 1e-5, 1e-4 and 1e-3 in turn up to the first success; the warning only
// after all three fail.
namespace {
std::vector<double> tried;
int succeeds_from = 0;  // the try (0-based) that succeeds; 3 never
int recording_make(GCO_block_struct*, int, double tol, int report) {
  EXPECT_EQ(report, 0);
  tried.push_back(tol);
  return static_cast<int>(tried.size()) - 1 >= succeeds_from ? 0 : -1;
}
}  // namespace

TEST_F(Assembled_brep_writer, a_missing_uv_curve_rebuilds_the_list_at_three_tolerances) {
  struct Row {
    bool missing;
    int succeeds_from;
    std::vector<double> tried;
    int result;
  } rows[] = {
      {false, 0, {}, 0},
      {true, 0, {1e-5}, 0},
      {true, 1, {1e-5, 1e-4}, 0},
      {true, 2, {1e-5, 1e-4, 1e-3}, 0},
      {true, 3, {1e-5, 1e-4, 1e-3}, -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.succeeds_from + (r.missing ? 10 : 0));
    Test_block block;
    block.add(GCO_DESIGN);
    const int face = add_cube_brep(block, 10.0).faces[2];
    auto* record = static_cast<FACE*>(block[face].entity);
    ASSERT_NE(record->edgecurve, nullptr);
    PCURVE* kept = record->edgecurve[1];
    if (r.missing) record->edgecurve[1] = nullptr;
    tried.clear();
    succeeds_from = r.succeeds_from;
    const std::size_t before = progress_text().size();
    EXPECT_EQ(rebuild_missing_face_curves(block.block(), face, recording_make), r.result);
    record->edgecurve[1] = kept;
    EXPECT_EQ(tried, r.tried);
    const bool warned = progress_text().find("Warn: Failed to Make Face Curvelist for face gco id " +
                                                 std::to_string(face) + "\n",
                                             before) != std::string::npos;
    EXPECT_EQ(warned, r.result != 0) << progress_text().substr(before);
  }
}

// The trimmed skin stands when both areas are measured and it is at most
// 1.2 times the whole surface's; else the whole surface's skin does.
TEST(Assembled_skin_area, the_trimmed_skin_stands_up_to_1_2_times_the_whole) {
  struct Row {
    double trimmed, whole;
    bool kept;
  } rows[] = {
      {100, 100, true}, {120, 100, true}, {120.001, 100, false}, {130, 100, false},
      {0, 100, true},   {10, -1, false},  {-1, 100, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.trimmed) + " of " + std::to_string(r.whole));
    EXPECT_EQ(keep_trimmed_skin(r.trimmed, r.whole), r.kept);
  }
}

// With "check_face_area" each face's trimmed skin is set against its
// whole surface's (a plane's reaches to the model size) and stands: six
// one-face datums of the cube's area.
TEST_F(Assembled_brep_writer, check_face_area_keeps_the_trimmed_skins) {
  options_.set_write_arg(write_slot::assemble, 2);
  options_.set_write_arg(84, 1);
  Test_block block;
  block.add(GCO_DESIGN);
  const int solid = add_cube_brep(block, 10.0).solid;
  Catia5_write_context c = context(block, solid);
  wr_open_bodies_and_solids_CATIA5(c);
  options_.set_write_arg(84, 0);
  EXPECT_EQ(c.error_flag, 0) << progress_text();
  double area = 0;
  EXPECT_EQ(datum_faces(&area), std::vector<int>(6, 1));
  EXPECT_NEAR(area, 600, 600e-6);
}

// Debug bit 1: each face announced with its surface and dumped, and under
// "assemble" with "print_info" the face messages kept (without it, the
// progress file is cut back to where the faces began).
TEST_F(Assembled_brep_writer, debug_bit_1_announces_each_face_and_keeps_the_face_messages) {
  options_.set_write_arg(write_slot::assemble, 1);
  options_.set_write_arg(write_slot::print_info, 1);
  for (const int debug : {0, 1}) {
    SCOPED_TRACE(debug);
    options_.set_write_arg(write_slot::debug, debug);
    Test_block block;
    block.add(GCO_DESIGN);
    const int solid = open_box(block);
    const std::size_t before = progress_text().size();
    Catia5_write_context c = context(block, solid);
    c.progress = progress_stream();  // the progress file the writer may cut back
    wr_open_bodies_and_solids_CATIA5(c);
    EXPECT_EQ(c.error_flag, 0) << progress_text();
    const std::string added = progress_text().substr(before);
    int announced = 0;
    for (std::size_t at = added.find("Debug: Creating Face gco id "); at != std::string::npos;
         at = added.find("Debug: Creating Face gco id ", at + 1))
      ++announced;
    EXPECT_EQ(announced, debug ? 5 : 0) << added;
    EXPECT_EQ(added.find("Info: Processing Face") != std::string::npos, debug == 1) << added;
    EXPECT_NE(added.find("Info: Completed and froze body\n"), std::string::npos) << added;
  }
  options_.set_write_arg(write_slot::debug, 0);
}

// "assemble_faces" with "hide_construction_plane": the last face datum
// hidden, the others shown; without the option every one shown.
TEST_F(Assembled_brep_writer, hide_construction_plane_hides_the_last_face_datum) {
  options_.set_write_arg(write_slot::assemble, 2);
  for (const int hide : {0, 1}) {
    SCOPED_TRACE(hide);
    reset_part();
    options_.set_write_arg(18, hide);
    Test_block block;
    block.add(GCO_DESIGN);
    const int solid = open_box(block);
    Catia5_write_context c = context(block, solid);
    wr_open_bodies_and_solids_CATIA5(c);
    std::vector<bool> shown;
    for (const CATISpecObject_var& f : features_under(part_object_, "GSMSurface")) {
      if (seen_.count(f->GetDisplayName().ConvertToChar())) continue;
      CATVar<CATIVisProperties> vis{CATBaseUnknown_var(f.get())};
      CATVisPropertiesValues values;
      CATShowAttribut show = CATShowAttr;
      if (vis && SUCCEEDED(vis->GetPropertiesAtt(values, CATVPShow, CATVPGlobalType))) values.GetShowAttr(show);
      shown.push_back(show != CATNoShowAttr);
    }
    std::vector<bool> expected(5, true);
    if (hide) expected.back() = false;
    EXPECT_EQ(shown, expected);
  }
  options_.set_write_arg(18, 0);
}

// The assembled open box reads back as one open solid of five faces.
TEST_F(Assembled_brep_writer, the_assembled_open_box_reads_back_as_one_open_solid) {
  options_.set_write_arg(write_slot::assemble, 1);
  Test_block block;
  block.add(GCO_DESIGN);
  const int solid = open_box(block);
  Catia5_write_context c = context(block, solid);
  wr_open_bodies_and_solids_CATIA5(c);
  ASSERT_EQ(c.error_flag, 0) << progress_text();
  read_part_back(&read_, "assembled.CATPart");
  std::vector<int> open;
  for (int id = 0; id < read_.num_ents; ++id) {
    const auto* header = read_.gco_data[id].header;
    if (!header || header->entity_type != GCO_OPENSOL) continue;
    const auto* read = static_cast<const BREPSOL*>(read_.gco_data[id].entity);
    int faces = 0;
    for (int s = 0; s < read->nshells; ++s) faces += read->nfaces[s];
    open.push_back(faces);
  }
  EXPECT_EQ(open, std::vector<int>{5}) << progress_text();
}

// "assemble_faces" with a face whose surface is refused: five datums of
// six faces, the error flag 5 (with a debug bit set or not: -1 only when
// every face gave its datum), the entity failed.
TEST_F(Assembled_brep_writer, a_failing_face_under_assemble_faces_gives_5) {
  options_.set_write_arg(write_slot::assemble, 2);
  for (const int debug : {0, 4}) {
    SCOPED_TRACE(debug);
    reset_part();
    options_.set_write_arg(write_slot::debug, debug);
    Test_block block;
    block.add(GCO_DESIGN);
    const int solid = add_cube_brep(block, 10.0).solid;
    caa_faults_off();
    caa_fault_set("CATGeoFactory::CreatePlane", 2, E_FAIL);
    Catia5_write_context c = context(block, solid);
    wr_open_bodies_and_solids_CATIA5(c);
    caa_faults_off();
    EXPECT_EQ(c.error_flag, 5) << progress_text();
    double area = 0;
    EXPECT_EQ(datum_faces(&area).size(), 5u);
    EXPECT_EQ(flags_.get_value_a(flags_.count()), 6);
    EXPECT_EQ(flags_.get_value_b(flags_.count()), 5);
  }
  options_.set_write_arg(write_slot::debug, 0);
}

// A face on a blend surface of the source model (PSSURFTYPE 4007) is
// made from its (u, v) edge curves whatever "edge_curves" says, and the
// option has its value again after it: every face of the cube a datum.
TEST_F(Assembled_brep_writer, a_blend_surface_face_uses_its_2d_curves_and_the_option_is_restored) {
  options_.set_write_arg(write_slot::assemble, 2);
  for (const int edge_curves : {0, 1}) {
    SCOPED_TRACE(edge_curves);
    reset_part();
    options_.set_write_arg(write_slot::edge_curves, edge_curves);
    Test_block block;
    block.add(GCO_DESIGN);
    const Brep_fixture_ids cube = add_cube_brep(block, 10.0);
    const int surface = static_cast<const FACE*>(block[cube.faces[2]].entity)->surfid;
    block.add_ints(surface, 445610, "PSSURFTYPE", {4007});
    ASSERT_EQ(VXC_get_integer_attribute(block.slots(), surface, "PSSURFTYPE"), 4007);
    Catia5_write_context c = context(block, cube.solid);
    wr_open_bodies_and_solids_CATIA5(c);
    EXPECT_EQ(c.error_flag, 0) << progress_text();
    EXPECT_EQ(c.options->get_write_arg(write_slot::edge_curves), edge_curves);
    double area = 0;
    EXPECT_EQ(datum_faces(&area), std::vector<int>(6, 1)) << progress_text();
    EXPECT_NEAR(area, 600, 600e-6);
  }
  options_.set_write_arg(write_slot::edge_curves, 0);
}

namespace {

int listed_count(const std::string& out, const char* kind) {
  std::smatch m;
  const std::regex row(std::string("\\n  ") + kind + " +([0-9]+)");
  return std::regex_search(out, m, row) ? std::stoi(m[1]) : -1;
}

}  // namespace

// The CATIA V4 solids sample through cvfil_gcv, gcv_cv5 under
// "single_skin" and under "assemble", and cv5_gcv: no B-rep or open solid
// is named not written (only the facetted solids are),
// every solid and every face comes back (also a skin's face whose loop
// runs through the side its surface draws together into a point), under
// "assemble" each solid an open one (an assembled body bounds no volume).
TEST(Cv5_skin_and_assemble_chain, the_solids_sample_names_no_solid_as_not_written) {
  Temp_folder folder;
  const std::string gco = folder.path("sol.gco");
  const Program_run read = run_program({CVFIL_GCV, std::string(GCV_TEST_DATA_DIR) + "/catia4/solids.model", gco,
                                        "pdegen"},
                                       {{}, folder.path(), ""});
  ASSERT_EQ(read.status, 0) << read.out << read.err;
  const int faces = listed_count(read.out, "Faces");
  const int solids = listed_count(read.out, "Bsolids") + listed_count(read.out, "Open solids");
  // The sample's two pipe primitives are ribs whatever the mode: each
  // comes back as a solid of four faces (its ends and its wall in two
  // halves) beside its profile sketch's disc, which the read takes as an
  // open solid.
  const int pipes = listed_count(read.out, "Primitives");
  ASSERT_EQ(pipes, 2) << read.out;
  ASSERT_GT(faces, 0);
  for (const char* mode : {"single_skin", "assemble"}) {
    SCOPED_TRACE(mode);
    const std::string part = folder.path(std::string(mode) + ".CATPart"), log = folder.path(std::string(mode) + ".log");
    const Program_run written =
        run_program({GCV_CV5, gco, part, mode},
                    {{{"VXC_PROG_FILE", log}, {"VX_CATIA5_FSOLIDS", std::nullopt}, {"VX_CATIAV5_FSOLIDS", std::nullopt}},
                     folder.path(), ""});
    const std::string progress = read_whole_file(log);
    EXPECT_EQ(progress.find("(Open solids) not written"), std::string::npos) << progress;
    EXPECT_EQ(progress.find("(Bsolids) not written"), std::string::npos) << progress;
    EXPECT_EQ(progress.find("(Solids) not written"), std::string::npos) << progress;
    EXPECT_EQ(written.status, 1);  // the facetted solids
    const Program_run back = run_program({CV5_GCV, part, folder.path(std::string(mode) + ".gcv")}, {{}, folder.path(), ""});
    const int open = listed_count(back.out, "Open solids"), closed = listed_count(back.out, "Bsolids");
    // Every solid comes back (a skin may read back as more than one), and
    // every face.
    EXPECT_GE(std::max(open, 0) + std::max(closed, 0), solids + 2 * pipes) << back.out;
    EXPECT_EQ(back.status, 0) << back.out;
    EXPECT_EQ(listed_count(back.out, "Faces"), faces + 4 * pipes) << back.out;
    if (std::string(mode) == "assemble") {
      EXPECT_EQ(std::max(closed, 0), pipes) << back.out;
      EXPECT_EQ(open, solids + pipes) << back.out;
    }
  }
}

namespace {

std::string open_box_gco_path() { return std::string(GCV_TEST_DATA_DIR) + "/catia5/open_box.gco"; }

// The kept open box: a design and the cube less one face, tagged.
void add_kept_open_box(Test_block& block) {
  block.add(GCO_DESIGN);
  const int solid = open_box(block);
  block.add_text(solid, 1001, "TAG", "open_box", 'k');
}

// The faces of each surface datum's body in a document report, in order.
std::vector<int> reported_datum_faces(const std::string& report) {
  std::vector<int> faces;
  std::smatch m;
  const std::regex datum_body("object GSMSurface [^\n]*\nbody [0-9]+ domains [0-9]+ faces ([0-9]+)");
  for (auto it = std::sregex_iterator(report.begin(), report.end(), datum_body); it != std::sregex_iterator(); ++it)
    faces.push_back(std::stoi((*it)[1]));
  return faces;
}

}  // namespace

// The kept fixture is the builder's open box, byte for byte
// (GCV_WRITE_SAMPLES=1 writes it anew).
TEST(Kept_open_box, the_fixture_is_the_builders_block) {
  Test_block block;
  add_kept_open_box(block);
  Temp_folder folder;
  const std::string built = folder.path("open_box.gco");
  ASSERT_EQ(put_gco(built.c_str(), 1, block.slots(), block.count()), 0);
  if (std::getenv("GCV_WRITE_SAMPLES")) std::ofstream(open_box_gco_path(), std::ios::binary) << read_whole_file(built);
  EXPECT_EQ(read_whole_file(built), read_whole_file(open_box_gco_path()));
}

// The open box through gcv_cv5 under "single_skin" and each "assemble"
// mode, listed by caa_doc_report and read back by cv5_gcv: the surface
// datums as the mode makes them, and every face back (one open solid of
// five faces, or under "assemble_faces" one open solid per face).
TEST(Cv5_open_box_runs, each_mode_gives_its_datums_and_reads_back_with_five_faces) {
  struct Row {
    const char* mode;
    std::vector<int> datums;
    int open_solids;
  } rows[] = {
      {"single_skin", {5}, 1},      {"assemble", {5}, 1},         {"assemble_faces", {1, 1, 1, 1, 1}, 5},
      {"assemble_faces_nt", {5}, 1}, {"assemble_boolean", {5}, 1},
  };
  Temp_folder folder;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mode);
    const std::string part = folder.path(std::string(r.mode) + ".CATPart");
    const Program_run written = run_program({GCV_CV5, open_box_gco_path(), part, r.mode}, {{}, folder.path(), ""});
    EXPECT_EQ(written.status, 0) << written.out << written.err;
    const Program_run report = run_program({CAA_DOC_REPORT, part}, {{}, folder.path(), ""});
    ASSERT_EQ(report.status, 0) << report.err;
    EXPECT_EQ(reported_datum_faces(report.out), r.datums) << report.out;
    const Program_run back = run_program({CV5_GCV, part, folder.path(std::string(r.mode) + ".gcv")}, {{}, folder.path(), ""});
    EXPECT_EQ(back.status, 0) << back.out;
    EXPECT_EQ(listed_count(back.out, "Open solids"), r.open_solids) << back.out;
    EXPECT_EQ(listed_count(back.out, "Faces"), 5) << back.out;
  }
}
