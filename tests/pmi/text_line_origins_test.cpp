// The line origins of a two-line stroked text at a base angle: the first
// line's origin the text's height above the last (less the line gap)
// along the rotated up direction, each next line one line height further
// along the rotated down direction.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gco/records/dimension2.h"
#include "pmi/stroke/dim2_text_stroke.h"
#include "tests/pmi/stroke_test.h"
#include "tests/support/dimension2_builder.h"

class Text_line_origins : public Stroke_test {};

TEST_F(Text_line_origins, TwoLinesAtABaseAngleFollowTheRotatedDownDirection) {
  // Sub-texts 2 high at a line spacing of 1.5: a line gap of 1.  Lines 3
  // and 4 high, 7 in all; the text at (10, 20).
  struct Case {
    const char* what;
    double degrees;
    char justification, vjustification;
    double first[2], second[2];  // the expected origins
  };
  const double r3 = std::sqrt(3.0);
  const Case cases[] = {
      // Up is -x at 90 degrees: the first line 7 - 3 + 1 = 5 from the
      // text's origin, the second 7 - 7 + 1 = 1.
      {"90 degrees", 90, 'l', 'b', {10 - 5, 20}, {10 - 1, 20}},
      {"90 degrees, centred and middle", 90, 'c', 'm', {10 - 0.5 - 5, 20 - 0.5}, {10 - 0.5 - 1, 20 - 0.5}},
      // Up is (-1/2, sqrt 3 / 2) at 30 degrees.
      {"30 degrees", 30, 'l', 'b', {10 - 2.5, 20 + 2.5 * r3}, {10 - 0.5, 20 + 0.5 * r3}},
      {"30 degrees, right and top", 30, 'r', 't', {10 - 1 - 2.5, 20 - 1 + 2.5 * r3}, {10 - 1 - 0.5, 20 - 1 + 0.5 * r3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Dim2_style style;
    style.width = 2.0;
    style.height = 2.0;
    style.line_spacing = 1.5;
    style.inter_char_spacing = 1.3;
    style.font_id = 1;
    style.font_name = "";
    Gco_char_block2* text =
        dim2_text_of(11, {dim2_stxt_of("A", 1, style), dim2_stxt_of("B", 2, style)}, {10, 20, 0});
    const double a = c.degrees * M_PI / 180;
    text->params.base_angle = a;
    text->params.justification = c.justification;
    text->params.vjustification = c.vjustification;
    const double heights[2] = {3.0, 4.0};
    double origins[4] = {0, 0, 0, 0};
    set_text_line_origins(text, {"A", "B"}, 2, 10.0, 20.0, heights, 7.0, origins);
    EXPECT_NEAR(origins[0], c.first[0], 1e-12);
    EXPECT_NEAR(origins[1], c.first[1], 1e-12);
    EXPECT_NEAR(origins[2], c.second[0], 1e-12);
    EXPECT_NEAR(origins[3], c.second[1], 1e-12);
    // From the first line to the second: the second's height along the
    // rotated down direction (sin a, -cos a).
    EXPECT_NEAR(origins[2] - origins[0], 4.0 * std::sin(a), 1e-12);
    EXPECT_NEAR(origins[3] - origins[1], -4.0 * std::cos(a), 1e-12);
    free_dimension2_text(&text);
  }
}
