// Suffix texts that carry a tolerance, appended texts retyped by where
// they lie, and the origin and adjustment of the tolerance text.
#include <cstdio>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "nx/writer/drafting/look/suffix_tolerance_ug.h"
#include "tests/nx_write/dim_text_fixture.h"

namespace {

// A dimension as one line of text: its tolerance type, shown flag and
// values, then per text its type and sub-texts (characters, line, height,
// origin).
std::string describe(const DIMENSION2* d) {
  char buffer[160];
  // A dimension without appearance or value is still described, with type -1 and '-' for the shown
  // flag. The limits are read only when nvals is not 0.
  const Gco_dim2_value* v = d->appearance ? d->appearance->first_value : nullptr;
  std::snprintf(buffer, sizeof buffer, "tol %d %c up %g lo %g;", v ? v->tolerance_type : -1,
                v ? v->tolerance_show : '-', d->nvals ? d->upper_tol_value[0] : 0, d->nvals ? d->lower_tol_value[0] : 0);
  std::string out = buffer;
  for (int t = 0; t < d->ntext; ++t) {
    const Gco_char_block2* text = d->text[t];
    std::snprintf(buffer, sizeof buffer, " %d/%d[", text->text_type, text->nlines);
    out += buffer;
    for (int k = 0; k < text->nstxt; ++k) {
      const Gco_dim2_stxt* s = text->stxt[k];
      std::string chars;
      // A sub-text without a string gives no characters. Code 132 is spelled "+-", which keeps the
      // expected descriptions in plain ASCII.
      for (int c = 0; s->string && c < s->string->nchars; ++c)
        chars += s->string->gco_chars[c] == 132 ? std::string("+-") : std::string(1, static_cast<char>(s->string->gco_chars[c]));
      std::snprintf(buffer, sizeof buffer, "%s%s:%d h%g", k ? "," : "", chars.c_str(), s->nline, s->params.height);
      out += buffer;
    }
    out += "]";
  }
  return out;
}

// The value text that the suffixes follow. It names no height; the descriptions below show it as
// h3, and the expected heights and adjustments are worked out from that 3.
const Text_spec value_25{.type = 1, .stxts = {{.chars = "25", .x = 10, .y = 0}}, .x = 10};

// The text takes its origin from its first sub-text, so the list must not be empty: front() has no
// meaning on an empty vector.
Text_spec suffix(std::vector<Stxt_spec> stxts) {
  Text_spec t{.type = 5, .stxts = std::move(stxts), .x = 16};
  // Read from t, as the parameter has been moved from by now.
  t.x = t.stxts.front().x;
  t.y = t.stxts.front().y;
  return t;
}

// Height 2 is below the value's 3, which is what lets a tolerance on the value's own line be
// converted without a switch.
Stxt_spec small(const std::string& chars, double y = 0, int nline = 1) {
  return {.chars = chars, .x = 16, .y = y, .nline = nline, .height = 2};
}

// Kept as a string of its own and joined with +. Written in one literal, the digits after it would
// be taken into the hex escape, as in "\x840.2".
const std::string pm = "\x84";  // the plus-minus sign, code 132

struct Suffix_case {
  const char* name;
  std::vector<Text_spec> texts;
  std::string converted;  // describe() of the working copy; empty: none made
  // Variables set for this case alone and unset after it.
  std::vector<std::pair<const char*, const char*>> env = {};
};

class Suffix_tolerance : public Dim_text_test {};

// A suffix of type 5 is turned into tolerance texts in a working copy: type 2 for a plus or
// plus-minus, type 3 for a minus. The value's tolerance type follows the signs: 7 for a lone plus,
// 8 for a lone minus, 5 for plus-minus and 6 for two lines. So "+0.1" over "-0.05" gives type 6
// with limits 0.1 and -0.05, in two one-line texts.
TEST_F(Suffix_tolerance, SuffixTextsThatCarryATolerance) {
  // Serves twice: after the suffix it must be kept, and between value and suffix it must prevent
  // the conversion.
  const Text_spec typ{.type = 7, .stxts = {{.chars = "TYP", .x = 30}}, .x = 30};
  // The size factors multiply the value's height, not the suffix's: 0.5 gives 3 * 0.5 = 1.5, 0.6
  // gives 1.8 and 0.8 gives 2.4. A one-line plus goes by the two-line factor; the one-line factor
  // is shown with a plus-minus.
  const std::vector<Suffix_case> cases = {
      {"a smaller one-line plus", {value_25, suffix({small("+0.2")})},
       "tol 7 y up 0.2 lo 0; 1/1[25:1 h3] 2/1[+0.2:1 h2]"},
      {"a smaller one-line minus", {value_25, suffix({small("-0.3")})},
       "tol 8 y up 0 lo -0.3; 1/1[25:1 h3] 3/1[-0.3:1 h2]"},
      {"a one-line plus-minus", {value_25, suffix({small(pm + "0.2")})},
       "tol 5 y up 0.2 lo 0.2; 1/1[25:1 h3] 2/1[+-0.2:1 h2]"},
      {"a decimal comma", {value_25, suffix({small("+0,25")})}, "tol 7 y up 0.25 lo 0; 1/1[25:1 h3] 2/1[+0,25:1 h2]"},
      {"two lines, with the texts after kept",
       {value_25, suffix({small("+0.1", 1, 1), small("-0.05", -1, 2)}), typ},
       "tol 6 y up 0.1 lo -0.05; 1/1[25:1 h3] 2/1[+0.1:1 h2] 3/1[-0.05:1 h2] 7/1[TYP:1 h3]"},
      {"a plus-minus over two lines is one line", {value_25, suffix({small(pm + "0.1", 1, 1), small("0.1", -1, 2)})},
       "tol 5 y up 0.1 lo 0.1; 1/1[25:1 h3] 2/2[+-0.1:1 h2,0.1:2 h2]"},
      {"a minus in one of two lines", {value_25, suffix({small("-", 1, 1), small("0.05", -1, 2)})},
       "tol 6 y up 0 lo 0.05; 1/1[25:1 h3] 3/1[-:1 h2] 5/1[0.05:1 h3]"},
      {"a plus in one of two lines", {value_25, suffix({small("+", 1, 1), small("0.05", -1, 2)})}, ""},
      {"a prefix first", {{.type = 4, .stxts = {{.chars = "2X"}}}, value_25, suffix({small("+0.2")})},
       "tol 7 y up 0.2 lo 0; 4/1[2X:1 h3] 1/1[25:1 h3] 2/1[+0.2:1 h2]"},
      {"a unit word of the value's height on its line", {value_25, suffix({{.chars = "mm", .x = 16}})}, ""},
      {"a tolerance of the value's height on its line", {value_25, suffix({{.chars = "+0.2", .x = 16}})}, ""},
      {"...converted when any height is allowed", {value_25, suffix({{.chars = "+0.2", .x = 16}})},
       "tol 7 y up 0.2 lo 0; 1/1[25:1 h3] 2/1[+0.2:1 h3]", {{"VX_ALLOW_ANY_HGT_SUFFIX", "1"}}},
      {"...and when off the value's line", {value_25, suffix({{.chars = "+0.2", .x = 16, .y = -2}})},
       "tol 7 y up 0.2 lo 0; 1/1[25:1 h3] 2/1[+0.2:1 h3]"},
      {"two signs in one line", {value_25, suffix({small("+-0.2")})}, ""},
      {"two separators", {value_25, suffix({small("+0.2.1")})}, ""},
      {"a sign after a digit", {value_25, suffix({small("0.2+")})}, ""},
      {"another character", {value_25, suffix({small("+0.2/3")})}, ""},
      {"no digit", {value_25, suffix({small("+")})}, ""},
      {"no sign is a plus", {value_25, suffix({small("0.2")})}, "tol 7 y up 0.2 lo 0; 1/1[25:1 h3] 2/1[0.2:1 h2]"},
      {"a suffix that is not right after the value", {value_25, typ, suffix({small("+0.2")})}, ""},
      {"the two-line size factor", {value_25, suffix({small("+0.1", 1, 1), small("-0.05", -1, 2)})},
       "tol 6 y up 0.1 lo -0.05; 1/1[25:1 h3] 2/1[+0.1:1 h1.5] 3/1[-0.05:1 h1.5]",
       {{"VXL_SUFFIX_2LINE_TOL_HGT", "0.5"}}},
      {"the one-line plus-minus size factor", {value_25, suffix({small(pm + "0.2")})},
       "tol 5 y up 0.2 lo 0.2; 1/1[25:1 h3] 2/1[+-0.2:1 h1.8]", {{"VXL_SUFFIX_1LINE_TOL_HGT", "0.6"}}},
      {"the two-line factor for a one-line plus", {value_25, suffix({small("+0.2")})},
       "tol 7 y up 0.2 lo 0; 1/1[25:1 h3] 2/1[+0.2:1 h2.4]", {{"VXL_SUFFIX_2LINE_TOL_HGT", "0.8"}}},
  };
  for (const Suffix_case& c : cases) {
    for (const auto& [name, value] : c.env) env.assign(name, value);
    // Counted before the case allocates its first record, so the count at the end must come back
    // to exactly this number.
    const long live = gco_alloc_live();
    DIMENSION2* record = make_dimension(c.texts);
    // The copy call takes the address of a pointer. Passing a second one leaves record as it is
    // for the conversion and for the free.
    DIMENSION2* source = record;
    DIMENSION2* before = copy_dimension2(&source);
    DIMENSION2* copy = nullptr;
    // The result is 0 whether or not a copy is made; only the pointer tells the two apart.
    EXPECT_EQ(convert_suffix_tolerance_text(record, &copy), 0) << c.name;
    EXPECT_EQ(copy ? describe(copy) : "", c.converted) << c.name;
    // The record itself is unchanged, and the copy is its own: each frees
    // alone and nothing stays behind.
    EXPECT_EQ(describe(record), describe(before)) << c.name;
    if (copy) {
      for (int t = 0; t < copy->ntext; ++t)
        for (int r = 0; r < record->ntext; ++r) EXPECT_NE(copy->text[t], record->text[r]) << c.name;
      // The new tolerance text is complete: its parameters and its
      // origin at its sub-text.
      for (int t = 0; t < copy->ntext; ++t) {
        const Gco_char_block2* text = copy->text[t];
        // These checks run over the kept texts as well as the new ones, so a new text must match
        // its neighbours in all four.
        EXPECT_EQ(text->orientation_relative_to, 3) << c.name << " " << t;
        EXPECT_EQ(text->params.justification, 'l') << c.name << " " << t;
        EXPECT_DOUBLE_EQ(text->text_to_dim_line_dist, 1.0) << c.name << " " << t;
        EXPECT_FALSE(text->frame) << c.name;
      }
    }
    free_dimension2(&record);
    // Described a second time because a string or value shared with the record would be gone by
    // now.
    EXPECT_EQ(copy ? describe(copy) : "", c.converted) << c.name << " after the record was freed";
    free_dimension2(&copy);
    free_dimension2(&before);
    EXPECT_EQ(gco_alloc_live(), live) << c.name;
    // The next case must not see this one's height switch or size factors.
    for (const auto& [name, value] : c.env) env.unset(name);
  }
}

// The second line of a two-line suffix becomes a text of its own. It takes its place from its
// sub-text and the rest from the suffix it was split from.
TEST_F(Suffix_tolerance, ANewLowerToleranceTextTakesTheSecondSubTextsPlace) {
  DIMENSION2* record = make_dimension({value_25, suffix({small("+0.1", 1, 1), small("-0.05", -1, 2)})});
  record->text[1]->params.base_angle = 0;
  // The orientation and the z below are marks on the suffix text, which the new lower text must
  // carry over.
  record->text[1]->text_orientation = 5;
  record->text[1]->origin.z = 7;
  DIMENSION2* copy = nullptr;
  ASSERT_EQ(convert_suffix_tolerance_text(record, &copy), 0);
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->ntext, 3);
  // The order is value, upper, lower.
  const Gco_char_block2* lower = copy->text[2];
  EXPECT_EQ(lower->text_type, 3);
  EXPECT_EQ(lower->nlines, 1);
  EXPECT_EQ(lower->stxt[0]->nline, 1);
  EXPECT_DOUBLE_EQ(lower->origin.x, 16);
  // The suffix as a whole lies at y 1, that of its first sub-text, so -1 can only come from the
  // second sub-text. The z of 7 comes from the suffix.
  EXPECT_DOUBLE_EQ(lower->origin.y, -1);
  EXPECT_DOUBLE_EQ(lower->origin.z, 7);
  EXPECT_EQ(lower->text_orientation, 5);
  EXPECT_EQ(copy->text[1]->nstxt, 1);
  // A copy the caller held is replaced.
  DIMENSION2* again = copy;
  // After this call copy still holds the earlier address and must not be used or freed; the caller
  // owns only what again points to.
  ASSERT_EQ(convert_suffix_tolerance_text(record, &again), 0);
  EXPECT_NE(again, nullptr);
  free_dimension2(&again);
  free_dimension2(&record);
}

// An appended text far enough above or below the value's line changes its type: 4 and 6 become 9,
// 5 and 7 become 10. With a value height of 3, an offset of 4.5 is retyped and one of 2.9 is not.
TEST_F(Suffix_tolerance, AppendedTextsAreRetypedByWhereTheyLie) {
  struct Case {
    const char* name;
    double angle;
    std::vector<Text_spec> texts;
    std::string types;
    // 1 when sub-texts were joined into one line, otherwise 0, even if a type was changed.
    int result;
  };
  // A quarter turn in radians, to six decimals. The text then runs along y, so the distance from
  // the value's line is measured in x: 15 - 10 = 5 is enough for type 10.
  const double vertical = 1.570796;
  const std::vector<Case> cases = {
      {"a prefix 1.5 heights above", 0, {value_25, {.type = 4, .stxts = {{.chars = "A", .x = 5, .y = 4.5}}}}, "1 9", 0},
      {"a before text 1.5 heights below", 0, {value_25, {.type = 6, .stxts = {{.chars = "A", .x = 5, .y = -4.5}}}}, "1 9",
       0},
      {"a prefix on the line", 0, {value_25, {.type = 4, .stxts = {{.chars = "A", .x = 5, .y = 2.9}}}}, "1 4", 0},
      {"a suffix below", 0, {value_25, {.type = 5, .stxts = {{.chars = "A", .x = 20, .y = -4}}}}, "1 10", 0},
      {"an after text below", 0, {value_25, {.type = 7, .stxts = {{.chars = "A", .x = 20, .y = -4}}}}, "1 10", 0},
      {"vertical text across x", vertical,
       {{.type = 1, .stxts = {{.chars = "25", .x = 10, .y = 10}}}, {.type = 5, .stxts = {{.chars = "A", .x = 15, .y = 0}}}},
       "1 10", 0},
      {"text at an angle is left alone", 0.5, {value_25, {.type = 4, .stxts = {{.chars = "A", .x = 5, .y = 4.5}}}},
       "1 4", 0},
      {"two sub-texts on one line join it", 0,
       {value_25,
        {.type = 5,
         .stxts = {{.chars = "A", .x = 20, .origin_in_use = 1, .nline = 1},
                   {.chars = "B", .x = 23, .origin_in_use = 1, .nline = 2}}}},
       "1 5/1", 1},
      {"two sub-texts on two lines stay", 0,
       {value_25,
        {.type = 5,
         .stxts = {{.chars = "A", .x = 20, .origin_in_use = 1, .nline = 1},
                   {.chars = "B", .x = 20, .y = -2, .origin_in_use = 1, .nline = 2}}}},
       "1 5/2", 0},
  };
  for (const Case& c : cases) {
    DIMENSION2* d = make_dimension(c.texts);
    // The value gets the angle too, so that both texts run in the same direction.
    for (int t = 0; t < d->ntext; ++t) d->text[t]->params.base_angle = c.angle;
    // Runs ahead of each case, while the warning is looked for only after the loop, so the case
    // with two lines should stay last in the table.
    new_progress();
    EXPECT_EQ(convert_appended_text_types(d), c.result) << c.name;
    std::string types;
    for (int t = 0; t < d->ntext; ++t) {
      types += (t ? " " : "") + std::to_string(d->text[t]->text_type);
      // The line count is added only where there are several sub-texts: "5/1" means they were
      // joined and "5/2" that they still run over two lines.
      if (d->text[t]->nstxt > 1) types += "/" + std::to_string(d->text[t]->nlines);
    }
    EXPECT_EQ(types, c.types) << c.name;
    free_dimension2(&d);
  }
  // Lines that run down are warned of.
  EXPECT_NE(progress_text().find("<DIM_INFO> - Warning - multi-line appended text - check in UG\n"), std::string::npos);
}

TEST_F(Suffix_tolerance, TheToleranceTextOriginAndAdjustment) {
  // The 99s are positions that must not be used. The type 2 text lies where its sub-text does, as
  // that origin is in use; the type 3 text lies at its own origin, as its sub-text's is not.
  DIMENSION2* d = make_dimension(
      {value_25,
       {.type = 2, .stxts = {{.chars = "+0.1", .x = 30, .y = 5, .origin_in_use = 1, .height = 2}}, .x = 99, .y = 99},
       {.type = 3, .stxts = {{.chars = "-0.1", .x = 99, .y = 99, .height = 2}}, .x = 28, .y = 2}});
  d->appearance->first_value->tolerance_show = 'y';
  d->appearance->first_value->tolerance_type = 6;
  DRAWING drawing{};
  // The origin is expected relative to this corner of the drawing.
  drawing.extents.min_extent = {10, 1};
  struct Case {
    const char* name;
    // Null where the case leaves the variable without a value, for this factor and the next.
    const char* adjust_fac;
    const char* size_fac;
    int tolerance_type;
    // The value's height less the tolerance's is 3 - 2 = 1. An adjustment factor of 2 makes it 2,
    // and a size factor of 2 on top makes it 4.
    double adjustment;
  };
  const Case cases[] = {
      {"the plain difference of the heights", nullptr, nullptr, 6, 1.0},
      {"the adjustment factor", "2", nullptr, 6, 2.0},
      {"the size factor with the adjustment factor", "2", "2", 6, 4.0},
      {"the size factor alone is not read", nullptr, "2", 6, 1.0},
      {"a type drawn beside the value", nullptr, nullptr, 11, 1.0},
      {"plus-minus is not adjusted", nullptr, nullptr, 5, 0.0},
      {"limits are not adjusted", nullptr, nullptr, 9, 0.0},
      {"types below 3 are not adjusted", nullptr, nullptr, 2, 0.0},
  };
  for (const Case& c : cases) {
    env.assign("VXL_TOL_ADJUST_FAC", c.adjust_fac);
    env.assign("VXL_TOL_TEXT_SIZE_FAC", c.size_fac);
    d->appearance->first_value->tolerance_type = c.tolerance_type;
    // Starting at -1 shows that the types without adjustment have 0 written and are not merely
    // skipped.
    double origin[3] = {}, adjustment = -1;
    EXPECT_EQ(tolerance_text_origin(nullptr, &drawing, d, origin, &adjustment), 0) << c.name;
    // The type 3 text's origin less the corner: 28 - 10 = 18, and 2 - 1 = 1 for y.
    EXPECT_DOUBLE_EQ(origin[0], 18) << c.name;
    EXPECT_DOUBLE_EQ(origin[1], 1) << c.name;
    EXPECT_DOUBLE_EQ(origin[2], 0) << c.name;
    EXPECT_DOUBLE_EQ(adjustment, c.adjustment) << c.name;
  }
  env.unset("VXL_TOL_ADJUST_FAC");
  env.unset("VXL_TOL_TEXT_SIZE_FAC");
  // Not shown, no appearance, no tolerance text: 1 and the start values.
  double origin[3] = {}, adjustment = -1;
  d->appearance->first_value->tolerance_show = 'n';
  EXPECT_EQ(tolerance_text_origin(nullptr, &drawing, d, origin, &adjustment), 1);
  // The outputs are written even when the result is 1: the origin was 0 and the adjustment -1
  // before the call. A caller must therefore look at the result before using the origin.
  EXPECT_EQ(origin[0], 1e20);
  EXPECT_EQ(adjustment, 0);
  d->appearance->first_value->tolerance_show = 'y';
  // Has a value text but neither a type 2 nor a type 3 text.
  DIMENSION2* plain = make_dimension({value_25});
  EXPECT_EQ(tolerance_text_origin(nullptr, &drawing, plain, origin, &adjustment), 1);
  free_dimension2(&plain);
  DIMENSION2* bare = make_dimension({value_25});
  // Leaves the appearance in place without its value. The pointer has to be nulled as well, or
  // free_dimension2 would meet memory already freed.
  gco_free_and_null(bare->appearance->first_value);
  EXPECT_EQ(tolerance_text_origin(nullptr, &drawing, bare, origin, &adjustment), 1);
  free_dimension2(&bare);
  free_dimension2(&d);
}

}  // namespace
