// The value and tolerance texts of CATIA V4 dimensions: the number and
// angle formatters, and the pieces of builder-made dimensions in both
// number forms.
#include <gtest/gtest.h>

#include <cmath>

#include "catia4/decode/drafting/records/annotation_counts.h"
#include "catia4/decode/drafting/records/value_texts.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia4/catia4_annotation_fixture.h"

namespace {

using namespace c4test;

// Checks how dimension values become text, first with the number and angle formatters alone and
// then on annotations placed in a built model. A formatter gives one string and the lengths of its
// pieces; the dimension functions join such strings with tolerances and side texts and measure the
// result. Expected widths come from piece_width() with a character count and a height, and the
// heights are factors of the text size 2.0 set in distance(). The model tests run in both number
// forms.
constexpr double kPi = 3.141592654;
const std::string kDeg(1, static_cast<char>(DEGREE_MARK));

// pieces holds the character counts that split text from the left. A fraction starts with an empty
// piece: 2 3/4 is "234" with {0, 1, 1, 1}, for the empty piece, the whole part, the numerator and
// the denominator.
struct Format_case {
  const char* what;
  double value;
  int format, ptype;
  double precision;
  int mark;
  std::string text;
  std::vector<int> pieces;
};

TEST(Value_formatters, numbers_in_decimal_and_fraction_form) {
  // With ptype 1 the precision is a step, with ptype 2 a denominator: 2.75 in eighths leaves 6/8,
  // reduced to 3/4. In sixteenths, 12.99 leaves 15.84, which rounds to 16/16 and carries to 13,
  // while 12.01 leaves 0.16, which rounds to 0, so no fraction is written.
  const Format_case cases[] = {
      {"trailing zero dropped", 12.5, 1, 1, 0.01, 1, "12.5", {4}},
      {"no decimals left", 12.0, 1, 1, 0.01, 1, "12", {2}},
      {"decimal comma", 3.25, 2, 1, 0.01, 2, "3,25", {4}},
      {"negative: sign not counted", -3.25, 1, 1, 0.01, 2, "-3,25", {4}},
      {"rounding up a digit", 9.996, 1, 1, 0.01, 1, "10", {2}},
      {"halves upwards", 0.125, 1, 1, 0.01, 1, "0.13", {4}},
      {"a proper fraction", 0.3125, 1, 2, 16, 1, "516", {0, 1, 2}},
      {"a mixed fraction", 2.75, 1, 2, 8, 1, "234", {0, 1, 1, 1}},
      {"a fraction that carries", 12.99, 1, 2, 16, 1, "13", {2}},
      {"nothing left over", 12.01, 1, 2, 16, 1, "12", {2}},
      {"inches of format 3", 25.4, 3, 1, 0.01, 1, "645.16", {6}},
  };
  for (const Format_case& c : cases) {
    Piece_text t;
    ASSERT_EQ(format_number_text(c.value, c.format, c.ptype, c.precision, c.mark, t), 0) << c.what;
    EXPECT_EQ(t.text, c.text) << c.what;
    EXPECT_EQ(t.pieces, c.pieces) << c.what;
  }
  Piece_text t;
  // A value that is not a number is refused with -3, and so is a fraction with denominator 0.
  EXPECT_EQ(format_number_text(std::nan(""), 1, 1, 0.01, 1, t), -3);
  EXPECT_EQ(format_number_text(1.5, 1, 2, 0, 1, t), -3);
  long p = 12, q = 16;
  reduce_fraction(p, q);
  EXPECT_EQ(p, 3);
  EXPECT_EQ(q, 4);
}

TEST(Value_formatters, angles_in_degrees_minutes_and_seconds) {
  const std::string m(1, static_cast<char>(MINUTE_MARK)), s(1, static_cast<char>(SECOND_MARK));
  // The pieces alternate between the length of a number and 1 for its mark. 30.5125 degrees leaves
  // 0.5125 * 60 = 30.75 minutes, so 30 minutes and 0.75 * 60 = 45 seconds. A part that comes to 0
  // is left out together with its mark, as the minutes are when 9.99999 carries to 10 degrees.
  const Format_case cases[] = {
      {"degrees and minutes", 30.5, 6, 1, 1, 1, "30" + kDeg + "30" + m, {2, 1, 2, 1}},
      {"seconds", 30.5125, 6, 1, 1, 1, "30" + kDeg + "30" + m + "45" + s, {2, 1, 2, 1, 2, 1}},
      {"seconds carry into minutes", 10.0 + 59.9999 / 3600, 6, 1, 1, 1, "10" + kDeg + "1" + m, {2, 1, 1, 1}},
      {"minutes carry into degrees", 9.99999, 7, 1, 0.01, 1, "10" + kDeg, {2, 1}},
      {"negative", -45.25, 6, 1, 1, 1, "-45" + kDeg + "15" + m, {2, 1, 2, 1}},
      {"decimal degrees", 12.5, 8, 1, 0.1, 1, "12.5" + kDeg, {4, 1}},
      {"decimal minutes", 12.5, 12, 1, 0.1, 1, "12" + kDeg + "30" + m, {2, 1, 2, 1}},
  };
  for (const Format_case& c : cases) {
    Piece_text t;
    ASSERT_EQ(format_angle_text(c.value * kPi / 180, c.format, c.ptype, c.precision, c.mark, t), 0) << c.what;
    EXPECT_EQ(t.text, c.text) << c.what;
    EXPECT_EQ(t.pieces, c.pieces) << c.what;
  }
  Piece_text t;
  // Format 9 shows radians: 0.25 goes in without conversion from degrees and comes out unchanged,
  // with no mark behind it.
  ASSERT_EQ(format_angle_text(0.25, 9, 1, 0.01, 2, t), 0);
  EXPECT_EQ(t.text, "0,25");
}

TEST(Value_formatters, angles_keep_their_degrees_under_pt_assoc_and_inches) {
  run_settings.pt_assoc = 1;
  run_settings.units = 25.4;
  Piece_text angle, length;
  const int ra = format_angle_text(30 * kPi / 180, 6, 1, 1, 1, angle);
  const int rl = format_number_text(100, 1, 1, 0.01, 1, length);
  // The settings are global and a failed ASSERT leaves the test at once, so they are put back
  // before the first check.
  run_settings.pt_assoc = 0;
  run_settings.units = 1.0;
  ASSERT_EQ(ra, 0);
  EXPECT_EQ(angle.text, "30" + kDeg);
  ASSERT_EQ(rl, 0);
  EXPECT_EQ(length.text, "3.94");  // 100 units of 25.4 mm shown in inches
}

class Value_texts_test : public Catia4_annotation_test {};

Annotation distance() {
  Annotation a;
  a.header.kind = 1;
  a.geometry.u8(5, 1).size(200);
  a.texts.size = 2.0;
  a.graphic.items = {graphic_item(1, 0, 0, 0, 8)};
  return a;
}

// The precision comes before its type here, the other way round than in Format_case: value(0.3125,
// 1, 16, 2) is format 1 in sixteenths.
Value_block value(double v, int format = 1, double precision = 0.01, int ptype = 1) {
  Value_block b;
  b.value = v;
  b.format = format;
  b.precision = precision;
  b.precision_type = ptype;
  return b;
}

TEST_P(Value_texts_test, values_with_tolerances_and_chamfers) {
  Model_builder m(form());
  Annotation tol = distance();
  tol.values.values = {value(25.0)};
  // A factor on the text size: 1.5 * 2.0 gives the height 3.0 expected below.
  tol.values.values[0].height = 1.5;
  tol.values.tolerances = {Tolerance_entry{1, 1, 0.05}, Tolerance_entry{1, 2, -0.05}};
  const int t = add_annotation(m, tol);
  Annotation chamfer = distance();
  chamfer.header.kind = 6;
  // A length and an angle, the angle in radians. Their texts are joined without a space, so 2 and
  // 45 degrees start with "245".
  chamfer.values.values = {value(2.0), value(45 * kPi / 180, 6, 1)};
  const int ch = add_annotation(m, chamfer);
  Annotation fraction = distance();
  fraction.values.values = {value(0.3125, 1, 16, 2)};
  const int fr = add_annotation(m, fraction);
  open(m);

  Value_texts v;
  ASSERT_EQ(build_value_texts(element(t), v), 0);
  EXPECT_EQ(v.count, 1);
  EXPECT_EQ(v.text, "25");
  ASSERT_EQ(v.pieces.size(), 1u);
  EXPECT_NEAR(v.height[0], 3.0, 1e-6);
  EXPECT_NEAR(v.pieces[0].width, piece_width(2, 3.0), 1e-6);
  EXPECT_EQ(v.tolerance_count, 2);
  EXPECT_EQ(v.tolerance_text, "+0.05-0.05");
  ASSERT_EQ(v.tolerance_pieces.size(), 2u);
  // The sign counts here, so "+0.05" has 5 characters, while the pieces of format_number_text
  // leave a minus sign out.
  EXPECT_EQ(v.tolerance_pieces[0].length, 5);
  EXPECT_EQ(v.tolerance_pieces[1].length, 5);
  EXPECT_NEAR(v.tolerance_height[0], 0.7 * 3.0, 1e-6);

  // v is filled a second time, and the exact text shows that nothing of the first dimension stays
  // in it.
  ASSERT_EQ(build_value_texts(element(ch), v), 0);
  EXPECT_EQ(v.text, "245" + kDeg + static_cast<char>(CHAMFER_SEPARATOR));
  EXPECT_EQ(v.piece_count[0], 1);
  EXPECT_EQ(v.piece_count[1], 3);  // degrees, the mark and the closing separator

  ASSERT_EQ(build_value_texts(element(fr), v), 0);
  EXPECT_EQ(v.text, "516");
  EXPECT_EQ(v.piece_count[0], 2);  // the empty piece is dropped
}

TEST_P(Value_texts_test, side_texts_and_format_names) {
  Model_builder m(form());
  Annotation a = distance();
  a.values.values = {value(1)};
  a.texts.items = {Text_spec{"R", 3, 0, 1.5}, Text_spec{"MAX", 5}};
  const int h = add_annotation(m, a);
  open(m);
  Side_text texts[12];
  ASSERT_EQ(get_annotation_texts(element(h), texts), 0);
  // The place in the array is not simply the role less one: role 3 is found at index 0, role 5 at
  // index 4.
  EXPECT_EQ(texts[0].text, "R");
  EXPECT_NEAR(texts[0].width, 1 * 1.5 * 0.7285714 * 2.0, 1e-6);
  EXPECT_NEAR(texts[0].height, 3.0, 1e-6);
  EXPECT_EQ(texts[4].text, "MAX");
  // Three characters of 0.7285714 times the height 2.0, and two spaces between them of 0.2 times
  // the height: 4.371 + 0.8 = 5.171.
  EXPECT_NEAR(texts[4].width, 3 * 0.7285714 * 2.0 + 2 * 0.2 * 2.0, 1e-6);
  EXPECT_EQ(texts[1].chars, 0);

  // Codes without a format, here -1 and 15, give an empty name. The names of formats 1 and 2
  // differ only in the decimal mark.
  const int formats[6] = {1, 13, -1, 0, 15, 2};
  std::string graphism, names[6];
  ASSERT_EQ(get_display_format_names(1, formats, graphism, names), 0);
  EXPECT_EQ(graphism, "CHR_DSUS");
  EXPECT_EQ(names[0], "NUM.DIMM");
  EXPECT_EQ(names[1], "ANGLEDMS");
  EXPECT_EQ(names[2], "");
  EXPECT_EQ(names[4], "");
  EXPECT_EQ(names[5], "NUM,DIMM");
}

TEST_P(Value_texts_test, the_value_box_holds_value_tolerances_and_side_texts) {
  Model_builder m(form());
  Annotation a = distance();
  a.values.values = {value(25.0)};
  a.values.values[0].height = 1.5;
  a.values.tolerances = {Tolerance_entry{1, 1, 0.05}, Tolerance_entry{1, 2, -0.05}};
  a.areas.s(7, 0.3).s(14, 0.5);
  const int gap = add_annotation(m, a);
  a.areas.s(14, 0.0);
  const int no_gap = add_annotation(m, a);
  // Side texts: a prefix on the value line (role 3) and a text above (role 2).
  // Two side texts (and so pq) move the value text reals on: the gap is now S[19].
  a.areas.s(19, 0.5);
  a.texts.items = {Text_spec{"2X", 3}, Text_spec{"TOP", 2}};
  const int sides = add_annotation(m, a);
  open(m);

  // 2.1 is the tolerance height 0.7 * 3.0. The two tolerances stand one above the other, so their
  // common width is added once.
  const double value_w = piece_width(2, 3.0), tol_w = piece_width(5, 2.1);
  double w = 0, h = 0;
  ASSERT_EQ(measure_value_text(element(gap), w, h), 0);
  EXPECT_NEAR(w, value_w + tol_w, 1e-6);
  EXPECT_NEAR(h, 2.5 * 2.1 + 0.05 * 0.5, 1e-6);  // the tolerances stand higher than 3.0 + 0.5
  ASSERT_EQ(measure_value_text(element(no_gap), w, h), 0);
  EXPECT_NEAR(h, 2.5 * 2.1 + 0.05 * 2, 1e-6);  // a gap of 2 mm in model units
  ASSERT_EQ(measure_value_text(element(sides), w, h), 0);
  // "2X" stands on the value line and widens the box. "TOP" has a line of its own, so it adds 2 *
  // 2.0 to the height and nothing to the width.
  EXPECT_NEAR(w, piece_width(2, 2.0) + value_w + tol_w, 1e-6);
  EXPECT_NEAR(h, 2 * 2.0 + 2.5 * 2.1 + 0.05 * 0.5, 1e-6);

  // One value piece, two tolerance pieces and two side texts.
  int texts = 0;
  ASSERT_EQ(count_dim_texts(element(sides), texts), 0);
  EXPECT_EQ(texts, 5);
  ASSERT_EQ(count_dim_texts(element(gap), texts), 0);
  EXPECT_EQ(texts, 3);
}

TEST_P(Value_texts_test, all_texts_joined_with_their_placement_codes) {
  Model_builder m(form());
  Annotation a = distance();
  a.values.values = {value(10), value(0.39)};
  a.values.tolerances = {Tolerance_entry{1, 1, 0.1}, Tolerance_entry{1, 2, -0.1}};
  a.texts.items = {Text_spec{"R", 3}, Text_spec{"D", 14}};
  a.areas.s(24, 0);
  const int dual = add_annotation(m, a);
  Annotation f = distance();
  f.values.values = {value(2.75, 1, 8, 2)};
  f.areas.s(14, 0.5);
  const int fraction = add_annotation(m, f);
  open(m);

  Dim_text_block b;
  ASSERT_EQ(build_dim_text_block(element(dual), b), 0);
  EXPECT_EQ(b.text, "10+0.1-0.1R0.39D");
  std::vector<int> codes, lengths;
  for (const Joined_piece& p : b.pieces) codes.push_back(p.code), lengths.push_back(p.length);
  // Code 1 is a value, 2 and 3 are the upper and the lower tolerance, and 7 is a side text.
  EXPECT_EQ(codes, (std::vector<int>{1, 2, 3, 7, 1, 7}));
  EXPECT_EQ(lengths, (std::vector<int>{2, 4, 4, 1, 4, 1}));
  // The index of the piece where the second value begins: "0.39" is the fifth piece, so 4.
  EXPECT_EQ(b.dual_start, 4);
  EXPECT_NEAR(b.line_width[0], piece_width(1, 2) + piece_width(2, 2) + piece_width(4, 1.4), 1e-6);
  EXPECT_NEAR(b.line_width[1], piece_width(4, 2) + piece_width(1, 2), 1e-6);
  EXPECT_NEAR(b.above, 1.4 * 2.5 + 0.05 * 1.0, 1e-6);  // the upper tolerance stands highest
  EXPECT_NEAR(b.below, 2.0, 1e-6);

  ASSERT_EQ(build_dim_text_block(element(fraction), b), 0);
  EXPECT_EQ(b.text, "234");
  codes.clear();
  for (const Joined_piece& p : b.pieces) codes.push_back(p.code);
  // The whole part keeps the value's code 1, while numerator and denominator get 401 and 501.
  EXPECT_EQ(codes, (std::vector<int>{1, 401, 501}));
  // Without a second value there is no such piece, and 9999 stands in place of an index.
  EXPECT_EQ(b.dual_start, 9999);
  EXPECT_NEAR(b.above, 2.0 * 2.5, 1e-6);  // a stacked fraction stands 2.5 times as high
}

INSTANTIATE_TEST_SUITE_P(Forms, Value_texts_test, ::testing::Values(Form::aix, Form::mvs),
                         [](const auto& info) { return info.param == Form::aix ? "aix" : "mvs"; });

}  // namespace
