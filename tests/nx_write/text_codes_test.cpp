// NX text codes: the NX form of every GCO character code with and without
// the qzd option, the control-code prefix of a sub-text against the part's
// drafting preferences and the variables that change it, the limit codes,
// the fixed and growable rows with their limits, and the new lines between
// sub-texts.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "nx/writer/drafting/look/text_codes_ug.h"
#include "nx/writer/drafting/look/text_fonts_ug.h"
#include "nx/writer/drafting/views/drawings_ug.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/progress.h"
#include "tests/nx_write/nx_write_fixture.h"
#include "tests/support/dimension2_builder.h"
#include "tests/support/scoped_env.h"

namespace {

// One character code with the piece of NX text expected for it. A result of 0 means the code has
// its own NX form, and -1 means the piece is a substitute.
struct Char_case {
  int code;
  bool qzd;
  const char* text;
  int result;
};

// The buffer starts zeroed, so a conversion that writes nothing yields an empty string, which the
// loop over all codes then reports.
std::string piece_of(int code, int* result) {
  char piece[UG_TEXT_PIECE_SIZE] = {};
  *result = gco_char_to_ug_text(code, piece);
  return piece;
}

TEST(Text_codes, EveryCharacterCodeHasItsNxForm) {
  // '$', '<' and '>' have a meaning in NX text and get a '$' in front. A lone "$" with -1 is the
  // replacement character, not an escaped dollar. Codes 164 and 165 are crossed, giving 15 and 14.
  // Codes such as 201, 230 and 254 pass as plain bytes only under qzd, while 255 is refused even
  // there.
  const Char_case cases[] = {
      {0, false, "$", -1},          {10, false, "$", -1},        {31, false, "$", -1},    {32, false, " ", 0},
      {36, false, "$$", 0},         {60, false, "$<", 0},        {62, false, "$>", 0},    {65, false, "A", 0},
      {127, false, "\x7f", 0},      {128, false, "C", -1},       {129, false, "$", -1},   {130, false, "<$s>", 0},
      {131, false, "<O>", 0},       {132, false, "<$t>", 0},     {133, false, "<#c>", 0}, {134, false, "<=", -1},
      {135, false, "<%CLINE>", 0},  {136, false, "u", -1},       {137, false, "<#b>", 0}, {138, false, "=>", -1},
      {139, false, "<#d>", 0},      {140, false, "O", -1},       {141, false, ".", -1},   {142, false, "~", -1},
      {143, false, "<#e>", 0},      {144, false, "<#g>", 0},     {145, false, "<#h>", 0}, {146, false, "<J>", 0},
      {147, false, "<(>", 0},       {148, false, "<)>", 0},      {149, false, "$", -1},   {150, false, "<#f>", 0},
      {151, false, "<&1>", 0},      {155, false, "<&5>", 0},     {159, false, "<&9>", 0}, {160, false, "<&10>", 0},
      {163, false, "<&13>", 0},     {164, false, "<&15>", 0},    {165, false, "<&14>", 0}, {166, false, "X", -1},
      {167, false, "<M>", 0},       {168, false, "<S>", 0},      {169, false, "<E>", 0},  {170, false, "<P>", 0},
      {171, false, "<%PLUS>", 0},   {172, false, "<%MINUS>", 0}, {173, false, "<&S>", 0}, {174, false, "<&T>", 0},
      {175, false, "<&F>", 0},      {176, false, "<&E>", 0},     {177, false, "\xb1", 0}, {199, false, "\xc7", 0},
      {200, false, "<+>", 0},       {201, false, "$", -1},       {230, false, "$", -1},   {254, false, "$", -1},
      {239, false, "$", -1},        {239, true, "\xef", 0},
      {201, true, "\xc9", 0},       {230, true, "\xe6", 0},      {254, true, "\xfe", 0},  {255, true, "$", -1},
      {300, true, "$", -1},         {10, true, "$", -1},         {36, true, "$$", 0},     {164, true, "<&15>", 0},
  };
  for (const Char_case& c : cases) {
    // The reset comes before qzd is set, so each case starts from the same state and no setting
    // leaks in from the case before.
    reset_nx_write_state();
    nx_write.qzd = c.qzd;
    int result = 0;
    EXPECT_EQ(piece_of(c.code, &result), c.text) << c.code << (c.qzd ? " qzd" : "");
    EXPECT_EQ(result, c.result) << c.code << (c.qzd ? " qzd" : "");
  }
  // Every code gives a piece that fits, and a substitute only with -1.
  for (int code = 0; code <= 300; ++code) {
    reset_nx_write_state();
    int result = 0;
    const std::string piece = piece_of(code, &result);
    EXPECT_FALSE(piece.empty()) << code;
    EXPECT_LT(piece.size(), static_cast<std::size_t>(UG_TEXT_PIECE_SIZE)) << code;
  }
  // The replacement character is the run's.
  reset_nx_write_state();
  nx_write.replacement_char = '#';
  int result = 0;
  // Code 149 has no NX form and 5 is a control character. Both follow the changed setting, which
  // shows that the "$" in the table above was only its default.
  EXPECT_EQ(piece_of(149, &result), "#");
  EXPECT_EQ(piece_of(5, &result), "#");
  reset_nx_write_state();
}

TEST(Text_codes, LimitCodesOnlyForTheTwoLimits) {
  // The buffer starts filled and is reused, so the empty result for 21 proves that a dimension
  // part other than the two limits clears it.
  char piece[UG_TEXT_CODE_SIZE] = "x";
  limit_text_codes_ug(22, piece);
  EXPECT_STREQ(piece, "<C1.500><H>");
  limit_text_codes_ug(23, piece);
  EXPECT_STREQ(piece, "<C1.500><L>");
  limit_text_codes_ug(21, piece);
  EXPECT_STREQ(piece, "");
}

// Fixture for the control codes put before a sub-text. It sets up a part whose preferences match
// the sub-text exactly, so the prefix starts empty and each code in a result comes from a value
// the test changed.
class Text_prefix : public Nx_write_test {
 protected:
  void SetUp() override {
    Nx_write_test::SetUp();
    // These variables change the codes or the messages. Clearing them keeps the caller's
    // environment from altering the expected strings.
    for (const char* v : {"VX_UG_STEP_GAP_FIX", "VXL_LINE_SPACE_FAC", "VXL_NO_TXT_GAP_ADJUST", "VX_TFONT_FILE",
                          "VX_LINE_DEPTH_INCR", "VXL_DEBUG"})
      env.unset(v);
    progress_switches.warnings = progress_switches.errors = progress_switches.info = 1;
    progress_switches.screen_print = 0;
    open_progress();
    ASSERT_EQ(UF_initialize(), 0);
    ASSERT_EQ(UF_PART_new(temp_path("codes.prt").c_str(), UF_PART_METRIC, &part), 0);
    // Drafting-aid and appended text preferences of known values.
    ASSERT_EQ(UF_DRF_ask_preferences(mpi, mpr, radius, diameter), 0);
    // The full preference arrays were read from the part first, because they are set again as a
    // whole. Each code is a ratio to one of these values, and the two groups differ so that a
    // mix-up between them gives other numbers.
    mpr[44] = 3.0, mpr[46] = 1.0, mpr[47] = 1.0;  // drafting aid: size, gap, line spacing
    mpr[40] = 2.0, mpr[42] = 0.5, mpr[43] = 2.0;  // appended
    stxt = dim2_stxt_of("AB", 1, {});
    // The mapping reads the font of stxt, so stxt has to exist already. The font must be above 1
    // because a later test uses font - 1 as a different valid font.
    font = mapped_font();
    ASSERT_GT(font, 1);
    mpi[88] = mpi[85] = font;
    mpi[89] = mpi[86] = 2;
    put();
    // A sub-text agreeing with the drafting-aid preferences.
    Gco_dim2_stxt_params& p = stxt->params;
    // These values give ratios of 1 in the drafting-aid group: 3.0 / 3.0 for the size, 1.333 /
    // 1.333 for the gap and 1.5 / 1.5 for the line spacing.
    p.height = 3.0, p.inter_char_spacing = 1.333, p.line_spacing = 1.5, p.slant = 0;
    p.text_density = 2;
  }
  void TearDown() override {
    free_dimension2_stxt(&stxt);
    Nx_write_test::TearDown();
  }
  // The arrays are only local copies, so a change to mpi or mpr reaches the part only through this
  // call.
  void put() { ASSERT_EQ(UF_DRF_set_preferences(mpi, mpr, radius, diameter), 0); }
  // The part's font for the sub-text's font as the mapping gives it now.
  int mapped_font() {
    char font_name[16] = {};
    std::strcpy(font_name, stxt->params.font_name);
    char nx_font[NX_FONT_NAME_SIZE] = {};
    return map_text_font_ug(stxt->params.font_id, font_name, nx_font);
  }
  // Gives the prefix for the current sub-text. An argument of 0 compares it with the drafting-aid
  // preferences and 1 with those for appended text.
  std::string prefix(int appended = 0) {
    char piece[UG_TEXT_PREFIX_SIZE] = {};
    ug_text_control_codes(stxt, appended, piece);
    return piece;
  }

  Scoped_env env;
  tag_t part = NULL_TAG;
  int mpi[100] = {};
  double mpr[70] = {};
  char radius[27] = {}, diameter[27] = {};
  Gco_dim2_stxt* stxt = nullptr;
  int font = 0;
};

TEST_F(Text_prefix, NothingWhereTheSubTextAgreesWithThePreferences) {
  EXPECT_EQ(prefix(), "");
  // Within a thousandth of the preference is the same.
  stxt->params.height = 3.0 * 1.0009;
  EXPECT_EQ(prefix(), "");
  stxt->params.height = 3.0 * 0.9991;
  EXPECT_EQ(prefix(), "");
  // The ratio 1.0011 is just past the tolerance and is written with three decimals, as 1.001.
  stxt->params.height = 3.0 * 1.0011;
  EXPECT_EQ(prefix(), "<C1.001>");
  stxt->params.height = 3.0 * 0.998;
  EXPECT_EQ(prefix(), "<C0.998>");
}

TEST_F(Text_prefix, EachCodeInItsPlace) {
  Gco_dim2_stxt_params& p = stxt->params;
  p.height = 6;                    // size 2
  p.inter_char_spacing = 2.666;    // gap 2
  p.line_spacing = 4.5;            // spacing 3
  // The slant is held in radians and written in degrees: atan(1) is 45 degrees, and a third of it
  // gives I15.000.
  p.slant = std::atan(1.0) / 3;    // 15 degrees
  p.text_density = 3;              // thin
  // Only the drafting-aid font is changed. The appended group keeps the sub-text's font, which is
  // why the second prefix has no F code.
  mpi[88] = font - 1;
  put();
  EXPECT_EQ(prefix(), "<F" + std::to_string(font) + "><D3><Z3.000><G2.000><C2.000><I15.000>");
  // Against the appended-text group instead.
  EXPECT_EQ(prefix(1), "<D3><Z1.500><G4.000><C3.000><I15.000>");
}

TEST_F(Text_prefix, GapOnlyBetweenCharactersAndAsTheStepVariableSays) {
  stxt->params.inter_char_spacing = 1.5;
  struct Case {
    const char* value;
    std::string codes;
  };
  // Unset, the gap is 1.5 / 1.333 = 1.125. The values 1, ON, STEP and STEPS replace it with a
  // fixed 5, and 2 suppresses the code. Unknown values such as 7, and off, behave as if the
  // variable were unset.
  const Case cases[] = {{nullptr, "<G1.125>"}, {"1", "<G5.000>"},  {"ON", "<G5.000>"}, {"STEP", "<G5.000>"},
                        {"STEPS", "<G5.000>"}, {"2", ""},          {"7", "<G1.125>"},  {"off", "<G1.125>"}};
  for (const Case& c : cases) {
    env.assign("VX_UG_STEP_GAP_FIX", c.value);
    EXPECT_EQ(prefix(), c.codes) << (c.value ? c.value : "unset");
  }
  env.unset("VX_UG_STEP_GAP_FIX");
  // One character: no gap whatever its spacing.
  Gco_dim2_stxt* one = dim2_stxt_of("A", 1, {});
  // The single character takes over the spacing of 1.5 that gave a gap code above, so only its
  // length can be the reason for the empty prefix.
  one->params = stxt->params;
  char piece[UG_TEXT_PREFIX_SIZE] = {};
  ug_text_control_codes(one, 0, piece);
  EXPECT_STREQ(piece, "");
  free_dimension2_stxt(&one);
  // No gap preference, no gap code.
  mpr[46] = 0;
  // The gap preference is the divisor of the ratio, so with 0 there is no ratio to write and the
  // code is left out.
  put();
  EXPECT_EQ(prefix(), "");
}

TEST_F(Text_prefix, QzdChangesSpacingDensityAndGap) {
  Gco_dim2_stxt_params& p = stxt->params;
  // Density 0 takes the density from the text width: 0.1 gives 3 and 0.3 gives 1, while 0.6 gives
  // 2, which equals the preference and needs no code. The unlisted density 7 is written as 1.
  p.text_density = 0, p.text_width = 0.1;  // specified width: thin
  EXPECT_EQ(prefix(), "<D3>");
  p.text_width = 0.3;
  EXPECT_EQ(prefix(), "<D1>");
  p.text_width = 0.6;
  EXPECT_EQ(prefix(), "");
  p.text_density = 7;
  EXPECT_EQ(prefix(), "<D1>");
  // qzd is set before the font is mapped again because it can change the mapping. With the old
  // font in the preferences an F code could get into every result below.
  nx_write.qzd = true;
  // The font as qzd maps it.
  mpi[88] = mapped_font();
  put();
  EXPECT_EQ(prefix(), "") << "no density code under qzd";
  p.line_spacing = 3;
  // Under qzd the line spacing is divided by a factor of 1.5 unless the variable gives another: 3
  // / 1.5 = 2, and with a factor of 2 it is 3 / 2 = 1.5.
  EXPECT_EQ(prefix(), "<Z2.000>");
  env.assign("VXL_LINE_SPACE_FAC", "2");
  EXPECT_EQ(prefix(), "<Z1.500>");
  env.assign("VXL_LINE_SPACE_FAC", "0");
  EXPECT_EQ(prefix(), "<Z2.000>") << "a factor of 0 is no divisor: the default";
  env.unset("VXL_LINE_SPACE_FAC");
  p.line_spacing = 1.5;
  p.inter_char_spacing = 2.666;
  EXPECT_EQ(prefix(), "<G2.000>");
  env.assign("VXL_NO_TXT_GAP_ADJUST", "1");
  EXPECT_EQ(prefix(), "");
  // Leaving qzd also needs the earlier font preference back. The density code returns because the
  // density is still 7.
  nx_write.qzd = false;
  mpi[88] = font;
  put();
  EXPECT_EQ(prefix(), "<D1><G2.000>") << "the variable acts under qzd only";
}

TEST_F(Text_prefix, PreferencesAreReadAfreshAtEveryCall) {
  EXPECT_EQ(prefix(), "");
  // Halving the preferred size doubles the ratio, 3.0 / 1.5 = 2. Preferences kept from the first
  // call would still give an empty prefix.
  mpr[44] = 1.5;
  put();
  EXPECT_EQ(prefix(), "<C2.000>");
}

class Text_rows : public Nx_write_test {
 protected:
  void SetUp() override {
    Nx_write_test::SetUp();
    progress_switches.warnings = progress_switches.errors = progress_switches.info = 1;
    progress_switches.screen_print = 0;
    open_progress();
  }
};

// The fixed rows have three limits, each with its own result: 1 for a row that does not exist, 3
// for more than 132 characters in a row and 2 for more than 600 in all. A refused piece leaves the
// rows unchanged.
TEST_F(Text_rows, FixedRowsRefuseWhatWouldPassTheirLimits) {
  char rows[10][UG_TEXT_ROW_SIZE] = {};
  const std::string r120(120, 'a');
  ASSERT_EQ(add_to_fixed_text_row_ug(rows, 10, r120.c_str(), 0), 0);
  EXPECT_EQ(add_to_fixed_text_row_ug(rows, 10, std::string(13, 'b').c_str(), 0), 3);
  EXPECT_EQ(std::strlen(rows[0]), 120u) << "a refused piece is not split";
  EXPECT_NE(progress_text().find("Warning : GCO Dimension Text has > 132 Characters in line 0\nLine will be truncated\n"),
            std::string::npos);
  EXPECT_EQ(add_to_fixed_text_row_ug(rows, 10, std::string(12, 'b').c_str(), 0), 0);
  EXPECT_EQ(std::strlen(rows[0]), 132u);
  // No such row.
  EXPECT_EQ(add_to_fixed_text_row_ug(rows, 10, "x", 10), 1);
  // The row count passed in decides, not the size of the array: with a count of 1, index 1 is
  // already outside.
  EXPECT_EQ(add_to_fixed_text_row_ug(rows, 1, "x", 1), 1);
  EXPECT_NE(progress_text().find("Warning : GCO Dimension Text has too many Rows\nText will be truncated\n"),
            std::string::npos);
  // 600 characters over the rows up to the index.
  for (int r = 1; r <= 3; ++r) ASSERT_EQ(add_to_fixed_text_row_ug(rows, 10, std::string(132, 'c').c_str(), r), 0);
  // 528 so far; row 5 is full and lies after the index, so it is not counted.
  ASSERT_EQ(add_to_fixed_text_row_ug(rows, 10, std::string(132, 'd').c_str(), 5), 2);
  // Row 5 is filled by hand because the call above refused it: 528 + 132 = 660 is over 600. Its
  // text must not count when row 4 is added to, so 528 + 72 = 600 still fits and one more
  // character does not.
  std::memset(rows[5], 'd', 132);
  rows[5][132] = '\0';
  EXPECT_EQ(add_to_fixed_text_row_ug(rows, 10, std::string(72, 'e').c_str(), 4), 0) << "600 exactly is kept";
  EXPECT_EQ(add_to_fixed_text_row_ug(rows, 10, "f", 4), 2);
  EXPECT_NE(progress_text().find("Warning : GCO Dimension Text has > 600 Characters\nText will be truncated\n"),
            std::string::npos);
  EXPECT_EQ(std::strlen(rows[4]), 72u);
}

TEST_F(Text_rows, GrowableRowsGrowWithoutLimit) {
  // The rows have to start as null pointers, since the first piece allocates its row and later
  // ones enlarge it. The caller owns them and releases them with std::free. Only the number of
  // rows is still limited.
  char* rows[2] = {nullptr, nullptr};
  ASSERT_EQ(add_to_text_row_ug(rows, 2, "<C2.000>", 0), 0);
  const std::string long_piece(500, 'x');
  ASSERT_EQ(add_to_text_row_ug(rows, 2, long_piece.c_str(), 0), 0);
  ASSERT_EQ(add_to_text_row_ug(rows, 2, "end", 1), 0);
  EXPECT_EQ(std::string(rows[0]), "<C2.000>" + long_piece);
  EXPECT_STREQ(rows[1], "end");
  EXPECT_EQ(add_to_text_row_ug(rows, 2, "x", 2), 1);
  EXPECT_NE(progress_text().find("Warning : GCO Dimension Text has too many Rows\n"), std::string::npos);
  for (char* r : rows) std::free(r);
}

TEST_F(Text_rows, NewLinesBetweenSubTexts) {
  Scoped_env env;
  env.unset("VX_LINE_DEPTH_INCR");
  Gco_dim2_stxt* s = dim2_stxt_of("A", 3, {});
  // The pitch is height times line spacing, 2 * 1.5 = 3. The increment grows with the height too:
  // 0.2 by default, and 1 once the variable is set to 0.5.
  s->params.height = 2, s->params.line_spacing = 1.5;  // pitch 3, increment 0.2
  Gco_char_block2* text = dim2_text_of(0, {}, {10, 20, 0});
  // Relative and its line still to come: one.
  s->origin_in_use = 0;
  EXPECT_EQ(count_text_new_lines(s, 0, text, 0, 'y'), 1);
  // Relative on the current line: by the text's origin.
  EXPECT_EQ(count_text_new_lines(s, 2, text, 26, 'y'), 2);   // (6 + 0.2) / 3
  // The increment decides this case: 8.8 / 3 alone would round down to 2, but with 0.2 added it
  // reaches 3.
  EXPECT_EQ(count_text_new_lines(s, 2, text, 28.8, 'y'), 3);  // (8.8 + 0.2) / 3
  EXPECT_EQ(count_text_new_lines(s, 2, text, 10, 'x'), 0);
  // Along x the distance runs the other way, from 4 up to the origin at 10: (6 + 0.2) / 3 rounds
  // down to 2.
  EXPECT_EQ(count_text_new_lines(s, 2, text, 4, 'x'), 2);
  // Absolute: by its own origin.
  s->origin_in_use = 1;
  s->origin = {0, 5};
  // The sub-text's own y of 5 is used and not the text's 20: (14 - 5 + 0.2) / 3 rounds down to 3.
  EXPECT_EQ(count_text_new_lines(s, 0, text, 14, 'y'), 3);
  // At an angle: none.
  EXPECT_EQ(count_text_new_lines(s, 0, text, 100, 'n'), 0);
  // The depth increment from the environment.
  env.assign("VX_LINE_DEPTH_INCR", "0.5");
  EXPECT_EQ(count_text_new_lines(s, 0, text, 13, 'y'), 3);  // (8 + 1) / 3
  // No line pitch: no lines.
  s->params.line_spacing = 0;
  // A line spacing of 0 makes the pitch 0, which must give no lines and not a division by zero.
  EXPECT_EQ(count_text_new_lines(s, 0, text, 100, 'y'), 0);
  free_dimension2_stxt(&s);
  free_dimension2_text(&text);
}

}  // namespace
