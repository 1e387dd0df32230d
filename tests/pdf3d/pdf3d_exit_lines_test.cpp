// The exit of gcv_3dpdf against the lines of its progress file, over the
// fixtures whose runs once wrote error lines under a success: a run that
// ends 0 holds no error line, and a run that left something out names it
// and ends 3.  A first attempt a later step makes good (a CSG operand's own
// B-rep, the fix-up of that B-rep) keeps its texts as warnings.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "gco/file/gco_file.h"
#include "gco/records/sketch_records.h"
#include "tests/support/block_builder.h"
#include "tests/support/gcoxt_fixtures.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/test_files.h"

namespace {

struct Row {
  const char* input;    // under the test data folder
  int exit;             // 0 or 3
  const char* warning;  // a text a warning line holds, or null
  const char* named;    // a text a "not written" line holds, or null
  // The installation folder: the build tree's (with its font map), an
  // empty folder ("empty") or none ("").
  const char* inst = nullptr;
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.input << (row.inst ? " (no font map)" : ""); }

// The lines of the text holding `first` and, when given, `second`.
int lines_with(const std::string& text, const std::string& first, const char* second = nullptr) {
  int n = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    n += line.find(first) != std::string::npos && (!second || line.find(second) != std::string::npos);
  return n;
}

class Pdf3d_exit_lines : public testing::TestWithParam<Row> {};

TEST_P(Pdf3d_exit_lines, TheExitAgreesWithTheProgressFile) {
  const Row& row = GetParam();
  Temp_folder folder("pdf3d_exit_lines");
  Program_setup setup;
  std::string inst = BUILD_VX_INST;
  if (row.inst) inst = std::string(row.inst) == "empty" ? folder.path("inst") : row.inst;
  if (row.inst && *row.inst) std::filesystem::create_directory(inst);
  setup.env = {{"VX_3DPDF_LIB", std::string(A3D_LIB_DIR)}, {"VX_INST", inst}};
  if (row.inst && !*row.inst) setup.env[1].second = std::nullopt;
  setup.folder = folder.path();
  const std::string progress = folder.path("out.log");
  const Program_run run = run_program({GCV_3DPDF, "GCV_3DPDF", std::string(GCV_TEST_DATA_DIR) + "/" + row.input,
                                       folder.path("out.pdf"), "progress_file", progress},
                                      setup);
  const std::string log = read_whole_file(progress);
  ASSERT_EQ(run.status, row.exit) << run.out << log;
  const int named = lines_with(log, " not written : ");
  if (run.status == 0) {
    EXPECT_EQ(lines_with(log, "<vx_error>"), 0) << log;
    EXPECT_EQ(named, 0) << log;
    EXPECT_NE(log.find("3DPDF file successfully created"), std::string::npos) << log;
  } else {
    EXPECT_GT(named, 0) << log;
  }
  if (row.warning) {
    EXPECT_GT(lines_with(log, "<vx_warn>", row.warning), 0) << log;
  }
  if (row.named) {
    EXPECT_EQ(lines_with(log, " not written : ", row.named), 1) << log;
  }
}

std::string row_name(const testing::TestParamInfo<Row>& info) {
  std::string name = info.param.input;
  if (info.param.inst) name += *info.param.inst ? "_empty_installation" : "_no_installation";
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, Pdf3d_exit_lines,
    testing::Values(
        // Operands without a B-rep builder, prisms of arcs, and the fix-up
        // of operands' B-rep: the CSG solids are facetted.
        Row{"nx/csg_kinds.gco", 0, "Unsupported prim type 19", nullptr},
        Row{"nx/csg_blends.gco", 0, "Unsupported prim type ", nullptr},
        Row{"nx/csg_placed.gco", 0, "Unsupported prim type ", nullptr},
        Row{"nx/csg_primitives.gco", 0, nullptr, nullptr},
        Row{"nx/csg_running_blend.gco", 0, "Unsupported prim type 30", nullptr},
        Row{"nx/csg_splines.gco", 0, "Error in processing surface domain for surface id ", nullptr},
        Row{"nx/csg_sweeps.gco", 0, "Error - unsupported curve for split contour", nullptr},
        // The standalone sketch has no form in the 3D: named, exit 3.
        Row{"nx/csg_swept.gco", 3, "Error - unsupported curve for split contour", "gco id 98 (Sketches)"},
        Row{"nx/csg_tapers.gco", 0, "Error in processing surface domain for surface id ", nullptr},
        Row{"nx/csg_transforms.gco", 0, "Unsupported prim type ", nullptr},
        Row{"parasolid/csg.gco", 0, nullptr, nullptr},
        // A cube's corrupt face is left out by the fix-up: named, exit 3.
        Row{"pdf3d/repairs.gco", 3, nullptr, "gco id 18 "},
        Row{"pdf3d/repairs_v5.gco", 3, nullptr, "gco id 18 "},
        // No font map: the built-in stroke fonts draw the dimension texts.
        Row{"nx_write/gdt.gco", 0, "ERROR - no UTF8 font files read for font 1", nullptr, "empty"},
        Row{"jt/big_note.gco", 0, "ERROR : VX_INST not set", nullptr, ""},
        Row{"pdf3d/pmi_nx.gco", 0, "ERROR - no UTF8 font files read", nullptr, ""}),
    row_name);

}  // namespace

namespace {

// A primitive without a B-rep builder that a detail holds is shown, so it
// is lost, not made good: its line stays an error, it is named, and the
// run ends 3.  The same primitive as a bare generator of the block is
// shown by nothing and costs the run nothing.
TEST(Pdf3d_exit_lines_primitives, ADetailsPrimitiveWithoutBrepIsNamedAGeneratorIsAWarning) {
  namespace gf = gcoxt_fixtures;
  for (const bool in_detail : {true, false}) {
    Temp_folder folder("pdf3d_exit_lines_detail");
    Test_block b;
    b.add_empty();
    const int box = gf::add_block_primitive(b, {0, 0, 0}, {10, 10, 10}, in_detail ? 'g' : 'n');
    const int plane = gf::add_solid_primitive(b, 10, 0);
    b[plane].header->usage = 'g';
    if (in_detail) {
      const int detail = gf::add_detail(b, {box, plane}, "PART");
      gf::add_ditto(b, detail, 1, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
    }
    const std::string gco = folder.path("in.gco");
    ASSERT_EQ(put_gco(gco.c_str(), 1, b.slots(), b.count()), 0);
    Program_setup setup;
    setup.env = {{"VX_3DPDF_LIB", std::string(A3D_LIB_DIR)}, {"VX_INST", std::string(BUILD_VX_INST)}};
    setup.folder = folder.path();
    const std::string progress = folder.path("out.log");
    const Program_run run =
        run_program({GCV_3DPDF, "GCV_3DPDF", gco, folder.path("out.pdf"), "progress_file", progress}, setup);
    const std::string log = read_whole_file(progress);
    const std::string id = "gco id " + std::to_string(plane) + " ";
    if (in_detail) {
      EXPECT_EQ(run.status, 3) << log;
      EXPECT_EQ(lines_with(log, "<vx_error>", "Unsupported prim type "), 1) << log;
      EXPECT_EQ(lines_with(log, " not written : ", id.c_str()), 1) << log;
    } else {
      EXPECT_EQ(run.status, 0) << log;
      EXPECT_EQ(lines_with(log, "<vx_error>"), 0) << log;
      EXPECT_EQ(lines_with(log, "<vx_warn>", "Unsupported prim type "), 1) << log;
    }
  }
}

}  // namespace

namespace {

// A dimension text's characters through the PMI stroking with the build
// tree's stroke data, in each mode that writes the model's 3D: texts.gco's
// "Ø12 ±0.1" (the diameter's letter form, which the data draws as the
// built-in font's diameter) writes a whole document and ends 0 without an
// error line; the same text with a character no stroke font holds ('©',
// drawn as the unfilled square) is an issue of the run and ends 3.
TEST(Pdf3d_exit_lines_glyphs, ACharacterTheStrokeFontsLackEndsTheRunIncomplete) {
  Temp_folder folder("pdf3d_exit_lines_glyphs");
  const std::string whole = std::string(GCV_TEST_DATA_DIR) + "/catia5/texts.gco";
  std::string text = read_whole_file(whole);
  // The first four bytes of the UTF-8 text, "Ø12" (C3 98 31 32), as "©12"
  // (C2 A9 31 32).
  const std::string diameter = "842111171", copyright = "842115522";
  const std::size_t at = text.find(diameter);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, diameter.size(), copyright);
  const std::string lacking = folder.path("copyright.gco");
  {
    std::ofstream file(lacking, std::ios::binary);
    file << text;
  }
  struct Case {
    const char* mode;
    bool pdf;  // the output is a PDF document (GCV_PRC writes the PRC stream)
  };
  for (const Case& c : {Case{"GCV_3DPDF", true}, Case{"GCV_PRC", false}, Case{"GCV_3DPDF_REPORT", true}}) {
    for (const bool held : {true, false}) {
      SCOPED_TRACE(std::string(c.mode) + (held ? " held" : " lacking"));
      Program_setup setup;
      setup.env = {{"VX_3DPDF_LIB", std::string(A3D_LIB_DIR)}, {"VX_INST", std::string(BUILD_VX_INST)}};
      setup.folder = folder.path();
      const std::string progress = folder.path(std::string(c.mode) + (held ? "_held.log" : "_lacking.log"));
      const std::string out = folder.path(std::string(c.mode) + (held ? "_held.pdf" : "_lacking.pdf"));
      const Program_run run =
          run_program({GCV_3DPDF, c.mode, held ? whole : lacking, out, "progress_file", progress}, setup);
      const std::string log = read_whole_file(progress);
      if (held) {
        EXPECT_EQ(run.status, 0) << log;
        EXPECT_EQ(lines_with(log, "<vx_error>"), 0) << log;
        if (c.pdf) {
          EXPECT_EQ(run_program({"/usr/bin/qpdf", "--check", out}).status, 0);
          EXPECT_EQ(run_program({"/usr/bin/pdfinfo", out}).status, 0);
        }
      } else {
        EXPECT_EQ(run.status, 3) << log;
        EXPECT_EQ(lines_with(log, "<vx_error>", "unable to find unicode &apos;169&apos;"), 1) << log;
        EXPECT_EQ(lines_with(log, "<vx_error>", "PMI text characters not in the stroke fonts (1)"), 1) << log;
        EXPECT_EQ(lines_with(log, "successfully created"), 0) << log;
      }
    }
  }
}

}  // namespace

namespace {

// The swept sample's standalone sketch PROFILE (gco id 98) has no form in
// a PRC, U3D or 3D PDF output: each mode names it and the two expressions
// it carries (89 and 90) in the progress file, and the run ends 3.
TEST(Pdf3d_exit_lines_sketch, TheSketchAndItsExpressionsAreNamedInEveryMode) {
  struct Mode {
    const char* keyword;
    const char* output;
    const char* form;
  };
  for (const Mode& mode : {Mode{"GCV_PRC", "out.prc", "PRC"}, Mode{"GCV_U3D", "out.u3d", "U3D"},
                           Mode{"GCV_3DPDF", "out.pdf", "PRC"}}) {
    SCOPED_TRACE(mode.keyword);
    Temp_folder folder("pdf3d_exit_lines_sketch");
    Program_setup setup;
    setup.env = {{"VX_3DPDF_LIB", std::string(A3D_LIB_DIR)}, {"VX_INST", std::string(BUILD_VX_INST)}};
    setup.folder = folder.path();
    const std::string progress = folder.path("out.log");
    const Program_run run = run_program({GCV_3DPDF, mode.keyword, std::string(GCV_TEST_DATA_DIR) + "/nx/csg_swept.gco",
                                         folder.path(mode.output), "progress_file", progress},
                                        setup);
    const std::string log = read_whole_file(progress);
    EXPECT_EQ(run.status, 3) << run.out << log;
    const std::string sketch = std::string("a sketch has no ") + mode.form + " form: not converted";
    EXPECT_EQ(lines_with(log, "gco id 98 (Sketches) not written : ", sketch.c_str()), 1) << log;
    for (const char* expression : {"gco id 89 (Expressions) not written : ", "gco id 90 (Expressions) not written : "})
      EXPECT_EQ(lines_with(log, expression, "its sketch gco id 98 is not written"), 1) << log;
    EXPECT_EQ(log.find("Every entity read was written"), std::string::npos) << log;
  }
}

}  // namespace

namespace {

// Beside a box that is written, a sketch that lists no expression, an
// expression no sketch lists and a constraint of its own are each named
// with their own kind, and the run ends 3.
TEST(Pdf3d_exit_lines_sketch, SketchesConstraintsAndLooseExpressionsAreNamedByTheirKind) {
  namespace gf = gcoxt_fixtures;
  Temp_folder folder("pdf3d_exit_lines_kinds");
  Test_block b;
  b.add_empty();
  gf::add_block_primitive(b, {0, 0, 0}, {10, 10, 10});
  const int sketch = b.add(GCO_SKETCH, create_sketch(0));
  const int expression = b.add(GCO_EXPRESSION, create_expression(0));
  const int constraint = b.add(GCO_CONSTRAINT, create_gco_constraint(0));
  const std::string gco = folder.path("kinds.gco");
  ASSERT_EQ(put_gco(gco.c_str(), 1, b.slots(), b.count()), 0);
  Program_setup setup;
  setup.env = {{"VX_3DPDF_LIB", std::string(A3D_LIB_DIR)}, {"VX_INST", std::string(BUILD_VX_INST)}};
  setup.folder = folder.path();
  const std::string progress = folder.path("out.log");
  const Program_run run =
      run_program({GCV_3DPDF, "GCV_PRC", gco, folder.path("out.prc"), "progress_file", progress}, setup);
  const std::string log = read_whole_file(progress);
  EXPECT_EQ(run.status, 3) << run.out << log;
  const struct {
    int id;
    const char* kind;
    const char* reason;
  } named[] = {{sketch, "(Sketches)", "a sketch has no PRC form: not converted"},
               {expression, "(Expressions)", "an expression has no PRC form: not converted"},
               {constraint, "(Constraints)", "a constraint has no PRC form: not converted"}};
  for (const auto& n : named) {
    const std::string line = "gco id " + std::to_string(n.id) + " " + n.kind + " not written : ";
    EXPECT_EQ(lines_with(log, line, n.reason), 1) << log;
  }
  EXPECT_EQ(lines_with(log, " not written : "), 3) << log;
}

}  // namespace
