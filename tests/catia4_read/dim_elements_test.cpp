// The record readers of version 3 dimension elements, from built models in
// both number forms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "catia4/decode/drafting/dim_elements.h"
#include "catia4/decode/drafting/dim_record.h"
#include "catia4/file/input_kind.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia4/catia4_drafting_builder.h"
#include "tests/support/catia4/catia4_read_fixture.h"

namespace {

using c4test::Form;
using c4test::Model_builder;
using Record = c4test::Short_record;

// The tests build a model in memory, write it to a file and open that, then call the readers with
// the data pointer of an element. The whole suite runs in both number forms.
class Dim_elements : public Catia4_model_read_test, public ::testing::WithParamInterface<Form> {
 protected:
  // The model must be complete before this call, as the file is written from it; the builder stays
  // in use afterwards for the data pointers of its elements.
  void open(const Model_builder& b) {
    const std::string path = temp_path("dims.model");
    ASSERT_TRUE(c4test::write_file(path, c4test::File_builder().add(b).build()));
    run_settings.catia4_reader.model = 1;
    char title[81] = {};
    ASSERT_EQ(open_catia_model(title, path.c_str(), nullptr, 0), 0);
  }
};

Record distance(Form form) { return c4test::distance_record(form); }

TEST_P(Dim_elements, ValuesTolerancesAndGeometry) {
  Model_builder b(GetParam());
  const int d = c4test::add_dimension(b, 1, 17, distance(GetParam()).real(8, 3).real(12, 4).real(16, 0).real(20, 0));
  Record a(GetParam());
  // The one value stands at byte 8 * 0 + 8 * 1 + 32 = 40, in radians, and the real at byte 24 is
  // the radius that cirdan returns below.
  a.byte(5, 1).byte(7, 1).byte(23, 2).real(24, 40).real(8 * 0 + 8 * 1 + 32, 1.5707963705062866);
  const int ang = c4test::add_dimension(b, 1, 64, a);
  Record plain(GetParam());
  plain.byte(5, 1).real(40 + 8, 7.5);  // subtype 16: 40 + 8t + 8v
  const int p16 = c4test::add_dimension(b, 1, 16, plain);
  open(b);
  double v = 0;
  int status = -1;
  // Values are numbered from 1, and each reader reports through its last argument, 0 meaning
  // success.
  cirdiv(1, b.data_pointer(d), 1, v, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(v, 20.0);
  cirdiv(1, b.data_pointer(d), 2, v, status);
  EXPECT_EQ(v, 12.0);
  // The record holds two values, so asking for a third must give a status and not a number.
  cirdiv(1, b.data_pointer(d), 3, v, status);
  EXPECT_EQ(status, 5996);
  cirdiv(1, b.data_pointer(ang), 1, v, status);
  // pi/2 as a single; the IBM short form holds fewer of its bits.
  EXPECT_NEAR(v, 90.0, GetParam() == Form::aix ? 1e-9 : 1e-4);
  cirdiv(1, b.data_pointer(p16), 1, v, status);
  EXPECT_EQ(v, 7.5);
  double lower = 0, upper = 0;
  // The lower tolerance comes back before the upper one, and the index picks the value they belong
  // to.
  cirdit(1, b.data_pointer(d), 2, lower, upper, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(upper, 0.5);
  EXPECT_EQ(lower, -0.25);
  double point[2], angle = -1, projection = -1, radius = 0;
  cirddl(1, b.data_pointer(d), point, angle, projection, status);
  EXPECT_EQ(point[0], 3.0);
  EXPECT_EQ(projection, 90.0);
  cirdan(1, b.data_pointer(ang), point, angle, radius, status);
  EXPECT_EQ(radius, 40.0);
  Dim_display display;
  cirdis(1, b.data_pointer(d), display, status);
  // The comparison is exact to the last bit and 1e-6 itself would fail, so the way the reader
  // forms this power must not change.
  EXPECT_EQ(display.precision[0], 1.0000000000000004e-06) << "6 digits";
  cirdis(1, b.data_pointer(p16), display, status);
  EXPECT_EQ(display.precision[0], 1.0) << "0 digits";
  cirdis(1, b.data_pointer(ang), display, status);
  EXPECT_EQ(display.precision_kind, 1);
  EXPECT_NEAR(display.precision[0], 0.01, 1e-15);
}

TEST_P(Dim_elements, TableSizesFollowTheHeaderAndTexts) {
  Model_builder b(GetParam());
  c4test::add_drafting_standard(b, c4test::Drafting_standard{});
  const int d = c4test::add_dimension(b, 1, 17, distance(GetParam()));
  const int hidden = c4test::add_dimension(b, 1, 33, distance(GetParam()));
  open(b);
  Dim_table_sizes s;
  int status = -1;
  cirdgl(1, b.data_pointer(d), s, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(s.witness, 3);
  EXPECT_EQ(s.linear, 1);
  EXPECT_EQ(s.symbols, 4);
  // A table takes one leading word plus a fixed number of words per row: 1 + 3 * 5 = 16 for the
  // witness lines, 1 + 1 * 5 = 6 for the linear one, 1 for an empty table, and 1 + 4 * 8 = 33 for
  // the symbols.
  EXPECT_EQ(s.lengths[0], 16);
  EXPECT_EQ(s.lengths[1], 6);
  EXPECT_EQ(s.lengths[3], 1);
  EXPECT_EQ(s.lengths[4], 33) << "arrowheads of 8 words";
  // Two values with two tolerance texts each and the free text.
  ASSERT_EQ(s.texts, 7);
  // Each text takes ten words besides its characters, and one word leads the table.
  int expected = 10 * 7 + 1;
  Dim_texts t;
  const Record r = distance(GetParam());
  ASSERT_EQ(dim_graphic_texts(1, 0, 3, 1, r.size(), r.data(), t), 0);
  // Characters fill whole words of eight: 8 of them take one word, 9 take two.
  for (int n : t.lengths) expected += (n + 7) / 8;
  EXPECT_EQ(s.lengths[5], expected);
  cirdgl(1, b.data_pointer(hidden), s, status);
  EXPECT_EQ(status, 5064) << "a kind that is not drawn";
}

TEST_P(Dim_elements, DatumReferences) {
  Model_builder b(GetParam());
  const int point = b.add_point(1, 2, 3);
  const int line = b.add_line({0, 1, 0, 0, 0, 10, 0, 0});
  c4test::Element owned;  // a part whose owner is the line
  owned.type = 2;
  owned.chain = c4test::Chain::none;
  owned.links = {c4test::Link{122, line}};
  const int part = b.add_element(owned);
  const int d = c4test::add_dimension(b, 1, 17, distance(GetParam()));
  // Only links of type 74 count as datums. Were the link of type 12 counted, index 2 would still
  // give the line, but index 3 would give the part's owner instead of status 5066.
  b.element(d).links = {c4test::Link{74, point}, c4test::Link{12, line}, c4test::Link{74, part}};
  open(b);
  int datum = 0, status = -1;
  cirdie(1, b.data_pointer(d), 1, datum, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(datum, b.data_pointer(point));
  cirdie(1, b.data_pointer(d), 2, datum, status);
  EXPECT_EQ(datum, b.data_pointer(line)) << "the owner of the part";
  cirdie(1, b.data_pointer(d), 3, datum, status);
  EXPECT_EQ(status, 5066);
}

// The parameterised tests further down belong to this suite as well; googletest instantiates them
// although they are defined after this line.
INSTANTIATE_TEST_SUITE_P(Forms, Dim_elements, ::testing::Values(Form::aix, Form::mvs));

}  // namespace

#include "catia4/decode/drafting/dim_tables.h"

namespace {

TEST(Dim_text_override, ANumberTakesTheValuesPlace) {
  Dim_texts t;
  // The texts stand end to end in chars and are cut by their lengths: "20" is the value of kind 1
  // and "12.5" the number of kind 5.
  t.lengths = {2, 4};
  t.kinds = {1, 5};
  t.positions = {10, 3};
  t.chars = "2012.5";
  dim_text_override(1, t);
  // The number moves to the front and takes over kind 1, the old value is marked -9, and the
  // positions change places with the texts.
  EXPECT_EQ(t.chars, "12.520");
  EXPECT_EQ(t.kinds, (std::vector<int>{1, -9}));
  EXPECT_EQ(t.positions, (std::vector<double>{3, 10}));
  // The copy is taken after the override, so characters, lengths and kinds are set again before
  // the next call.
  Dim_texts words = t;
  words.chars = "20AB";
  words.lengths = {2, 2};
  words.kinds = {1, 5};
  dim_text_override(1, words);
  EXPECT_EQ(words.chars, "20AB") << "a word does not replace the value";
  Dim_texts radius;
  // Cut by these lengths the texts are " 12.5", " " and "XY"; the result is the three in reverse
  // order, with the first place keeping kind 1.
  radius.lengths = {5, 1, 2};
  radius.kinds = {1, 51, 6};
  radius.chars = " 12.5 XY";
  dim_text_override(5, radius);
  EXPECT_EQ(radius.chars, "XY  12.5") << "a blank second text reorders whatever the third holds";
  EXPECT_EQ(radius.kinds, (std::vector<int>{1, -9, -9}));
}

TEST_P(Dim_elements, TablesOfADistance) {
  Model_builder b(GetParam());
  c4test::add_drafting_standard(b, c4test::Drafting_standard{});
  // The real at byte 16 is the direction of the dimension line in radians: 0 here, half a turn in
  // the second dimension.
  const int d = c4test::add_dimension(b, 1, 17, distance(GetParam()).real(16, 0));
  const int turned = c4test::add_dimension(b, 1, 17, distance(GetParam()).real(16, 3.14159265358979323846));
  open(b);
  Dim_tables t;
  int status = -1;
  cirdgv(1, b.data_pointer(d), t, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(t.tbvdl.count(), 0);
  // An empty table still has its leading word, whose second integer is the table's length in
  // words.
  EXPECT_EQ(t.tbvdl.second_int(0), 1);
  EXPECT_EQ(t.tbwit.count(), 3);
  EXPECT_EQ(t.tbsmb.count(), 4);
  ASSERT_EQ(t.tbtxt.count(), 7);
  Dim_table_sizes sizes;
  cirdgl(1, b.data_pointer(d), sizes, status);
  EXPECT_EQ(static_cast<int>(t.tbtxt.size()), sizes.lengths[5]) << "cirdgl's length is what cirdgv writes";
  EXPECT_EQ(t.tbtxt.second_int(0), sizes.lengths[5]);
  EXPECT_EQ(static_cast<int>(t.tbwit.size()), sizes.lengths[0]);
  EXPECT_EQ(static_cast<int>(t.tbsmb.size()), sizes.lengths[4]);
  EXPECT_EQ(static_cast<int>(t.tbldl.size()), sizes.lengths[1]);
  // The first text, the value, one unit above its position along the line.
  EXPECT_EQ(t.tbtxt.first_int(1), 1);
  EXPECT_NEAR(t.tbtxt.real(2), 1, 1e-5);
  EXPECT_NEAR(t.tbtxt.real(3), 1, 1e-5);
  EXPECT_NEAR(t.tbtxt.real(4), 3.5, 1e-5) << "the height of size class 0";
  EXPECT_NEAR(t.tbtxt.real(6), 0, 1e-9);
  Dim_tables u;
  cirdgv(1, b.data_pointer(turned), u, status);
  ASSERT_EQ(status, 0);
  // Taking the cosine accepts 0 and 360 degrees alike, while upside-down text at 180 would give
  // -1.
  EXPECT_NEAR(std::cos(u.tbtxt.real(6) * 3.14159265358979323846 / 180), 1, 1e-8)
      << "a line at 180 degrees: texts turned upright";
  EXPECT_NEAR(u.tbtxt.real(3), 1, 1e-4) << "laid out from the line's end";
}

}  // namespace

namespace {

// A generated record of a subtype: two values (one for radius and
// diameter), tolerances, one free text, extension lines of length 4.
Record generated(Form form, int subtype) {
  Record r(form, 160);
  // Subtypes up to 18 are linear, 64 to 66 are angles, and the rest are the radius and diameter
  // kinds with a single value.
  const bool lin = subtype <= 18, ang = subtype >= 64 && subtype <= 66;
  const int v = lin || ang ? 2 : 1;
  r.byte(1, 1).byte(5, static_cast<unsigned>(v)).byte(7, 2).byte(23, 1);
  r.real(8, 1).real(12, 2).real(16, 0.3).real(20, 0.5).real(24, 10).real(36, 3);
  // The index of the first value, in words of four bytes. Everything after it is placed relative
  // to it: v values two words apart, 2 * v tolerances, then the text. For subtype 17 it is 18, so
  // the values are at bytes 72 and 80, the tolerances from 88 and the text at 104.
  long v0 = 0;
  if (lin) {
    r.byte(31, 1);
    if (subtype != 16) r.u16(38, 3).real(40, 4);
    // This offset counts halfwords. Subtype 16 lacks the two fields set above, so its three
    // entries start at byte 40 and its values at 64; for 17 and 18 these are 48 and 72.
    const int h = 19 + (subtype != 16 ? 4 : 0);
    for (int i = 0; i < 3; ++i) r.real(2 * h + 8 * i + 2, 1.0 + 6 * i);
    v0 = (h + 1) / 2 + 2 * (1 + v);
  } else if (ang) {
    r.byte(20, 1).byte(31, static_cast<unsigned>(v + 1)).real(32, 4);
    v0 = (subtype == 64 ? 8 : 10) + 2 * (1 + v);
  } else {
    r.byte(24, 1).real(32, 0.4);
    // Subtypes 83 and 86 have two more words ahead of the values than the other radius and
    // diameter kinds.
    v0 = (subtype == 83 || subtype == 86 ? 16 : 14) + 2;
    // The word just before the first value: 17 when v0 is 18, otherwise 15.
    r.real(4 * ((subtype == 83 || subtype == 86 ? 15 : 13) + 2), 1);  // the side sign
  }
  for (int i = 0; i < v; ++i) r.real(4 * (v0 + 2 * i), ang ? 0.6 : 15.0 + 5 * i);
  // The upper tolerances of all values come first, then the lower ones.
  for (int i = 0; i < 2 * v; ++i) r.real(4 * (v0 + 2 * v + i), i < v ? 0.2 : -0.1);
  if (!lin) r.byte(4 * (v0 + 2 * (v - 1)) + 4, 1);
  // Eight characters are the edge of the rounding to whole words, where a length taken one too
  // high would show up in the test below.
  r.text(4 * (v0 + 4 * v), "EIGHT CH");  // a whole word of characters
  return r;
}

TEST_P(Dim_elements, CountsAndLengthsEqualWhatIsDrawn) {
  Model_builder b(GetParam());
  c4test::add_drafting_standard(b, c4test::Drafting_standard{});
  const int subtypes[] = {16, 17, 18, 64, 65, 66, 81, 82, 83, 84, 85, 86};
  // Each subtype plain and with the ANSI flag (byte 4), which splits
  // radius lines around their texts.
  std::vector<int> elements;
  // The plain elements all come before the ANSI ones, so the index modulo the number of subtypes
  // gives the subtype, and the first round is the plain one. The traces below rely on this order.
  for (int ansi : {0, 1})
    for (int s : subtypes)
      elements.push_back(c4test::add_dimension(b, 1, s, generated(GetParam(), s).byte(4, static_cast<unsigned>(ansi))));
  open(b);
  for (size_t k = 0; k < elements.size(); ++k) {
    SCOPED_TRACE(subtypes[k % std::size(subtypes)]);
    SCOPED_TRACE(k < std::size(subtypes) ? "plain" : "ANSI");
    Dim_table_sizes sizes;
    int status = -1;
    cirdgl(1, b.data_pointer(elements[k]), sizes, status);
    ASSERT_EQ(status, 0);
    Dim_tables t;
    cirdgv(1, b.data_pointer(elements[k]), t, status);
    ASSERT_EQ(status, 0);
    // The order of the tables must be that of sizes.lengths, and the counts on the next line must
    // follow it as well.
    const Dim_table* tables[6] = {&t.tbwit, &t.tbldl, &t.tbcdl, &t.tbvdl, &t.tbsmb, &t.tbtxt};
    const int counts[6] = {sizes.witness, sizes.linear, sizes.circular, sizes.fourth, sizes.symbols, sizes.texts};
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(tables[i]->count(), counts[i]) << "table " << i;
      EXPECT_EQ(static_cast<int>(tables[i]->size()), sizes.lengths[i]) << "table " << i;
      // The length a table states in its own leading word must agree with cirdgl too, not just its
      // real size.
      EXPECT_EQ(tables[i]->second_int(0), sizes.lengths[i]) << "table " << i;
    }
  }
}

}  // namespace

#include "catia4/decode/masks.h"
#include "catia4/read/model_read.h"
#include "gco/model/attributes.h"
#include "gco/records/dimension2.h"

namespace {

// The datum point lies 0.05 or 0.2 across from the line through an end of
// the dimension's lines: kept as touched, or dropped.
TEST_P(Dim_elements, ADistanceDimensionReadWithTheModel) {
  const struct {
    double x;
    bool kept;
  } datums[] = {{0.05, true}, {-0.05, true}, {0.2, false}};
  for (const auto& c : datums) {
    // With 0 the dimension ends up in the drawing realm, with 231097 in a view realm; the datum
    // must be kept or dropped the same way in both.
    for (int realm : {231097, 0}) {
      SCOPED_TRACE(c.x);
      SCOPED_TRACE(realm);
      Model_builder b(GetParam());
      c4test::add_drafting_standard(b, c4test::Drafting_standard{});
      c4test::Element datum = c4test::draw_point(c.x, 1, 1);
      datum.chain = c4test::Chain::master_group;
      const int point = b.add_element(datum);
      const int d = c4test::add_dimension(b, 1, 17, distance(GetParam()));
      b.element(d).chain = c4test::Chain::master_group;
      // A link of type 74 is what makes the point a datum of the dimension.
      b.element(d).links = {c4test::Link{74, point}};
      const std::string path = temp_path("distance.model");
      ASSERT_TRUE(c4test::write_file(path, c4test::File_builder().add(b).build()));
      run_settings.catia4_reader.model = 1;
      // Both settings are made before the model is opened and read.
      run_settings.catia4_reader.dim_view_realm = realm;
      catia4_masks.draft_setting = 2;
      char title[81] = {};
      ASSERT_EQ(open_catia_model(title, path.c_str(), nullptr, 0), 0);
      // The block starts empty, get_cat_gco fills it, and each round frees its own at the end.
      GCO_block_struct block{nullptr, 0, 0, 1};
      open_progress();
      ASSERT_EQ(get_cat_gco(block), 0);
      finish_model_read(path.c_str());
      const DIMENSION2* dim = nullptr;
      const HEntity_definition* slot = nullptr;
      for (int i = 0; i < block.num_ents; ++i)
        if (block.gco_data[i].header && block.gco_data[i].header->entity_type == GCO_DIMENSION2) {
          slot = &block.gco_data[i];
          dim = static_cast<const DIMENSION2*>(slot->entity);
        }
      ASSERT_NE(dim, nullptr) << progress_text();
      // Entities keep the data pointer of their element as id, so the datum can be traced back to
      // the point below.
      EXPECT_EQ(slot->he_id, b.data_pointer(d));
      EXPECT_EQ(slot->header->realm, realm == 0 ? 'd' : 'v');
      EXPECT_EQ(dim->dim_type, 0);
      EXPECT_EQ(dim->sub_type, 4);
      ASSERT_EQ(dim->nvals, 2);
      EXPECT_EQ(dim->value[0], 20.0);
      EXPECT_EQ(dim->value[1], 12.0);
      EXPECT_EQ(dim->upper_tol_value[0], 0.5);
      EXPECT_EQ(dim->lower_tol_value[1], -0.25);
      EXPECT_EQ(dim->ntext, 6) << "the hidden free text makes no item";
      EXPECT_EQ(dim->nsymbols, 4) << "two terminators on each dimension line";
      int witness = 0, lines = 0;
      for (int g = 0; g < dim->ngraphics; ++g) {
        // Witness lines have graphic type 1. Dimension lines have type 0 and carry two symbols
        // each, which accounts for the four symbols counted above.
        witness += dim->graphics[g]->type == 1;
        lines += dim->graphics[g]->type == 0 && dim->graphics[g]->nsymbols == 2;
      }
      EXPECT_EQ(witness, 3);
      EXPECT_EQ(lines, 2);
      if (c.kept) {
        ASSERT_EQ(dim->ndatum, 1) << progress_text();
        EXPECT_EQ(dim->datum[0]->he_id, b.data_pointer(point));
        EXPECT_EQ(dim->datum[0]->type, 2);
        EXPECT_EQ(dim->datum[0]->dim_point, 0);
        EXPECT_EQ(dim->associative, 'y');
      } else {
        // A datum out of reach costs only the reference and the associativity; the dimension with
        // its values and graphics is read all the same.
        EXPECT_EQ(dim->ndatum, 0);
        EXPECT_EQ(dim->associative, 'n') << "no datum touched";
      }
      // Six decimals, the precision of 1e-6 that cirdis gives for this kind of record.
      EXPECT_EQ(dim->appearance->first_value->linear_precision, 6);
      free_gco_block(&block);
    }
  }
  // The setting is global and outlives the test, so the value from before the second round is put
  // back for the tests that follow.
  run_settings.catia4_reader.dim_view_realm = 231097;
}

}  // namespace
