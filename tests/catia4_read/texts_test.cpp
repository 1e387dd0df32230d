// Version 3 texts and notes read with the model, in both number forms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "catia4/decode/masks.h"
#include "catia4/file/input_kind.h"
#include "catia4/read/model_read.h"
#include "gco/model/attributes.h"
#include "gco/records/dimension2.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia4/catia4_drafting_builder.h"
#include "tests/support/catia4/catia4_model_file_fixture.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/record_compare.h"

namespace {

using c4test::Form;
using c4test::Model_builder;
using c4test::Text_record_spec;

constexpr double kPi = 3.14159265358979323846;

class Text_model : public Catia4_model_file_test, public ::testing::WithParamInterface<Form> {
 protected:
  void TearDown() override {
    // Frees the block here and not in the tests, so it also happens when an assertion ends a test
    // early.
    free_gco_block(&block_);
    Catia4_model_file_test::TearDown();
  }
  int read(const Model_builder& b) {
    // Set before each read, because the read goes by the masks that stand at that moment.
    catia4_masks.draft_setting = 2;
    return Catia4_model_file_test::read(b, "text.model", block_);
  }
  // Finds the converted text by the id of its element. Header and type are checked before the
  // cast, as slots may be empty or hold other entities. Null means that the element gave no text.
  // The result belongs to block_ and is good until TearDown.
  const DIMENSION2* text_of(int element) const {
    for (int i = 0; i < block_.num_ents; ++i)
      if (block_.gco_data[i].he_id == element && block_.gco_data[i].header &&
          block_.gco_data[i].header->entity_type == GCO_DIMENSION2)
        return static_cast<const DIMENSION2*>(block_.gco_data[i].entity);
    return nullptr;
  }
  GCO_block_struct block_{nullptr, 0, 0, 1};
};

// A piece without a string gives an empty text, but the piece itself must not be null.
std::string chars_of(const Gco_dim2_stxt* s) {
  std::string out;
  for (int i = 0; s->string && i < s->string->nchars; ++i) out += static_cast<char>(s->string->gco_chars[i]);
  return out;
}

TEST_P(Text_model, PiecesLinesAndAngles) {
  Model_builder b(GetParam());
  Text_record_spec t;
  t.pieces = {{1, "AB"}, {1, "CDE"}, {2, "F"}};
  t.x = 10;
  t.y = 20;
  t.line_gap = 1;
  t.anchor = 5;
  const int three = c4test::add_text(b, 1, 1, t);
  // Pairs of the angle stored and the angle expected, in degrees. 135 and 200 are turned by half a
  // turn to stay readable, and 359.5 is taken as 0.
  const double angles[3][2] = {{135, 315}, {200, 20}, {359.5, 0}};
  std::vector<int> turned;
  for (const auto& a : angles) {
    Text_record_spec one;
    one.pieces = {{1, "X"}};
    one.angle = a[0] * kPi / 180;
    turned.push_back(c4test::add_text(b, 1, 1, one));
  }
  // Differs from the texts above in the third argument, 2 instead of 1. Such a text is reported
  // and left out, while the read as a whole still succeeds.
  Text_record_spec feature;
  feature.pieces = {{1, "G"}};
  const int gdt = c4test::add_text(b, 1, 2, feature);
  open_progress();
  ASSERT_EQ(read(b), 0);
  const std::string progress = progress_text();
  const DIMENSION2* d = text_of(b.data_pointer(three));
  ASSERT_NE(d, nullptr) << progress;
  EXPECT_EQ(d->dim_type, 9);
  EXPECT_EQ(d->picture_number, 1);
  ASSERT_EQ(d->ntext, 1);
  const Gco_char_block2* text = d->text[0];
  EXPECT_EQ(text->nlines, 2);
  ASSERT_EQ(text->nstxt, 3);
  EXPECT_EQ(text->params.justification, 'c') << "the general data's alignment codes of anchor 5";
  EXPECT_EQ(text->params.vjustification, 't');
  EXPECT_EQ(text->orientation_relative_to, 1);
  EXPECT_EQ(text->text_orientation, 3);
  EXPECT_EQ(chars_of(text->stxt[1]), "CDE");
  // The second piece follows the first along the line; the third lies one
  // line step (gap / height + 1 = 1.5 times the height 2) below the first.
  EXPECT_NEAR(text->stxt[0]->origin.x, 10, 1e-5);
  // "AB" moves the next piece on by two characters of width 1.
  EXPECT_NEAR(text->stxt[1]->origin.x, 10 + 2 * 1, 1e-5);
  EXPECT_NEAR(text->stxt[1]->origin.y, 20, 1e-5);
  EXPECT_NEAR(text->stxt[2]->origin.x, 10, 1e-5);
  EXPECT_NEAR(text->stxt[2]->origin.y, 20 - 3, 1e-5);
  EXPECT_NEAR(text->stxt[0]->params.line_spacing, 1.5, 1e-6);
  EXPECT_EQ(text->stxt[0]->origin_in_use, 1);
  for (size_t k = 0; k < turned.size(); ++k) {
    const DIMENSION2* one = text_of(b.data_pointer(turned[k]));
    ASSERT_NE(one, nullptr);
    // The same angle is kept twice, in radians in the text parameters and in degrees in the
    // dimension.
    EXPECT_NEAR(one->text[0]->params.base_angle, angles[k][1] * kPi / 180, 1e-5) << angles[k][0];
    EXPECT_NEAR(one->dim_angle, angles[k][1], 1e-3);
  }
  EXPECT_EQ(text_of(b.data_pointer(gdt)), nullptr);
  EXPECT_NE(progress.find("Warning: v3 G.D.&T. FEATURE text not processed\n"), std::string::npos);
  EXPECT_NE(progress.find("Error: for catia id " + std::to_string(b.data_pointer(gdt))), std::string::npos);
}

TEST_P(Text_model, NotesDrawTheirLeaders) {
  Model_builder b(GetParam());
  Text_record_spec note;
  note.pieces = {{1, "NOTE"}};
  note.x = 10;
  note.y = 20;
  note.anchor = 1;
  note.box_d = 8;
  // Each leader point is an angle and a distance from the anchor, not from the point before. The
  // second is therefore (10, 19 + 4) = (10, 23) and not (5, 23).
  note.left = {{kPi, 5}, {kPi / 2, 4}};
  const int with = c4test::add_text(b, 1, 0, note);
  Text_record_spec bare = note;
  // The same note without leader points shows that the anchor line comes with the leaders: it has
  // no graphics at all.
  bare.left.clear();
  const int without = c4test::add_text(b, 1, 0, bare);
  ASSERT_EQ(read(b), 0);
  const DIMENSION2* d = text_of(b.data_pointer(with));
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->ngraphics, 3) << "the anchor line and two left leaders";
  for (int g = 0; g < 3; ++g) EXPECT_EQ(d->graphics[g]->type, 2);
  ASSERT_EQ(d->nsymbols, 1);
  const Gco_dim2_term_symbol* arrow = d->term_symbols[0];
  // The arrow and its line refer to one another: the arrow holds the index of the last line, and
  // that line counts one symbol.
  EXPECT_EQ(arrow->assoc_graphics, 2);
  EXPECT_EQ(d->graphics[2]->nsymbols, 1);
  const Gco_line2d& last = d->graphics[2]->dim_graphics.dim_line;
  // Compared exactly, since the arrow must sit on the very end of the line and not just near it.
  EXPECT_EQ(arrow->position.x, last.end.x);
  EXPECT_EQ(arrow->position.y, last.end.y);
  // Left anchor (10, 20 - f c) with f the height 2 and c 0.5: (10, 19).
  // The ends lie 5 to the left of it and 4 above it, joined in order.
  EXPECT_NEAR(d->graphics[1]->dim_graphics.dim_line.start.x, 10, 1e-5);
  EXPECT_NEAR(d->graphics[1]->dim_graphics.dim_line.start.y, 19, 1e-5);
  EXPECT_NEAR(last.start.x, 5, 1e-5);
  EXPECT_NEAR(last.start.y, 19, 1e-5);
  EXPECT_NEAR(last.end.x, 10, 1e-5);
  EXPECT_NEAR(last.end.y, 23, 1e-5);
  // The last line runs from (5, 19) to (10, 23), a direction of about 38.66 degrees. The arrow is
  // turned back along it, which gives 218.66.
  EXPECT_NEAR(arrow->angle, std::atan2(4, 5) * 180 / kPi + 180, 1e-3);
  const DIMENSION2* plain = text_of(b.data_pointer(without));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->ngraphics, 0);
  EXPECT_EQ(plain->nsymbols, 0);
}

// No name function is given here, so the forms appear as /0 for aix and /1 for mvs in the test
// names.
INSTANTIATE_TEST_SUITE_P(Forms, Text_model, ::testing::Values(Form::aix, Form::mvs));

}  // namespace
