// The whole model reaches the 3D: gcv_3dpdf GCV_PRC (one B-rep model per
// solid) on the shipped fixtures, the PRC read back by the publishing
// library's reader (a3d_model_report), against the solids and faces of the
// .gco file.  Every solid the model shows (B-rep, open, primitive, CSG,
// facetted) is a B-rep model or a poly-B-rep in the PRC, or is named in the
// progress file as not written, and then the run exits 3; every face of a
// B-rep or open solid is in its B-rep model; every dimension the model
// shows is a markup or is named in the account as not written.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "gco/records/brep_topology.h"
#include "gco/records/structure.h"
#include "pdf3d/prep/model_access.h"
#include "tests/support/gcoxt_fixtures.h"
#include "tests/support/pdf3d/pdf3d_fixtures.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/test_files.h"

namespace {

// What the .gco file holds.
struct Gco_counts {
  int solids = 0;       // shown solids of every kind
  int brep_solids = 0;  // of them B-rep and open solids
  int brep_faces = 0;   // their live faces, all shells
  int primitives = 0, csg = 0, facetted = 0;
  int dimensions = 0;  // shown DIMENSION2 entities (not a semantic twin placed by another)
};

Gco_counts gco_counts(const std::string& path) {
  Gco_counts c;
  GCO_block_struct block{};
  EXPECT_GT(load_gco_file(path.c_str(), &block), 0) << path;
  GcoModel model;
  model.block = &block;
  std::set<int> members;
  for (int id = 0; id < block.num_ents; ++id)
    if (const DETAIL* d = model_record<DETAIL>(model, id, GCO_DETAIL))
      for (int i = 0; i < d->num_ents; ++i) members.insert(d->member_ids[i]);
  for (int id = 0; id < block.num_ents; ++id) {
    if (!model_live(model, id)) continue;
    const int type = model_type(model, id);
    const bool shown = block.gco_data[id].header->usage == 'n' || members.count(id);
    if (!shown) continue;
    if (type == GCO_DIMENSION2) ++c.dimensions;
    switch (type) {
      case GCO_BREPSOL:
      case GCO_OPENSOL: {
        const BREPSOL* s = static_cast<const BREPSOL*>(block.gco_data[id].entity);
        int total = 0;
        for (int k = 0; k < s->nshells; ++k) total += s->nfaces[k];
        for (int k = 0; k < total; ++k) c.brep_faces += model_live(model, s->faceid[k]) ? 1 : 0;
        ++c.brep_solids;
        break;
      }
      case GCO_PRIMSOL: ++c.primitives; break;
      case GCO_CSGSOL: ++c.csg; break;
      case GCO_FCETSOL:
      case GCO_FCETSOL2: ++c.facetted; break;
      default: continue;
    }
    ++c.solids;
  }
  free_gco_block(&block);
  return c;
}

// What the PRC holds, each part definition once: its B-rep models and
// their faces, its poly-B-rep models.
struct Prc_counts {
  int breps = 0, faces = 0, polybreps = 0, markups = 0;
};

Prc_counts prc_counts(const std::string& report) {
  Prc_counts c;
  std::set<std::string> parts;
  bool counting = false;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "occurrence") {
      std::string name, word, depth, part, prototype;
      words >> name >> word >> depth >> word >> part >> word >> prototype;
      const std::string key = part != "-" ? part : prototype;
      counting = key != "-" ? parts.insert(key).second : true;
      continue;
    }
    if (!counting) continue;
    if (kind == "brep") {
      ++c.breps;
      const std::size_t at = line.find(" faces ");
      c.faces += std::stoi(line.substr(at + 7));
    } else if (kind == "item" && line.find(" polybrep ") != std::string::npos) {
      ++c.polybreps;
    } else if (kind == "markup") {
      ++c.markups;
    }
  }
  return c;
}

// The lines holding both texts.
int count_lines_with(const std::string& text, const std::string& first, const std::string& second) {
  int n = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    n += line.find(first) != std::string::npos && line.find(second) != std::string::npos;
  return n;
}

// Runs the .gco file through GCV_PRC and checks the PRC against it: the
// number of solids named as not written is `expected_named`, of dimensions
// `expected_dimensions_named`, of entities of the kinds the PRC model has
// no form for (sketches with their expressions, texts, ...)
// `expected_others_named`.
void expect_whole_model(const std::string& gco, int expected_named, const Temp_folder& folder,
                        const Program_setup& setup, int expected_dimensions_named = 0,
                        int expected_others_named = 0) {
  const Gco_counts g = gco_counts(gco);
  ASSERT_GT(g.solids + g.dimensions, 0);
  const std::string prc = folder.path("out.prc"), progress = folder.path("out.log");
  const Program_run run =
      run_program({GCV_3DPDF, "GCV_PRC", gco, prc, "multi_solids", "progress_file", progress}, setup);
  const std::string log = read_whole_file(progress);
  const int named = count_lines_with(log, "<vx_warn>", " not written - ");
  EXPECT_EQ(named, expected_named) << log;
  const int dimensions_named = count_lines_with(log, ") not written : ", ": no PMI markup");
  EXPECT_EQ(dimensions_named, expected_dimensions_named) << log;
  const int others_named = count_lines_with(log, ") not written : ", " PRC form: not converted") +
                           count_lines_with(log, ") not written : its sketch", " not written");
  EXPECT_EQ(others_named, expected_others_named) << log;
  EXPECT_EQ(run.status, named + dimensions_named + others_named > 0 ? 3 : 0) << run.out << log;
  const Program_run report = run_program({A3D_MODEL_REPORT, prc}, setup);
  ASSERT_EQ(report.status, 0) << report.err;
  const Prc_counts p = prc_counts(report.out);
  EXPECT_EQ(p.breps + p.polybreps, g.solids - named) << report.out;
  // B-rep and converted primitives are B-rep models; CSG and facetted
  // solids poly-B-rep models.
  const int named_primitives = count_lines_with(log, "<vx_warn>", " not written - PRIMSOL");
  const int named_csg = count_lines_with(log, "<vx_warn>", " not written - CSGSOL");
  EXPECT_EQ(p.breps, g.brep_solids + g.primitives - named_primitives) << report.out;
  EXPECT_EQ(p.polybreps, g.csg + g.facetted - named_csg) << report.out;
  if (g.primitives == 0) {
    EXPECT_EQ(p.faces, g.brep_faces) << report.out;
  }
  // Every dimension the model shows is a markup, or is named.
  EXPECT_EQ(p.markups, g.dimensions - dimensions_named) << report.out << log;
}

struct Row {
  const char* input;        // under the test data folder, or "cube" (cube.CATPart through cv5_gcv)
  int named;                // solids the run names as not written
  int dimensions_named = 0; // dimensions the run names as not written
  int others_named = 0;     // entities of kinds without a PRC form the run names
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.input; }

class Pdf3d_whole_model : public testing::TestWithParam<Row> {};

TEST_P(Pdf3d_whole_model, EverySolidAndFaceIsWrittenOrNamed) {
  const Row& row = GetParam();
  Temp_folder folder("pdf3d_whole");
  Program_setup setup;
  setup.env = {{"VX_3DPDF_LIB", std::string(A3D_LIB_DIR)}, {"VX_INST", std::string(BUILD_VX_INST)}};
  setup.folder = folder.path();
  std::string gco = std::string(GCV_TEST_DATA_DIR) + "/" + row.input;
  if (std::string(row.input) == "cube") {
    gco = folder.path("cube.gco");
    const Program_run read = run_program(
        {CV5_GCV, std::string(GCV_TEST_DATA_DIR) + "/caa/cube.CATPart", gco, "ascii", "progress_file",
         folder.path("read.log")},
        setup);
    ASSERT_EQ(read.status, 0) << read.out << read.err;
  }
  expect_whole_model(gco, row.named, folder, setup, row.dimensions_named, row.others_named);
}

std::string row_name(const testing::TestParamInfo<Row>& info) {
  std::string name = info.param.input;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Pdf3d_whole_model,
                         testing::Values(Row{"jt/primitives.gco", 0}, Row{"parasolid/csg.gco", 0},
                                         Row{"nx/csg_primitives.gco", 0}, Row{"nx/csg_kinds.gco", 0},
                                         Row{"nx/csg_blends.gco", 0}, Row{"nx/csg_placed.gco", 0},
                                         Row{"nx/csg_prisms.gco", 0}, Row{"nx/csg_running_blend.gco", 0},
                                         Row{"nx/csg_splines.gco", 0}, Row{"nx/csg_sweeps.gco", 0},
                                         // The standalone sketch PROFILE (gco id 98) and its
                                         // two expressions: no PRC form.
                                         Row{"nx/csg_swept.gco", 0, 0, 3}, Row{"nx/csg_tapers.gco", 0},
                                         Row{"nx/csg_transforms.gco", 0}, Row{"prep_solids.gco", 0},
                                         Row{"pdf3d/solids.gco", 0}, Row{"pdf3d/pmi.gco", 0}, Row{"cube", 0},
                                         // Semantic dimensions of a CATIA V5 source (not stroked);
                                         // two invalidated by the PMI preparation and a rendered
                                         // one without strokes; notes of the drawing realm
                                         // (and its drawing and four texts: no PRC form).
                                         Row{"pdf3d/assembly.gco", 0, 2}, Row{"pmi/repairs.gco", 0, 3},
                                         Row{"pmi/dimensions.gco", 0, 1}, Row{"nx_write/notes.gco", 0, 3, 5}),
                         row_name);

// A primitive without a B-rep builder (a plane primitive) and a CSG solid
// whose history fails (an operation the kernel does not run) are named as
// not written; the box primitive and the union beside them are written.
TEST(Pdf3dWholeModel, SolidsThatCannotBeHadAreNamedAndTheRunSaysSo) {
  namespace gf = gcoxt_fixtures;
  Temp_folder folder("pdf3d_whole_named");
  Test_block b;
  b.add_empty();  // no operand is gco id 0
  gf::add_block_primitive(b, {0, 0, 0}, {10, 10, 10});
  gf::add_solid_primitive(b, 10, 0);
  const int left = gf::add_block_primitive(b, {0, 0, 0}, {10, 10, 10}, 'g');
  const int right = gf::add_block_primitive(b, {5, 5, 5}, {10, 10, 10}, 'g');
  gf::add_csg(b, {{1, left, right}});
  const int other = gf::add_block_primitive(b, {20, 0, 0}, {10, 10, 10}, 'g');
  const int failing = gf::add_csg(b, {{0, other, 0}, {100, -1, other}});
  const std::string gco = folder.path("named.gco");
  ASSERT_EQ(put_gco(gco.c_str(), 1, b.slots(), b.count()), 0);
  Program_setup setup;
  setup.env = {{"VX_3DPDF_LIB", std::string(A3D_LIB_DIR)}, {"VX_INST", std::string(BUILD_VX_INST)}};
  setup.folder = folder.path();
  expect_whole_model(gco, 2, folder, setup);
  const std::string log = read_whole_file(folder.path("out.log"));
  EXPECT_EQ(count_lines_with(log, "<vx_warn>", "Solid 2 not written - PRIMSOL type "), 1) << log;
  const std::string csg = std::to_string(failing);
  EXPECT_EQ(count_lines_with(log, "<vx_warn>", "Solid " + csg + " not written - CSGSOL"), 1) << log;
  EXPECT_EQ(count_lines_with(log, "<vx_warn>", "CSG solid [" + csg + "] not converted - operation failed"), 1) << log;
}

}  // namespace

namespace {

// The CATIA V5 cube through cv5_gcv: its 12 edges and 8 vertices shared by
// the faces by default and under full_topology (vertices kept); each use
// its own without the sharing only in the block of the B-rep test.  Its
// faces' colours reach the PRC file.
TEST(Pdf3dWholeModel, TheCubesTopologyIsSharedByDefaultAndUnderFullTopology) {
  Temp_folder folder("pdf3d_whole_topology");
  Program_setup setup;
  setup.env = {{"VX_3DPDF_LIB", std::string(A3D_LIB_DIR)}, {"VX_INST", std::string(BUILD_VX_INST)}};
  setup.folder = folder.path();
  const std::string gco = folder.path("cube.gco");
  const Program_run read = run_program({CV5_GCV, std::string(GCV_TEST_DATA_DIR) + "/caa/cube.CATPart", gco, "ascii",
                                        "progress_file", folder.path("read.log")},
                                       setup);
  ASSERT_EQ(read.status, 0) << read.out << read.err;
  for (const char* option : {"", "full_topology", "no_vertices", "no_face_colours"}) {
    SCOPED_TRACE(option);
    std::vector<std::string> args = {GCV_3DPDF, "GCV_PRC", gco, folder.path("cube.prc"), "progress_file",
                                     folder.path("cube.log")};
    if (*option) args.push_back(option);
    const Program_run run = run_program(args, setup);
    ASSERT_EQ(run.status, 0) << run.out << read_whole_file(folder.path("cube.log"));
    const Program_run report = run_program({A3D_MODEL_REPORT, folder.path("cube.prc")}, setup);
    ASSERT_EQ(report.status, 0) << report.err;
    const std::string vertices = std::string(option) == "no_vertices" ? "0" : "8";
    EXPECT_NE(report.out.find(" faces 6 loops 6 edges 12 vertices " + vertices + " "), std::string::npos)
        << report.out;
    // The faces' colours are in the PRC file (its B-rep context's
    // graphics), unless no_face_colours leaves them out.
    const std::string coloured = std::string(option) == "no_face_colours" ? "0" : "6";
    EXPECT_NE(report.out.find(" coloured " + coloured + "\n"), std::string::npos) << report.out;
  }
}

}  // namespace

namespace {

// TEMPLATE_DIR with the installation's own publish folder (its manifest
// spelt defaultManifest.xml) and the GCO file given by use_gcv: the
// template's 3D field gets the assembly.
TEST(Pdf3dWholeModel, TemplateDirWithTheInstalledFolderAndUseGcvShowsTheModel) {
  Temp_folder folder("pdf3d_whole_template");
  Program_setup setup;
  setup.env = {{"VX_3DPDF_LIB", std::string(A3D_LIB_DIR)}, {"VX_INST", std::string(BUILD_VX_INST)}};
  setup.folder = folder.path();
  const std::string dir = std::string(BUILD_VX_INST) + "/data/publish_3dpdf", pdf = folder.path("t.pdf");
  const Program_run run = run_program({GCV_3DPDF, "TEMPLATE_DIR", dir, "defaultTemplate.pdf", pdf, "use_gcv",
                                       std::string(GCV_TEST_DATA_DIR) + "/pdf3d/assembly.gco", "progress_file",
                                       folder.path("t.log")},
                                      setup);
  ASSERT_TRUE(assembly_run_names_only_its_dimensions(run.status, read_whole_file(folder.path("t.log")))) << run.out;
  const Program_run report = run_program({A3D_MODEL_REPORT, pdf}, setup);
  ASSERT_EQ(report.status, 0) << report.err;
  EXPECT_NE(report.out.find("occurrence LEAF_1 "), std::string::npos) << report.out;
}

}  // namespace

namespace {

// The NX PMI sample's texts name the font Arial: the build tree's font
// mapping file (as the installation's) resolves it, and a mapping file
// that does not list it draws the texts in its default font with the
// stroking's warning.  Either way every dimension is a markup and the run
// ends 0 without an error line.
TEST(Pdf3dWholeModel, PmiFontsResolveOrTakeTheDefaultWithoutAnErrorLine) {
  Temp_folder folder("pdf3d_whole_fonts");
  std::ofstream(folder.path("map.txt")) << "* no Arial here\nDEFAULT ENGLISH\nMONO ENGLISH\n";
  const std::string gco = std::string(GCV_TEST_DATA_DIR) + "/pdf3d/pmi_nx.gco";
  struct Case {
    const char* what;
    std::optional<std::string> map;
    const char* seen;  // in the progress file (diagnostics keep the stroking's lines)
  };
  const Case cases[] = {
      {"the shipped map", std::nullopt, "font 'ARIAL' mapped to 'ENGLISH'"},
      {"a map without Arial", folder.path("map.txt"), "unknown to the stroking system"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Program_setup setup;
    setup.env = {{"VX_3DPDF_LIB", std::string(A3D_LIB_DIR)},
                 {"VX_INST", std::string(BUILD_VX_INST)},
                 {"VX_MAP_FONT_STROKED_FILE", c.map}};
    setup.folder = folder.path();
    const std::string prc = folder.path("fonts.prc"), progress = folder.path("fonts.log");
    std::remove(progress.c_str());
    const Program_run run =
        run_program({GCV_3DPDF, "GCV_PRC", gco, prc, "diagnostics", "progress_file", progress}, setup);
    const std::string log = read_whole_file(progress);
    EXPECT_EQ(run.status, 0) << run.out << log;
    EXPECT_EQ(log.find("<vx_error>"), std::string::npos) << log;
    EXPECT_NE(log.find(c.seen), std::string::npos) << log;
    const Program_run report = run_program({A3D_MODEL_REPORT, prc}, setup);
    ASSERT_EQ(report.status, 0) << report.err;
    EXPECT_EQ(prc_counts(report.out).markups, gco_counts(gco).dimensions) << report.out;
  }
}

}  // namespace
