// 3D texts, colours and the double-byte conversion.
#include <gtest/gtest.h>

#include "catia4/decode/colours_axes.h"
#include "catia4/decode/masks.h"
#include "catia4/file/input_kind.h"
#include "catia4/file/numbers.h"
#include "catia4/read/model_read.h"
#include "catia4/read/model_text.h"
#include "gco/model/attributes.h"
#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"
#include "tests/support/catia4/catia4_wireframe_builder.h"
#include "tests/support/test_env.h"

namespace {

using c4test::Form;
using c4test::Model_builder;

class Catia4_text_test : public Gcv_test, public ::testing::WithParamInterface<Form> {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    // Ends a model read that an earlier test may have left open, before the masks go back to their
    // defaults.
    finish_model_read(nullptr);
    reset_entity_masks(Translator_program::catia4_to_gco);
    reset_catia4_masks();
  }
  void TearDown() override {
    finish_model_read(nullptr);
    // The form and the colour table outlast a single model, so they are put back here; otherwise a
    // run in the mvs form would reach into the tests after it.
    set_model_form_mvs(0);
    free_colour_table();
    Gcv_test::TearDown();
  }
  // A failed assertion in here leaves only this helper: the calling test is marked as failed but
  // runs on.
  void open(const Model_builder& b) {
    const std::string path = temp_path("t.model");
    ASSERT_TRUE(c4test::write_file(path, c4test::File_builder().add(b).build()));
    run_settings.catia4_reader.model = 1;
    char title[81] = {};
    ASSERT_EQ(open_catia_model(title, path.c_str(), nullptr, 0), 0);
  }
};

TEST_P(Catia4_text_test, items_with_and_without_attribute_block) {
  Model_builder b(GetParam());
  c4test::Text_attributes a;
  a.colour = 3;
  a.size = 5;
  a.thickness = 2;
  a.italic = true;
  a.fixed = true;
  a.font = "SIMPLEX";
  // The base has length 2, which tells the two stages apart: the item read below still has 2,
  // while the converted text has a direction of length 1.
  a.base = {0, 2, 0};
  a.up = {0, 0, 1};
  const int plain = c4test::add_text_point(b, {1, 2, 3}, "PLAIN", 0, nullptr, false, "T1");
  const int styled = c4test::add_text_point(b, {4, 5, 6}, "STYLED TEXT", -30, &a, true, "T2");
  open(b);
  const int e1 = b.data_pointer(plain), e2 = b.data_pointer(styled);
  EXPECT_EQ(count_model_texts(1, e1), 1);
  // The identifier block of the second point is an item of its own.
  EXPECT_EQ(count_model_texts(1, e2), 2);
  Catia4_text_item t;
  ASSERT_EQ(read_model_text_item(1, e1, 1, t), 0);
  EXPECT_EQ(t.length, 5);
  // Without an attribute block the text takes defaults: size 1, centred, and a font of its own.
  // The styled text below differs in each of these.
  EXPECT_EQ(t.size, 1);
  EXPECT_EQ(t.centred, 1);
  EXPECT_STREQ(t.font, "CHR_DSUS");
  EXPECT_EQ(t.position[2], 3);
  ASSERT_EQ(read_model_text_item(1, e2, 1, t), 0);
  EXPECT_EQ(t.length, 0);  // the identifier block has no characters
  ASSERT_EQ(read_model_text_item(1, e2, 2, t), 0);
  EXPECT_EQ(t.length, 11);
  EXPECT_EQ(t.angle, -30);
  EXPECT_EQ(t.colour, 3);
  EXPECT_EQ(t.size, 5);
  EXPECT_EQ(t.thickness, 2);
  EXPECT_EQ(t.italic, 1);
  EXPECT_EQ(t.fixed, 1);
  EXPECT_EQ(t.centred, 0);
  // The font name is filled up with a blank to eight characters.
  EXPECT_STREQ(t.font, "SIMPLEX ");
  EXPECT_EQ(t.base[1], 2);
  EXPECT_EQ(t.up[2], 1);
  // An item number past the count of 2 is refused with -1, which is how a caller can tell the end.
  EXPECT_EQ(read_model_text_item(1, e2, 3, t), -1);

  HEntity_definition slots[4] = {};
  // Marks every slot as empty before the read, so that a slot filled by it can be told from an
  // untouched one.
  for (auto& s : slots) s = HEntity_definition{-1, -1, nullptr, nullptr, nullptr, nullptr};
  int ngco = 1;
  ASSERT_EQ(read_model_text(1, e2, 7, 4242, ngco, slots, 4, 1, 0, nullptr), 0);
  // ngco is the next free slot. It moves by one although the element has two items, because the
  // identifier block without characters makes no entity.
  ASSERT_EQ(ngco, 2);
  ASSERT_NE(slots[1].header, nullptr);
  EXPECT_EQ(slots[1].header->layer_number, 7);
  const auto* dim = static_cast<const DIMENSION2*>(slots[1].entity);
  const Gco_char_block2* text = dim->text[0];
  EXPECT_EQ(text->params.justification, 'l');
  EXPECT_EQ(text->params.proportional, 'n');
  // The angle turns from degrees into radians with its sign kept: -30 becomes about -0.5236.
  EXPECT_NEAR(text->params.base_angle, -30 * 3.141592653589793 / 180, 1e-15);
  EXPECT_DOUBLE_EQ(text->orient[1][0], 1);  // base along y
  EXPECT_DOUBLE_EQ(text->origin.x, 5);      // the position along the base
  EXPECT_EQ(text->stxt[0]->params.height, 5);
  // Italic text becomes a slant of 30 degrees, given in radians.
  EXPECT_DOUBLE_EQ(text->stxt[0]->params.slant, 0.5235987755982988);
  EXPECT_EQ(text->stxt[0]->params.colour, 65280);  // index 3, green
  EXPECT_EQ(text->stxt[0]->string->gco_chars[0], 'S');
  // Slot 0 was never filled, as ngco started at 1, so the freeing starts there too.
  for (int i = 1; i < ngco; ++i) {
    free_gco_entity(slots, i);
  }
}

TEST_P(Catia4_text_test, long_texts_are_cut_at_80_with_a_warning) {
  // Must come before the read, so that the warning lands in the text that is searched below.
  open_progress();
  Model_builder b(GetParam());
  const int h = c4test::add_text_point(b, {0, 0, 0}, std::string(100, 'X'), 0, nullptr, false, "LONG");
  open(b);
  const int e = b.data_pointer(h);
  HEntity_definition slots[3] = {};
  for (auto& s : slots) s = HEntity_definition{-1, -1, nullptr, nullptr, nullptr, nullptr};
  int ngco = 1;
  ASSERT_EQ(read_model_text(1, e, 0, 0, ngco, slots, 3, 1, 0, nullptr), 0);
  ASSERT_EQ(ngco, 2);
  const auto* dim = static_cast<const DIMENSION2*>(slots[1].entity);
  // The characters are cut but the entity is still made and the call still returns 0, so the
  // warning is the only sign of the loss.
  EXPECT_EQ(dim->text[0]->stxt[0]->string->nchars, 80);
  EXPECT_NE(progress_text().find("Warning: 3D text of catia id " + std::to_string(e) +
                                 " has 100 characters: the first 80 are kept\n"),
            std::string::npos)
      << progress_text();
  free_gco_entity(slots, 1);
}

// Covers all tests of this fixture, including those defined further down, since the instances are
// made when the test program starts.
INSTANTIATE_TEST_SUITE_P(Forms, Catia4_text_test, ::testing::Values(Form::aix, Form::mvs),
                         [](const auto& info) { return info.param == Form::aix ? "aix" : "mvs"; });

TEST_P(Catia4_text_test, the_models_colour_table) {
  open_progress();
  Model_builder b(GetParam());
  const int p = b.add_point(1, 2, 3, "P");
  // Index 6 is looked up in the table of the model, while index 2 of the second point is one of
  // the fixed entries. Together they show which part of the table the model can change.
  c4test::set_display(b, p, 0, true, 6);
  const int q = b.add_point(1, 2, 3, "Q");
  c4test::set_display(b, q, 0, true, 2);
  auto bytes = c4test::File_builder().add(b).build();
  // Model bytes 892 and 893 (the Model block follows four cards) say that
  // the misc1 record holds a colour table; the builder's table has
  // 0x01 0x01 0x01 0x01 in every item: blue 1/15, red 1/15, green 0.
  bytes[320 + 892] = 1;
  bytes[320 + 893] = 1;
  const std::string path = temp_path("c.model");
  ASSERT_TRUE(c4test::write_file(path, bytes));
  run_settings.catia4_reader.model = 1;
  char title[81] = {};
  ASSERT_EQ(open_catia_model(title, path.c_str(), nullptr, 0), 0);
  GCO_block_struct block{nullptr, 0, 0, 1};
  ASSERT_EQ(get_cat_gco(block), 0);
  // Two points fill slots 1 and 2, and the count takes in slot 0 as well.
  ASSERT_EQ(block.num_ents, 3);
  // Finds the packed colour as the second value of attribute 1002. An element without attributes,
  // or without that code, gives -1, which is no packed colour.
  auto colour = [&](int slot) {
    const ATTRIBUTES* a = block.gco_data[slot].attributes;
    for (int i = 0; a && i < a->count; ++i)
      if (a->items[i].code == 1002) return a->items[i].values[1].i;
    return -1;
  };
  // 1/15 of 255 is 17, packed as red, green, blue: 17 * 65536 + 0 * 256 + 17 = 1114129.
  EXPECT_EQ(colour(1), (17 * 256 + 0) * 256 + 17);
  EXPECT_EQ(colour(2), 0xFF0000);  // the fixed entries stay
  // The missing warning shows that the table was read from the model and not replaced by the
  // default one.
  EXPECT_EQ(progress_text().find("No colour table saved"), std::string::npos);
  free_gco_block(&block);
}

// The colour table belongs to one model: a model whose read took its table
// (or found none) and stopped before the end (here the colour taken straight
// from the model) leaves nothing to the next model's read, which takes its
// own table, or has none and takes the default colours with their warning.
TEST_P(Catia4_text_test, the_next_model_keeps_no_colour_table_of_the_last) {
  open_progress();
  struct Step {
    bool table;
    bool whole_read;  // through the block, else the colour straight away
    int index;
    int packed;  // the colour the point takes
  };
  // The order matters. The second step fails if "no table" is remembered from the first, and the
  // third fails if the table of the second stays behind. Index 6 tells them apart by its green
  // part: the default is 17, 17, 17 = 1118481, the model's table gives 17, 0, 17 = 1114129.
  const Step steps[] = {{false, false, 6, 1118481},
                        {true, false, 6, (17 * 256 + 0) * 256 + 17},
                        {false, true, 6, 1118481}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.table ? "with a table" : "without");
    Model_builder b(GetParam());
    const int p = b.add_point(1, 2, 3, "P");
    c4test::set_display(b, p, 0, true, step.index);
    auto bytes = c4test::File_builder().add(b).build();
    bytes[320 + 892] = step.table ? 1 : 0;
    bytes[320 + 893] = step.table ? 1 : 0;
    const std::string path = temp_path(step.table ? "table.model" : "plain.model");
    ASSERT_TRUE(c4test::write_file(path, bytes));
    run_settings.catia4_reader.model = 1;
    char title[81] = {};
    ASSERT_EQ(open_catia_model(title, path.c_str(), nullptr, 0), 0);
    if (!step.whole_read) {
      int colour = step.index;
      // Takes the index and leaves the packed colour in the same variable.
      get_cat_colour(1, colour);
      EXPECT_EQ(colour, step.packed);
      finish_model_read(path.c_str());
      continue;
    }
    GCO_block_struct block{nullptr, 0, 0, 1};
    ASSERT_EQ(get_cat_gco(block), 0);
    // The model is closed before the block is looked at, so the entities and attributes in the
    // block must not depend on the open model.
    finish_model_read(path.c_str());
    ASSERT_EQ(block.num_ents, 2);
    const ATTRIBUTES* a = block.gco_data[1].attributes;
    int colour = -1;
    for (int i = 0; a && i < a->count; ++i)
      if (a->items[i].code == 1002) colour = a->items[i].values[1].i;
    EXPECT_EQ(colour, step.packed);
    free_gco_block(&block);
  }
  // Each model without a table warns once.
  const std::string text = progress_text(), warning = "Warning: No colour table saved in model using default RGB values\n";
  int warnings = 0;
  for (auto at = text.find(warning); at != std::string::npos; at = text.find(warning, at + 1)) ++warnings;
  // Two of the three steps have no table. A count of 1 would mean that a later model was served
  // from what an earlier one left, and 3 that the table was missed.
  EXPECT_EQ(warnings, 2);
}

TEST(Catia4_colours, default_table) {
  // Drops a table that an earlier test may have loaded, which would otherwise answer in place of
  // the default one.
  free_colour_table();
  struct Case {
    int index;
    int packed;
  };
  // Without a model the table cannot load: the default table answers.
  const Case cases[] = {{0, 16777215}, {126, 16777215}, {1, 16777215}, {2, 0xFF0000}, {4, 255},
                        {21, 1114112}, {6, 1118481},    {7, 2171169},  {20, 16777215}, {125, (0 * 256 + 119) * 256 + 255}};
  for (const Case& c : cases) {
    int v = c.index;
    get_cat_colour(1, v);
    EXPECT_EQ(v, c.packed) << c.index;
  }
  free_colour_table();
}

TEST(Catia4_double_byte, conversion) {
  // The text is converted in place, pair by pair, and keeps its length. The pair 0x42 0xC1 is a
  // full-width A, which is 0x82 0x60 in Shift-JIS.
  unsigned char a[] = {0x42, 0xC1, 0x30, 0x00, 0x40, 0x40};
  convert_v4_double_byte_text(a, 6);
  EXPECT_EQ(a[0], 0x82);
  EXPECT_EQ(a[1], 0x60);
  EXPECT_EQ(a[2], 0x81);  // outside the table's range
  EXPECT_EQ(a[3], 0x40);
  EXPECT_EQ(a[4], 0x81);  // the double-byte space
  EXPECT_EQ(a[5], 0x40);
  unsigned char odd[] = {0x42, 0xC1, 0x40};
  convert_v4_double_byte_text(odd, 3);
  // With an odd length the last byte has no partner; it becomes 0x14 and is not taken for half of
  // a double-byte space.
  EXPECT_EQ(odd[2], 0x14);
  unsigned char done[] = {0x81, 0x40};
  // Converting the same text twice must not harm it: the Shift-JIS space comes back unchanged.
  convert_v4_double_byte_text(done, 2);  // already converted
  EXPECT_EQ(done[0], 0x81);
  EXPECT_EQ(done[1], 0x40);
}

}  // namespace
