// Dimension values read from texts: the working copy made from the value
// and tolerance texts and the first line graphic, the tolerance readers,
// the numeric test of a text, the reading of NX dimension texts, and the
// working copy the dispatcher hands to its point-associative creator.
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/drawing_view.h"
#include "nx/writer/drafting/look/dim2_text_values_ug.h"
#include "nx/writer/drafting/objects/dimension_dispatch_ug.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/nx_write/nx_write_fixture.h"
#include "tests/support/dimension2_builder.h"
#include "tests/support/nxopen/nx_drafting_sample.h"
#include "tests/support/scoped_env.h"

namespace {

constexpr int pm = 132;  // the plus-minus sign
const double pi = 4 * std::atan(1.0);

// A dimension of the type without values, with the builder's appearance
// (linear precision 1, tolerance precision 2).
DIMENSION2* bare(int dim_type, int sub_type = 0) {
  // No value is set here. The preparation reads the value text for a record that has none, so the
  // tests below depend on nvals being 0 at this point.
  DIMENSION2* d = create_dimension2(0);
  d->dim_type = dim_type;
  d->sub_type = sub_type;
  d->value_factor = 1.0;
  d->appearance = dim2_appearance();
  return d;
}

// The whole code list becomes one sub-text, so a number added this way is never spread over two
// sub-texts.
void add_text(DIMENSION2* d, int type, const std::vector<int>& codes) {
  add_dim2_text(d, dim2_text_of(type, {dim2_stxt_codes(codes, 1)}, {0, 0, 0}));
}
std::vector<int> codes(const std::string& s) { return {s.begin(), s.end()}; }
// The sign goes in as an int, because 132 does not fit a signed char and would turn negative on
// its way through a string.
std::vector<int> with_pm(const std::string& s) {
  std::vector<int> c = {pm};
  for (char ch : s) c.push_back(ch);
  return c;
}

class Dim2_text_values : public Gcv_test {
 protected:
  // The debug switch is on because the cases look for DEBUG lines in the progress text.
  void SetUp() override {
    Gcv_test::SetUp();
    progress_switches.debug = progress_switches.info = 1;
    progress_switches.screen_print = 0;
    open_progress();
  }
  // Runs the preparation on the entity: its result, the working copy in w.
  int prepare(DIMENSION2* d, DIMENSION2*& w) {
    // The tests keep reading d after this call and do not free it. The working copy in w is theirs
    // to free. What w holds on entry matters as well: a copy already there becomes the base, so
    // most tests start it at nullptr.
    const int id = add_dimension2(block, d);
    return prepare_dim2_from_text(block.slots(), block.count(), id, &w);
  }
  Test_block block;
};

// One row per value text with its tolerance texts. Rows with a result other than 0 fill the
// remaining fields with zeros that are not compared.
struct Value_case {
  const char* name;
  int dim_type;
  std::vector<std::vector<int>> texts;  // value text first, then tolerance texts (type 2 or 3 by the list below)
  std::vector<int> text_types;
  int result;
  double value;
  int linear_precision;
  int tolerance_type;  // the record's tolerance type is 3 before
  // Where no tolerance text sets a side, the placeholder is expected: 1.0 above and -1.0 below.
  double upper, lower;
  const char* trace;
};

// Takes each row through the preparation and compares the working copy, the trace and the
// untouched entity. For "R12,50" the R is skipped, the comma counts as the decimal point, and the
// two decimals raise the linear precision from 1 to 2. "7" has no decimals, yet the precision
// stays 1: it is raised, not lowered.
TEST_F(Dim2_text_values, ValueAndTolerancesComeFromTheTexts) {
  // The tolerance type follows the two limits: +0.1 with -0.05 gives 6, +0.1 with 0 gives 7, and 0
  // with -0.1 gives 8. A single plus-minus text gives 5. A lone upper text gives 7 and a lone
  // lower one gives 8, with the placeholder on the other side. Three tolerance texts are not
  // sorted out, so type 3 and both placeholders stay.
  const Value_case cases[] = {
      {"R12,50: leading R skipped", 0, {codes("R12,50")}, {1}, 0, 12.5, 2, 3, 1.0, -1.0,
       "DEBUG : No of dec chars in value text = 2\n"},
      {"12.5.1 stops at the second point", 0, {codes("12.5.1")}, {1}, 0, 12.5, 1, 3, 1.0, -1.0,
       "DEBUG : multiple signs/separators in text value (nsep=2,nsign=0)\n"},
      {"a second sign ends the number", 0, {codes("-5-3")}, {1}, 0, -5.0, 1, 3, 1.0, -1.0,
       "(nsep=0,nsign=2)"},
      {"angular 30 in radians", 2, {codes("30")}, {1}, 0, pi / 6, 1, 3, 1.0, -1.0,
       "DEBUG : Linear precision specified = 1\n"},
      {"fewer decimals keep the precision", 0, {codes("7")}, {1}, 0, 7.0, 1, 3, 1.0, -1.0,
       "DEBUG : Dim value extracted from text = 7.000000\n"},
      {"+0,1 and -0.05: type 6", 0, {codes("10"), codes("+0,1"), codes("-0.05")}, {1, 2, 3}, 0, 10.0, 1, 6, 0.1,
       -0.05, "DEBUG : ntol = 2, ltol = 1, utol = 1\n"},
      {"+0.1 and 0: type 7", 0, {codes("10"), codes("+0.1"), codes("0")}, {1, 2, 3}, 0, 10.0, 1, 7, 0.1, 0.0,
       "DEBUG : Dim tol type = 7\n"},
      {"0 and -0.1: type 8", 0, {codes("10"), codes("0"), codes("-0.1")}, {1, 2, 3}, 0, 10.0, 1, 8, 0.0, -0.1,
       "DEBUG : Dim tol type = 8\n"},
      {"plus-minus 0.2: type 5", 0, {codes("10"), with_pm("0.2")}, {1, 2}, 0, 10.0, 1, 5, 0.2, 0.2,
       "DEBUG : tol value extracted from text = 0.200000\n"},
      {"a lone lower tolerance: type 8", 0, {codes("10"), codes("-0.3")}, {1, 3}, 0, 10.0, 1, 8, 1.0, -0.3, nullptr},
      {"a lone upper tolerance: type 7", 0, {codes("10"), codes("+0.3")}, {1, 2}, 0, 10.0, 1, 7, 0.3, -1.0, nullptr},
      {"an invalid tolerance text is ignored", 0, {codes("10"), codes("+0.1"), codes("0.1-")}, {1, 2, 3}, 0, 10.0, 1,
       7, 0.1, -1.0, "DEBUG : invalid tolerance text - ignoring text type 3\n"},
      {"three tolerance texts: placeholders", 0, {codes("10"), codes("+0.1"), codes("-0.1"), codes("+0.2")},
       {1, 2, 3, 2}, 0, 10.0, 1, 3, 1.0, -1.0, "DEBUG : ntol = 3, ltol = 1, utol = 2\n"},
      {"no number in the value text", 0, {codes("ABC")}, {1}, -1, 0, 0, 0, 0, 0, nullptr},
      {"only a point and a sign", 0, {codes("R-.")}, {1}, -1, 0, 0, 0, 0, 0, nullptr},
  };
  for (const Value_case& c : cases) {
    SCOPED_TRACE(c.name);
    DIMENSION2* d = bare(c.dim_type);
    // Type 3 and site 1 are set beforehand so that a change can be told from a value left alone.
    // Rows without a usable tolerance expect both to survive.
    d->appearance->first_value->tolerance_type = 3;
    d->appearance->first_value->tolerance_site = 1;
    for (std::size_t i = 0; i < c.texts.size(); ++i) add_text(d, c.text_types[i], c.texts[i]);
    // Remembers where the trace ends now, so that the search below cannot match a line from an
    // earlier row.
    const std::size_t before = progress_text().size();
    DIMENSION2* w = nullptr;
    ASSERT_EQ(prepare(d, w), c.result);
    const std::string trace = progress_text().substr(before);
    if (c.trace) {
      EXPECT_NE(trace.find(c.trace), std::string::npos) << trace;
    }
    // The entity keeps its own record as it was.
    EXPECT_EQ(d->nvals, 0);
    // The first row raises the copy's precision to 2. If the copy shared its appearance with the
    // entity, that would show here.
    EXPECT_EQ(d->appearance->first_value->linear_precision, 1);
    if (c.result != 0) {
      // A failed preparation hands out no copy, so there is nothing to compare or free.
      EXPECT_EQ(w, nullptr);
      continue;
    }
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->nvals, 1);
    EXPECT_NEAR(w->value[0], c.value, 1e-12);
    EXPECT_EQ(w->value_factor, 1.0);
    EXPECT_EQ(w->appearance->first_value->linear_precision, c.linear_precision);
    EXPECT_EQ(w->appearance->first_value->tolerance_type, c.tolerance_type);
    // The site moves from 1 to 2 together with the type, so it stays 1 just where the type stays
    // 3.
    EXPECT_EQ(w->appearance->first_value->tolerance_site, c.tolerance_type == 3 ? 1 : 2);
    EXPECT_NEAR(w->upper_tol_value[0], c.upper, 1e-12);
    // For the plus-minus text the lower limit is stored as +0.2, the same as the upper one, and
    // not as -0.2.
    EXPECT_NEAR(w->lower_tol_value[0], c.lower, 1e-12);
    free_dimension2(&w);
  }
}

// The tolerance precision is raised in the same way as the linear one: "-0,125" has three
// decimals, so the builder's 2 becomes 3.
TEST_F(Dim2_text_values, ToleranceDecimalsAndDualArrays) {
  DIMENSION2* d = bare(0);
  // A copy rather than the same pointer, so that the first and the dual format are two records and
  // a change to one is not a change to the other.
  d->appearance->dual_value = copy_dim2_value(d->appearance->first_value);
  add_text(d, 1, codes("10"));
  add_text(d, 3, codes("-0,125"));
  DIMENSION2* w = nullptr;
  ASSERT_EQ(prepare(d, w), 0);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->appearance->first_value->toler_precision, 3);
  EXPECT_NEAR(w->lower_tol_value[0], -0.125, 1e-12);
  // The dual format brings its tolerance arrays with the one value.
  ASSERT_NE(w->dual_lower_tol_value, nullptr);
  ASSERT_NE(w->dual_upper_tol_value, nullptr);
  EXPECT_NE(progress_text().find("DEBUG : No of dec chars in tol text = 3\n"), std::string::npos);
  free_dimension2(&w);
}

// A value text that exists but has no sub-texts holds no number. The call fails and leaves w null
// even though a horizontal line graphic is there.
TEST_F(Dim2_text_values, ValueTextWithoutSubTextsIsRefused) {
  DIMENSION2* d = bare(0, 5);
  add_dim2_text(d, dim2_text_of(1, {}, {0, 0, 0}));
  add_dim2_line(d, 0, {0, 0}, {10, 0});
  DIMENSION2* w = nullptr;
  EXPECT_EQ(prepare(d, w), -1);
  EXPECT_EQ(w, nullptr);
}

struct Sub_type_case {
  const char* name;
  int sub_type;
  // The types used are 0 for a dimension line, 1 for an extension line and 2 for a leader.
  std::vector<std::pair<int, Gco_line2d>> lines;  // graphic type, line
  bool arc_first;
  int expected;
};

// Sub-type 0 is horizontal and 1 is vertical. A dimension line gives its own direction, while an
// extension line stands across the dimension and gives the other one: a vertical extension line
// means sub-type 0. Only the first dimension or extension line counts, so a slanted one leaves the
// sub-type alone even if a horizontal one follows. Records that are already 0 or 1 are not
// changed.
TEST_F(Dim2_text_values, LinearSubTypeFollowsTheFirstLineGraphic) {
  // The first two lines are slightly off their axis, by 0.0005 in x and 0.0009 in y over a length
  // of 20, so they pass only if the direction is judged with some slack. The third runs at 45
  // degrees and is neither.
  const Gco_line2d vertical{{5, 0}, {5.0005, 20}}, horizontal{{0, 5}, {20, 5.0009}}, slanted{{0, 0}, {5, 5}};
  const Sub_type_case cases[] = {
      {"vertical dimension line", 2, {{0, vertical}}, false, 1},
      {"horizontal dimension line", 2, {{0, horizontal}}, false, 0},
      {"vertical extension line", 2, {{1, vertical}}, false, 0},
      {"horizontal extension line", 2, {{1, horizontal}}, false, 1},
      {"sub-type -1 counts", -1, {{0, vertical}}, false, 1},
      {"a leader before is passed over", 4, {{2, horizontal}, {0, vertical}}, false, 1},
      {"an arc before is passed over", 4, {{0, vertical}}, true, 1},
      {"a slanted first line leaves it", 3, {{0, slanted}, {0, horizontal}}, false, 3},
      {"horizontal stays horizontal", 0, {{0, vertical}}, false, 0},
      {"vertical stays vertical", 1, {{0, horizontal}}, false, 1},
      {"no graphics", 2, {}, false, 2},
  };
  for (const Sub_type_case& c : cases) {
    SCOPED_TRACE(c.name);
    DIMENSION2* d = build_dimension2_shape(Dim2_shape::linear);
    // Graphics that come with the built shape would stand before those of the row and decide the
    // sub-type. They are freed first and the count is cleared after, so that nothing walks over
    // freed entries.
    for (int g = 0; g < d->ngraphics; ++g) free_dim_graphics(&d->graphics[g]);
    d->ngraphics = 0;
    d->sub_type = c.sub_type;
    // The arc has to be added before the lines, because the row tests an arc that precedes them in
    // the graphics.
    if (c.arc_first) add_dim2_arc(d, 0, {0, 0}, 5, 0, 1);
    for (const auto& [type, line] : c.lines) add_dim2_line(d, type, line.start, line.end);
    DIMENSION2* w = nullptr;
    ASSERT_EQ(prepare(d, w), 0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->sub_type, c.expected);
    EXPECT_EQ(d->sub_type, c.sub_type);
    // A record with values keeps them.
    ASSERT_EQ(w->nvals, 1);
    // Compared exactly: the value is carried over from the record and not worked out again.
    EXPECT_EQ(w->value[0], 25.4);
    if (c.expected != c.sub_type) {
      EXPECT_NE(progress_text().find("DEBUG : Dim subtype changed from " + std::to_string(c.sub_type) + " to type " +
                                     std::to_string(c.expected) + "\n"),
                std::string::npos);
    }
    free_dimension2(&w);
  }
}

// Covers what happens to a copy that is already in w: a successful call builds on it, and a failed
// call leaves it in place.
TEST_F(Dim2_text_values, AnEarlierWorkingCopyIsReplacedOrKept) {
  DIMENSION2* d = bare(0, 2);
  add_text(d, 1, codes("40"));
  add_dim2_line(d, 0, {0, 0}, {0, 40});
  const int id = add_dimension2(block, d);
  // The earlier copy is the base: its marks go on, the entity's not.
  DIMENSION2* earlier = copy_dimension2(&d);
  // The mark is set on the copy alone, so finding 77 in the result shows that the copy and not the
  // entity was the base.
  earlier->picture_number = 77;
  // From here on the test works through w and neither reads nor frees earlier again, because the
  // call may replace the copy.
  DIMENSION2* w = earlier;
  ASSERT_EQ(prepare_dim2_from_text(block.slots(), block.count(), id, &w), 0);
  ASSERT_NE(w, nullptr);
  // The entity itself must not be handed out, since the caller frees w.
  EXPECT_NE(w, d);
  EXPECT_EQ(w->picture_number, 77);
  // The sub-type goes from 2 to 1 because the line from (0, 0) to (0, 40) is vertical.
  EXPECT_EQ(w->sub_type, 1);
  EXPECT_EQ(w->value[0], 40.0);
  // A base whose value text reads no number keeps the copy given.
  free_dimension2_text(&w->text[0]);
  w->text[0] = dim2_text_of(1, {dim2_stxt_of("X", 1)}, {0, 0, 0});
  // A record with values keeps them, so the 40 read by the first call has to go before the text
  // "X" matters.
  w->nvals = 0;
  DIMENSION2* kept = w;
  EXPECT_EQ(prepare_dim2_from_text(block.slots(), block.count(), id, &w), -1);
  EXPECT_EQ(w, kept);
  // Reading through the kept pointer shows that the failed call left the copy's contents as they
  // were.
  EXPECT_EQ(w->text[0]->stxt[0]->string->gco_chars[0], 'X');
  // w has to be null again for the calls below, because a copy left in it would be taken as the
  // base.
  free_dimension2(&w);
  // No DIMENSION2 in the slot, or no slot: -1.
  const int other = block.add(GCO_POINT);
  EXPECT_EQ(prepare_dim2_from_text(block.slots(), block.count(), other, &w), -1);
  // count() is one past the last slot, the smallest id that is out of range at the upper end.
  EXPECT_EQ(prepare_dim2_from_text(block.slots(), block.count(), block.count(), &w), -1);
  EXPECT_EQ(w, nullptr);
}

struct Text_class_case {
  const char* name;
  std::vector<std::vector<int>> stxts;
  int numeric;
  // The classes are 1 for a minus, 2 for a plus or no sign, 3 for plus-minus, 0 for a text that is
  // not a valid tolerance, and -1 for a text without characters.
  int sign_class;
};

// The two functions answer different questions and may disagree. A plus-minus text is not numeric
// but has class 3, and a NUL after the 5 makes the text non-numeric while the sign class skips it.
// An empty text counts as numeric, so a 1 does not promise that there is a number to read.
TEST_F(Dim2_text_values, NumericTestAndSignClassOfTexts) {
  // Separators are counted over the whole text: "1." and "5." are fine alone, but as two sub-texts
  // of one text they make two points and fail both tests.
  const Text_class_case cases[] = {
      {"plain number", {codes("12.5")}, 1, 2},
      {"comma and blanks", {codes(" 12,5 ")}, 1, 2},
      {"plus", {codes("+0.1")}, 1, 2},
      {"minus", {codes("-0.1")}, 1, 1},
      {"colon as a digit", {codes("1:2")}, 1, 2},
      {"plus-minus", {with_pm("0.2")}, 0, 3},
      {"two points", {codes("1.2.3")}, 0, 0},
      {"points in two sub-texts", {codes("1."), codes("5.")}, 0, 0},
      {"sign after the number", {codes("12-")}, 0, 0},
      {"a word", {codes("M10")}, 0, 0},
      {"NUL ignored by the sign class", {{'5', 0}}, 0, 2},
      {"empty sub-text", {{}}, 1, -1},
      {"no sub-texts", {}, 1, -1},
  };
  for (const Text_class_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Gco_dim2_stxt*> stxts;
    for (const std::vector<int>& s : c.stxts) stxts.push_back(dim2_stxt_codes(s, 1));
    Gco_char_block2* t = dim2_text_of(2, stxts, {0, 0, 0});
    EXPECT_EQ(is_numeric_dim_text(t), c.numeric);
    EXPECT_EQ(tol_text_sign_class(t), c.sign_class);
    // The sub-texts belong to the text by now, so the vector's pointers are not freed separately.
    free_dimension2_text(&t);
  }
}

struct Tol_value_case {
  const char* name;
  std::vector<int> text;
  int result;
  double value;
  int decimals;
};

// A plus-minus sign is skipped before the number, ends it after the number, and may not be
// followed by another sign. So 0.3, plus-minus, 4 reads as 0.3 with one decimal, while plus-minus,
// -, 1 fails.
TEST_F(Dim2_text_values, ToleranceValueOfTheFirstSubText) {
  const Tol_value_case cases[] = {
      {"plus-minus before", with_pm("0.2"), 0, 0.2, 1},
      {"comma", codes("+0,125"), 0, 0.125, 3},
      {"no separator", codes("-2"), 0, -2.0, 0},
      {"plus-minus then sign", {pm, '-', '1'}, -1, 0, 0},
      {"plus-minus after the number ends it", {'0', '.', '3', pm, '4'}, 0, 0.3, 1},
      {"words", codes("TYP"), -1, 0, 0},
  };
  for (const Tol_value_case& c : cases) {
    SCOPED_TRACE(c.name);
    Gco_char_block2* t = dim2_text_of(2, {dim2_stxt_codes(c.text, 1)}, {0, 0, 0});
    // No row expects -99, so the check after a failure can tell that the value was not written.
    double value = -99;
    int decimals = -99;
    ASSERT_EQ(tol_value_from_text(t, &value, &decimals), c.result);
    if (c.result == 0) {
      EXPECT_NEAR(value, c.value, 1e-12);
      EXPECT_EQ(decimals, c.decimals);
    } else {
      EXPECT_EQ(value, -99);
    }
    free_dimension2_text(&t);
  }
}

struct Parse_case {
  const char* text;
  std::optional<double> value;  // none: the output keeps its value
};

// Two numbers joined by "-", "/" or "!" are read as limits and give their mean: "10-10.4" gives
// 10.2. With a blank between them they must lie close together: 100 and 100.9 give 100.45, but 100
// and 101.5 give the first number, 100. Letters and bracketed codes before the number are skipped,
// as in "<O>25,4 H7".
TEST_F(Dim2_text_values, NxDimensionTextsReadAsValues) {
  const Parse_case cases[] = {
      {"10-10.4", 10.2},     {"10.0/10.1", 10.05}, {"10 20", 10.0},     {"0", 0.0},          {"12,5", 12.5},
      {"10!11", 10.5},       {"100 100.9", 100.45}, {"100 101.5", 100.0}, {"R5", 5.0},         {"<O>25,4 H7", 25.4},
      {"0,5-0,7", 0.6},      {" 0 10", 0.0},       {"abc", std::nullopt}, {"", std::nullopt}, {"-", std::nullopt},
  };
  for (const Parse_case& c : cases) {
    SCOPED_TRACE(c.text);
    // The text is passed in a buffer of its own, and the comparison at the end shows that parsing
    // leaves it unchanged.
    char text[64];
    std::snprintf(text, sizeof text, "%s", c.text);
    // A value that no row yields, so a failed parse can be seen to leave the output alone.
    double value = -7.5;
    EXPECT_EQ(parse_dim_text_value(text, &value), c.value ? 0 : -1);
    if (c.value) {
      EXPECT_NEAR(value, *c.value, 1e-12);
    } else {
      EXPECT_EQ(value, -7.5);
    }
    EXPECT_STREQ(text, c.text);
  }
}

// The dispatcher's point-associative attempt gets the copy made from the
// text through the creator table.
class Dim2_text_values_dispatch : public Nx_write_test {
 protected:
  void SetUp() override {
    Nx_write_test::SetUp();
    // Both variables are cleared so that the result does not depend on the environment the tests
    // are started from.
    env.unset("VX_UG_CREATE_NON_ASSOCIATIVE");
    env.unset("VXL_NO_POINT_ASSOC_DIMS");
    progress_switches.screen_print = 0;
    open_progress();
    ASSERT_EQ(UF_initialize(), 0);
    tag_t part = NULL_TAG;
    ASSERT_EQ(UF_PART_new(temp_path("values.prt").c_str(), UF_PART_METRIC, &part), 0);
    const UF_DRAW_info_t info = nx_custom_sheet_info();
    tag_t sheet = NULL_TAG;
    // The sheet's name must match the name of the GCO drawing that the test adds later.
    ASSERT_EQ(UF_DRAW_create_drawing("SHT1", &info, &sheet), 0);
    // The creator table is global. It is saved here because the test puts its own functions into
    // it.
    saved = dim2_creators;
    run_settings.non_assoc = 0;
    run_settings.pt_assoc = 1;
  }
  void TearDown() override {
    // Without this, later tests in the same run would still call the test's creators.
    dim2_creators = saved;
    // These two values are fixed here and are not the ones SetUp found.
    run_settings.non_assoc = 25497;
    run_settings.pt_assoc = 0;
    Nx_write_test::TearDown();
  }
  Scoped_env env;
  Dim2_creators saved;
};

// The test's creators capture nothing, so they leave what they were given in these two variables.
double seen_value = 0;
int seen_sub_type = -5;

// Runs the real dispatcher with the real text preparation and replaces just the creators. "R12,50"
// must arrive as 12.5, and the vertical line from 0 to 12.5 must turn sub-type 2 into 1.
TEST_F(Dim2_text_values_dispatch, PointAssociativeAttemptGetsTheValueFromTheText) {
  EXPECT_EQ(dim2_creators.prepare_from_text, &prepare_dim2_from_text);
  dim2_creators.pt_assoc = [](HEntity_definition*, int, int, int, tag_t&, DIMENSION2** w, int*) {
    // A missing copy or a copy without values is recorded as -1, which cannot be mistaken for the
    // expected 12.5.
    seen_value = *w && (*w)->nvals > 0 ? (*w)->value[0] : -1;
    seen_sub_type = *w ? (*w)->sub_type : -5;
    return -1;
  };
  // Both creators report failure, so neither attempt makes a dimension and the test sees only what
  // was passed to them.
  dim2_creators.non_associative = [](HEntity_definition*, int, int, int, tag_t&) { return -1; };
  Test_block b;
  b.add(GCO_DESIGN);
  DRAWING* dw = create_drawing(0);
  dw->name = gco_strdup("SHT1");
  dw->number = 500;
  dw->scale = 1;
  Slot_spec spec;
  spec.he_id = 500;
  b.add(GCO_DRAWING, dw, spec);
  DIMENSION2* d = bare(0, 2);
  d->associative = 'n';
  add_text(d, 1, codes("R12,50"));
  add_dim2_line(d, 0, {0, 0}, {0, 12.5});
  Slot_spec ds;
  ds.realm = 'd';
  const int id = b.add(GCO_DIMENSION2, d, ds);
  // The dimension is tied to its drawing by this number, which equals the he_id given to the
  // drawing's slot. It is set after the add because the slot's index is not known earlier.
  b[id].header->realm_id = 500;
  tag_t tag = NULL_TAG;
  wr_dimension2_ug(b.slots(), b.count(), id, tag);
  EXPECT_EQ(seen_value, 12.5);
  EXPECT_EQ(seen_sub_type, 1);
  // The value went into the working copy, and the entity still has none.
  EXPECT_EQ(d->nvals, 0);
}

}  // namespace
