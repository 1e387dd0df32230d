// Extension lines of CATIA V4 dimensions and the leader segments of texts
// with leader, in both number forms.
#include <gtest/gtest.h>

#include "catia4/decode/drafting/records/extension_lines.h"
#include "tests/support/catia4/catia4_annotation_fixture.h"

namespace {

using namespace c4test;

// Each test puts one annotation into a model, opens it and checks the ends, style values and
// return codes of its lines, asked for by number. dimension() gives the base annotation and the
// tests write the geometry offsets they need; the handle from add_annotation is looked up with
// element() once open() has run. Linear, angular and leader geometry go through the same
// build_extension_line call, once per number form.
class Extension_lines : public Catia4_annotation_test {};

Annotation dimension(int kind) {
  Annotation a;
  a.header.kind = kind;
  a.geometry.size(200);
  a.values.values.resize(1);
  a.areas.d(1, 0);  // no reference length: every extension line counts
  a.graphic.items = {graphic_item(1, 0, 0, 0, 8)};
  return a;
}

TEST_P(Extension_lines, reach_between_the_natural_one_and_twice_it) {
  Model_builder m(form());
  Annotation a = dimension(1);
  // Origins O1 (0, 0), O2 (20, 0); dimension line ends P1 (0, 10), P2 (20, 10).
  a.geometry.f64(8, 0).f64(16, 10).f64(24, 20).f64(32, 10).f64(80, 0).f64(88, 0).f64(120, 20).f64(128, 0);
  const int h = add_annotation(m, a);
  open(m);
  // The natural reach is the 10 from the origin to the dimension line plus the overrun 1, so 11. A
  // length counts by its absolute value and only from 10 to twice that: 15 and -15 give 15 + 1 =
  // 16, while 4 is too short and 25 too long, so both fall back to 11.
  struct Case {
    int n;
    double length, reach;
  } cases[] = {{1, 4, 11}, {1, 15, 16}, {1, 25, 11}, {1, -15, 16}, {2, 15, 16}};
  for (const Case& c : cases) {
    Line_points line;
    int number = 0, colour = 0;
    double thickness = 0;
    ASSERT_EQ(build_extension_line(element(h), c.n, number, c.length, 1.0, 0.5, line, thickness, colour), 0);
    EXPECT_EQ(number, c.n);
    const double x = c.n == 1 ? 0 : 20;
    EXPECT_NEAR(line.start[0], x, 1e-9);
    EXPECT_NEAR(line.start[1], 0.5, 1e-9);
    EXPECT_NEAR(line.end[0], x, 1e-9);
    EXPECT_NEAR(line.end[1], c.reach, 1e-9) << "L " << c.length;
  }
  Line_points line;
  int number = 0, colour = 0;
  double thickness = 0;
  EXPECT_EQ(build_extension_line(element(h), 3, number, 1, 1, 0, line, thickness, colour), -4);
}

TEST_P(Extension_lines, parameters_from_the_dimension_areas) {
  Model_builder m(form());
  Annotation a = dimension(1);
  a.geometry.f64(8, 0).f64(16, 10).f64(24, 20).f64(32, 20).f64(80, 0).f64(88, 0).f64(120, 20).f64(128, 0);
  a.areas.d(1, 15).s(0, 0.5).s(1, 1.0).s(11, 0.35).w(1, 6);
  const int h = add_annotation(m, a);
  open(m);
  Extension_params p;
  ASSERT_EQ(read_extension_line_params(element(h), 1, p), 0);
  EXPECT_DOUBLE_EQ(p.length, 15);
  EXPECT_NEAR(p.gap, 0.5, 1e-6);
  EXPECT_NEAR(p.overrun, 1.0, 1e-6);
  EXPECT_NEAR(p.thickness, 0.35, 1e-6);
  EXPECT_EQ(p.colour, 6);
  // Line 1 (10 long) is shorter than the reference length and not counted:
  // the only line left is the one at the second origin, drawn to its
  // natural reach (20 + ov, more than |L| + ov).
  Line_points line;
  int number = 0, colour = 0, texture = 0;
  double thickness = 0;
  // Here the number counts only the lines that are kept, unlike in build_extension_line, where 2
  // means the second origin. With one line kept, 2 gives -29 and 1 gives the line at x = 20.
  EXPECT_EQ(get_extension_line(element(h), 2, number, thickness, colour, texture, line), -29);
  ASSERT_EQ(get_extension_line(element(h), 1, number, thickness, colour, texture, line), 0);
  EXPECT_EQ(texture, 1);
  EXPECT_EQ(line.plot_type, 1);
  EXPECT_NEAR(line.start[0], 20, 1e-9);
  EXPECT_NEAR(line.start[1], 0.5, 1e-9);
  EXPECT_NEAR(line.end[1], 21, 1e-9);
}

TEST_P(Extension_lines, angular_lines_end_on_one_circle) {
  Model_builder m(form());
  Annotation a = dimension(3);
  // Centre (0, 0); origin 1 at radius 5, origin 2 at radius 3.
  a.geometry.u8(1, 1).f64(8, 10).f64(16, 0).f64(24, 0).f64(32, 10).f64(40, 0).f64(48, 0);
  a.geometry.f64(96, 5).f64(104, 0).f64(136, 0).f64(144, 3);
  const int h = add_annotation(m, a);
  open(m);
  Line_points line;
  int number = 0, colour = 0;
  double thickness = 0;
  // The length counts from origin 1, and origin 2 makes up for its smaller radius, so both ends
  // lie at radius 13: 3 + 10 on the y axis and 5 + 8 on the x axis.
  ASSERT_EQ(build_extension_line(element(h), 2, number, 8, 0, 0, line, thickness, colour), 0);
  EXPECT_NEAR(line.end[0], 0, 1e-9);
  EXPECT_NEAR(line.end[1], 3 + 10, 1e-9);  // 8 + (5 - 3)
  ASSERT_EQ(build_extension_line(element(h), 1, number, 8, 0, 0, line, thickness, colour), 0);
  EXPECT_NEAR(line.end[0], 5 + 8, 1e-9);
  EXPECT_NEAR(line.end[1], 0, 1e-9);
}

TEST_P(Extension_lines, leader_segments_end_at_the_anchor) {
  Model_builder m(form());
  Annotation a = dimension(15);
  a.header.x = 100;
  a.header.y = 50;
  a.geometry.u16(48, 2);
  a.geometry.u8(64, 3).u8(67, 8).f64(80, 0).f64(88, 0).f64(104, 10).f64(112, 0).f64(128, 10).f64(136, 10);
  a.geometry.u8(152, 1).u8(155, 1).f32(160, 0.7).u16(164, 5).f64(176, 50).f64(184, 60).size(192);
  const int h = add_annotation(m, a);
  open(m);
  // The first leader has the points (0, 0), (10, 0) and (10, 10), the second only (50, 60). A
  // leader of k points gives k segments: k - 1 between neighbours, drawn from the later point to
  // the earlier, and one from the last point to the anchor (100, 50). That makes 3 + 1 = 4, so
  // number 5 gives -4.
  struct Seg {
    double x0, y0, x1, y1;
  } want[] = {{10, 0, 0, 0}, {10, 10, 10, 0}, {10, 10, 100, 50}, {50, 60, 100, 50}};
  for (int n = 1; n <= 4; ++n) {
    Line_points line;
    int number = 0, colour = 0;
    double thickness = 0;
    ASSERT_EQ(build_extension_line(element(h), n, number, 0, 0, 0, line, thickness, colour), 0) << n;
    const Seg& s = want[n - 1];
    EXPECT_NEAR(line.start[0], s.x0, 1e-9) << n;
    EXPECT_NEAR(line.start[1], s.y0, 1e-9) << n;
    EXPECT_NEAR(line.end[0], s.x1, 1e-9) << n;
    EXPECT_NEAR(line.end[1], s.y1, 1e-9) << n;
    if (n == 4) {
      EXPECT_NEAR(thickness, 0.7, 1e-6);
      EXPECT_EQ(colour, 5);
    }
  }
  Line_points line;
  int number = 0, colour = 0;
  double thickness = 0;
  EXPECT_EQ(build_extension_line(element(h), 5, number, 0, 0, 0, line, thickness, colour), -4);
}

INSTANTIATE_TEST_SUITE_P(Forms, Extension_lines, ::testing::Values(Form::aix, Form::mvs),
                         [](const auto& info) { return info.param == Form::aix ? "aix" : "mvs"; });

}  // namespace
