// Surface-finish symbols: the kinds of the sub_type, the parts drawn, the
// top bar, the placed texts and the tolerance texts of material-removal
// symbols.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gco/records/dimension2.h"
#include "pmi/stroke/dim2_char_stroke.h"
#include "pmi/stroke/dim2_sfinish.h"
#include "tests/pmi/stroke_test.h"
#include "tests/support/block_builder.h"
#include "tests/support/dimension2_builder.h"

namespace {

// A roughness symbol of the sub_type with seven sub-texts of width and
// height 1 on text 0 at (10, 20): "3.2" first, the others empty.
DIMENSION2* symbol(int sub_type) {
  DIMENSION2* d = build_dimension2_shape(Dim2_shape::roughness);
  d->sub_type = sub_type;
  Dim2_style style;
  style.width = style.height = 1.0;
  style.font_id = 1;
  style.font_name = "";
  // "3.2" is sub-text 0 and the loop adds sub-texts 1 to 6. The tolerance tests count on this:
  // they read sub-text 2 and expect added ones from index 7 on.
  std::vector<Gco_dim2_stxt*> stxts = {dim2_stxt_of("3.2", 1, style)};
  for (int k = 1; k < 7; ++k) stxts.push_back(dim2_stxt_of("", 1, style));
  // The built text is freed and its place refilled at once, so the number of texts of the record
  // stays right.
  Gco_char_block2* old = d->text[0];
  free_dimension2_text(&old);
  d->text[0] = dim2_text_of(0, stxts, {10.0, 20.0, 0.0});
  return d;
}

int of_type(const DIMENSION2* d, int type) {
  int n = 0;
  for (int g = 0; g < d->ngraphics; ++g)
    if (d->graphics[g]->type == type) ++n;
  return n;
}

std::string chars(const Gco_dim2_stxt* s) {
  std::string out;
  // A sub-text without a string reads as "", the same as one with no characters.
  for (int k = 0; s->string && k < s->string->nchars; ++k) out += static_cast<char>(s->string->gco_chars[k]);
  return out;
}

}  // namespace

class Sfinish : public Stroke_test {};

TEST_F(Sfinish, KindsAndTheirParts) {
  struct Case {
    int sub_type;
    int kind;
    int symbol_lines;  // tick 2 or triangle 3, circles 12 each, bar 1
  };
  // The line counts are sums of parts: sub_type 21 has a tick of 2, one circle of 12 and the bar
  // of 1, which makes 15. The last three sub_types have no kind, so they expect -1 and no drawing.
  const Case cases[] = {
      {11, 0, 2 + 1},  {12, 1, 3 + 1},       {13, 2, 2 + 12 + 1}, {21, 3, 2 + 12 + 1}, {22, 4, 3 + 12 + 1},
      {23, 5, 2 + 24 + 1}, {31, 6, 2},       {32, 7, 3},          {33, 8, 2 + 12},     {1, 9, 2 + 12},
      {2, 10, 3 + 12}, {3, 11, 2 + 24},      {14, -1, 0},         {41, -1, 0},         {0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sub_type);
    Test_block block;
    DIMENSION2* d = symbol(c.sub_type);
    // The kind has to be read before the stroking, which leaves sub_type 99 on a record it has
    // drawn.
    EXPECT_EQ(sfinish_symbol_kind(d), c.kind);
    const int id = add_dimension2(block, d);
    const int result = stroke_dim2_sfinish(block.slots(), id);
    EXPECT_EQ(result, c.kind < 0 ? -1 : 0);
    // The record is fetched from the slot again, since the stroking may have put another one
    // there; d is compared with it only for the refused kinds.
    const DIMENSION2* out = static_cast<DIMENSION2*>(block[id].entity);
    if (c.kind < 0) {
      EXPECT_EQ(out, d);  // left as it was, texts and all
      EXPECT_EQ(chars(out->text[0]->stxt[0]), "3.2");
      continue;
    }
    EXPECT_EQ(out->sub_type, 99);
    EXPECT_EQ(of_type(out, SYMBOL_GRAPHICS), c.symbol_lines);
    // The number of text lines depends on the glyphs, so only their presence is checked, while the
    // symbol lines are counted exactly.
    EXPECT_GT(of_type(out, RENDERED_TEXT_GRAPHICS), 0);
  }
}

TEST_F(Sfinish, TopBarWithoutExtentsRunsToSixWidthsOverTwoRootTwo) {
  Test_block block;
  const int id = add_dimension2(block, symbol(11));
  ASSERT_EQ(stroke_dim2_sfinish(block.slots(), id), 0);
  const DIMENSION2* out = static_cast<DIMENSION2*>(block[id].entity);
  std::vector<Gco_line2d> symbol_lines;
  for (int g = 0; g < out->ngraphics; ++g)
    if (out->graphics[g]->type == SYMBOL_GRAPHICS) symbol_lines.push_back(out->graphics[g]->dim_graphics.dim_line);
  // Two lines for the tick and one for the bar. The bar is drawn last, which is why back() finds
  // it.
  ASSERT_EQ(symbol_lines.size(), 3u);
  const Gco_line2d bar = symbol_lines.back();
  EXPECT_NEAR(bar.start.x, 10.0 + 1.4, 1e-9);
  // 6 / 2.828 is about 2.1216, so the bar ends near x = 12.1216. The exact root of two would give
  // 2.1213, which the tolerance of 1e-9 tells apart, so the rounded 1.414 has to stay in the
  // formula.
  EXPECT_NEAR(bar.end.x, 10.0 + 6.0 / (1.414 * 2.0), 1e-9);
  EXPECT_NEAR(bar.start.y, 20.0 + 2.8, 1e-9);
  // The tick's point is the text origin.
  EXPECT_NEAR(symbol_lines[0].end.x, 10.0, 1e-9);
  EXPECT_NEAR(symbol_lines[0].end.y, 20.0, 1e-9);
}

TEST_F(Sfinish, ToleranceTextsOfMaterialRemovalSymbols) {
  struct Case {
    int type;
    int precision;
    double value, lower, upper;
    std::string text2;
    std::vector<std::string> added;  // sub-texts 7 and 8
    int result;
  };
  // Value 3.2 with -0.4 and 0.8 has the limits 2.8 and 4.0. Type 1 writes them into sub-text 2 in
  // rising order and type 2 in falling order; types 3 and 4 put them into two added sub-texts.
  // Types 6 to 8 add the deviations instead, with "0" for the side that is not shown. Type 9 is
  // refused with -1 and changes nothing the test looks at.
  const Case cases[] = {
      {1, 1, 3.2, -0.4, 0.8, "2.8 - 4.", {}, 1},
      {2, 1, 3.2, -0.4, 0.8, "4. - 2.8", {}, 1},
      {1, 0, 9.0, -1.0, 1.0, "8 - 10", {}, 1},
      {3, 2, 3.2, -0.4, 0.8, " ", {"4.", "2.8"}, 1},
      {4, 2, 3.2, -0.4, 0.8, " ", {"2.8", "4.00"}, 1},
      {5, 1, 3.2, -0.4, 0.8, std::string(" ") + static_cast<char>(132) + "0.8", {}, 1},
      {6, 2, 3.2, -0.4, 0.8, "", {"+0.8", "-0.40"}, 1},
      {7, 1, 3.2, -0.4, 0.5, "", {"+0.5", "0"}, 1},
      {8, 1, 3.2, -0.4, 0.5, "", {"0", "-0.4"}, 1},
      {9, 1, 3.2, -0.4, 0.5, "", {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Sub_type 12 is the one symbol here that gets tolerance texts; the next test covers others.
    DIMENSION2* d = symbol(12);
    set_dim2_value(d, c.value, c.lower, c.upper);
    d->appearance->first_value->tolerance_show = 'y';
    d->appearance->first_value->tolerance_type = c.type;
    d->appearance->first_value->toler_precision = c.precision;
    EXPECT_EQ(add_sfinish_tolerance_text(d), c.result);
    const Gco_char_block2* t = d->text[0];
    EXPECT_EQ(chars(t->stxt[2]), c.text2);
    // This must stop the test on a mismatch, because the loop below indexes the added sub-texts
    // from 7 on.
    ASSERT_EQ(t->nstxt, 7 + static_cast<int>(c.added.size()));
    for (std::size_t k = 0; k < c.added.size(); ++k) {
      EXPECT_EQ(chars(t->stxt[7 + k]), c.added[k]);
      // The added texts are smaller than the others: 0.7 against the height of 1 that symbol()
      // gives.
      EXPECT_DOUBLE_EQ(t->stxt[7 + k]->params.height, 0.7);
    }
    // The record was not put into a block, so the test frees it itself.
    free_dimension2(&d);
  }
}

TEST_F(Sfinish, OnlyMaterialRemovalSymbolsShowingTheirToleranceGetTexts) {
  for (int sub_type : {11, 13, 31}) {
    DIMENSION2* d = symbol(sub_type);
    set_dim2_value(d, 3.2, -0.4, 0.8);
    d->appearance->first_value->tolerance_show = 'y';
    // Type 1 would write "2.8 - 4." into sub-text 2, so an empty sub-text 2 shows that the symbol
    // was passed over. The result is 1 all the same: having nothing to do is no failure.
    d->appearance->first_value->tolerance_type = 1;
    EXPECT_EQ(add_sfinish_tolerance_text(d), 1);
    EXPECT_EQ(chars(d->text[0]->stxt[2]), "");
    free_dimension2(&d);
  }
  // The right sub_type this time, but with the tolerance switched off, so that the switch alone
  // decides.
  DIMENSION2* hidden = symbol(12);
  set_dim2_value(hidden, 3.2, -0.4, 0.8);
  hidden->appearance->first_value->tolerance_show = 'n';
  hidden->appearance->first_value->tolerance_type = 1;
  EXPECT_EQ(add_sfinish_tolerance_text(hidden), 1);
  EXPECT_EQ(chars(hidden->text[0]->stxt[2]), "");
  free_dimension2(&hidden);
}
