// Framed texts split into one text per frame group.
#include "pmi/prep/dim2_text_groups.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/pmi/pmi_test.h"

namespace {

// One text of three sub-texts on lines 1 to 3 whose frames are `types` (-2
// for none), height 2 and the line spacing given.
DIMENSION2* three_rows(const std::vector<int>& types, double line_spacing) {
  DIMENSION2* dim = build_dimension2_shape(Dim2_shape::label);
  // A rebuild drops values, so having one here lets the tests see whether a rebuild took place.
  set_dim2_value(dim, 1.0, 0.0, 0.0);
  // The shape's own text is freed first because its slot is filled again below; the text count
  // stays as it was.
  free_dimension2_text(&dim->text[0]);
  Dim2_style style;
  style.height = 2.0;
  style.line_spacing = line_spacing;
  std::vector<Gco_dim2_stxt*> rows;
  for (int k = 0; k < 3; ++k) {
    // The rows read A, B and C, so a test can tell which row ended up in which text.
    Gco_dim2_stxt* s = dim2_stxt_of(std::string(1, static_cast<char>('A' + k)), k + 1, style);
    if (types[k] != -2) s->frame = dim2_frame_of(types[k], 5.0);
    rows.push_back(s);
  }
  dim->text[0] = dim2_text_of(0, rows, {10.0, 20.0, 0.0});
  return dim;
}

TEST_F(Pmi_test, FramedRowBecomesATextOfItsOwn) {
  struct Case {
    double line_spacing;
    double offsets[3];  // h 2; s (1.5 - 1) * 2 = 1, or 0.5 * 2 = 1 for spacing 1
  } cases[] = {{1.5, {7, 4, 0}}, {1.0, {7, 4, 0}}, {2.0, {10, 6, 0}}};
  // With h = 2, the offsets are 2h + 3s, h + 2s and 0. Spacing 2.0 gives s = (2.0 - 1) * 2 = 2 and
  // so 10, 6 and 0; the last text keeps the old origin and the others are stacked above it.
  for (const Case& c : cases) {
    Test_block block;
    const int id = add_dimension2(block, three_rows({-2, 0, -2}, c.line_spacing));
    ASSERT_EQ(rebuild_dim2_text_groups(block.slots(), id), 1) << c.line_spacing;
    // The dimension is looked up by its id after the rebuild, not through a pointer kept from
    // before.
    const DIMENSION2* d = dim_of(block, id);
    ASSERT_EQ(d->ntext, 3);
    for (int m = 0; m < 3; ++m) {
      const Gco_char_block2* t = d->text[m];
      EXPECT_NEAR(t->origin.y, 20.0 + c.offsets[m], 1e-12) << "spacing " << c.line_spacing;
      EXPECT_EQ(t->origin.x, 10.0);
      EXPECT_EQ(t->text_type, 0);
      EXPECT_EQ(t->nlines, 1);
      ASSERT_EQ(t->nstxt, 1);
      EXPECT_EQ(t->stxt[0]->nline, 1);
      EXPECT_EQ(stxt_text(t->stxt[0]), std::string(1, static_cast<char>('A' + m)));
      EXPECT_EQ(t->frame, nullptr);
    }
    // The frame stays with its sub-text and does not move up to the new text.
    EXPECT_NE(d->text[1]->stxt[0]->frame, nullptr);
    // The graphics and symbols come along; the values do not.
    EXPECT_EQ(d->ngraphics, 1);
    EXPECT_EQ(d->nsymbols, 1);
    EXPECT_EQ(d->graphics[0]->nsymbols, 1);
    EXPECT_EQ(d->nvals, 0);
    EXPECT_EQ(d->value, nullptr);
    EXPECT_EQ(d->dim_type, 9);
  }
}

TEST_F(Pmi_test, CompositeRowGapIsALineHeight) {
  // With a composite frame the gap above the framed group is h, not s.
  Test_block block;
  const int id = add_dimension2(block, three_rows({20, -2, -2}, 1.5));
  // The framed row A forms one group, and B and C, both unframed and adjacent, stay together in a
  // second one.
  ASSERT_EQ(rebuild_dim2_text_groups(block.slots(), id), 1);
  const DIMENSION2* d = dim_of(block, id);
  ASSERT_EQ(d->ntext, 2);
  // H = 3 * 2 + 2 * 1 + 2 = 10; group 0 offset 10 - 2 - 2 = 6.
  EXPECT_NEAR(d->text[0]->origin.y, 26.0, 1e-12);
  EXPECT_EQ(d->text[1]->origin.y, 20.0);
  EXPECT_EQ(d->text[1]->nlines, 2);
  EXPECT_EQ(d->text[1]->stxt[1]->nline, 2);
}

TEST_F(Pmi_test, TextsThatAreNoMixAreLeftAlone) {
  struct Case {
    const char* name;
    std::vector<int> types;
    bool second_text;
  } cases[] = {{"all_framed", {0, 12, 0}, false},
               {"none_framed", {-2, 7, -2}, false},
               {"two_texts", {-2, 0, -2}, true}};
  // The row with frame type 7 does have a frame, yet it counts as unframed, so there is no mix to
  // split. The last row is a real mix and is refused only because the dimension has a second text.
  for (const Case& c : cases) {
    Test_block block;
    DIMENSION2* dim = three_rows(c.types, 1.5);
    if (c.second_text) add_dim2_text(dim, dim2_text_of(0, {dim2_stxt_of("X", 1)}, {0, 0, 0}));
    const int id = add_dimension2(block, dim);
    EXPECT_EQ(rebuild_dim2_text_groups(block.slots(), id), 0) << c.name;
    // The same pointer shows that the dimension was not replaced, and the value checked next is
    // one that a rebuild would have dropped.
    EXPECT_EQ(dim_of(block, id), dim) << c.name;
    EXPECT_EQ(dim->nvals, 1);
  }
}

}  // namespace
