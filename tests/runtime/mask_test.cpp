// Entity masks: the general mask-file dialect per program, the resets, the
// mask test and the mask table.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"
#include "runtime/options/option_services.h"
#include "tests/support/test_env.h"

namespace {
// Feeds small mask files to the reader and checks the global state it leaves: entity_masks for
// classes, layers and the no-show switch, run_settings for drafts. The helpers write and read a
// file, then boil that state down to a list of classes or a count of layers. Several tests read
// more than one file and expect only the last one to count, so a read has to start from everything
// switched on. The last tests cover the resets around the CATIA V4 reader hook and the table
// printed from the same masks into the progress file.
class Mask_test : public Gcv_test {
 protected:
  // Writes a mask file and reads it for a program; returns the result.
  int read_masks(const std::string& text,
                 Translator_program program = Translator_program::gco_to_nx) {
    // The same path is overwritten on each call. The stream is a temporary that ends with its
    // statement, so the text is flushed and the file closed before the reader opens it.
    const std::string path = temp_path("entities.msk");
    std::ofstream(path) << text;
    return read_mask_file(path, program);
  }
  static int layers_off() {
    // The comparison gives 0 or 1, so n counts the layers that are switched off.
    int n = 0;
    for (int l : entity_masks.layers) n += l == 0;
    return n;
  }
  static std::vector<int> classes_on() {
    std::vector<int> on;
    // Index 0 is skipped because it stands for "no class" in the mask test. The list comes out in
    // ascending class number, so the expected vectors of the tests must be written in that order
    // too.
    for (int c = 1; c < MASK_CLASS_COUNT; ++c)
      if (entity_masks.classes[c]) on.push_back(c);
    return on;
  }
};

// An entity passes only when both its class and its layer are on. Switching a class back on after
// "OFF ALL" is therefore not enough: the layers stay off until a LAY line names them.
TEST_F(Mask_test, OffAllThenOneClassOn) {
  ASSERT_EQ(read_masks("OFF ALL\nON POI\n"), 0);
  EXPECT_EQ(entity_masks.mask_file, 1);
  EXPECT_EQ(classes_on(), std::vector<int>{MASK_POINT});
  EXPECT_EQ(layers_off(), MASK_LAYER_COUNT);  // "ALL" alone takes the layers too
  EXPECT_FALSE(entity_passes_masks(MASK_POINT, 3));

  // With layer 3 back on as well, a point on layer 3 passes, one on layer 4 fails by its layer,
  // and a line on layer 3 fails by its class.
  ASSERT_EQ(read_masks("OFF ALL\nON POI\nON LAY 3\n"), 0);
  EXPECT_TRUE(entity_passes_masks(MASK_POINT, 3));
  EXPECT_FALSE(entity_passes_masks(MASK_POINT, 4));
  EXPECT_FALSE(entity_passes_masks(MASK_LINE, 3));
  EXPECT_FALSE(entity_passes_masks(0, 4));  // no class: the layer decides
  EXPECT_TRUE(entity_passes_masks(0, 3));
}

// Lists may mix single numbers and ranges, separated by blanks or commas. A range reaching past
// the last layer is cut there: "1023-2000" switches off 1023 and 1024 only.
TEST_F(Mask_test, LayerLists) {
  struct Layer_case {
    const char* line;
    std::vector<int> off;
  };
  const std::vector<Layer_case> cases = {
      {"OFF LAY 5 7", {5, 7}},
      {"OFF LAY 1-3,9", {1, 2, 3, 9}},
      {"off lay 2 - 4", {2, 3, 4}},
      {"OFF LAY 1023-2000", {1023, 1024}},
      {"OFF  LAY   8", {8}},  // runs of blanks separate like one
      {"OFF LAY", {}},        // no list: the line is ignored
  };
  for (const Layer_case& c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_EQ(read_masks(std::string(c.line) + "\n"), 0);
    // Collecting every layer that is off, not just the ones named, also shows that nothing is left
    // over from the case before.
    std::vector<int> off;
    for (int l = 0; l < MASK_LAYER_COUNT; ++l)
      if (!entity_masks.layers[l]) off.push_back(l);
    EXPECT_EQ(off, c.off);
  }
}

// State words are taken in capitals or in lower case, but the mixed "On" is refused, so ARC stays
// off. A missing or unknown class word costs only its own line, and the result is still 0.
TEST_F(Mask_test, StateWordsAndBadLines) {
  // ONLY counts as ON; bad lines are skipped and the rest is still read.
  ASSERT_EQ(read_masks("OFF ALL ENT\n"
                       "ONLY POI\n"
                       "XYZ LIN\n"
                       "ON\n"
                       "ON FOO\n"
                       "On ARC\n"
                       "ON con\n"
                       "OFFICE CUR\n"
                       "on sur\n"),
            0);
  EXPECT_EQ(classes_on(), (std::vector<int>{MASK_POINT, MASK_CONIC, MASK_SURFACE}));
  // "OFF ALL ENT" clears the classes alone; plain "OFF ALL" would have taken the layers as well.
  EXPECT_EQ(layers_off(), 0);
}

// The same word can mean different things per program: BRE switches Brep on in GCO to NX but does
// nothing in NX to GCO, which wants BREP. Mixed case is accepted for GCO to CATIA V4, while NX to
// CATIA V4 ignores it.
TEST_F(Mask_test, ClassWordsOfEachProgram) {
  struct Dialect_case {
    const char* name;
    Translator_program program;
    const char* file;
    std::vector<int> on;  // classes left on after OFF ALL ENT and the file
  };
  const std::vector<Dialect_case> cases = {
      {"SOL takes Brep along in GCO to NX",
       Translator_program::gco_to_nx,
       "ON SOL\n",
       {MASK_SOLID, MASK_BREP}},
      {"BRE in GCO to NX", Translator_program::gco_to_nx, "ON BRE\n", {MASK_BREP}},
      {"BRE is not enough in NX to GCO", Translator_program::nx_to_gco, "ON BRE\n", {}},
      {"BREP in NX to GCO",
       Translator_program::nx_to_gco,
       "ON BREP\nON DIM\nON TEXT\n",
       {MASK_BREP, MASK_DIMENSION, MASK_TEXT}},
      {"GCO to Parasolid knows the basic words only",
       Translator_program::gco_to_parasolid,
       "ON BREP\nON DIM\nON FAC\n",
       {MASK_FACE}},
      {"mixed case in GCO to CATIA V4",
       Translator_program::gco_to_catia4,
       "On Csg\nOn Skin\nOn Tex\n",
       {MASK_CSG, MASK_TEXT, MASK_SKIN}},
      {"mixed case elsewhere", Translator_program::nx_to_catia4, "On Axi\n", {}},
      {"AXI in NX to CATIA V4", Translator_program::nx_to_catia4, "ON AXI\nON pip\n", {MASK_AXIS}},
  };
  for (const Dialect_case& c : cases) {
    SCOPED_TRACE(c.name);
    // All classes go off first, so whatever is on afterwards was switched on by the case's own
    // lines. Words the program does not know are skipped without changing the result.
    ASSERT_EQ(read_masks(std::string("OFF ALL ENT\n") + c.file, c.program), 0);
    EXPECT_EQ(classes_on(), c.on);
  }
}

// For the programs that select drafts, draft_selection becomes 1 for "OFF DRA" with a name, 2 for
// "ON DRA" and 0 for "OFF ALL DRA". The name is the rest of the line, with its case and inner
// double blank kept.
TEST_F(Mask_test, DraftsAndNoShow) {
  ASSERT_EQ(read_masks("OFF DRA sheet one  A\nON NOSHOW\n", Translator_program::nx_to_catia4), 0);
  EXPECT_EQ(run_settings.draft_selection, 1);
  EXPECT_EQ(run_settings.draft_name, "sheet one  A");
  EXPECT_EQ(entity_masks.classes[MASK_DRAW], 0);
  EXPECT_EQ(entity_masks.noshow, 1);

  ASSERT_EQ(read_masks("ON DRA\n", Translator_program::nx_to_catia4), 0);
  EXPECT_EQ(run_settings.draft_selection, 2);
  ASSERT_EQ(read_masks("OFF ALL DRA\n", Translator_program::gco_to_catia4), 0);
  EXPECT_EQ(run_settings.draft_selection, 0);
  EXPECT_EQ(layers_off(), 0);

  // The value -1 is one the reader does not set in the cases above, so finding it again proves
  // that GCO to NX leaves the draft selection alone. NOSHOW has no effect there either.
  run_settings.draft_selection = -1;
  ASSERT_EQ(read_masks("ON DRA\nON NOSHOW\n", Translator_program::gco_to_nx), 0);
  EXPECT_EQ(run_settings.draft_selection, -1);
  EXPECT_EQ(entity_masks.noshow, 0);
}

// "OFF POI" is 7 characters and the padding 72, which fills the first chunk of 79 exactly. "OFF
// LIN" thus starts the second chunk and is obeyed like a line of its own.
TEST_F(Mask_test, LongLineContinuesAsTheNextLine) {
  // A line is read in chunks of at most 79 characters.
  std::string line = "OFF POI" + std::string(72, ' ') + "OFF LIN\n";
  ASSERT_EQ(read_masks(line), 0);
  EXPECT_EQ(entity_masks.classes[MASK_POINT], 0);
  EXPECT_EQ(entity_masks.classes[MASK_LINE], 0);
}

TEST_F(Mask_test, UnreadableFileLeavesEverythingTranslated) {
  // Switched off beforehand so that the point passing at the end shows the masks were reset even
  // though the file could not be opened.
  entity_masks.classes[MASK_POINT] = 0;
  testing::internal::CaptureStdout();
  EXPECT_EQ(read_mask_file(temp_path("missing.msk"), Translator_program::gco_to_nx), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "    Mask file defined - cannot be opened => " + temp_path("missing.msk") + "\n");
  EXPECT_EQ(entity_masks.mask_file, 0);
  EXPECT_TRUE(entity_passes_masks(MASK_POINT, 0));
  // An empty name means that no mask file is wanted: the result is 0, not the -1 of a file that
  // cannot be opened.
  EXPECT_EQ(read_mask_file("", Translator_program::gco_to_nx), 0);
  EXPECT_EQ(entity_masks.mask_file, 0);
}

TEST_F(Mask_test, ResetsOfTheCatia4ReadingPrograms) {
  // Static, so that the lambda can use it without a capture. It is cleared because it would keep
  // its text if the test ran again in the same process.
  static std::string read_name;
  read_name.clear();
  option_services.read_catia4_mask_file = [](const char* name) {
    read_name = name;
    entity_masks.mask_file = 1;
    return 1;
  };
  EXPECT_EQ(set_entity_masks("v4.msk", Translator_program::catia4_to_nx), 0);
  EXPECT_EQ(read_name, "v4.msk");
  EXPECT_EQ(entity_masks.classes[MASK_SOLID], 0);
  EXPECT_EQ(entity_masks.classes[MASK_CSG], 1);

  run_settings.viewer = 1;
  entity_masks.noshow = 1;
  // For CATIA V4 to GCO the reset is the other way round, Solid on and Csg off. The no-show switch
  // and mask_file, both 1 before the call, must go back to 0.
  EXPECT_EQ(set_entity_masks("", Translator_program::catia4_to_gco), 0);
  EXPECT_EQ(entity_masks.noshow, 0);
  EXPECT_EQ(entity_masks.mask_file, 0);
  EXPECT_EQ(entity_masks.classes[MASK_SOLID], 1);
  EXPECT_EQ(entity_masks.classes[MASK_CSG], 0);
  EXPECT_EQ(entity_masks.classes[MASK_DRAW], 0);
  EXPECT_EQ(entity_masks.classes[MASK_BREP], 1);

  // A negative result from the hook is handed on to the caller.
  option_services.read_catia4_mask_file = [](const char*) { return -1; };
  EXPECT_EQ(set_entity_masks("bad.msk", Translator_program::catia4_to_nx), -1);
  // The hooks are global, so they are put back for the tests that follow. The checks above are
  // EXPECTs, which do not leave the test early and skip this.
  option_services = Option_services{};
}

TEST_F(Mask_test, MaskTableRows) {
  ASSERT_EQ(read_masks("OFF CUR\nOFF SOL\nOFF LAY 5,1001\n"), 0);
  // The surface class holds bits rather than a plain on or off, and the table gives Bspline and
  // Nurbs surfaces a row each from them.
  entity_masks.classes[MASK_SURFACE] = MASK_BIT_BSPLINE | MASK_BIT_NURBS;
  // The table goes to the progress file, so that has to be open before anything is printed.
  open_progress();
  print_entity_mask(true);
  const std::string rule =
      "+---------------+--------------------+----------------------------------+\n";
  std::string expected =
      "+-Mask-Entity---+-Mask-State---------+----------------------------------+\n"
      "| Point         | ON                 |                                  |\n"
      "| Line          | ON                 |                                  |\n"
      "| Arc           | ON                 |                                  |\n"
      "| Conic         | ON                 |                                  |\n"
      "| Curve         | OFF                |                                  |\n"
      "| Comp_crv      | ON                 |                                  |\n"
      "| Bspline surf  | ON                 |                                  |\n"
      "| Nurbs surface | ON                 |                                  |\n"
      "| Face          | ON                 |                                  |\n"
      "| Solid         | OFF                |                                  |\n"
      "| Csg           | ON                 |                                  |\n"
      "| Axis          | ON                 |                                  |\n"
      "| Brep          | OFF                |                                  |\n"  // with SOL
      "| Dpoint        | ON                 |                                  |\n"
      "| Dline         | ON                 |                                  |\n"
      "| Dcircle       | ON                 |                                  |\n"
      "| Daxis         | ON                 |                                  |\n"
      "| Dellipse      | ON                 |                                  |\n"
      "| Dparabola     | ON                 |                                  |\n"
      "| Dhyperbola    | ON                 |                                  |\n"
      "| Pipe          | ON                 |                                  |\n"
      "| Draw          | ON                 |                                  |\n"
      "| View          | ON                 |                                  |\n"
      "| Isol          | ON                 |                                  |\n"
      "| Dcurve        | ON                 |                                  |\n"
      "| Dimension     | ON                 |                                  |\n"
      "| Dtext         | ON                 |                                  |\n"
      "| Text          | ON                 |                                  |\n"
      "| Skin          | ON                 |                                  |\n"
      "| CST           | ON                 |                                  |\n"
      "| GPR           | ON                 |                                  |\n"
      "| STR           | ON                 |                                  |\n"
      "| COMP_CRV      | ON                 |                                  |\n"
      "| GROUP         | ON                 |                                  |\n" +
      rule;
  const std::string text = progress_text();
  ASSERT_GE(text.size(), expected.size());
  EXPECT_EQ(text.substr(0, expected.size()), expected);

  // 41 layer rows, then the rule again.
  std::vector<std::string> layer_rows;
  // Splitting starts right after the class rows and keeps each newline, so that a row can be
  // compared whole.
  size_t at = expected.size();
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    layer_rows.push_back(text.substr(at, end + 1 - at));
    at = end + 1;
  }
  ASSERT_EQ(layer_rows.size(), 42u);
  // A row holds 25 layers, with a dot in place of the blank before every fifth. Layer 5 is the
  // first value after the first dot, hence the 0 there; 41 rows of 25 cover layers 0 to 1024.
  EXPECT_EQ(layer_rows[0],
            "| Layer   0- 25 | 1 1 1 1 1.0 1 1 1 1.1 1 1 1 1.1 1 1 1 1.1 1 1 1 1     |\n");
  // This row starts at layer 1000, so layer 1001 is its second value.
  EXPECT_EQ(layer_rows[40],
            "| Layer 1000-1025 | 1 0 1 1 1.1 1 1 1 1.1 1 1 1 1.1 1 1 1 1.1 1 1 1 1     |\n");
  EXPECT_EQ(layer_rows[41], rule);
}

// Passing false drops the layer rows and keeps the class rows. No bits are put into the surface
// class here, and no Bspline row appears.
TEST_F(Mask_test, MaskTableWithoutLayers) {
  open_progress();
  print_entity_mask(false);
  const std::string text = progress_text();
  EXPECT_EQ(text.find("| Layer"), std::string::npos);
  EXPECT_NE(text.find("| Curve         | ON                 |"), std::string::npos);
  EXPECT_EQ(text.find("Bspline"), std::string::npos);
}

}  // namespace
