// The PMI stroking classes on the built-in and the loaded fonts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pmi/stroke/tess/stroke_fonts.h"
#include "tests/pmi/stroke_test.h"
#include "tests/support/block_builder.h"
#include "tests/support/dimension2_builder.h"

namespace {

// Loads the English stroke-data file of the build tree for the characters
// of a UTF-8 text.
void load_english_for(const std::string& utf8) {
  Test_block block;
  Dim2_style style;
  style.font_name = "MONO";
  DIMENSION2* dim = build_dimension2_shape(Dim2_shape::note);
  add_dim2_text(dim, dim2_text_of(11, {dim2_utf8_stxt(utf8, 1, style)}, {0, 0, 0}));
  add_dimension2(block, dim);
  load_stroke_font_data(block.block());
}

}  // namespace

class Pmi_tess : public Stroke_test {};

TEST_F(Pmi_tess, BuiltInFontOneStrokesAB) {
  const Stroked s = stroke_note("AB", 1);
  EXPECT_EQ(s.ends, (std::vector<int>{0, 2, 4, 6, 8, 17, 27}));
  ASSERT_EQ(s.points.size(), 54u);
  // 'B' starts after 'A''s largest x (18/22) and 0.2.
  const float pen = 0.2f + 18.0f / 22.0f + 0.2f;
  EXPECT_NEAR(s.points[12], pen + 3.0f / 22.0f, 1e-6);
}

TEST_F(Pmi_tess, FilledShortBufferIsContinued) {
  PMIAttrNote note{};
  note.height = 2.0f;
  note.width_factor = 0.5f;
  note.justification = 3;
  std::string text = "A";
  note.text = text.data();
  PMITessNoteFrame_GCO frame(note);
  Generic_Short_Buffer ends;
  Generic_Float_Buffer points;
  ends.addTo(0);
  ends.addTo(5);
  EXPECT_EQ(frame.createPolylines(ends, points), 1);
  ASSERT_EQ(ends.getCount(), 5);
  EXPECT_EQ(ends.getValue(4), 11);
  // x in widths (2 x 0.5), y in heights, from pen 0.2.
  EXPECT_NEAR(points.getValue(0), (0.2f + 10.0f / 22.0f) * 1.0f, 1e-6);
  EXPECT_NEAR(points.getValue(1), (22.0f / 22.0f) * 2.0f, 1e-6);
}

TEST_F(Pmi_tess, FontSwitchDrawsOneCharacterOfFontNine) {
  const Stroked switched = stroke_note(std::string("<F\x09>aa"), 1);
  const int gdt_points = stroke_note("a", 9).ends.back();
  const int letter_points = stroke_note("a", 1).ends.back();
  ASSERT_NE(gdt_points, letter_points);
  EXPECT_EQ(switched.ends.back(), gdt_points + letter_points);
}

TEST_F(Pmi_tess, CodesOutsideTheBuiltInFontAdvanceAsBlanks) {
  const Stroked blank = stroke_note("A B", 1);
  for (const char* text : {"A\xC8" "B", "A\x01" "B", "A\xFF" "B"}) {
    const Stroked s = stroke_note(text, 1);
    EXPECT_EQ(s.ends, blank.ends) << text;
    EXPECT_EQ(s.points, blank.points) << text;
  }
}

TEST_F(Pmi_tess, Utf8NoteDrawsEveryCharacterAndItsLines) {
  load_english_for("AB\xC2\xB1");
  const Stroked one = stroke_note("A", STROKE_FONT_ENGLISH);
  const Stroked all = stroke_note("AB\n\xC2\xB1", STROKE_FONT_ENGLISH);
  ASSERT_GT(one.points.size(), 0u);
  // 'A' 3 strokes, 'B' 3, the plus-minus sign 3.
  ASSERT_EQ(all.ends.size(), 10u);
  // The sign starts the second line at the first line's pen start, lower.
  const std::size_t sign = 2 * static_cast<std::size_t>(all.ends[6]);
  ASSERT_LT(sign + 1, all.points.size());
  const Stroked sign_alone = stroke_note("\xC2\xB1", STROKE_FONT_ENGLISH);
  EXPECT_NEAR(all.points[sign], sign_alone.points[0], 1e-6);
  EXPECT_LT(all.points[sign + 1], sign_alone.points[1] - 0.1f);
}

TEST_F(Pmi_tess, AsciiOfTheEnglishFileDrawsAsFontOne) {
  const std::string text = "AB!09xyz#";
  load_english_for(text);
  const Stroked loaded = stroke_note(text, STROKE_FONT_ENGLISH);
  reset_stroke_font_state();
  const Stroked builtin = stroke_note(text, 1);
  EXPECT_EQ(loaded.ends, builtin.ends);
  ASSERT_EQ(loaded.points.size(), builtin.points.size());
  for (std::size_t i = 0; i < loaded.points.size(); ++i)
    EXPECT_NEAR(loaded.points[i], builtin.points[i], 1e-3 * (i + 1)) << i;
}

// Each character not drawn as given is counted, whether the square stands
// for it or nothing does; a character the font holds is not.
TEST_F(Pmi_tess, MissingUtf8GlyphDrawsTheUnfilledSquare) {
  const long faults = stroke_glyph_faults();
  load_english_for("A");
  const Stroked s = stroke_note("\xE4\xB8\x80", STROKE_FONT_JAPANESE);  // not loaded: the default font
  EXPECT_EQ(s.ends, (std::vector<int>{0}));
  EXPECT_EQ(stroke_glyph_faults(), faults + 1);
  reset_stroke_font_state();
  load_english_for("A\xE4\xB8\x80");
  const Stroked square = stroke_note("\xE4\xB8\x80", STROKE_FONT_ENGLISH);
  EXPECT_EQ(square.ends, (std::vector<int>{0, 5}));
  EXPECT_NE(progress_text().find("using default 'unfilled square' symbol '9633' instead"), std::string::npos);
  EXPECT_EQ(stroke_glyph_faults(), faults + 2);
  stroke_note("A", STROKE_FONT_ENGLISH);
  EXPECT_EQ(stroke_glyph_faults(), faults + 2);
}
