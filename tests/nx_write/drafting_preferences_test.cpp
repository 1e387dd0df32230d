// The drafting preferences of a dimension: the text groups, the whole
// preference set from a DIMENSION2, line styles and the radius symbol, read
// back from the part after each call.
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <cstdlib>

#include "gco/model/gco_alloc.h"
#include "model_ops/dimension_queries.h"
#include "nx/writer/drafting/look/drafting_preferences_ug.h"
#include "nx/writer/drafting/views/drawings_ug.h"
#include "nx/writer/services/palette.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/nx_write/nx_write_fixture.h"
#include "tests/support/dimension2_builder.h"
#include "tests/support/scoped_env.h"

namespace {

// One reading of the part's drafting preferences. The tests index mpi and mpr directly by entry
// number, so the array sizes bound the entries a table below may name. The arrays a and b travel
// through a separate pair of calls, uf5523 and uf5524, and b[0] reads back as a slant in degrees.
struct Prefs {
  int mpi[100];
  double mpr[70];
  char radius[27];
  char diameter[27];
  double a[5], b[5];
};

// The struct starts zeroed, so a refused enquiry gives zeros and not stray memory. The checks are
// EXPECT because ASSERT cannot be used in a function that returns a value. This makes a real
// UF_DRF_ask_preferences call, so tests that inject faults switch them off before calling it.
Prefs ask() {
  Prefs p{};
  EXPECT_EQ(UF_DRF_ask_preferences(p.mpi, p.mpr, p.radius, p.diameter), 0);
  EXPECT_EQ(uf5523(p.a, p.b), 0);
  return p;
}

// ASSERT leaves only this function: after a refused set the calling test is marked as failed but
// goes on running with the old preferences.
void put(const Prefs& p) {
  ASSERT_EQ(UF_DRF_set_preferences(p.mpi, p.mpr, p.radius, p.diameter), 0);
  ASSERT_EQ(uf5524(p.a, p.b), 0);
}

// Compares mpi, mpr and b byte for byte, so doubles must agree exactly. The arrays a, radius and
// diameter do not take part; the reopening test compares a and radius on its own.
bool same(const Prefs& x, const Prefs& y) {
  return std::memcmp(x.mpi, y.mpi, sizeof x.mpi) == 0 && std::memcmp(x.mpr, y.mpr, sizeof x.mpr) == 0 &&
         std::memcmp(x.b, y.b, sizeof x.b) == 0;
}

class Drafting_preferences : public Nx_write_test {
 protected:
  void SetUp() override {
    Nx_write_test::SetUp();
    // These variables alter the factors, gaps and fonts that the tests expect. Clearing them first
    // keeps a value from the user's shell out of the results, and a test that needs one sets it
    // itself.
    for (const char* v : {"VXL_TXT_TO_DIMLIME_FAC", "VXL_LINE_SPACE_FAC", "VXL_MIN_TEXT0_ASPECT", "VX_BOX_BASIC_DIMS",
                          "VX_UG_STEP_GAP_FIX", "VXL_USE_DIM_ANGLE", "VX_DEFAULT_FONT_ID", "VX_TFONT_FILE"})
      env.unset(v);
    // Warnings, errors and information are all switched on, because tests search progress_text()
    // for lines of each kind.
    progress_switches.warnings = progress_switches.errors = progress_switches.info = 1;
    progress_switches.screen_print = 0;
    open_progress();
    ASSERT_EQ(UF_initialize(), 0);
    // The new part becomes the work part, which is the one the preference calls read and write.
    // The reopening test opens it again by the same file name.
    ASSERT_EQ(UF_PART_new(temp_path("prefs.prt").c_str(), UF_PART_METRIC, &part), 0);
  }

  Scoped_env env;
  tag_t part = NULL_TAG;
};

// Gives the dimension a dual value copied from its first one, and keeps a dual that is already
// there. Rows that check units, tolerances or precision call this first, since without a dual
// record those entries are not set. Changes made to first_value afterwards are not carried over to
// the dual by this helper.
void with_dual(DIMENSION2* d) {
  if (!d->appearance->dual_value) d->appearance->dual_value = copy_dim2_value(d->appearance->first_value);
}

// Asks the palette for the colour number instead of fixing one, so expectations follow the palette
// in use. The start value -1 remains if the lookup assigns nothing.
int colour(int rgb) {
  int index = -1;
  get_ug_colour(COLOUR_SYSTEM_RGB, rgb, index);
  return index;
}

// The run's default preferences are read again once the GD&T is made: what
// the part holds then, and a refused enquiry reported.
TEST_F(Drafting_preferences, TheDefaultsAreReadFromThePart) {
  Prefs p = ask();
  // The two values are put into the part alone, so finding them in nx_drafting shows that the call
  // read the part.
  p.mpi[3] = 4;
  p.mpr[32] = 7.5;
  put(p);
  EXPECT_EQ(set_default_drafting_parameters(), 0);
  EXPECT_EQ(nx_drafting.mpi[3], 4);
  EXPECT_EQ(nx_drafting.mpr[32], 7.5);
  EXPECT_EQ(run_error_flag, 0);
  // Makes the next enquiry fail. The flag was checked to be 0 just before, so the 1 found
  // afterwards comes from this refusal.
  nx_fault_set("UF_DRF_ask_preferences", 1, UF_ERR_BAD_VALUE);
  EXPECT_EQ(set_default_drafting_parameters(), UF_ERR_BAD_VALUE);
  nx_faults_off();
  EXPECT_EQ(run_error_flag, 1);
  EXPECT_NE(progress_text().find("Error in getting default drafting parameters \n"), std::string::npos);
}

TEST_F(Drafting_preferences, ATextGroupTakesItsFirstSubText) {
  DIMENSION2* d = build_dimension2_shape(Dim2_shape::linear);
  // The sub-text's numbers are chosen so that each derived entry differs from its source: height 4
  // and width 2 give the aspect 2 / 4 = 0.5, character spacing 1.333 gives gap 1, and line spacing
  // 3 gives 2.
  Gco_char_block2* t = d->text[0];
  Gco_dim2_stxt_params& s = t->stxt[0]->params;
  s.height = 4;
  s.width = 2;
  s.inter_char_spacing = 1.333;
  s.line_spacing = 3;
  s.slant = std::atan(1.0);  // 45 degrees
  // With density 0 the width decides the line width code; a density of 1 to 3 would be taken as
  // the code itself, as the line style test shows.
  s.text_density = 0;
  s.text_width = 0.1;
  // Minus a quarter turn in radians. Entry 3 reads back as 270, so negative angles are brought
  // into the range from 0 to 360 degrees.
  t->params.base_angle = -std::atan(1.0) * 2;
  EXPECT_EQ(change_drafting_text2_ug(t, 81, 36, 0, 0), 0);
  const Prefs p = ask();
  EXPECT_EQ(p.mpi[81], colour(0x0000FF));
  EXPECT_EQ(p.mpi[82], 5) << "CADDS font 0: blockvar, added to the table";
  EXPECT_EQ(p.mpi[83], 3) << "a specified width below 0.2 is thin";
  EXPECT_DOUBLE_EQ(p.mpr[36], 4);
  EXPECT_DOUBLE_EQ(p.mpr[37], 0.5);
  EXPECT_DOUBLE_EQ(p.mpr[38], 1);
  EXPECT_DOUBLE_EQ(p.mpr[39], 2);
  EXPECT_DOUBLE_EQ(p.mpr[3], 270);
  EXPECT_NEAR(p.b[0], 45, 1e-12);
  EXPECT_DOUBLE_EQ(p.mpr[32], 3.5) << "another group is left";
  // A null text is accepted with 0 and nothing to do, unlike a text without sub-texts, which gives
  // -1 in the refusals test.
  EXPECT_EQ(change_drafting_text2_ug(nullptr, 78, 32, 0, 0), 0);
  free_dimension2(&d);
}

TEST_F(Drafting_preferences, GapConversionsFollowTheStepVariable) {
  struct Case {
    const char* value;
    double spacing;
    double gap;
  };
  // Unset, the gap is the spacing divided by 1.333: 2.666 gives 2. The values "1", "ON" and
  // "STEPS" select stepped gaps, so 1.5 gives 5 and not 1.125. With "2" the division applies
  // again, except that a spacing very near 2 gives 1: 2.0005 gives 1.0, while 2.5 gives about
  // 1.875. Other values, such as "7" and "off", act as unset does.
  const Case cases[] = {{nullptr, 2.666, 2.0},     {"1", 1.5, 5.0},  {"ON", 1.2, 2.0},   {"STEPS", 3.0, 20.0},
                        {"2", 2.0005, 1.0},         {"2", 2.5, 2.5 / 1.333}, {"7", 1.333, 1.0}, {"off", 1.333, 1.0}};
  DIMENSION2* d = build_dimension2_shape(Dim2_shape::linear);
  for (const Case& c : cases) {
    // A null value leaves the variable unset, which is how the first case gets the default
    // conversion.
    env.assign("VX_UG_STEP_GAP_FIX", c.value);
    d->text[0]->stxt[0]->params.inter_char_spacing = c.spacing;
    ASSERT_EQ(change_drafting_text2_ug(d->text[0], 78, 32, 0, 0), 0);
    EXPECT_NEAR(ask().mpr[34], c.gap, 1e-9) << (c.value ? c.value : "unset") << " " << c.spacing;
  }
  free_dimension2(&d);
}

TEST_F(Drafting_preferences, TextGroupResultsAndRefusals) {
  DIMENSION2* d = build_dimension2_shape(Dim2_shape::linear);
  const Prefs before = ask();
  // No sub-texts: -1, nothing set.
  Gco_char_block2* empty = create_dimension2_text(0);
  EXPECT_EQ(change_drafting_text2_ug(empty, 78, 32, 0, 0), -1);
  EXPECT_TRUE(same(ask(), before));
  free_dimension2_text(&empty);
  // Qzd mode: every sub-text flatter than the smallest aspect gives -99,
  // the group set from sub-text 0.
  nx_write.qzd = true;
  // The aspect is 0.2 / 2.5 = 0.08. That lies under the default minimum, hence -99, but above the
  // 0.05 set further down, after which the same text returns 0.
  d->text[0]->stxt[0]->params.width = 0.2;
  d->text[0]->stxt[0]->params.height = 2.5;
  EXPECT_EQ(change_drafting_text2_ug(d->text[0], 78, 32, 0, 0), -99);
  EXPECT_DOUBLE_EQ(ask().mpr[32], 2.5);
  env.set("VXL_MIN_TEXT0_ASPECT", "0.05");
  EXPECT_EQ(change_drafting_text2_ug(d->text[0], 78, 32, 0, 0), 0);
  nx_write.qzd = false;
  // A refused ask or set: -1, the error flag, the preferences as they were.
  const Prefs now = ask();
  // The part holds height 2.5 at this point, so a set that got through in spite of the fault would
  // show up as a difference in same().
  d->text[0]->stxt[0]->params.height = 7;
  for (const char* routine : {"UF_DRF_ask_preferences", "UF_DRF_set_preferences"}) {
    // The flag stays at 1 once raised, so it is cleared for each routine; otherwise the second
    // pass would succeed on the first one's error.
    run_error_flag = 0;
    nx_fault_set(routine, 1, UF_ERR_BAD_VALUE);
    EXPECT_EQ(change_drafting_text2_ug(d->text[0], 78, 32, 0, 0), -1) << routine;
    EXPECT_EQ(run_error_flag, 1) << routine;
    nx_faults_off();
    EXPECT_TRUE(same(ask(), now)) << routine;
  }
  EXPECT_NE(progress_text().find("Error in getting drafting parameters for dimension \n"), std::string::npos);
  EXPECT_NE(progress_text().find("Error in setting drafting parameters for dimension \n"), std::string::npos);
  free_dimension2(&d);
}

// Both variables are divisors. Height 3 with factor 5 gives the distance 0.6, and the default 10
// gives 0.3. Line spacing 1.5 with factor 3 gives 0.5, and the default 1.5 gives 1.0. Zero and
// negative values must fall back to these defaults with a warning, which also avoids a division by
// zero.
TEST_F(Drafting_preferences, ADivisorNotAboveZeroKeepsItsDefault) {
  struct Case {
    const char* variable;
    const char* value;
    bool qzd;
    int entry;  // mpr entry read back
    double expected;
  };
  // The builder's text: height 3, line spacing 1.5; its text to dimension
  // line distance set to 0 so that the distance comes from the factor.
  const Case cases[] = {{"VXL_TXT_TO_DIMLIME_FAC", "0", false, 6, 0.3},
                        {"VXL_TXT_TO_DIMLIME_FAC", "-2", false, 6, 0.3},
                        {"VXL_TXT_TO_DIMLIME_FAC", "5", false, 6, 0.6},
                        {"VXL_LINE_SPACE_FAC", "0", true, 35, 1.0},
                        {"VXL_LINE_SPACE_FAC", "3", true, 35, 0.5}};
  for (const Case& c : cases) {
    DIMENSION2* d = build_dimension2_shape(Dim2_shape::linear);
    with_dual(d);
    d->text[0]->text_to_dim_line_dist = 0;
    nx_write.qzd = c.qzd;
    env.set(c.variable, c.value);
    // progress_text() returns everything written so far, so its length is marked here and only
    // what this case adds is searched.
    const std::string before = progress_text();
    // The record is passed directly as the last argument, so no block is needed and the id serves
    // only to name the dimension in messages. Other tests pass a block and an id with a null
    // record instead.
    ASSERT_EQ(change_drafting_parameters2_ug(nullptr, 0, 3, 0, -1, 0, d), 0) << c.variable << c.value;
    EXPECT_NEAR(ask().mpr[c.entry], c.expected, 1e-12) << c.variable << " " << c.value;
    const bool refused = std::atof(c.value) <= 0;
    const std::string added = progress_text().substr(before.size());
    // Comparing with refused checks both directions: the warning must appear for 0 and -2 and must
    // be absent for 5 and 3.
    EXPECT_EQ(added.find(std::string("Warning - ") + c.variable) != std::string::npos, refused) << added;
    env.unset(c.variable);
    free_dimension2(&d);
  }
  nx_write.qzd = false;
}

// One dimension given to change_drafting_parameters2_ug, and what the
// preferences read back hold afterwards.
struct Row {
  const char* what;
  Dim2_shape shape;
  // Edits the built dimension in place before the call; null leaves it as the builder made it.
  std::function<void(DIMENSION2*)> change;
  // Pairs of entry number and expected value. Entries not listed are not checked, so a row names
  // just those its change is about.
  std::vector<std::pair<int, int>> mpi;
  std::vector<std::pair<int, double>> mpr = {};
  bool qzd = false;
  // A start value different from the expected one proves that the call wrote the entry. An equal
  // one, as in "no visible arrow", shows that the call left it alone.
  std::vector<std::pair<int, int>> start_mpi = {};  // set before the call
  int value_index = 0;
  int site = 0;
};

// Sets the kind of arrow k, which must already exist in the dimension. In the rows below, the kind
// of symbol 0 is read back from mpi entry 29 and that of symbol 1 from entry 37.
void symbol(DIMENSION2* d, int k, int type, int sub_type) {
  d->term_symbols[k]->type = type;
  d->term_symbols[k]->sub_type = sub_type;
}

// The table is built once, on the first call, and shared afterwards. Its rows are filled by
// position, so a new field belongs at the end of Row with a default; one put in the middle would
// shift the values of the rows.
const std::vector<Row>& rows() {
  static const std::vector<Row> table = {
      {"arrows in", Dim2_shape::linear, nullptr, {{0, 2}, {32, 1}, {29, 1}, {37, 1}, {39, 2}, {40, 1}}},
      {"arrows out",
       Dim2_shape::linear,
       [](DIMENSION2* d) { d->term_symbols[0]->symbol_in = d->term_symbols[1]->symbol_in = 1; },
       {{0, 3}}},
      {"leader from the right of the text",
       Dim2_shape::label,
       [](DIMENSION2* d) { d->text[0]->origin.x = -1; },
       {{1, 2}}},
      {"leader from the left of the text",
       Dim2_shape::label,
       [](DIMENSION2* d) { d->text[0]->origin.x = 1; },
       {{1, 1}},
       {},
       false,
       {{1, 2}}},
      {"a further leader decides when the text lies over the first",
       Dim2_shape::label,
       [](DIMENSION2* d) {
         d->text[0]->origin.x = 2;
         // This second leader runs from x = 5 to 9, wholly to the right of the text at x = 2. It
         // therefore gives class 2, the same as a text to the left of its leader does above.
         add_dim2_line(d, 2, {5, 5}, {9, 5});
       },
       {{1, 2}}},
      {"a sub-text's own origin is the reference",
       Dim2_shape::label,
       [](DIMENSION2* d) {
         d->text[0]->origin.x = 2;
         d->text[0]->stxt[0]->origin_in_use = 1;
         d->text[0]->stxt[0]->origin = {-3, 0};
       },
       {{1, 2}}},
      {"without a text the symbol gives no class",
       Dim2_shape::label,
       [](DIMENSION2* d) { remove_dimension2_text(d, 0); },
       {{1, 2}},
       {},
       false,
       {{1, 2}}},
      {"two extension lines display both", Dim2_shape::linear, nullptr, {{2, 1}}, {}, false, {{2, 3}}},
      {"one extension line near the first arrow displays the first",
       Dim2_shape::linear,
       [](DIMENSION2* d) { d->graphics[2]->type = 3; },
       {{2, 2}}},
      {"one extension line near the second arrow displays the second",
       Dim2_shape::linear,
       [](DIMENSION2* d) { d->graphics[1]->type = 3; },
       {{2, 3}}},
      {"no dual record: no values, units or tolerances",
       Dim2_shape::linear,
       [](DIMENSION2* d) { d->appearance->first_value->tolerance_show = 'y'; },
       {{3, 2}, {4, 2}, {6, 1}, {13, 1}, {90, 0}, {9, 4}}},
      {"values with the dual record",
       Dim2_shape::linear,
       [](DIMENSION2* d) {
         with_dual(d);
         d->appearance->first_value->fraction_denominator = 8;
         d->appearance->dual_value->linear_precision = 4;
         std::strcpy(d->appearance->dual_value->units, "IN");
         d->appearance->dual_value->value_show = 3;
       },
       {{3, 1}, {4, 2}, {5, 8}, {6, 1}, {12, 2}, {13, 1}, {14, 1}, {15, 2}, {16, 1}, {20, 3}, {21, 3}, {22, 4},
        {90, 1}}},
      {"tolerance shown, type 5", Dim2_shape::linear,
       [](DIMENSION2* d) {
         with_dual(d);
         d->appearance->first_value->tolerance_show = 'y';
         d->appearance->first_value->tolerance_type = 5;
       },
       {{6, 4}}},
      {"tolerance shown, an unknown type", Dim2_shape::linear,
       [](DIMENSION2* d) {
         with_dual(d);
         d->appearance->first_value->tolerance_show = 'y';
         // 17 stands for any type the conversion does not know; it reads back as 4, the same entry
         // value as type 5.
         d->appearance->first_value->tolerance_type = 17;
       },
       {{6, 4}}},
      {"tolerance shown, type 2", Dim2_shape::linear,
       [](DIMENSION2* d) {
         with_dual(d);
         d->appearance->first_value->tolerance_show = 'y';
         d->appearance->first_value->tolerance_type = 2;
       },
       {{6, 10}}},
      {"tolerance not shown, type 9", Dim2_shape::linear,
       [](DIMENSION2* d) {
         with_dual(d);
         d->appearance->first_value->tolerance_type = 9;
       },
       {{6, 8}}},
      {"qzd: a value boxed in four frame lines is basic", Dim2_shape::linear,
       [](DIMENSION2* d) {
         with_dual(d);
         d->appearance->first_value->tolerance_type = 9;
         // The four lines join end to end into the closed rectangle from (6, 1) to (12, 4). With
         // it, type 9 stays basic and reads back as 8 in qzd mode.
         add_dim2_line(d, 4, {6, 1}, {12, 1});
         add_dim2_line(d, 4, {12, 1}, {12, 4});
         add_dim2_line(d, 4, {12, 4}, {6, 4});
         add_dim2_line(d, 4, {6, 4}, {6, 1});
       },
       {{6, 8}},
       {},
       true},
      {"qzd: three frame lines are not a box", Dim2_shape::linear,
       [](DIMENSION2* d) {
         with_dual(d);
         d->appearance->first_value->tolerance_type = 9;
         // The same rectangle without its left side from (6, 4) back to (6, 1). The box is open,
         // so the entry falls from 8 to 1.
         add_dim2_line(d, 4, {6, 1}, {12, 1});
         add_dim2_line(d, 4, {12, 1}, {12, 4});
         add_dim2_line(d, 4, {12, 4}, {6, 4});
       },
       {{6, 1}},
       {},
       true},
      {"ISO by-angle text lies over the dimension line", Dim2_shape::linear, [](DIMENSION2* d) { with_dual(d); },
       {{9, 3}, {91, 1}}, {{3, 0}}},
      {"ISO by-angle text on the line takes its distance from the height", Dim2_shape::linear,
       [](DIMENSION2* d) {
         with_dual(d);
         // A distance of 0 means that none is given, so it is derived from the text height: 3 / 10
         // = 0.3.
         d->text[0]->text_to_dim_line_dist = 0;
       },
       {{9, 3}}, {{6, 0.3}}},
      {"ANSI by-angle text stays by angle", Dim2_shape::linear,
       [](DIMENSION2* d) {
         with_dual(d);
         d->appearance->standard = 1;
         // Radians: -0.5 is about -28.65 degrees, which reads back as about 331.35.
         d->text[0]->params.base_angle = -0.5;
       },
       {{9, 4}}, {{3, 360 - 0.5 * 57.29577951308232}}},
      {"horizontal text against the dimension line", Dim2_shape::linear,
       [](DIMENSION2* d) {
         d->text[0]->text_orientation = 1;
         d->text[0]->text_to_dim_line_dist = 2.5;
       },
       {{9, 3}}, {{6, 2.5}}},
      {"vertical text on the screen", Dim2_shape::linear,
       [](DIMENSION2* d) {
         d->text[0]->text_orientation = 2;
         d->text[0]->orientation_relative_to = 1;
       },
       {{9, 4}}, {{3, 90}}},
      {"dual below", Dim2_shape::linear,
       [](DIMENSION2* d) {
         with_dual(d);
         d->appearance->dual_mode_display = 2;
         d->appearance->dual_mode_position = 1;
       },
       {{19, 1}}},
      {"dual after", Dim2_shape::linear,
       [](DIMENSION2* d) {
         with_dual(d);
         d->appearance->dual_mode_display = 1;
         d->appearance->dual_mode_position = 2;
       },
       {{19, 3}}},
      {"dual before", Dim2_shape::linear,
       [](DIMENSION2* d) {
         with_dual(d);
         d->appearance->dual_mode_display = 3;
         d->appearance->dual_mode_position = 4;
       },
       {{19, 4}}},
      {"dual shown elsewhere", Dim2_shape::linear,
       [](DIMENSION2* d) {
         with_dual(d);
         d->appearance->dual_mode_display = 1;
         d->appearance->dual_mode_position = 7;
       },
       {{19, 2}}},
      {"no dual display", Dim2_shape::linear,
       [](DIMENSION2* d) {
         with_dual(d);
         d->appearance->dual_mode_display = 0;
       },
       {{19, 5}}},
      {"open and filled arrows", Dim2_shape::linear,
       [](DIMENSION2* d) {
         symbol(d, 0, 1, 1);
         symbol(d, 1, 1, 3);
       },
       {{29, 2}, {37, 1}, {39, 1}}},
      {"none and dot", Dim2_shape::linear,
       [](DIMENSION2* d) {
         symbol(d, 0, 0, 0);
         symbol(d, 1, 3, 0);
       },
       {{29, 6}, {37, 4}, {39, 2}}},
      {"circle and cross", Dim2_shape::linear,
       [](DIMENSION2* d) {
         symbol(d, 0, 4, 0);
         symbol(d, 1, 2, 0);
       },
       {{29, 5}, {37, 3}}},
      {"triangle and slash", Dim2_shape::linear,
       [](DIMENSION2* d) {
         symbol(d, 0, 5, 0);
         symbol(d, 1, 7, 0);
       },
       {{29, 7}, {37, 3}}, {{27, 60}}},
      {"one visible arrow at the end", Dim2_shape::linear, [](DIMENSION2* d) { d->term_symbols[0]->visible = 'n'; },
       {{32, 3}}},
      {"one visible arrow at the start", Dim2_shape::linear, [](DIMENSION2* d) { d->term_symbols[1]->visible = 'n'; },
       {{32, 2}}},
      {"no visible arrow", Dim2_shape::linear,
       [](DIMENSION2* d) { d->term_symbols[0]->visible = d->term_symbols[1]->visible = 'n'; },
       {{32, 3}, {39, 2}}, {}, false, {{32, 3}}},
      {"included angle and dot diameter", Dim2_shape::linear,
       [](DIMENSION2* d) {
         d->term_symbols[0]->length = 2;
         // The included angle comes from half the diameter over the length: 2 * atan(1 / 2), about
         // 53.13 degrees. The expected value writes the same ratio as 2 over 4.
         d->term_symbols[0]->diam = 2;
       },
       {}, {{5, 2}, {27, 2 * std::atan2(2.0, 4.0) * 57.29577951308232}, {28, 2}}},
      {"millimetre tolerances", Dim2_shape::linear,
       [](DIMENSION2* d) {
         with_dual(d);
         // Entries 1 and 2 hold the tolerances in inches, 24 and 25 in millimetres, and both pairs
         // are filled whatever the unit: 0.254 / 25.4 = 0.01. In the inch row the conversion runs
         // the other way, 0.02 * 25.4 = 0.508.
         d->upper_tol_value[0] = 0.254;
         d->lower_tol_value[0] = 0.127;
       },
       {}, {{1, 0.01}, {2, 0.005}, {24, 0.254}, {25, 0.127}}},
      {"inch tolerances", Dim2_shape::linear,
       [](DIMENSION2* d) {
         with_dual(d);
         std::strcpy(d->appearance->first_value->units, "IN");
         d->upper_tol_value[0] = 0.01;
         d->lower_tol_value[0] = 0.02;
       },
       {{13, 3}}, {{1, 0.01}, {2, 0.02}, {24, 0.254}, {25, 0.508}}},
      {"a value index outside the values sets no tolerance", Dim2_shape::linear,
       [](DIMENSION2* d) {
         with_dual(d);
         d->upper_tol_value[0] = 0.254;
       },
       {}, {{1, 0}, {24, 0}}, false, {}, 1},
      {"appended text site", Dim2_shape::linear, nullptr, {{7, 2}, {8, 4}}, {}, false, {}, 0, 4},
      {"text justification and entity site", Dim2_shape::linear,
       [](DIMENSION2* d) {
         d->text[0]->params.justification = 'r';
         d->text[0]->params.vjustification = 't';
       },
       {{10, 3}, {30, 3}}},
      {"line styles of the graphics", Dim2_shape::linear,
       [](DIMENSION2* d) {
         d->graphics[0]->line_font = 4;
         d->graphics[0]->line_density = 2;
         // Font 9 is outside the known range and becomes 1. With density 0 the width 0.3 gives
         // code 1, and 0.7 on the second arrow gives code 2. The first graphic's style is expected
         // in two places, entries 48 and 51.
         d->graphics[1]->line_font = 9;
         d->graphics[1]->line_density = 0;
         d->graphics[1]->line_width = 0.3;
         d->graphics[2]->line_font = 7;
         d->graphics[2]->line_density = 3;
         d->term_symbols[1]->line_density = 0;
         d->term_symbols[1]->line_width = 0.7;
       },
       {{28, 2}, {48, 4}, {49, 2}, {51, 4}, {52, 2}, {42, 1}, {43, 1}, {45, 7}, {46, 3}, {57, 1}, {58, 2}}},
      {"a radial inner arrow is turned in (qzd)", Dim2_shape::radius,
       [](DIMENSION2* d) {
         d->sub_type = 2;
         // On a linear dimension symbol_in gives entry 0 the value 3; here, in qzd mode, it must
         // still read 2.
         d->term_symbols[0]->symbol_in = 1;
       },
       {{0, 2}}, {}, true},
      {"the radius symbol from a CR sub-text", Dim2_shape::radius,
       [](DIMENSION2* d) {
         // The origin is copied out before the text is freed, because the replacement needs it.
         // The new text goes into the same slot, so ntext stays correct.
         const Gco_xyz at = d->text[0]->origin;
         free_dimension2_text(&d->text[0]);
         d->text[0] = dim2_text_of(1, {dim2_stxt_of("CR", 1), dim2_stxt_of("R5", 1)}, at);
       },
       {{17, 5}}},
  };
  return table;
}

TEST_F(Drafting_preferences, EachDimensionSetsItsEntries) {
  const Prefs start = ask();
  for (const Row& row : rows()) {
    // Every row starts from the same preferences, so entries written for one row cannot satisfy
    // the checks of the next.
    Prefs begin = start;
    for (const auto& [k, v] : row.start_mpi) begin.mpi[k] = v;
    begin.mpr[9] = 2;
    put(begin);
    DIMENSION2* d = build_dimension2_shape(row.shape);
    if (row.change) row.change(d);
    // The qzd rows box basic values.
    nx_write.qzd = row.qzd;
    env.assign("VX_BOX_BASIC_DIMS", row.qzd ? "1" : nullptr);
    ASSERT_EQ(change_drafting_parameters2_ug(nullptr, 0, 7, row.value_index, -1, row.site, d), 0) << row.what;
    nx_write.qzd = false;
    const Prefs p = ask();
    for (const auto& [k, v] : row.mpi) EXPECT_EQ(p.mpi[k], v) << row.what << ": mpi " << k;
    for (const auto& [k, v] : row.mpr) EXPECT_NEAR(p.mpr[k], v, 1e-9) << row.what << ": mpr " << k;
    free_dimension2(&d);
  }
}

TEST_F(Drafting_preferences, TheRecordChangesOnlyWhereSaid) {
  // The "CR" text of its own leaves the dimension.
  DIMENSION2* r = build_dimension2_shape(Dim2_shape::radius);
  // The radius dimension then has two texts. The call takes the symbol from the added one and
  // removes it, which leaves ntext at 1 and entry 17 at 5.
  add_dim2_text(r, dim2_text_of(4, {dim2_stxt_of("CR", 1)}, {0, 0, 0}));
  ASSERT_EQ(change_drafting_parameters2_ug(nullptr, 0, 1, 0, -1, 0, r), 0);
  EXPECT_EQ(r->ntext, 1);
  EXPECT_EQ(ask().mpi[17], 5);
  free_dimension2(&r);
  // A "CR" sub-text beside another: the sub-text alone goes.
  r = build_dimension2_shape(Dim2_shape::radius);
  Gco_char_block2* t = dim2_text_of(4, {dim2_stxt_of("CR", 1), dim2_stxt_of("X", 1)}, {0, 0, 0});
  add_dim2_text(r, t);
  ASSERT_EQ(change_drafting_parameters2_ug(nullptr, 0, 1, 0, -1, 0, r), 0);
  ASSERT_EQ(r->ntext, 2);
  ASSERT_EQ(r->text[1]->nstxt, 1);
  // The remaining sub-text has moved down to index 0, so the array is closed up after the removal.
  EXPECT_EQ(r->text[1]->stxt[0]->string->gco_chars[0], 'X');
  free_dimension2(&r);
  // Not a radial dimension: the text stays.
  r = build_dimension2_shape(Dim2_shape::radius);
  // The texts are as in the first case; only the sub type differs, and that alone keeps the "CR"
  // text in place.
  r->sub_type = 1;
  add_dim2_text(r, dim2_text_of(4, {dim2_stxt_of("CR", 1)}, {0, 0, 0}));
  ASSERT_EQ(change_drafting_parameters2_ug(nullptr, 0, 1, 0, -1, 0, r), 0);
  EXPECT_EQ(r->ntext, 2);
  free_dimension2(&r);
  // Two zero-length arrows in qzd mode: two error lines, lengths kept.
  DIMENSION2* d = build_dimension2_shape(Dim2_shape::linear);
  d->term_symbols[0]->length = d->term_symbols[1]->length = 0;
  nx_write.qzd = true;
  ASSERT_EQ(change_drafting_parameters2_ug(nullptr, 0, 2, 0, -1, 0, d), 0);
  const std::string error = "<INFO> - Error - arrow length = 0.0 - arrow will not be displayed\n";
  std::string progress = progress_text();
  std::size_t n = 0;
  // Counts every occurrence in the text, starting one character further after each hit. One line
  // is expected per arrow.
  for (std::size_t at = progress.find(error); at != std::string::npos; at = progress.find(error, at + 1)) ++n;
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(d->term_symbols[0]->length, 0);
  // One zero-length arrow takes the other's length.
  d->term_symbols[1]->length = 1.5;
  // The borrowed length is written into the caller's record and not just into the preferences, so
  // code that uses the dimension later sees 1.5 as well.
  ASSERT_EQ(change_drafting_parameters2_ug(nullptr, 0, 2, 0, -1, 0, d), 0);
  EXPECT_EQ(d->term_symbols[0]->length, 1.5);
  nx_write.qzd = false;
  free_dimension2(&d);
}

TEST_F(Drafting_preferences, ARadiusToTheArcCentreIsMeasured) {
  struct Case {
    double radius;
    char associative;
    int sub_type;
    int expected;
  };
  // A result of 1 needs an associative dimension, sub type 2 and an arc radius that agrees with
  // the measured length. 5.0004 still agrees and 5.01 does not, so the allowed difference lies
  // between 0.0004 and 0.01. Each of the last two cases breaks one of the other conditions.
  const Case cases[] = {{5.0, 'y', 2, 1}, {5.0004, 'y', 2, 1}, {5.01, 'y', 2, 2}, {5.0, 'n', 2, 2}, {5.0, 'y', 0, 2}};
  for (const Case& c : cases) {
    Test_block b;
    const int arc = nxw::add_conic(b, 'a', {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, c.radius, c.radius, 0, 1);
    DIMENSION2* d = build_dimension2_shape(Dim2_shape::radius);
    d->associative = c.associative;
    d->sub_type = c.sub_type;
    const int id = add_dimension2(b, d);
    Prefs begin = ask();
    begin.mpi[38] = 1;
    put(begin);
    // With a null record the dimension is looked up in the block by its id, and the arc's id tells
    // the call what to measure against.
    ASSERT_EQ(change_drafting_parameters2_ug(b.slots(), 0, id, 0, arc, 0, nullptr), 0);
    EXPECT_EQ(ask().mpi[38], c.expected) << c.radius << " " << c.associative << " " << c.sub_type;
    EXPECT_EQ(change_drafting_parameters2_ug(b.slots(), 0, arc, 0, -1, 0, nullptr), -1) << "not a DIMENSION2";
  }
}

TEST_F(Drafting_preferences, ARefusedAskOrSetLeavesThePreferences) {
  DIMENSION2* d = build_dimension2_shape(Dim2_shape::linear);
  const Prefs before = ask();
  // The value text sets the dimension and drafting aid groups (an ask and
  // a set each); the whole set is the third ask and the third set.
  for (const char* routine : {"UF_DRF_ask_preferences", "UF_DRF_set_preferences"}) {
    run_error_flag = 0;
    nx_fault_set(routine, 3, UF_ERR_BAD_VALUE);
    const std::string mark = progress_text();
    EXPECT_EQ(change_drafting_parameters2_ug(nullptr, 0, 12, 0, -1, 0, d), -1) << routine;
    EXPECT_EQ(run_error_flag, 1);
    nx_faults_off();
    const std::string added = progress_text().substr(mark.size());
    const bool is_ask = std::strcmp(routine, "UF_DRF_ask_preferences") == 0;
    EXPECT_NE(added.find(is_ask ? "Error in getting drafting parameters for dimension 12\n"
                                : "Error in setting drafting parameters for dimension 12\n"),
              std::string::npos)
        << added;
    const Prefs after = ask();
    // Only entries 0 and 9 are compared, not the whole set with same(): the two text groups were
    // already written before the third call failed, so their entries may have changed.
    EXPECT_EQ(after.mpi[0], before.mpi[0]) << routine << ": the whole set was not written";
    EXPECT_EQ(after.mpi[9], before.mpi[9]) << routine;
  }
  free_dimension2(&d);
}

TEST_F(Drafting_preferences, LineStylesAndWidthCodes) {
  struct Case {
    int font, density;
    double width;
    int font_code, width_code;
  };
  // Fonts 1 to 7 are kept and others become 1. A density of 1 to 3 is the width code itself; with
  // 0 the width decides: below 0.2 gives 3, from 0.2 up to 0.5 gives 1, and from 0.5 gives 2. Any
  // other density gives 1 whatever the width, as the last case shows with width 9.
  const Case cases[] = {{1, 1, 0, 1, 1},  {2, 2, 0, 2, 2},    {3, 3, 0, 3, 3},    {7, 0, 0.19, 7, 3},
                        {6, 0, 0.2, 6, 1}, {5, 0, 0.49, 5, 1}, {4, 0, 0.5, 4, 2},  {8, 5, 0, 1, 1},
                        {0, -1, 0, 1, 1},  {-3, 4, 9, 1, 1}};
  for (const Case& c : cases) {
    int mpi[100] = {};
    set_drafting_line_style_ug(mpi, 47, c.font, c.density, c.width);
    EXPECT_EQ(mpi[47], c.font_code) << c.font;
    EXPECT_EQ(mpi[48], c.width_code) << c.density << " " << c.width;
    // The call fills two neighbouring entries, font and width code; the one after them must stay
    // untouched.
    EXPECT_EQ(mpi[49], 0);
  }
}

}  // namespace

namespace {

// Lists the names in the part's first font table, since cycling from a null tag yields the first
// object. NX numbers fonts from 1, so font k ends up at index k - 1. Each name is allocated by the
// call and freed here once copied.
std::vector<std::string> font_names(tag_t part) {
  tag_t table = NULL_TAG;
  EXPECT_EQ(UF_OBJ_cycle_objs_in_part(part, UF_font_table_type, &table), 0);
  int n = 0;
  EXPECT_EQ(UF_UGFONT_ask_number_of_fonts(table, &n), 0);
  std::vector<std::string> names;
  for (int k = 1; k <= n; ++k) {
    char* name = nullptr;
    EXPECT_EQ(UF_UGFONT_ask_font_name(table, k, &name), 0);
    names.push_back(name ? name : "");
    UF_free(name);
  }
  return names;
}

TEST_F(Drafting_preferences, ThePreferencesOfALinearDimensionOpenAgainWithThePart) {
  DIMENSION2* d = build_dimension2_shape(Dim2_shape::linear);
  with_dual(d);
  d->text[0]->stxt[0]->params.font_id = 6;  // futura, added to the table
  ASSERT_EQ(change_drafting_parameters2_ug(nullptr, 0, 1, 0, -1, 0, d), 0);
  free_dimension2(&d);
  const Prefs written = ask();
  const std::vector<std::string> fonts = font_names(part);
  ASSERT_EQ(fonts.size(), 5u);
  EXPECT_EQ(fonts[4], "futura");
  // Entry 79 holds the font number counted from 1, so 5 is the name at index 4.
  EXPECT_EQ(written.mpi[79], 5);
  ASSERT_EQ(UF_PART_save(), 0);
  ASSERT_EQ(UF_PART_close_all(), 0);
  tag_t opened = NULL_TAG;
  UF_PART_load_status_t status{};
  ASSERT_EQ(UF_PART_open(temp_path("prefs.prt").c_str(), &opened, &status), 0);
  UF_PART_free_load_status(&status);
  // Read after everything was closed and opened again, so the values come from the saved file and
  // not from the session.
  const Prefs read = ask();
  EXPECT_TRUE(same(read, written)) << "the preferences changed on the way";
  EXPECT_EQ(std::memcmp(read.a, written.a, sizeof read.a), 0);
  EXPECT_STREQ(read.radius, written.radius);
  EXPECT_EQ(font_names(opened), fonts);
}

}  // namespace

namespace {

TEST_F(Drafting_preferences, QzdSizeFactorsFitToleranceAndSuffixTexts) {
  nx_write.qzd = true;
  struct Case {
    const char* what;
    // A null factor leaves its variable unset, so a case can try one factor without the other.
    const char* tol_fac;
    const char* one_line_fac;
    int group_mpi, group_mpr, text_type, tolerance_type;
    const char* chars;
    // The size is 3 divided by the factor that applies: 3 / 2 = 1.5 and 3 / 4 = 0.75. It stays 3
    // where none applies: a factor not above zero, a one-line tolerance given only the two-line
    // factor, a suffix with words in it, or a prefix.
    double expected;  // the group's size read back (the sub-text is 3 high)
    const char* warning;
  };
  const Case cases[] = {
      {"two-line tolerance", "2", nullptr, 81, 36, 2, 3, "0.1", 1.5, nullptr},
      {"two-line tolerance, factor 0", "0", nullptr, 81, 36, 2, 3, "0.1", 3, "VXL_TOL_TEXT_SIZE_FAC"},
      {"one-line tolerance: not two-line", "2", nullptr, 81, 36, 2, 1, "0.1", 3, nullptr},
      {"one-line tolerance at the dimension size", nullptr, "4", 81, 36, 2, 1, "0.1", 0.75, nullptr},
      {"one-line factor below 0", nullptr, "-4", 81, 36, 2, 1, "0.1", 3, "VXL_1LINE_APPTEXT_SIZE_FAC"},
      {"a signed suffix", nullptr, "2", 84, 40, 5, 0, "+0.1", 1.5, nullptr},
      {"a numeric after text", nullptr, "2", 84, 40, 7, 0, "(2,5)", 1.5, nullptr},
      {"a worded suffix", nullptr, "2", 84, 40, 5, 0, "2X", 3, nullptr},
      {"a prefix is not a suffix", nullptr, "2", 84, 40, 4, 0, "+0.1", 3, nullptr},
  };
  for (const Case& c : cases) {
    env.assign("VXL_TOL_TEXT_SIZE_FAC", c.tol_fac);
    env.assign("VXL_1LINE_APPTEXT_SIZE_FAC", c.one_line_fac);
    Prefs begin = ask();
    begin.mpr[32] = 3;  // the dimension text size the sub-text matches
    put(begin);
    Gco_char_block2* t = dim2_text_of(c.text_type, {dim2_stxt_of(c.chars, 1)}, {0, 0, 0});
    const std::string before = progress_text();
    EXPECT_EQ(change_drafting_text2_ug(t, c.group_mpi, c.group_mpr, 0, c.tolerance_type), 0) << c.what;
    EXPECT_DOUBLE_EQ(ask().mpr[c.group_mpr], c.expected) << c.what;
    const std::string added = progress_text().substr(before.size());
    if (c.warning) {
      EXPECT_NE(added.find(std::string("Warning - ") + c.warning), std::string::npos) << c.what;
    }
    free_dimension2_text(&t);
  }
  env.unset("VXL_TOL_TEXT_SIZE_FAC");
  env.unset("VXL_1LINE_APPTEXT_SIZE_FAC");
  nx_write.qzd = false;
}

TEST_F(Drafting_preferences, QzdAspectRatiosFollowTheFontTables) {
  nx_write.qzd = true;
  nx_write.maps.aspect_table = {{12, 0.8}};
  env.set("VXL_TXT_ASPECT_FAC", "1.25");
  struct Case {
    int font_id;
    double width;
    // The base is width over height, with the text 3 high. The table multiplies it for font 12: 1
    // * 0.8 = 0.8 and 0.5 * 0.8 = 0.4. The variable's factor applies only to square characters of
    // font 200: width 3 gives 1.25, while width 1.5 keeps its 0.5.
    double aspect;
  };
  // Font 12 is in the aspect table; font 200 maps to "qzd_latin", whose
  // square characters take the aspect factor; font 6 (futura) takes neither.
  const Case cases[] = {{12, 3, 0.8}, {12, 1.5, 0.4}, {200, 3, 1.25}, {200, 1.5, 0.5}, {6, 3, 1}};
  for (const Case& c : cases) {
    Dim2_style style;
    style.font_id = c.font_id;
    style.width = c.width;
    Gco_char_block2* t = dim2_text_of(1, {dim2_stxt_of("1", 1, style)}, {0, 0, 0});
    ASSERT_EQ(change_drafting_text2_ug(t, 78, 32, 0, 0), 0) << c.font_id;
    EXPECT_DOUBLE_EQ(ask().mpr[33], c.aspect) << c.font_id << " " << c.width;
    free_dimension2_text(&t);
  }
  env.unset("VXL_TXT_ASPECT_FAC");
  nx_write.qzd = false;
}

}  // namespace
