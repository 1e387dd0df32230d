// The settling of dimension texts: scaled values refused, fake texts
// taken as the value or kept fake, keyed tolerance texts taken over, words
// before the value made prefixes or suffixes, the prefix origin moved, and
// tolerance texts sized from the main text.
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "nx/writer/drafting/look/dim2_text_prep_ug.h"
#include "runtime/core/progress.h"
#include "tests/support/dimension2_builder.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_env.h"

namespace {

// Codes for the diameter and plus-minus signs as they stand in the texts. Both are above 127 and
// might turn negative in a signed char, so the texts are lists of int.
constexpr int diameter = 131;
constexpr int pm = 132;

// Widens each character to an int, one entry for each, blanks included.
std::vector<int> codes(const std::string& s) { return {s.begin(), s.end()}; }

// The dimension of a case: one value with tolerances, the first value
// format's precision and tolerance settings, and its texts (type, codes);
// the tolerance texts are `tol_height` high, the others 3.
struct Spec {
  int dim_type = 0;
  // 12.5 is the number most keyed texts are matched against. It is rounded to `precision` decimals
  // first: 12.496 with 2 decimals becomes 12.50 and matches a keyed 12.5.
  double value = 12.5;
  int precision = 2;
  double upper = 0.2, lower = -0.1;
  // The types the cases use: 1 is the value, 2 and 3 the upper and lower tolerance, 4 a prefix, 5
  // a suffix, 11 a fake text and 21 its dual counterpart.
  std::vector<std::pair<int, std::vector<int>>> texts;
  double value_factor = 1.0;
  // The tolerance texts are resized only when this is 'y'; tolerance_type then picks the factor, 5
  // for the one-line and 6 for the two-line one.
  char tolerance_show = 'n';
  int tolerance_type = 0;
  double tol_height = 2.0;
  // In radians; the right-angle case passes 2 * atan(1), which is half of pi.
  double base_angle = 0.0;
};

// Builds the record a Spec describes. The caller owns it and releases it with free_dimension2.
DIMENSION2* make(const Spec& s) {
  DIMENSION2* d = create_dimension2(0);
  d->dim_type = s.dim_type;
  d->value_factor = s.value_factor;
  // Has to come before the next line, which takes a reference to the first value format inside the
  // appearance.
  d->appearance = dim2_appearance();
  Gco_dim2_value& f = *d->appearance->first_value;
  f.linear_precision = s.precision;
  f.tolerance_show = s.tolerance_show;
  f.tolerance_type = s.tolerance_type;
  // The lower tolerance goes before the upper one here, the reverse of their order in Spec.
  set_dim2_value(d, s.value, s.lower, s.upper);
  for (const auto& [type, chars] : s.texts) {
    Dim2_style style;
    // Width and height get the same size, so a case can check that the resizing changes both.
    if (type == 2 || type == 3) style.height = style.width = s.tol_height;
    Gco_dim2_stxt* stxt = dim2_stxt_codes(chars, 1, style);
    // An origin away from zero makes the prefix shift visible: 10, 20 becomes 4, 20 at angle 0.
    stxt->origin = {10.0, 20.0};
    Gco_char_block2* t = dim2_text_of(type, {stxt}, {0, 0, 0});
    t->params.base_angle = s.base_angle;
    add_dim2_text(d, t);
  }
  return d;
}

// Shorthand for a Spec that differs from the defaults only in its texts and, if given, its
// dimension type.
Spec texts(std::vector<std::pair<int, std::vector<int>>> t, int dim_type = 0) {
  Spec s;
  s.dim_type = dim_type;
  s.texts = std::move(t);
  return s;
}
// Works on its own copy of the Spec and returns it, so a case can change a field or two inside the
// table.
Spec with(Spec s, const std::function<void(Spec&)>& change) {
  change(s);
  return s;
}

using Env = std::vector<std::pair<const char*, const char*>>;
// Needed by the cases that match a fake text with the value; without it, a fake text in a linear
// dimension stays type 11 and the result is -1.
const Env ignore_fake = {{"VXL_IGNORE_FAKE", "1"}};

// One row of the table: the dimension to build, the variables to set, and what the settling must
// return and leave behind.
struct Prep_case {
  const char* name;
  Spec spec;
  Env env;
  // In these cases 1 means that a text changed its type and 0 that none did, even if heights were
  // changed. -1 is a refusal, but types may have changed all the same: the fakes of dimension
  // types 9 and -1 become 1.
  int result;
  std::vector<int> types;                           // text types after
  const char* trace;                                // in the progress file, or null
  // Empty by default, so it has to be tested before it is called.
  std::function<void(const DIMENSION2&)> check = {};  // more to look at
};

// Pads 12.5 with zeros, which changes the length but not the number, so the cases of 99 and 100
// characters differ in nothing but the length limit. A length below 4 would cut the number itself.
std::string keyed_of(int length) {
  std::string s = "12.5";
  s.resize(static_cast<std::size_t>(length), '0');
  return s;
}

// Reads the first sub-text of the given text, which must exist; the texts built by make have
// exactly one.
double first_height(const DIMENSION2& d, int text) { return d.text[text]->stxt[0]->params.height; }

class Dim2_text_prep : public Gcv_test {
 protected:
  // The base set-up runs first. The switches then turn debug and info lines on and screen output
  // off before the progress file is opened, because the cases search that file for their traces.
  void SetUp() override {
    Gcv_test::SetUp();
    progress_switches.debug = progress_switches.info = 1;
    progress_switches.screen_print = 0;
    open_progress();
  }
};

TEST_F(Dim2_text_prep, TextsAreSettledBeforeTheDimensionIsMade) {
  // Keyed numbers are normalised before they are compared: a comma becomes a point, and blanks go,
  // so "- 0,3" is read as -0.3. A text that holds no number is reported as it was keyed.
  const Prep_case cases[] = {
      {"value factor 1.0000001 passes",
       with(texts({{1, codes("12.5")}}), [](Spec& s) { s.value_factor = 1.0000001; }), {}, 0, {1}, nullptr},
      {"value factor 1.001 refuses", with(texts({{1, codes("12.5")}}), [](Spec& s) { s.value_factor = 1.001; }), {},
       -1, {1}, "<DIM_INFO> - Warning - dim has value factor = '1.001000'\n"},
      {"value factor 1.001 passes when ignored",
       with(texts({{1, codes("12.5")}}), [](Spec& s) { s.value_factor = 1.001; }),
       {{"VXL_IGNORE_VALUE_FACTOR", "1"}}, 0, {1}, nullptr},
      {"a fake text stays fake without VXL_IGNORE_FAKE", texts({{11, codes("12,50")}}), {}, -1, {11}, nullptr},
      {"fake 12,50 is the value 12.5", texts({{11, codes("12,50")}}), ignore_fake, 1, {1},
       "<DIM_INFO> - string dim ('12.50') value = 12.500000\n"},
      {"a dual fake too", texts({{21, codes("12.5")}}), ignore_fake, 1, {1}, "<INFO> - FAKE text reverted to type\n"},
      {"the value is rounded to its decimals first",
       with(texts({{11, codes("12.5")}}), [](Spec& s) { s.value = 12.496; }), ignore_fake, 1, {1},
       "<DIM_INFO> - Orig dim value = 12.500000\n"},
      {"an angular value in degrees",
       with(texts({{11, codes("45")}}, 2), [](Spec& s) { s.value = std::atan(1.0), s.precision = 0; }), ignore_fake,
       1, {1}, nullptr},
      {"fake 12,50 against 12.6 refuses", with(texts({{11, codes("12,50")}}), [](Spec& s) { s.value = 12.6; }),
       ignore_fake, -1, {11},
       "<DIM_INFO> - Error - User keyed string '12.50' value '12.500000' does not match dim value '12.600000'\n"},
      {"a word is no value", texts({{11, codes("ABC")}}), ignore_fake, -1, {11},
       "<DIM_INFO> - User keyed string 'ABC' is not a valid dimension value\n"},
      {"a word before the value is truly fake", texts({{11, codes("ABC")}, {11, codes("12.5")}}), ignore_fake, -1,
       {11, 11}, "<INFO> - Non-value text implies truely FAKE\n"},
      {"fakes after the value are suffixes", texts({{11, codes("12.5")}, {11, codes("TYP")}, {21, codes("13")}}),
       ignore_fake, 1, {1, 5, 5}, nullptr},
      {"a keyed text of 99 characters", texts({{11, codes(keyed_of(99))}}), ignore_fake, 1, {1}, nullptr},
      {"a keyed text of 100 characters is no value", texts({{11, codes(keyed_of(100))}}), ignore_fake, -1, {11},
       "' is not a valid dimension value\n"},
      {"a keyed text of 120 characters is no value", texts({{11, codes(keyed_of(120))}}), ignore_fake, -1, {11},
       "<DIM_INFO> - User keyed string '12.50000"},
      {"a keyed text of blanks is no value", texts({{11, codes("   ")}}), ignore_fake, -1, {11},
       "<DIM_INFO> - User keyed string '   ' is not a valid dimension value\n"},
      {"keyed upper tolerance 0,1 resets 0.2", texts({{11, codes("12.5")}, {2, codes("0,1")}}), ignore_fake, 1, {1, 2},
       "<DIM_INFO> - Warning - Upper tol text '0.1' does not match dim upper tol value '0.200000'\n"
       "<DIM_INFO> - dim upper tol value reset to match user keyed text\n",
       [](const DIMENSION2& d) {
         // The keyed 0.1 replaces the 0.2 of the record, while the lower value keeps its -0.1. The
         // tolerance type goes from 0 to 6 although both values now have the same size.
         EXPECT_DOUBLE_EQ(d.upper_tol_value[0], 0.1);
         EXPECT_DOUBLE_EQ(d.lower_tol_value[0], -0.1);
         EXPECT_EQ(d.appearance->first_value->tolerance_type, 6);
       }},
      {"keyed lower tolerance -0,3 resets -0.1", texts({{11, codes("12.5")}, {3, codes("- 0,3")}}), ignore_fake, 1,
       {1, 3},
       "<DIM_INFO> - Warning - lower tol text '-0.3' does not match dim lower tol value '-0.100000'\n"
       "<DIM_INFO> - dim lower tol value reset to match user keyed text\n",
       [](const DIMENSION2& d) {
         // The sign comes from the keyed text, and the upper value is left alone. As in the upper
         // case, the reset makes the tolerance type 6.
         EXPECT_DOUBLE_EQ(d.lower_tol_value[0], -0.3);
         EXPECT_DOUBLE_EQ(d.upper_tol_value[0], 0.2);
         EXPECT_EQ(d.appearance->first_value->tolerance_type, 6);
       }},
      {"matching tolerances stay", texts({{11, codes("12.5")}, {2, {pm, '0', '.', '2'}}, {3, codes("-0.1")}}),
       ignore_fake, 1, {1, 2, 3}, nullptr,
       [](const DIMENSION2& d) {
         // The plus-minus sign in front does not keep 0.2 from being read as a number. Both texts
         // agree with the record, so nothing is reset and the tolerance type stays 0.
         EXPECT_DOUBLE_EQ(d.upper_tol_value[0], 0.2);
         EXPECT_DOUBLE_EQ(d.lower_tol_value[0], -0.1);
         EXPECT_EQ(d.appearance->first_value->tolerance_type, 0);
       }},
      {"a tolerance text without a number sends the value back to fake",
       texts({{11, codes("12.5")}, {2, codes("  ")}, {11, codes("7")}}), ignore_fake, -1, {11, 2, 11}, nullptr},
      {"a text dimension's fakes become values", texts({{11, codes("NOTE")}, {21, codes("X")}}, 9), {}, -1, {1, 1},
       nullptr},
      {"a GDT dimension without fakes", texts({{0, codes("X")}, {1, codes("M")}}, 10), {}, 0, {0, 1}, nullptr},
      {"an undefined dimension's fake", texts({{21, codes("A")}}, -1), ignore_fake, -1, {1}, nullptr},
      {"a radius keeps its R", texts({{1, codes("R5")}}, 1), {}, 0, {1}, nullptr},
      {"a radius keeps its diameter sign", texts({{1, {diameter, '5'}}}, 1), {}, 0, {1}, nullptr},
      {"a radius's word becomes a prefix", texts({{1, codes("SR5")}}, 1), {}, 1, {4}, nullptr},
      {"a linear M becomes a prefix", texts({{1, codes("M10")}}), {}, 1, {4}, nullptr},
      {"a linear R becomes a prefix", texts({{1, codes("R10")}}), {}, 1, {4}, nullptr},
      {"a word after the value is a suffix", texts({{1, codes("10")}, {1, codes("THRU")}}), {}, 1, {1, 5}, nullptr},
      {"only the first word is handled", texts({{1, codes("10")}, {1, codes("A")}, {1, codes("B")}}), {}, 1,
       {1, 5, 1}, nullptr},
      {"a word before the chosen fake is a prefix", texts({{1, codes("DIA")}, {11, codes("12.5")}}), ignore_fake, 1,
       {4, 1}, nullptr},
      {"a word after the chosen fake is a suffix", texts({{11, codes("12.5")}, {1, codes("DIA")}}), ignore_fake, 1,
       {1, 5}, nullptr},
      {"blanks, signs, points, digits and colons lead no words",
       texts({{1, codes(" M")}, {1, codes("+M")}, {1, codes(",M")}, {1, codes("-M")}, {1, codes(".M")},
              {1, codes("5M")}, {1, codes(":M")}}),
       {}, 0, {1, 1, 1, 1, 1, 1, 1}, nullptr},
      {"an empty value text holds the value position", texts({{1, {}}, {1, codes("M")}}), {}, 1, {1, 5}, nullptr},
      {"no value text", texts({{5, codes("MM")}}), {}, -1, {5}, nullptr},
      {"no texts", texts({}), {}, -1, {}, nullptr},
      {"the prefix moves text 0 back along its angle", texts({{1, codes("M10")}}),
       {{"VXL_ADJUST_PREFIX_ORIGIN", "2"}}, 1, {4},
       "<DIM_INFO> - dim txt origin before change = 10.000000 20.000000\n"
       "<DIM_INFO> - dim origin changed to 4.000000 20.000000\n"},
      {"at a right angle", with(texts({{1, codes("M10")}}), [](Spec& s) { s.base_angle = 2 * std::atan(1.0); }),
       {{"VXL_ADJUST_PREFIX_ORIGIN", "2"}}, 1, {4}, nullptr,
       [](const DIMENSION2& d) {
         // The shift is the same 6 as at angle 0, but now runs along y: 20 - 6 = 14. The
         // comparison leaves 1e-12 of room because the cosine of a computed right angle is not
         // exactly 0.
         EXPECT_NEAR(d.text[0]->stxt[0]->origin.x, 10.0, 1e-12);
         EXPECT_NEAR(d.text[0]->stxt[0]->origin.y, 14.0, 1e-12);
       }},
      {"one-line tolerance height", with(texts({{1, codes("10")}, {2, {pm, '0', '.', '1'}}}),
                                         [](Spec& s) { s.tolerance_show = 'y', s.tolerance_type = 5; }),
       {{"VXL_SUFFIX_1LINE_TOL_HGT", "0.5"}, {"VXL_SUFFIX_2LINE_TOL_HGT", "0.8"}}, 0, {1, 2},
       "<INFO> - tolerance height factor adjusted as factor of main text height (factor = 0.500000)\n",
       [](const DIMENSION2& d) {
         // The factor applies to the main text's height, not to the tolerance's own: 0.5 * 3 =
         // 1.5, where 0.5 * 2 would give 1. The two-line factor is set as well, to show that it is
         // not used.
         EXPECT_DOUBLE_EQ(first_height(d, 1), 1.5);
         EXPECT_DOUBLE_EQ(d.text[1]->stxt[0]->params.width, 1.5);
       }},
      {"two-line tolerance heights", with(texts({{1, codes("10")}, {2, codes("+0.1")}, {3, codes("-0.1")}}),
                                          [](Spec& s) { s.tolerance_show = 'y', s.tolerance_type = 6; }),
       {{"VXL_SUFFIX_1LINE_TOL_HGT", "0.5"}, {"VXL_SUFFIX_2LINE_TOL_HGT", "0.8"}}, 0, {1, 2, 3}, nullptr,
       [](const DIMENSION2& d) {
         // Upper and lower text both get 0.8 * 3 = 2.4. If just the other factor is given, the
         // missing one counts as 1 and the height becomes 3; with neither given, it stays at 2.
         EXPECT_DOUBLE_EQ(first_height(d, 1), 2.4);
         EXPECT_DOUBLE_EQ(first_height(d, 2), 2.4);
       }},
      {"a factor not given counts as 1", with(texts({{1, codes("10")}, {3, codes("-0.1")}}),
                                              [](Spec& s) { s.tolerance_show = 'y', s.tolerance_type = 6; }),
       {{"VXL_SUFFIX_1LINE_TOL_HGT", "0.5"}}, 0, {1, 3}, nullptr,
       [](const DIMENSION2& d) { EXPECT_DOUBLE_EQ(first_height(d, 1), 3.0); }},
      {"tolerances not shown keep their height", with(texts({{1, codes("10")}, {3, codes("-0.1")}}),
                                                      [](Spec& s) { s.tolerance_type = 6; }),
       {{"VXL_SUFFIX_2LINE_TOL_HGT", "0.8"}}, 0, {1, 3}, nullptr,
       [](const DIMENSION2& d) { EXPECT_DOUBLE_EQ(first_height(d, 1), 2.0); }},
      {"no factor variable, no change", with(texts({{1, codes("10")}, {3, codes("-0.1")}}),
                                             [](Spec& s) { s.tolerance_show = 'y'; }),
       {}, 0, {1, 3}, nullptr, [](const DIMENSION2& d) { EXPECT_DOUBLE_EQ(first_height(d, 1), 2.0); }},
  };
  // Each variable that a case may set, apart from VXL_DEBUG. They are cleared before each case, so
  // neither the surrounding environment nor an earlier case can decide a result.
  const char* variables[] = {"VXL_IGNORE_VALUE_FACTOR", "VXL_IGNORE_FAKE", "VXL_ADJUST_PREFIX_ORIGIN",
                             "VXL_SUFFIX_1LINE_TOL_HGT", "VXL_SUFFIX_2LINE_TOL_HGT"};
  for (const Prep_case& c : cases) {
    SCOPED_TRACE(c.name);
    Scoped_env env;
    for (const char* v : variables) env.unset(v);
    env.set("VXL_DEBUG", "1");
    for (const auto& [name, value] : c.env) env.set(name, value);
    DIMENSION2* d = make(c.spec);
    // Taken after the record is built, so that the trace holds just what the settling itself
    // writes.
    const std::size_t before = progress_text().size();
    EXPECT_EQ(preprocess_dim2_text_ug(d), c.result);
    const std::string trace = progress_text().substr(before);
    // A case without a trace does not look at the output. The others look for a part of it, so
    // further lines around the expected ones do no harm.
    if (c.trace) {
      EXPECT_NE(trace.find(c.trace), std::string::npos) << trace;
    }
    std::vector<int> types;
    // The whole list is compared, so a text that was added, dropped or moved would fail the case
    // just as a wrong type would.
    for (int i = 0; i < d->ntext; ++i) types.push_back(d->text[i]->text_type);
    EXPECT_EQ(types, c.types);
    // Has to run before the record is freed, since the checks read its texts and tolerance values.
    if (c.check) c.check(*d);
    free_dimension2(&d);
  }
}

// The refusal does not depend on the debug output: a value factor of 2 still gives -1 without
// VXL_DEBUG, though the line naming it is not written, even with the debug switch on from SetUp.
TEST_F(Dim2_text_prep, DebugLinesNeedVxlDebug) {
  Scoped_env env;
  env.unset("VXL_DEBUG");
  env.unset("VXL_IGNORE_VALUE_FACTOR");
  DIMENSION2* d = make(with(texts({{1, codes("12.5")}}), [](Spec& s) { s.value_factor = 2.0; }));
  EXPECT_EQ(preprocess_dim2_text_ug(d), -1);
  EXPECT_EQ(progress_text().find("value factor"), std::string::npos);
  free_dimension2(&d);
  // A null record is refused with -1 as well.
  EXPECT_EQ(preprocess_dim2_text_ug(nullptr), -1);
}

// Turns a text back into type 11 by its index, whatever its type was: here a suffix of type 5
// becomes a fake.
TEST_F(Dim2_text_prep, RevertingAFakeText) {
  DIMENSION2* d = make(texts({{1, codes("12.5")}, {5, codes("MM")}}));
  // With two texts the valid indexes are 0 and 1. Both -1 and 2 fall just outside and must leave
  // the types as they are.
  revert_fake_text_ug(d, -1);
  revert_fake_text_ug(d, 2);
  EXPECT_EQ(d->text[0]->text_type, 1);
  EXPECT_EQ(d->text[1]->text_type, 5);
  revert_fake_text_ug(d, 1);
  EXPECT_EQ(d->text[1]->text_type, 11);
  // A null record is ignored: the call has no result to check and just has to return.
  revert_fake_text_ug(nullptr, 0);
  free_dimension2(&d);
}

}  // namespace
