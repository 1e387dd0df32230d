// Frame restructuring of framed dimension and label texts: the markers
// left on the working copy (sub-text frames with the separator before
// them, text frames of 1, 2 and 3 entries), the frame kind and line count,
// and the refusals.
#include <cmath>
#include <functional>
#include <string>

#include "nx/writer/drafting/look/frame_restructure_ug.h"
#include "runtime/core/progress.h"
#include "tests/nx_write/framed_text_fixture.h"
#include "tests/support/dimension2_builder.h"

namespace {

using Frame_restructure = Framed_text_test;

enum class Entry { dimension, label };

struct Case {
  const char* what;
  Entry entry;
  std::function<DIMENSION2*()> make;
  int result;
  bool copy;
  int kind, lines;
  const char* markers;  // of the copy; null: not looked at
  const char* message;  // in the progress file; null: none looked for
  std::function<void(const DIMENSION2*)> more;
};

DIMENSION2* framed(Framed_shape shape) { return build_framed_dimension2(shape); }

DIMENSION2* at_30_degrees() {
  DIMENSION2* d = framed(Framed_shape::single_fcf);
  d->text[0]->params.base_angle = std::atan(1.0) * 4 / 6;
  return d;
}

DIMENSION2* lines_half_a_thousandth_apart() {
  DIMENSION2* d = framed(Framed_shape::single_fcf);
  Gco_line2d& bottom = d->graphics[5]->dim_graphics.dim_line;
  bottom.start.y += 0.0005;
  bottom.end.y += 0.0005;
  return d;
}

DIMENSION2* without_text_frame() {
  DIMENSION2* d = framed(Framed_shape::single_fcf);
  free_dimension2_frame(&d->text[0]->frame);
  return d;
}

DIMENSION2* without_leading_separator() {
  DIMENSION2* d = framed(Framed_shape::single_fcf);
  Gco_line2d& edge = d->graphics[0]->dim_graphics.dim_line;  // drawn along the top instead
  edge.start = {10, 26};
  edge.end = {36, 26};
  return d;
}

DIMENSION2* value_on_two_lines() {
  DIMENSION2* d = framed(Framed_shape::single_fcf);
  d->text[2]->stxt[0]->origin.y = 24.5;
  return d;
}

void first_codes(const DIMENSION2* d, const std::vector<int>& codes) {
  for (std::size_t t = 0; t < codes.size(); ++t)
    EXPECT_EQ(d->text[t]->stxt[0]->string->gco_chars[0], codes[t]) << "text " << t;
}

const char* const single_markers = "0 s0=0; 1 s0=1; 2 s0=2 f=3,3,3";
const char* const composite_markers = "0 s0=0 f=1; 1; 2 s0=2 f=3,3; 3; 4 s0=4 f=5,5,5";

TEST_F(Frame_restructure, MarkersKindsAndRefusals) {
  const Entry D = Entry::dimension, L = Entry::label;
  const Case cases[] = {
      {"first text at 30 degrees", D, at_30_degrees, 0, false, 0, 0, nullptr, nullptr, nullptr},
      {"first text at 30 degrees", L, at_30_degrees, 0, false, 0, 0, nullptr, nullptr, nullptr},
      {"one row of three cells", D, [] { return framed(Framed_shape::single_fcf); }, 0, true, 1, 1, single_markers,
       nullptr, nullptr},
      {"one row of three cells", L, [] { return framed(Framed_shape::single_fcf); }, 0, true, 1, 1, single_markers,
       nullptr, nullptr},
      {"a single frame whose leading edge is at x = 0", L,
       [] { return build_framed_dimension2(Framed_shape::single_fcf, 0, 20); }, 0, true, 1, 1, single_markers, nullptr,
       nullptr},
      {"composite frame with two separator lengths", D, [] { return framed(Framed_shape::composite_fcf); }, 0, true, 2,
       2, composite_markers, nullptr, nullptr},
      {"composite frame with two separator lengths", L, [] { return framed(Framed_shape::composite_fcf); }, 0, true, 2,
       2, composite_markers, nullptr, nullptr},
      {"the long separator taken with a short one on the leading edge", D,
       [] { return framed(Framed_shape::composite_short_lead); }, 0, true, 2, 2,
       "0 s0=1 f=2; 1; 2 s0=3 f=4,4; 3; 4 s0=5 f=6,6,6", nullptr, nullptr},
      {"the long separator taken with a short one on the leading edge", L,
       [] { return framed(Framed_shape::composite_short_lead); }, 0, true, 2, 2,
       "0 s0=1 f=2; 1; 2 s0=3 f=4,4; 3; 4 s0=5 f=6,6,6", nullptr, nullptr},
      {"frame lines 0.0005 apart are one line position", D, lines_half_a_thousandth_apart, 0, true, 1, 1,
       single_markers, nullptr, nullptr},
      {"frame lines 0.0005 apart are one line position", L, lines_half_a_thousandth_apart, 0, true, 1, 1,
       single_markers, nullptr, nullptr},
      {"texts on both sides of a framed value", L, [] { return framed(Framed_shape::framed_value); }, 0, true, 1, 1,
       "0; 1 s0=0 f=1,1,1; 2", nullptr,
       [](const DIMENSION2* c) {
         EXPECT_EQ(c->text[0]->text_type, 4);
         EXPECT_EQ(c->text[1]->text_type, 1);
         EXPECT_EQ(c->text[2]->text_type, 5);
       }},
      {"the GDT symbol text after the first value text is moved first", L,
       [] { return framed(Framed_shape::gdt_after_value); }, 0, true, 1, 1, single_markers, nullptr,
       [](const DIMENSION2* c) {
         first_codes(c, {157, '0', 'A'});
       }},
      {"a single frame of three rows", L, [] { return framed(Framed_shape::framed_note); }, 0, true, 1, 3,
       "0 s0=0 f=3,3; 1 f=4,4; 2 f=5,5,5", nullptr, nullptr},
      {"a single frame of three rows", D, [] { return framed(Framed_shape::framed_note); }, 0, true, 1, 3,
       "0 s0=0 f=3,3; 1 f=4,4; 2 f=5,5,5", nullptr, nullptr},
      {"a row break inside a text", D, [] { return framed(Framed_shape::framed_lines); }, 0, true, 1, 3,
       "0 s0=0 s1=0 s2=0 f=5,5,5", nullptr, nullptr},
      {"no framed text", D, without_text_frame, 99, true, -1, -1, nullptr,
       "Warning - no text frame to restructure the frames from", nullptr},
      {"no framed text", L, without_text_frame, 99, true, -1, -1, nullptr,
       "Warning - no text frame to restructure the frames from", nullptr},
      {"no first separator", D, without_leading_separator, 99, true, -1, -1, nullptr,
       "Warning - unable to determine 1st frame separator\n", nullptr},
      {"no first separator", L, without_leading_separator, 99, true, -1, -1, nullptr,
       "Warning - unable to determine 1st frame separator\n", nullptr},
      {"frame lines and text lines inconsistent", L, value_on_two_lines, 99, true, -1, -1, nullptr,
       "Warning - num frame lines vs num lines of text inconsistent\n", nullptr},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.what) + (c.entry == D ? " (dimension)" : " (label)");
    Owned_dim input(c.make());
    const std::string input_markers = frame_markers(input.d);
    const int input_texts = input.d->ntext;
    const std::size_t before = progress_text().size();
    Owned_dim copy;
    int kind = -1, lines = -1;
    const int result = c.entry == D ? fit_dim_text_in_frames_ug(input.d, &copy.d, &kind, &lines, input.d->ngraphics)
                                    : fit_label_text_in_frames_ug(input.d, &copy.d, &kind, &lines, input.d->ngraphics);
    EXPECT_EQ(result, c.result) << what;
    EXPECT_EQ(copy.d != nullptr, c.copy) << what;
    if (c.kind >= 0) {
      EXPECT_EQ(kind, c.kind) << what;
    }
    if (c.lines >= 0) {
      EXPECT_EQ(lines, c.lines) << what;
    }
    if (c.markers && copy.d) {
      EXPECT_EQ(frame_markers(copy.d), c.markers) << what;
    }
    if (c.message) {
      EXPECT_NE(progress_text().find(c.message, before), std::string::npos) << what;
    }
    if (c.more && copy.d) c.more(copy.d);
    // The record passed in is left as it came.
    EXPECT_EQ(frame_markers(input.d), input_markers) << what;
    EXPECT_EQ(input.d->ntext, input_texts) << what;
  }
}

}  // namespace

namespace {

// With VXL_DEBUG the steps are traced, and the markers stay what they are
// without it.
TEST_F(Frame_restructure, TheDebugTraceChangesNothing) {
  progress_switches.debug = 1;
  for (Framed_shape shape : all_framed_shapes)
    for (bool label : {false, true}) {
      std::string markers[2];
      for (int traced = 0; traced < 2; ++traced) {
        env.assign("VXL_DEBUG", traced ? "1" : nullptr);
        Owned_dim input(build_framed_dimension2(shape));
        Owned_dim copy;
        int kind = 0, lines = 0;
        const std::size_t before = progress_text().size();
        const int result = label ? fit_label_text_in_frames_ug(input.d, &copy.d, &kind, &lines, input.d->ngraphics)
                                 : fit_dim_text_in_frames_ug(input.d, &copy.d, &kind, &lines, input.d->ngraphics);
        markers[traced] = std::to_string(result) + " " + std::to_string(kind) + " " + std::to_string(lines) + " " +
                          frame_markers(copy.d);
        const bool trace = progress_text().find("<DEBUG> - sep1 = ", before) != std::string::npos;
        EXPECT_EQ(trace, traced == 1) << framed_shape_name(shape) << (label ? " label" : " dimension");
      }
      EXPECT_EQ(markers[1], markers[0]) << framed_shape_name(shape) << (label ? " label" : " dimension");
    }
}

}  // namespace

namespace {

// VX_SET_FRAME_FONT_TO_DEF gives the framed texts one font: the first
// value text's for a dimension, text 0's for a label (-1 counting as 1).
TEST_F(Frame_restructure, OneFontOverTheFramedTexts) {
  struct Case {
    bool label;
    const char* variable;
    int first_font;  // of text 0's first sub-text
    int expected;    // of every framed text's sub-texts; 0: unchanged
  };
  const Case cases[] = {{false, "1", 7, 7}, {true, "1", 7, 7}, {true, "1", -1, 1}, {false, "1", -1, 1},
                        {true, nullptr, 7, 0}, {false, nullptr, 7, 0}};
  for (const Case& c : cases) {
    env.assign("VX_SET_FRAME_FONT_TO_DEF", c.variable);
    Owned_dim input(build_framed_dimension2(Framed_shape::single_fcf));
    input.d->text[0]->stxt[0]->params.font_id = c.first_font;
    Owned_dim copy;
    int kind = 0, lines = 0;
    ASSERT_EQ(c.label ? fit_label_text_in_frames_ug(input.d, &copy.d, &kind, &lines, input.d->ngraphics)
                      : fit_dim_text_in_frames_ug(input.d, &copy.d, &kind, &lines, input.d->ngraphics),
              0);
    for (int t = 0; t < copy.d->ntext; ++t)
      EXPECT_EQ(copy.d->text[t]->stxt[0]->params.font_id, c.expected ? c.expected : t ? 0 : c.first_font)
          << (c.label ? "label" : "dimension") << " text " << t << (c.variable ? "" : " unset");
  }
}

}  // namespace
