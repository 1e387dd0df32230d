// Character stroking of dimension texts: the built-in sequences of GCO
// characters, the pen's advance, the push of overlapping characters, the
// style of the stroked lines and the PMI note records.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gco/records/dimension2.h"
#include "pmi/prep/dim2_chars.h"
#include "pmi/stroke/dim2_char_stroke.h"
#include "pmi/stroke/tess/stroke_fonts.h"
#include "tests/pmi/stroke_test.h"
#include "tests/support/block_builder.h"
#include "tests/support/dimension2_builder.h"

namespace {

// A dimension with one text of one sub-text of width 2 and height 2,
// without graphics.
struct One_stxt {
  explicit One_stxt(Gco_dim2_stxt* s) : dim(create_dimension2(0)), out(create_dimension2(0)) {
    add_dim2_text(dim, dim2_text_of(11, {s}, {0, 0, 0}));
  }
  ~One_stxt() {
    free_dimension2(&dim);
    free_dimension2(&out);
  }
  One_stxt(const One_stxt&) = delete;
  One_stxt& operator=(const One_stxt&) = delete;
  int stroke() {
    return stroke_stxt_chars(dim, out, nullptr, {0, 0, 0}, dim->text[0], 0, 0, &max_x, &max_y, &min_x, &min_y);
  }
  // The least x of the stroked lines from graphics item `from` on.
  double min_x_from(int from) const {
    double m = 1e30;
    for (int g = from; g < out->ngraphics; ++g)
      m = std::min({m, out->graphics[g]->dim_graphics.dim_line.start.x, out->graphics[g]->dim_graphics.dim_line.end.x});
    return m;
  }
  DIMENSION2* dim;
  DIMENSION2* out;
  double max_x = -1e20, max_y = -1e20, min_x = 1e20, min_y = 1e20;
};

Dim2_style style_of(double spacing) {
  Dim2_style style;
  style.width = 2.0;
  style.height = 2.0;
  style.inter_char_spacing = spacing;
  style.font_id = 1;
  style.font_name = "";
  return style;
}

}  // namespace

class Char_stroke : public Stroke_test {};

TEST_F(Char_stroke, GcoCharactersBecomeBuiltInSequences) {
  struct Case {
    int code;
    std::string text;
    int result;
  };
  const Case cases[] = {
      {65, "A", 0},           {10, "\n", 0},          {124, "!", 0},          {187, "(c)", 0},
      {130, "<F\x01>`", 0},   {132, "<F\x01>\\", 0},  {165, "<F\x06>D", 0},   {136, "<F\x08>|", 0},
      {145, "<F\x08>s<F\x08>r", 0},                   {157, "<F\x09>a", 0},   {-99, "<F\x09>a", 0},
      {167, "<c><F\x09>M", 0}, {188, "<c><F\x09>U", 0}, {173, "<F\x09><s>S", 0}, {128, "?", 0},
      {186, "?", 0},          {5, "?", -1},           {189, "?", -1},         {255, "?", -1},
  };
  for (const Case& c : cases) {
    char out[SYMBOL_TEXT_MAX];
    EXPECT_EQ(gco_char_to_symbol_text(c.code, out), c.result) << c.code;
    EXPECT_EQ(std::string(out), c.text) << c.code;
  }
}

TEST_F(Char_stroke, BlankMovesThePenByTheWidthAndOffsetFollowsTheSpacing) {
  // 'I' is one vertical stroke: it advances by half the width plus the
  // offset, the blank by the width; the second 'I' lies that far right.
  struct Case {
    double spacing;
    double offset;
  };
  for (const Case& c : {Case{1.3, 0.6}, Case{0.0, 0.6}, Case{1.5, 1.0}, Case{0.5, 1.0}, Case{1.1, 0.6}}) {
    One_stxt t(dim2_stxt_of("I I", 1, style_of(c.spacing)));
    ASSERT_EQ(t.stroke(), 0);
    ASSERT_EQ(t.out->ngraphics, 2);
    const double first = t.out->graphics[0]->dim_graphics.dim_line.start.x;
    const double second = t.out->graphics[1]->dim_graphics.dim_line.start.x;
    const double advance = 1.0 > c.offset ? 1.0 + c.offset : c.offset;  // width 0: w/2 + c when wider
    EXPECT_NEAR(second - first, advance + 2.0, 1e-6) << c.spacing;
  }
}

TEST_F(Char_stroke, CharacterTooCloseToItsPredecessorIsPushedOnce) {
  // Offset 1.0: after the blank the previous right edge is the pen; 'W'
  // would start 0.2 widths right of it, closer than half the offset, and
  // is pushed to twice the offset.  Glyphs start 0.2 widths right of their
  // pen.
  One_stxt t(dim2_stxt_of("I W", 1, style_of(1.5)));
  ASSERT_EQ(t.stroke(), 0);
  const double edge = 1.0 + 2.0;  // 'I' advances by the offset, the blank by the width
  EXPECT_NEAR(t.min_x_from(1), edge + 2 * 1.0, 1e-5);
  EXPECT_NEAR(t.min_x, (0.2 + 10.0 / 22.0) * 2.0, 1e-5);
  EXPECT_NEAR(t.max_x, edge + 2 * 1.0 + 2.0 * 20.0 / 22.0, 1e-5);
}

TEST_F(Char_stroke, StrokedLinesTakeTheStyleOfTheFirstGraphicsOrTheSubText) {
  Dim2_style style = style_of(1.3);
  style.colour = 0x00FF00;
  for (bool with_graphics : {false, true}) {
    One_stxt t(dim2_stxt_of("!", 1, style));
    t.dim->text[0]->stxt[0]->params.text_density = 3;
    Dim2_style line_style;
    line_style.colour = 0xFF0000;
    if (with_graphics) add_dim2_line(t.dim, 0, {0, 0}, {1, 0}, line_style);
    ASSERT_EQ(t.stroke(), 0);
    ASSERT_EQ(t.out->ngraphics, 5);  // one line, then a diamond of four
    for (int g = 0; g < t.out->ngraphics; ++g) {
      const Gco_dim_graphics* item = t.out->graphics[g];
      EXPECT_EQ(item->type, RENDERED_TEXT_GRAPHICS);
      EXPECT_EQ(item->sub_type, 0);
      EXPECT_EQ(item->nsymbols, 0);
      if (with_graphics) {
        const Gco_dim_graphics* first = t.dim->graphics[0];
        EXPECT_EQ(item->colour, first->colour);
        EXPECT_EQ(item->line_density, first->line_density);
        EXPECT_EQ(item->line_font, first->line_font);
        EXPECT_EQ(item->line_width, first->line_width);
      } else {
        EXPECT_EQ(item->colour, 0x00FF00);
        EXPECT_EQ(item->line_density, 3);
        EXPECT_EQ(item->line_font, 1);
        EXPECT_EQ(item->line_width, -1.0);
        EXPECT_EQ(item->visible, 'y');
      }
    }
  }
}

TEST_F(Char_stroke, BarCodeIsStrokedAsExclamationMark) {
  One_stxt bar(dim2_stxt_codes({124}, 1, style_of(1.3)));
  One_stxt mark(dim2_stxt_of("!", 1, style_of(1.3)));
  ASSERT_EQ(bar.stroke(), 0);
  ASSERT_EQ(mark.stroke(), 0);
  ASSERT_EQ(bar.out->ngraphics, mark.out->ngraphics);
  for (int g = 0; g < bar.out->ngraphics; ++g)
    EXPECT_EQ(bar.out->graphics[g]->dim_graphics.dim_line.start.y, mark.out->graphics[g]->dim_graphics.dim_line.start.y);
}

TEST_F(Char_stroke, Utf8SubTextStrokesEveryCharacterAndMeasuresAlike) {
  Test_block block;
  Dim2_style style = style_of(1.3);
  style.font_name = "MONO";
  const std::string text = "A\xC2\xB1" "B";
  DIMENSION2* dim = create_dimension2(0);
  add_dim2_text(dim, dim2_text_of(11, {dim2_utf8_stxt(text, 1, style)}, {0, 0, 0}));
  add_dimension2(block, dim);
  load_stroke_font_data(block.block());
  DIMENSION2* out = create_dimension2(0);
  double ext[4] = {-1e20, -1e20, 1e20, 1e20}, measured[4] = {-1e20, -1e20, 1e20, 1e20};
  EXPECT_EQ(stroke_stxt_chars(dim, out, nullptr, {0, 0, 0}, dim->text[0], 0, 0, &ext[0], &ext[1], &ext[2], &ext[3]), 0);
  EXPECT_EQ(measure_stxt_chars(dim, nullptr, {0, 0, 0}, dim->text[0], 0, 0, &measured[0], &measured[1], &measured[2],
                               &measured[3]),
            0);
  // 'A' 3 lines, the sign 3, 'B' 1 + 8 + 9.
  EXPECT_EQ(out->ngraphics, 3 + 3 + 18);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(ext[k], measured[k]) << k;
  EXPECT_GT(ext[0], 2.0 * 2);
  free_dimension2(&out);
}

TEST_F(Char_stroke, Utf8SubTextWithoutStringIsSkipped) {
  Dim2_style style = style_of(1.3);
  One_stxt t(dim2_utf8_stxt("A", 1, style));
  Gco_dim2_stxt* s = t.dim->text[0]->stxt[0];
  free_dimension2_stxt(&s);
  t.dim->text[0]->stxt[0] = create_dimension2_stxt(0);
  t.dim->text[0]->stxt[0]->params.font_id = UTF8_FONT_ID;
  EXPECT_EQ(t.stroke(), -1);
  EXPECT_EQ(t.out->ngraphics, 0);
}

TEST_F(Char_stroke, NoteRecordHoldsThreeDimensionalPolylinesOnItsFrame) {
  std::string text = "A";
  PMIAttrNote note{};
  note.height = 2.0f;
  note.width_factor = 1.0f;
  note.justification = 3;
  note.has_frame = 1;
  const float origin[3] = {1, 2, 3};
  for (int k = 0; k < 3; ++k) {
    note.frame_origin[k] = origin[k];
    note.frame_x_point[k] = origin[k] + (k == 1 ? 1.0f : 0.0f);  // x along y
    note.frame_y_point[k] = origin[k] + (k == 2 ? 1.0f : 0.0f);  // y along z
  }
  note.text = text.data();
  PMIAttrGeneric* record = nullptr;
  EXPECT_EQ(stroke_pmi_note(note, 1, &record), 0);
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->type_name, "Generic Note");
  EXPECT_STREQ(record->class_name, "PMI");
  EXPECT_EQ(record->display_code, 40);
  EXPECT_EQ(record->values_per_vertex, 3);
  ASSERT_EQ(record->nends, 4);
  EXPECT_EQ(record->ends[3], 6);
  ASSERT_EQ(record->nsegments, 2);
  EXPECT_EQ(record->segments[0], 4);
  EXPECT_EQ(record->segments[1], 8);
  // 'A''s apex (10/22 + 0.2 widths, 1 height) on the frame.
  EXPECT_FLOAT_EQ(record->vertices[0], 1.0f);
  EXPECT_NEAR(record->vertices[1], 2.0f + (10.0f / 22.0f + 0.2f) * 2.0f, 1e-5);
  EXPECT_NEAR(record->vertices[2], 3.0f + 2.0f, 1e-5);
  EXPECT_EQ(record->height, 2.0f);
  free_pmi_attr_generic(record);
  clear_pmi_attr_head(&note);
}
