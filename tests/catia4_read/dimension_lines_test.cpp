// Dimension line components of CATIA V4 dimensions: main, secondary and
// leader components, arcs, chained pairs and the text angles, in both
// number forms.
#include <gtest/gtest.h>

#include <cmath>

#include "catia4/decode/drafting/records/dimension_lines.h"
#include "catia4/decode/drafting/records/sub_record_view.h"
#include "tests/support/catia4/catia4_annotation_fixture.h"

namespace {

using namespace c4test;

// Adds nothing to the base fixture but the suite name. Each test takes its number form from
// form(), once per value in the instantiation at the end, so the expected values must hold in both
// forms.
class Dimension_lines : public Catia4_annotation_test {};

// Rounded to nine decimals, about 4e-10 above pi. A check against a multiple of it needs a
// tolerance above that error: the tightest one here, 1e-9 on kPi / 2, leaves room for its 2e-10.
constexpr double kPi = 3.141592654;

// Gives the common base that each test then overrides. Byte 1 (the side) and the end points, two
// f64 pairs at offsets 8 and 24, are not set here, so a test that depends on them must set them
// itself.
Annotation dimension(int kind) {
  Annotation a;
  a.header.kind = kind;
  // Straight (byte 2), one component (byte 5).
  a.geometry.size(200).u8(2, 1).u8(5, 1);
  a.values.values.resize(1);
  a.areas.d(8, 0).s(40, 0).w(12, 0).b(90, 0);
  a.graphic.items = {graphic_item(1, 0, 0, 0, 8)};
  return a;
}

// Start and end are compared in order, so a component with the right extent but swapped ends
// fails.
void expect_points(const Line_points& l, double x0, double y0, double x1, double y1, const char* what) {
  EXPECT_NEAR(l.start[0], x0, 1e-6) << what;
  EXPECT_NEAR(l.start[1], y0, 1e-6) << what;
  EXPECT_NEAR(l.end[0], x1, 1e-6) << what;
  EXPECT_NEAR(l.end[1], y1, 1e-6) << what;
}

// The stored line runs from x = 0 to 10. Positive lengths push the ends outward: on side 1, L1 = 3
// and v = 2 give -3 and 12. A negative length replaces the line by a piece of that size at its
// second end, so v = -3 gives 7 to 10; the cylinder case measures from the first end instead.
TEST_P(Dimension_lines, straight_main_component_by_the_signs_of_its_lengths) {
  Model_builder m(form());
  Annotation a = dimension(1);
  a.geometry.f64(8, 0).f64(16, 0).f64(24, 10).f64(32, 0);
  a.geometry.u8(1, 1);
  const int side1 = add_annotation(m, a);
  a.geometry.u8(1, 2);
  const int side2 = add_annotation(m, a);
  open(m);
  struct Case {
    const char* what;
    int side, kind, subkind;
    double l1, v, x0, x1;
  } cases[] = {
      {"as stored", 1, 1, 0, 0, 0, 0, 10},
      {"v widens both ends", 1, 1, 0, 0, 2, -2, 12},
      {"radius: v at the first end", 1, 4, 1, 0, 2, -2, 10},
      {"radius: v at the second end", 2, 4, 1, 0, 2, 0, 12},
      {"negative v keeps the last |v|", 1, 1, 0, 0, -3, 7, 10},
      {"negative L1 keeps the last |L1|", 1, 1, 0, -4, 0, 6, 10},
      {"cylinder: negative L1 from the first end", 1, 4, 4, -4, 0, 0, 4},
      {"side 1: L1 before the first end", 1, 1, 0, 3, 2, -3, 12},
      {"side 2: L1 beyond the second end", 2, 1, 0, 3, 2, -2, 13},
      {"radius side 2: v not used with L1", 2, 4, 1, 3, 2, 0, 13},
  };
  for (const Case& c : cases) {
    Sub_record_view g(element(c.side == 1 ? side1 : side2), 163);
    ASSERT_TRUE(g.ok());
    Line_points l;
    // Kind and subkind come from the case, not from the element's header, so two elements that
    // differ only in their side serve the whole table.
    ASSERT_EQ(dim_main_linear(c.l1, c.v, g, c.kind, c.subkind, 1, 0, l), 0) << c.what;
    expect_points(l, c.x0, 0, c.x1, 0, c.what);
  }
}

TEST_P(Dimension_lines, circular_main_component_turns_by_arc_length) {
  Model_builder m(form());
  Annotation a = dimension(3);
  // Half circle of radius 10 about the origin, from (10, 0) to (-10, 0).
  a.geometry.u8(1, 1).u8(2, 2).f64(8, 10).f64(16, 0).f64(24, -10).f64(32, 0).f64(40, 0).f64(48, 0);
  const int h = add_annotation(m, a);
  // Moves the centre to (10, 0), which is also the start point, so the radius is 0 and no arc
  // length can be turned into an angle.
  a.geometry.f64(40, 10);  // the centre on the first end: no radius
  const int flat = add_annotation(m, a);
  // Builds on the previous change: the centre (5, 0) is 5 from the start (10, 0), a diameter of
  // 10, while the chord to (30, 0) is 20 long.
  a.geometry.f64(40, 5).f64(24, 30);  // a chord longer than the diameter
  const int wide = add_annotation(m, a);
  open(m);
  Sub_record_view g(element(h), 163);
  Line_points l;
  // A quarter turn before the end point.
  ASSERT_EQ(dim_main_circular(-10 * kPi / 2, 0, g, l), 0);
  // The length 10 * pi / 2 over the radius 10 is a quarter turn. Being negative, it is measured
  // back from the end at angle pi, which puts the start at pi / 2, the point (0, 10).
  expect_points(l, 0, 10, -10, 0, "quarter turn");
  EXPECT_EQ(l.plot_type, 2);
  EXPECT_NEAR(l.centre[0], 0, 1e-12);
  // v turns both ends outward by v / radius.
  ASSERT_EQ(dim_main_circular(0, 1, g, l), 0);
  expect_points(l, 10 * std::cos(-0.1), 10 * std::sin(-0.1), 10 * std::cos(kPi + 0.1), 10 * std::sin(kPi + 0.1),
                "v");
  Sub_record_view gf(element(flat), 163), gw(element(wide), 163);
  EXPECT_EQ(dim_main_circular(0, 1, gf, l), ANN_DEGENERATE_ARC);
  EXPECT_EQ(dim_main_circular(0, 1, gw, l), ANN_DEGENERATE_ARC);
  // A refused arc must not leave an infinite or NaN coordinate behind in the caller's points.
  EXPECT_TRUE(std::isfinite(l.start[0]));
  Dim_line line;
  // The builder reports the arc's error lowered by 30, so its callers can't compare the result
  // with ANN_DEGENERATE_ARC directly.
  EXPECT_EQ(build_dimension_line(element(flat), 1, 1, line), ANN_DEGENERATE_ARC - 30);
}

TEST_P(Dimension_lines, requests_by_line_number) {
  Model_builder m(form());
  Annotation a = dimension(1);
  a.geometry.u8(1, 1).f64(8, 0).f64(16, 10).f64(24, 20).f64(32, 10);
  // S[5] arrives as v and widens the line from 0..20 to -1.5..21.5; S[27] is read as the thickness
  // and W[5] as the colour.
  a.areas.s(5, 1.5).s(27, 0.35).w(5, 7);
  const int plain = add_annotation(m, a);
  // A leader of one component: its length S[27], its angle D[6].
  Annotation b = a;
  b.geometry.u8(1, 2).u8(4, 2).u8(42, 1);
  b.areas.s(27, 5).d(6, kPi / 2);
  const int leader = add_annotation(m, b);
  Annotation t = dimension(15);
  const int text = add_annotation(m, t);
  open(m);

  Dim_line line;
  ASSERT_EQ(get_dimension_line(element(plain), 1, 1, line), 0);
  EXPECT_EQ(line.type, 1);
  EXPECT_EQ(line.plot_type, 1);
  EXPECT_EQ(line.texture, 1);
  EXPECT_NEAR(line.thickness, 0.35, 1e-6);
  EXPECT_EQ(line.colour, 7);
  expect_points(line.points, -1.5, 10, 21.5, 10, "plain");
  EXPECT_EQ(get_dimension_line(element(plain), 2, 1, line), -16);
  // Line numbers above 100 lose 100.
  Dim_line again;
  ASSERT_EQ(get_dimension_line(element(plain), 101, 1, again), 0);
  expect_points(again.points, -1.5, 10, 21.5, 10, "line 101");

  ASSERT_EQ(get_dimension_line(element(leader), 2, 1, line), 0);
  EXPECT_EQ(line.type, 3);
  expect_points(line.points, 10, 10, 10, 15, "leader");
  EXPECT_EQ(get_dimension_line(element(leader), 3, 1, line), -16);

  // The marker 77 shows that a text dimension returns success without writing the line, so a
  // caller can't take 0 as proof that the output was filled.
  Dim_line untouched;
  untouched.type = 77;
  EXPECT_EQ(get_dimension_line(element(text), 1, 1, untouched), 0);
  EXPECT_EQ(untouched.type, 77);
}

// The end a member shares with its head is replaced by the head's opposite end. A member from 0 to
// 25 on a head from 0 to 10 becomes 10 to 25; one from 40 to 10, meeting the head's end, becomes
// 40 to 0.
TEST_P(Dimension_lines, a_chained_pair_shares_one_main_component) {
  Model_builder m(form());
  Annotation head = dimension(1);
  head.header.link = 2;
  head.geometry.u8(1, 1).f64(8, 0).f64(16, 0).f64(24, 10).f64(32, 0);
  const int h = add_annotation(m, head);
  Annotation member = head;
  member.type = 133;
  member.geometry.f64(24, 25);
  const int shared_start = add_annotation(m, member);
  member.geometry.f64(8, 40).f64(24, 10);  // from (40, 0) back to the head's end
  const int shared_end = add_annotation(m, member);
  // The gap of 3e-4 is beyond the matching tolerance but well above the 1e-6 of expect_points, so
  // a start wrongly joined to the head would show.
  member.geometry.f64(8, 3e-4).f64(24, 25);  // starts too far from the head's start
  const int apart = add_annotation(m, member);
  for (int k : {shared_start, shared_end, apart}) m.element(k).links = {Link{122, h}, Link{122, h}};
  open(m);
  Dim_line line;
  ASSERT_EQ(get_dimension_line(element(shared_start), 1, 1, line), 0);
  expect_points(line.points, 10, 0, 25, 0, "shared start");
  ASSERT_EQ(get_dimension_line(element(shared_end), 1, 1, line), 0);
  expect_points(line.points, 40, 0, 0, 0, "shared end");
  ASSERT_EQ(get_dimension_line(element(apart), 1, 1, line), 0);
  expect_points(line.points, 3e-4, 0, 25, 0, "apart");
  // The head itself is not stretched.
  ASSERT_EQ(get_dimension_line(element(h), 1, 1, line), 0);
  expect_points(line.points, 0, 0, 10, 0, "head");
}

TEST_P(Dimension_lines, secondary_component_of_an_arc_is_straight) {
  Model_builder m(form());
  Annotation a = dimension(3);
  // Quarter arc of radius 10 from (10, 0) to (0, 10); side 1; a secondary
  // component (byte 5 = 2) of length S[15] along the clockwise tangent.
  a.geometry.u8(1, 1).u8(2, 2).u8(5, 2).f64(8, 10).f64(16, 0).f64(24, 0).f64(32, 10);
  a.values.values[0].value = kPi / 2;
  a.areas.s(15, 4).b(16, 3).b(25, 1).d(3, 0);
  const int h = add_annotation(m, a);
  open(m);
  Dim_line line;
  ASSERT_EQ(get_dimension_line(element(h), 2, 1, line), 0);
  EXPECT_EQ(line.type, 2);
  EXPECT_EQ(line.plot_type, 1);
  // At (10, 0) the clockwise tangent points along -y, so a length of 4 ends at (10, -4).
  expect_points(line.points, 10, 0, 10, -4, "secondary");
}

TEST_P(Dimension_lines, text_angles_follow_the_reference_line) {
  Model_builder m(form());
  Annotation a = dimension(1);
  // A line drawn right to left reads left to right; the text is parallel
  // to it (mode 1, reference 3) at byte 14 of the B area.
  a.geometry.u8(1, 1).f64(8, 10).f64(16, 0).f64(24, 0).f64(32, 10);
  a.areas.b(14, 1).b(18, 3);
  const int parallel = add_annotation(m, a);
  a.areas.b(14, 2).b(18, 0);
  const int perpendicular_to_the_view = add_annotation(m, a);
  open(m);
  double td = 0, tt = 0;
  ASSERT_EQ(get_text_angles(element(parallel), td, tt), 0);
  // The line from (10, 0) to (0, 10) points at 3 * pi / 4, which would read right to left, so half
  // a turn is added.
  EXPECT_NEAR(td, 3 * kPi / 4 + kPi, 1e-6);
  EXPECT_NEAR(tt, td, 1e-12);
  ASSERT_EQ(get_text_angles(element(perpendicular_to_the_view), td, tt), 0);
  // This angle stays pi / 2 although the line itself is slanted: in this mode the text does not
  // follow it.
  EXPECT_NEAR(tt, kPi / 2, 1e-9);
}

// The name function treats whatever is not Form::aix as "mvs". A third form would need its own
// name, since gtest rejects duplicate parameter names.
INSTANTIATE_TEST_SUITE_P(Forms, Dimension_lines, ::testing::Values(Form::aix, Form::mvs),
                         [](const auto& info) { return info.param == Form::aix ? "aix" : "mvs"; });

}  // namespace
