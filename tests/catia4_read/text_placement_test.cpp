// Placement of the text pieces of CATIA V4 dimensions against their
// reference lines, in both number forms.
#include <gtest/gtest.h>

#include <cmath>

#include "catia4/decode/drafting/records/text_placement.h"
#include "catia4/decode/drafting/records/value_texts.h"
#include "tests/support/catia4/catia4_annotation_fixture.h"

namespace {

using namespace c4test;

// Rounded to nine decimals, about 4.1e-10 above pi. That is some 2.4e-8 degrees in a half turn,
// well below the 1e-6 allowed for angles here.
constexpr double kPi = 3.141592654;

class Text_placement : public Catia4_annotation_test {};

// A horizontal distance from (0, 0) to (40, 0), its text parallel to the
// dimension line (mode byte B[14], reference byte B[18]).
Annotation distance() {
  Annotation a;
  a.header.kind = 1;
  // The doubles at 8 and 16 hold the start (0, 0), those at 24 and 32 the end (40, 0). The middle
  // of the line at x = 20 is where the tolerance test expects the text to be centred.
  a.geometry.u8(1, 1).u8(2, 1).u8(5, 1).f64(8, 0).f64(16, 0).f64(24, 40).f64(32, 0).size(200);
  a.texts.size = 2.0;
  // Bytes 14 and 18 are only the starting choice: the test of the reading direction writes both
  // again to give an angle of its own.
  a.areas.d(8, 0).s(40, 0).w(12, 0).b(90, 0).b(14, 1).b(18, 3);
  a.graphic.items = {graphic_item(1, 0, 0, 0, 8)};
  return a;
}

// The defaults write 25.0 as "25". Precision type 2 with precision 8 asks for fractions, so that
// 2.75 becomes 2 and 3/4.
Value_block value(double v, int format = 1, double precision = 0.01, int ptype = 1) {
  Value_block b;
  b.value = v;
  b.format = format;
  b.precision = precision;
  b.precision_type = ptype;
  return b;
}

std::vector<Dim_piece_text> all_texts(int el) {
  std::vector<Dim_piece_text> out;
  Dim_text_block block;
  // The block is built just to learn how many pieces there are. When it fails the result is empty,
  // which the callers catch by asserting the size, the codes or that there is something. A piece
  // that cannot be read is reported but still pushed, so that the indices stay in step.
  if (build_dim_text_block(el, block) != 0) return out;
  for (size_t i = 1; i <= block.pieces.size(); ++i) {
    Dim_piece_text t;
    EXPECT_EQ(get_annotation_text(el, static_cast<int>(i), t), 0) << i;
    out.push_back(t);
  }
  return out;
}

// Offset across the value line of piece k from the value piece (piece 0),
// in heights of piece k.
double rise(const std::vector<Dim_piece_text>& t, size_t k) {
  // Measures along y alone, so it holds for horizontal texts only.
  return (t[k].position[1] - t[0].position[1]) / t[k].height;
}

TEST_P(Text_placement, tolerances_fractions_and_marks_across_the_line) {
  Model_builder m(form());
  Annotation a = distance();
  a.values.values = {value(25.0)};
  a.values.tolerances = {Tolerance_entry{1, 1, 0.05}, Tolerance_entry{1, 2, -0.05}};
  const int tol = add_annotation(m, a);
  a.values.values = {value(2.75, 1, 8, 2)};
  a.values.tolerances = {Tolerance_entry{1, 1, 1.25}, Tolerance_entry{1, 2, -1.25}};
  const int fraction = add_annotation(m, a);
  Annotation angle = distance();
  angle.header.kind = 3;
  // 30.5 degrees is 30 degrees and 30 minutes, so the last piece is the minute mark that is
  // checked below.
  angle.values.values = {value(30.5 * kPi / 180, 6, 1, 1)};
  const int dms = add_annotation(m, angle);
  open(m);

  const std::vector<Dim_piece_text> t = all_texts(element(tol));
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[1].code, 2);
  EXPECT_NEAR(rise(t, 1), 0.75, 1e-9);  // a lone upper tolerance
  EXPECT_NEAR(rise(t, 2), -0.75, 1e-9);
  // Centred on the middle of the line, the tolerances after the value.
  EXPECT_NEAR(t[0].position[0] - 0.5 * t[0].width + 0.5 * (t[0].width + t[1].width), 20, 1e-6);
  // Half of both widths between the centres means that the tolerance begins where the value ends,
  // with no gap.
  EXPECT_NEAR(t[1].position[0] - t[0].position[0], 0.5 * (t[0].width + t[1].width), 1e-6);
  EXPECT_NEAR(t[1].position[0], t[2].position[0], 1e-9);
  for (const Dim_piece_text& p : t) EXPECT_EQ(p.angle, 0);

  const std::vector<Dim_piece_text> f = all_texts(element(fraction));
  std::vector<int> codes;
  for (const Dim_piece_text& p : f) codes.push_back(p.code);
  ASSERT_EQ(codes, (std::vector<int>{1, 401, 501, 2, 2, 402, 502, 3, 3, 403, 503}));
  // Each rise is in the piece's own height. The value's fraction stands 0.75 above and below the
  // line. The tolerances are centred at 1.375 and -1.375, their fraction parts 0.625 to either
  // side: 1.375 + 0.625 = 2.0 and 1.375 - 0.625 = 0.75.
  struct Rise {
    size_t k;
    double heights;
  } rises[] = {{1, 0.75}, {2, -0.75}, {3, 1.375}, {5, 2.0}, {6, 0.75}, {7, -1.375}, {9, -0.75}, {10, -2.0}};
  for (const Rise& r : rises) EXPECT_NEAR(rise(f, r.k), r.heights, 1e-9) << "piece " << r.k;
  // Numerator and denominator stand over one another.
  EXPECT_NEAR(f[1].position[0], f[2].position[0], 1e-9);
  EXPECT_NEAR(f[5].position[0], f[6].position[0], 1e-9);

  const std::vector<Dim_piece_text> d = all_texts(element(dms));
  ASSERT_FALSE(d.empty());
  const Dim_piece_text& mark = d.back();
  ASSERT_EQ(mark.chars, std::string(1, '\''));
  // The mark is raised against the value by a fifth of its own height.
  EXPECT_NEAR(mark.position[1] - d[0].position[1], 0.2 * mark.height, 1e-9);
}

TEST_P(Text_placement, texts_never_read_downwards_or_leftwards) {
  Model_builder m(form());
  const double angles[] = {kPi / 4, 3 * kPi / 4, 3 * kPi / 2, kPi};
  // An angle that would read downwards or leftwards is turned by half a turn: 135 gives 315, 270
  // gives 90 and 180 gives 0, while 45 stays.
  const double expected[] = {45, 315, 90, 0};
  std::vector<int> handles;
  for (double angle : angles) {
    Annotation a = distance();
    a.values.values = {value(25.0)};
    a.values.tolerances = {Tolerance_entry{1, 1, 0.05}};
    // Replaces the mode and reference bytes set by distance(), so that the angle no longer comes
    // from the dimension line.
    a.areas.b(14, 5).b(18, 0).d(5, angle);  // an explicit angle against the view
    handles.push_back(add_annotation(m, a));
  }
  open(m);
  for (size_t c = 0; c < handles.size(); ++c) {
    const std::vector<Dim_piece_text> t = all_texts(element(handles[c]));
    ASSERT_EQ(t.size(), 2u);
    EXPECT_NEAR(t[0].angle, expected[c], 1e-6) << c;
    EXPECT_NEAR(t[1].angle, expected[c], 1e-6) << c;
    // The tolerance follows the value along the reading direction.
    const double r = expected[c] * kPi / 180;
    // Projects the step from value to tolerance onto the reading direction. If the text were
    // turned without swapping the order of its pieces, the result would be negative.
    const double along = (t[1].position[0] - t[0].position[0]) * std::cos(r) +
                         (t[1].position[1] - t[0].position[1]) * std::sin(r);
    EXPECT_NEAR(along, 0.5 * (t[0].width + t[1].width), 1e-6) << c;
  }
}

TEST_P(Text_placement, piece_numbers_outside_the_text) {
  Model_builder m(form());
  Annotation a = distance();
  a.values.values = {value(25.0)};
  const int h = add_annotation(m, a);
  open(m);
  Dim_piece_text t;
  ASSERT_EQ(get_annotation_text(element(h), 1, t), 0);
  EXPECT_EQ(t.chars, "25");
  EXPECT_EQ(t.count, 2);
  EXPECT_EQ(t.writing_mode, 1);
  EXPECT_DOUBLE_EQ(t.spacing, 0.2);
  EXPECT_EQ(t.dual_line, 0);
  // Pieces are numbered from 1 and "25" is a single piece, so both 2 and 0 lie outside and give
  // -80.
  EXPECT_EQ(get_annotation_text(element(h), 2, t), -80);
  EXPECT_EQ(get_annotation_text(element(h), 0, t), -80);
}

INSTANTIATE_TEST_SUITE_P(Forms, Text_placement, ::testing::Values(Form::aix, Form::mvs),
                         [](const auto& info) { return info.param == Form::aix ? "aix" : "mvs"; });

}  // namespace
