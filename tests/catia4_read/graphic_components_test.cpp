// Separator lines, arc symbols, tolerance lines and fraction bars of CATIA
// V4 dimensions, in both number forms.
#include <gtest/gtest.h>

#include <cmath>

#include "catia4/decode/drafting/records/annotation_counts.h"
#include "catia4/decode/drafting/records/graphic_components.h"
#include "catia4/decode/drafting/records/text_boxes.h"
#include "catia4/decode/drafting/records/text_placement.h"
#include "tests/support/catia4/catia4_annotation_fixture.h"

namespace {

using namespace c4test;

// Places hand-built dimensions in a model, opens it in the number form under test, and compares
// the lines built for each element with the text boxes and placements computed for that same
// element. The annotations must all be added before open, and the handles from add_annotation go
// through element() afterwards. The distance helper gives the common dimension and each test adds
// its own values. Most expected coordinates therefore come from other results of the code, not
// from fixed numbers.
class Graphic_components : public Catia4_annotation_test {};

// The defaults give a value without a fraction bar; the fraction test passes precision 8 with type
// 2 to get one.
Value_block value(double v, double precision = 0.01, int ptype = 1) {
  Value_block b;
  b.value = v;
  b.precision = precision;
  b.precision_type = ptype;
  return b;
}

// A horizontal distance from (0, 0) to (60, 0), its text parallel to it.
Annotation distance(int standard) {
  Annotation a;
  a.header.kind = 1;
  a.header.standard = standard;
  a.geometry.u8(1, 1).u8(2, 1).u8(5, 1).f64(8, 0).f64(16, 0).f64(24, 60).f64(32, 0).size(200);
  a.texts.size = 2.0;
  a.areas.d(8, 0).s(40, 0).w(12, 0).b(90, 0);
  // The same two settings, 1 and 3, sit at different places in the areas record depending on the
  // standard, so a test that changes the standard must move them too.
  if (standard == 2) a.areas.b(8, 1).b(12, 3);
  else a.areas.b(14, 1).b(18, 3);
  a.graphic.items = {graphic_item(1, 0, 0, 0, 8)};
  return a;
}

double length(const Line_points& l) { return std::hypot(l.end[0] - l.start[0], l.end[1] - l.start[1]); }

// The chord follows the width of the value box but is held between 6.096 and 8.89. One value is
// wider than the upper limit and the other narrower than the lower one, so each limit is reached
// once.
TEST_P(Graphic_components, arc_symbol_chords_between_the_leader_sizes) {
  Model_builder m(form());
  Annotation a = distance(2);
  a.areas.s(8, 1.0).s(10, 0.5);  // apex height r1 and lift r2 of the chord
  a.values.values = {value(12345678.25)};
  const int wide = add_annotation(m, a);
  a.values.values = {value(5)};
  const int narrow = add_annotation(m, a);
  open(m);
  for (int h : {wide, narrow}) {
    Line_points side;
    // This line runs along the upper side of the value box and serves as the reference for the
    // arc's width, middle and height.
    ASSERT_EQ(build_tolerance_line(element(h), 2, 0, 0, 2, 0, 0, 0, side), 0);
    double thickness = 0;
    int colour = 0, plot = 0;
    Line_points arc;
    ASSERT_EQ(build_arc_symbol(element(h), thickness, colour, plot, arc), 0);
    EXPECT_EQ(plot, 2);
    const double chord = length(arc);
    if (h == wide) {
      EXPECT_GT(length(side), 8.89);
      EXPECT_NEAR(chord, 8.89, 1e-6);
    } else {
      EXPECT_LT(length(side), 6.096);
      EXPECT_NEAR(chord, 6.096, 1e-6);
    }
    // Centred over the value box, 0.5 above its upper side, through the apex 1 higher.
    EXPECT_NEAR(0.5 * (arc.start[0] + arc.end[0]), 0.5 * (side.start[0] + side.end[0]), 1e-6);
    EXPECT_NEAR(arc.start[1], side.start[1] + 0.5, 1e-6);
    // Both ends and the apex must be equally far from the centre, which shows that the arc passes
    // through all three points.
    const double r = std::hypot(arc.start[0] - arc.centre[0], arc.start[1] - arc.centre[1]);
    EXPECT_NEAR(std::hypot(arc.end[0] - arc.centre[0], arc.end[1] - arc.centre[1]), r, 1e-6);
    // The apex lies 1.5 above the box: the lift of 0.5 plus the apex height of 1.0.
    const double apex[2] = {0.5 * (side.start[0] + side.end[0]), side.start[1] + 1.5};
    EXPECT_NEAR(std::hypot(apex[0] - arc.centre[0], apex[1] - arc.centre[1]), r, 1e-6);
  }
}

TEST_P(Graphic_components, fraction_bars_over_their_denominators) {
  Model_builder m(form());
  Annotation a = distance(1);
  a.values.values = {value(2.75, 8, 2)};
  // The value 2.75 and the tolerances 1.25 and -1.25 each have a fractional part, which makes
  // three denominators and so three bars.
  a.values.tolerances = {Tolerance_entry{1, 1, 1.25}, Tolerance_entry{1, 2, -1.25}};
  const int h = add_annotation(m, a);
  Annotation plain = distance(1);
  plain.values.values = {value(25)};
  const int none = add_annotation(m, plain);
  open(m);
  // One bar per denominator: the value's and the two tolerances'.
  int count = -1;
  ASSERT_EQ(count_placed_texts(element(h), count), 0);
  EXPECT_EQ(count, 3);
  ASSERT_EQ(count_geometric_components(element(h), count), 0);
  EXPECT_EQ(count, 3);
  ASSERT_EQ(count_geometric_components(element(none), count), 0);
  EXPECT_EQ(count, 0);
  std::vector<Dim_piece_text> denominators;
  // Text indices start at 1, and the first nonzero return marks the end of the list. The order of
  // the denominators found here is also the order of the bars, so bar 1 belongs to the first one.
  for (int i = 1;; ++i) {
    Dim_piece_text t;
    if (get_annotation_text(element(h), i, t) != 0) break;
    if (t.code >= 501 && t.code <= 505) denominators.push_back(t);
  }
  ASSERT_EQ(denominators.size(), 3u);
  for (int bar = 1; bar <= 3; ++bar) {
    const Dim_piece_text& t = denominators[static_cast<size_t>(bar - 1)];
    double thickness = 0;
    int colour = 0;
    Line_points l;
    ASSERT_EQ(build_fraction_bar(element(h), bar, thickness, colour, l), 0);
    // A bar lies above its denominator's position by a share of the text height that depends on
    // the text code. For a height of 2 that is 1.5 for code 501 and 1.25 for the others.
    const double k = t.code == 501 ? 0.75 : 0.625;
    EXPECT_NEAR(l.start[1], t.position[1] + k * t.height, 1e-9) << bar;
    EXPECT_NEAR(l.end[1], l.start[1], 1e-9);
    EXPECT_NEAR(l.start[0], t.position[0] - 0.5 * t.width, 1e-9);
    EXPECT_NEAR(length(l), t.width, 1e-9);
  }
  // No fourth bar: nothing drawn.
  double thickness = 0;
  int colour = 0;
  Line_points l;
  // An index past the last bar still returns 0, so a caller has to look at the length to learn
  // that there is nothing to draw.
  ASSERT_EQ(build_fraction_bar(element(h), 4, thickness, colour, l), 0);
  EXPECT_EQ(length(l), 0);
}

TEST_P(Graphic_components, separator_spans_the_longer_line) {
  Model_builder m(form());
  Annotation a = distance(1);
  // The long and the short number change places between the two annotations, so the value line
  // decides the length once and the dual line once.
  a.values.values = {value(1), value(123456.75)};
  const int long_dual = add_annotation(m, a);
  a.values.values = {value(123456.75), value(1)};
  const int short_dual = add_annotation(m, a);
  open(m);
  for (int h : {long_dual, short_dual}) {
    Text_box value_box, dual_box;
    ASSERT_EQ(build_text_group_box(element(h), 6, 3, value_box), 0);
    ASSERT_EQ(build_text_group_box(element(h), 6, 4, dual_box), 0);
    Line_points s;
    ASSERT_EQ(build_separator_line(element(h), s), 0);
    // The two lengths are measured on the sides that face each other, corners 1 to 2 of the value
    // box and corners 0 to 3 of the dual box, with the separator between them.
    const double value_len = value_box.corner[2][0] - value_box.corner[1][0];
    const double dual_len = dual_box.corner[3][0] - dual_box.corner[0][0];
    EXPECT_NEAR(length(s), std::max(value_len, dual_len), 1e-6);
    // Halfway between the value line's lower side and the dual line's upper side.
    EXPECT_NEAR(s.start[1], 0.5 * (value_box.corner[1][1] + dual_box.corner[0][1]), 1e-6);
  }
}

// The name generator makes the tests end in aix or mvs instead of an index.
INSTANTIATE_TEST_SUITE_P(Forms, Graphic_components, ::testing::Values(Form::aix, Form::mvs),
                         [](const auto& info) { return info.param == Form::aix ? "aix" : "mvs"; });

}  // namespace
