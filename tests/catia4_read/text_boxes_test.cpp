// Masks, group boxes and frames around the texts of CATIA V4 dimensions,
// in both number forms.
#include <gtest/gtest.h>

#include <cmath>

#include "catia4/decode/drafting/records/text_boxes.h"
#include "catia4/decode/drafting/records/text_placement.h"
#include "tests/support/catia4/catia4_annotation_fixture.h"

namespace {

using namespace c4test;

class Text_boxes : public Catia4_annotation_test {};

// Gives twice the signed area of the triangle a, b, p: positive when p lies left of the way from a
// to b, zero on that line. With a (0, 0), b (2, 0) and p (1, 1) it gives 2 * 1 - 0 = 2.
double cross(const double a[2], const double b[2], const double p[2]) {
  return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]);
}
// Inside or on a convex outline whose corners run one way round.
bool inside(const double c[4][2], const double p[2]) {
  // Counts the sides that have p on their left and on their right. Either turn of the outline is
  // accepted, as a point fails only when both counts are non-zero. A product within 1e-9 of zero
  // counts for neither, which lets points on an edge pass.
  int pos = 0, neg = 0;
  for (int k = 0; k < 4; ++k) {
    const double x = cross(c[k], c[(k + 1) % 4], p);
    if (x > 1e-9) ++pos;
    if (x < -1e-9) ++neg;
  }
  return pos == 0 || neg == 0;
}

TEST_P(Text_boxes, the_mask_holds_the_value_and_its_widening_holds_the_mask) {
  Model_builder m(form());
  Annotation a = framed_distance(0);
  a.values.tolerances = {Tolerance_entry{1, 1, 0.05}, Tolerance_entry{1, 2, -0.05}};
  const int tol = add_annotation(m, a);
  Annotation b = framed_distance(0);
  b.texts.items = {Text_spec{"TOP", 2}};  // a text above the value
  const int above = add_annotation(m, b);
  Annotation c = framed_distance(0);
  Value_block second;
  second.value = 123456.75;
  c.values.values.push_back(second);  // a dual value, longer than the first
  const int dual = add_annotation(m, c);
  open(m);
  for (int h : {tol, above, dual}) {
    Text_box mask;
    ASSERT_EQ(build_text_mask(element(h), mask), 0);
    // Runs until the first piece number that is refused, so the number of pieces need not be known
    // here. The asserted reads of pieces 1 and 2 further down show that each of the three
    // dimensions had texts to check.
    for (int i = 1;; ++i) {
      Dim_piece_text t;
      if (get_annotation_text(element(h), i, t) != 0) break;
      EXPECT_TRUE(inside(mask.corner, t.position)) << "piece " << i << " code " << t.code;
    }
    Text_box wide = mask;
    // Widens the corners in place, so it works on a copy and the mask stays as it was for the
    // comparison.
    grow_box(2, mask.direction, 2, wide.corner);
    for (const auto& c : mask.corner) EXPECT_TRUE(inside(wide.corner, c));
    // 2 further out on every side: the diagonals grow by 2 * 2 * sqrt(2).
    const double d0 = std::hypot(mask.corner[0][0] - mask.corner[2][0], mask.corner[0][1] - mask.corner[2][1]);
    const double d1 = std::hypot(wide.corner[0][0] - wide.corner[2][0], wide.corner[0][1] - wide.corner[2][1]);
    // Growth alone is asserted, since its amount depends on the proportions of the box: 3 by 4 has
    // the diagonal 5, and 7 by 8 has about 10.63.
    EXPECT_GT(d1, d0);
  }
  // The dual line stands below line 1; the mask spans both lines.
  Dim_piece_text first, lower;
  ASSERT_EQ(get_annotation_text(element(dual), 1, first), 0);
  ASSERT_EQ(get_annotation_text(element(dual), 2, lower), 0);
  // Makes sure that piece 2 really is the dual value, as the position and width checks below build
  // on it.
  ASSERT_EQ(lower.dual_line, 1);
  EXPECT_LT(lower.position[1], first.position[1]);
  Text_box both;
  ASSERT_EQ(build_text_mask(element(dual), both), 0);
  // Mask corners 0 and 1 bound the top edge from left to right, and corner 3 lies on the bottom
  // edge. Positions are the middles of texts, hence the half heights.
  EXPECT_NEAR(both.corner[0][1], first.position[1] + 0.5 * first.height, 1e-6);
  EXPECT_NEAR(both.corner[3][1], lower.position[1] - 0.5 * lower.height, 1e-6);
  // The longer line alone sets the length of the mask, here the dual value.
  EXPECT_NEAR(both.corner[1][0] - both.corner[0][0], lower.width, 1e-6);
  // The value and its tolerances: a box as long as both and as high as the
  // tolerance block.
  Text_box mask;
  ASSERT_EQ(build_text_mask(element(tol), mask), 0);
  Dim_piece_text v, up;
  ASSERT_EQ(get_annotation_text(element(tol), 1, v), 0);
  ASSERT_EQ(get_annotation_text(element(tol), 2, up), 0);
  // The two tolerances stand over one another, so one of their widths is counted and not both.
  EXPECT_NEAR(mask.corner[1][0] - mask.corner[0][0], v.width + up.width, 1e-6);
  // Each tolerance is centred 0.75 of its height off the value line and reaches half a height
  // further, which makes 1.25 heights up and 1.25 down.
  EXPECT_NEAR(mask.corner[0][1] - mask.corner[3][1], 1.25 * 2 * up.height, 1e-6);
  // A text above grows the box by three times its height on that side only.
  Text_box top;
  ASSERT_EQ(build_text_mask(element(above), top), 0);
  Dim_piece_text value, side;
  ASSERT_EQ(get_annotation_text(element(above), 1, value), 0);
  ASSERT_EQ(get_annotation_text(element(above), 2, side), 0);
  ASSERT_EQ(side.code, 9);
  // The lower edge stays where the value alone would put it, which shows that the box grew upwards
  // only.
  EXPECT_NEAR(top.corner[3][1], value.position[1] - 0.5 * value.height, 1e-6);
  EXPECT_NEAR(top.corner[0][1], value.position[1] + 0.5 * value.height + 3 * side.height, 1e-6);
}

TEST_P(Text_boxes, frame_codes_give_closed_outlines) {
  Model_builder m(form());
  std::vector<int> handles;
  for (int code = 0; code <= 22; ++code) handles.push_back(add_annotation(m, framed_distance(code)));
  open(m);
  // Indexed by the frame code. Kind -5 marks the codes for which the header call leaves the preset
  // kind alone: 0, 5 to 10 and 22.
  struct Kind {
    int kind, segments;
  } kinds[23] = {{-5, 0}, {1, 4}, {2, 5}, {3, 4}, {4, 1}, {-5, 0}, {-5, 0}, {-5, 0}, {-5, 0}, {-5, 0}, {-5, 0}, {1, 4},
                 {2, 5}, {3, 4}, {4, 1}, {4, 1}, {4, 1}, {4, 1}, {4, 1}, {6, 3}, {6, 3}, {7, 4}, {-5, 0}};
  Text_box box;
  // The box of the dimension with code 1 serves as the reference for every code, which relies on
  // the frame code not moving the text.
  ASSERT_EQ(build_text_group_box(element(handles[1]), 2, 0, box), 0);
  for (int code = 0; code <= 22; ++code) {
    Frame_header h;
    h.kind = -5;  // kept for codes without a frame
    int error = 0;
    ASSERT_EQ(get_frame_header(element(handles[code]), h, error), 0);
    ASSERT_EQ(error, 0) << code;
    EXPECT_EQ(h.kind, kinds[code].kind) << code;
    EXPECT_EQ(h.segments, kinds[code].segments) << code;
    EXPECT_EQ(h.texture, 1);
    EXPECT_EQ(h.text_number, -1);
    std::vector<Line_points> seg;
    for (int j = 1; j <= h.segments; ++j) {
      Line_points s;
      ASSERT_EQ(get_frame_segment(element(handles[code]), 1, j, s, error), 0);
      ASSERT_EQ(error, 0);
      seg.push_back(s);
    }
    // Each end must meet the next start, and the last end the first start. A circle has a single
    // segment, which is then compared with itself and must end where it starts. Codes without a
    // frame skip the loop.
    for (size_t j = 0; j < seg.size(); ++j) {
      const Line_points& a = seg[j];
      const Line_points& b = seg[(j + 1) % seg.size()];
      EXPECT_NEAR(a.end[0], b.start[0], 1e-9) << "code " << code << " segment " << j + 1;
      EXPECT_NEAR(a.end[1], b.start[1], 1e-9) << "code " << code << " segment " << j + 1;
    }
    const double cx = box.centre[0], cy = box.centre[1];
    if (code == 1) {
      // 2 away from the text box on every side.
      EXPECT_NEAR(seg[0].start[0], box.corner[0][0] - 2, 1e-9);
      EXPECT_NEAR(seg[0].start[1], box.corner[0][1] + 2, 1e-9);
      // Corner 1 of the group box is the lower left one, so these corners run the other way round
      // from those of the mask.
      EXPECT_NEAR(seg[1].start[0], box.corner[1][0] - 2, 1e-9);
      EXPECT_NEAR(seg[1].start[1], box.corner[1][1] - 2, 1e-9);
    }
    if (code == 11) {
      // Code 11 has the same kind and segment count as code 1 but stands 1 away from the text
      // instead of 2.
      EXPECT_NEAR(seg[0].start[1], box.corner[0][1] + 1, 1e-9);
    }
    if (code == 14 || code == 18) {
      EXPECT_EQ(seg[0].plot_type, 2);
      // The circle starts level with its centre on the right, so this difference is the radius.
      EXPECT_NEAR(seg[0].start[0] - cx, code == 14 ? 3.5 : 12.5, 1e-9);
      EXPECT_NEAR(seg[0].centre[1], cy, 1e-9);
    }
    if (code == 19) {
      // An equilateral triangle around a circle of radius 3.5: its top lies 2 * 3.5 = 7 above the
      // centre and its side is 2 * 3.5 * sqrt(3), about 12.12.
      EXPECT_NEAR(seg[0].start[1] - cy, 7, 1e-9);
      EXPECT_NEAR(seg[1].end[0] - seg[1].start[0], 2 * 3.5 * std::sqrt(3.0), 1e-6);
    }
    if (code == 21) {
      // The value is 4.95 itself and not 3.5 * sqrt(2) = 4.9497..., which the tolerance of 1e-9
      // would refuse.
      EXPECT_NEAR(seg[0].start[1] - cy, 4.95, 1e-9);
    }
    if (code == 3) {
      // The outline mixes segment types: it opens with the type that the circles have and goes on
      // with the other.
      EXPECT_EQ(seg[0].plot_type, 2);
      EXPECT_EQ(seg[1].plot_type, 1);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, Text_boxes, ::testing::Values(Form::aix, Form::mvs),
                         [](const auto& info) { return info.param == Form::aix ? "aix" : "mvs"; });

}  // namespace
