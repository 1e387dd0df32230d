// Drafting text elements written into a model and decoded by the model
// read's annotation decoders: position, angle, characters, height and
// font; the characters block's size and the amendments of a written
// element, in both number forms.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "catia4/decode/drafting/fonts.h"
#include "catia4/decode/drafting/records/annotation_records.h"
#include "catia4/decode/drafting/records/annotation_texts.h"
#include "catia4/decode/drafting/records/sub_record_view.h"
#include "catia4/file/ebcdic.h"
#include "catia4/file/input_kind.h"
#include "catia4/file/numbers.h"
#include "catia4/write/records/colours.h"
#include "catia4/write/drafting/dim_texts.h"
#include "catia4/write/drafting/draft_text_records.h"
#include "catia4/write/drafting/elements_2d.h"
#include "catia4/write/session/model_session.h"
#include "catia4/write/records/write_numbers.h"
#include "catia4/write/records/writer_state.h"
#include "runtime/core/run_state.h"
#include "tests/catia4_write/write_fixture.h"
#include "tests/support/dimension2_builder.h"

namespace {

class Draft_text_records_test : public Catia4_write_test, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    Catia4_write_test::SetUp();
    finish_model_read(nullptr);
    set_model_form_mvs(0);
    free_catia_fonts();
  }
  void TearDown() override {
    finish_model_read(nullptr);
    set_model_form_mvs(0);
    free_catia_fonts();
    Catia4_write_test::TearDown();
  }
  bool mvs() const { return GetParam(); }
  // Opens a model for writing in the test's form with the unit factor.
  void begin(double units) {
    path_ = temp_path(mvs() ? "texts_mvs.model" : "texts.model");
    ASSERT_TRUE(c4w::open_empty_model(path_, "TEXTS", mvs()));
    writer_state().units = units;
  }
  // Closes the model and opens it as the model read does.
  void end(int elements) {
    ASSERT_EQ(close_model("TEXTS", elements), 0);
    finish_model_read(nullptr);
    run_settings.catia4_reader.model = 1;
    char title[81] = {};
    ASSERT_EQ(open_catia_model(title, path_.c_str(), nullptr, 0), 0);
  }
  // The characters of a decoded text (stored in EBCDIC in the MVS form).
  std::string as_read(std::string text) const {
    if (mvs())
      ebcdic_ascii_convert(reinterpret_cast<unsigned char*>(text.data()), static_cast<int>(text.size()),
                           EBCDIC_TO_ASCII);
    return text;
  }
  // The record address the decoders take for a data position.
  static int address(int element) { return (element - 1) * 8; }
  std::string path_;
};

int write_text(const char* text, double angle, double x, double y, int& element, int font_kind = 1) {
  Text_element_style style;
  style.font_kind = font_kind;
  return write_text_element(style, angle, x, y, static_cast<int>(std::strlen(text)),
                            reinterpret_cast<const unsigned char*>(text), element);
}

// A text comes back with its position, angle, characters, the height its
// factors give and the font of its graphism; a text in the font of number
// 1 keeps its font byte.
TEST_P(Draft_text_records_test, AWrittenTextDecodesWithItsPositionAngleHeightAndFont) {
  struct Case {
    const char* text;
    double angle, x, y, height, width;
    const char* graphism;
    int font;
  };
  const Case cases[] = {
      {"AB", 0, 0, 0, 3.5, 2.5, "CHR_DSUS", 1},
      {"UPRIGHT", 90, 12.5, -4, 5, 3, "CHR_DSFT", 9},
      {"ISO TEXT", 210, -100, 250, 2, 1.5, "NLS_ISO1", 36},
  };
  const double factors[3] = {1, 1, 1};
  for (double units : {1.0, 25.4}) {
    SCOPED_TRACE(units);
    begin(units);
    std::vector<int> elements;
    for (const Case& c : cases) {
      int element = 0;
      ASSERT_EQ(write_text(c.text, c.angle, c.x, c.y, element), 0);
      EXPECT_EQ(amend_text_factors(element, c.height, c.width, factors), 0);
      EXPECT_EQ(amend_text_height_and_font(element, c.graphism, 1, c.height), 0);
      elements.push_back(element);
    }
    end(static_cast<int>(elements.size()));
    for (std::size_t i = 0; i < elements.size(); ++i) {
      const Case& c = cases[i];
      SCOPED_TRACE(c.text);
      const int el = address(elements[i]);
      int kind = 0, subkind = 0;
      ASSERT_EQ(annotation_kind(el, kind, subkind), 0);
      EXPECT_EQ(kind, 9);
      double x = 0, y = 0, angle = -1;
      ASSERT_EQ(get_annotation_anchor(el, x, y), 0);
      EXPECT_DOUBLE_EQ(x, c.x);
      EXPECT_DOUBLE_EQ(y, c.y);
      ASSERT_EQ(get_annotation_angle(el, angle), 0);
      EXPECT_NEAR(angle, c.angle * M_PI / 180, 1e-9);
      Sub_record_view layout(el, 161);
      ASSERT_TRUE(layout.ok());
      EXPECT_NEAR(layout.double_at(64), c.angle * M_PI / 180, 1e-9);
      EXPECT_NEAR(layout.double_at(24), 5 / units, 1e-12);
      std::string text;
      ASSERT_EQ(get_text_string(el, 0, 1, text), 0);
      EXPECT_EQ(as_read(text), c.text);
      Text_params p;
      ASSERT_EQ(get_text_params(el, 0, 1, p), 0);
      EXPECT_EQ(p.graphism, c.font);
      EXPECT_EQ(p.graphism_name, c.graphism);
      EXPECT_NEAR(p.height, c.height, 1e-5 * c.height);
    }
  }
}

// The height and width factors of the characters block follow the unit
// factor and the font's factors; a width of 0 leaves the block.
TEST_P(Draft_text_records_test, TheFactorsAmendmentScalesByUnitsAndFontFactors) {
  begin(25.4);
  int plain = 0, scaled = 0, untouched = 0;
  ASSERT_EQ(write_text("AB", 0, 0, 0, plain), 0);
  ASSERT_EQ(write_text("AB", 0, 0, 0, scaled), 0);
  ASSERT_EQ(write_text("AB", 0, 0, 0, untouched), 0);
  const double ones[3] = {1, 1, 1}, font[3] = {2, 0.5, 1};
  EXPECT_EQ(amend_text_factors(plain, 3.5 / 25.4, 2.375 / 25.4, ones), 0);
  EXPECT_EQ(amend_text_factors(scaled, 7 / 25.4, 2.375 / 25.4, font), 0);
  EXPECT_EQ(amend_text_factors(untouched, 7, 0, font), 0);
  end(3);
  auto factors = [&](int element, double& h, double& w) {
    Sub_record_view r(address(element), 165);
    ASSERT_TRUE(r.ok());
    h = r.real_at(16);
    w = r.real_at(20);
  };
  double h = 0, w = 0;
  factors(plain, h, w);
  EXPECT_NEAR(h, 1, 1e-6);
  EXPECT_NEAR(w, 1, 1e-6);
  factors(scaled, h, w);
  EXPECT_NEAR(h, 1, 1e-6);  // 7 mm over 2 x 3.5
  EXPECT_NEAR(w, 2, 1e-6);  // 2.375 mm over 0.5 x 2.375
  factors(untouched, h, w);
  EXPECT_DOUBLE_EQ(h, 1);
  EXPECT_DOUBLE_EQ(w, 1);
}

// The amendments find no characters block in another element's record.
TEST_P(Draft_text_records_test, AmendmentsOfAnElementWithoutCharactersFail) {
  begin(1);
  int point = 0;
  ASSERT_EQ(write_2d_point_element(1, 2, point), 0);
  const double ones[3] = {1, 1, 1};
  EXPECT_EQ(amend_text_factors(point, 3.5, 2.5, ones), TEXT_ELEMENT_FAILED);
  EXPECT_EQ(amend_text_height_and_font(point, "CHR_DSFT", 1, 3.5), TEXT_ELEMENT_FAILED);
  EXPECT_EQ(text_characters_word(0), 0);
}

// The data records written from a position on: their positions and
// sub-record counts.
std::vector<std::pair<int, int>> records_from(int position) {
  std::vector<std::pair<int, int>> records;
  while (position < writer_state().data_position) {
    uint32_t length = 0, kinds = 0;
    if (read_model_word(STREAM_DATA, 2 * position, length) != 0 || length == 0) break;
    read_model_word(STREAM_DATA, 2 * position + 1, kinds);
    records.emplace_back(position, static_cast<int>(kinds & 0xFFFF));
    position += static_cast<int>(length);
  }
  return records;
}

// A note of two lines: the first line's run one pitch above the text's
// origin, the second's one pitch below it, each of its height; in a view
// of scale 2 the height stays the text's own (a sheet size, as it reads
// back), like its pitch.
TEST_P(Draft_text_records_test, ANoteOfTwoLinesIsPlacedLineByLine) {
  begin(1);
  Test_block b;
  Dim2_style style;
  style.height = 3.5;
  style.width = 2.5;
  style.line_spacing = 1.2;
  style.inter_char_spacing = 1.2;
  style.colour = 0;
  DIMENSION2* dim = create_dimension2(-1);
  dim->dim_type = 9;
  add_dim2_text(dim, dim2_text_of(0, {dim2_stxt_of("AB", 1, style), dim2_stxt_of("CD", 2, style)}, {10, 20, 0}));
  const int id = add_dimension2(b, dim);
  std::vector<int> flags;
  const int first = writer_state().data_position;
  EXPECT_EQ(wr_dim_text_catia(*b.block(), id, flags, 2), 0);
  const std::vector<std::pair<int, int>> records = records_from(first);
  ASSERT_EQ(records.size(), 2u);
  end(2);
  const double pitch = 1.2 * 3.5;
  const double expected[2][2] = {{10, 20 + pitch}, {10, 20}};
  const char* texts[2] = {"AB", "CD"};
  for (int k = 0; k < 2; ++k) {
    const int el = address(records[static_cast<std::size_t>(k)].first);
    double x = 0, y = 0;
    ASSERT_EQ(get_annotation_anchor(el, x, y), 0);
    EXPECT_NEAR(x, expected[k][0], 1e-9);
    EXPECT_NEAR(y, expected[k][1], 1e-9);
    std::string text;
    ASSERT_EQ(get_text_string(el, 0, 1, text), 0);
    EXPECT_EQ(as_read(text), texts[k]);
    Text_params p;
    ASSERT_EQ(get_text_params(el, 0, 1, p), 0);
    EXPECT_NEAR(p.height, 3.5, 1e-5);
    EXPECT_EQ(p.graphism_name, "CHR_DSUS");
  }
}

// A frame without graphics is drawn as four lines and an overscore as one;
// a frame and a score with graphics items draw nothing and clear the
// items' flags.
TEST_P(Draft_text_records_test, FramesAndScoresAreDrawnUnlessTheirGraphicsAre) {
  begin(1);
  Dim2_style style;
  style.height = 4;
  style.width = 2;
  style.line_spacing = 1;
  style.inter_char_spacing = 1;
  style.colour = 0;
  for (bool with_graphics : {false, true}) {
    SCOPED_TRACE(with_graphics ? "graphics" : "drawn");
    Test_block b;
    DIMENSION2* dim = create_dimension2(-1);
    dim->dim_type = 9;
    Gco_dim2_stxt* sub = dim2_stxt_of("ABC", 1, style);
    sub->frame = dim2_frame_of(0, 6, style);
    sub->score = static_cast<Gco_dim2_score*>(gco_calloc(1, sizeof(Gco_dim2_score)));
    sub->score->type = 2;
    sub->score->line_density = 1;
    sub->score->graphics = -1;
    if (with_graphics) {
      sub->frame->ngraphics = 1;
      sub->frame->graphics = static_cast<int*>(gco_calloc(1, sizeof(int)));
      sub->frame->graphics[0] = 1;
      sub->score->graphics = 2;
    }
    add_dim2_text(dim, dim2_text_of(0, {sub}, {0, 0, 0}));
    const int id = add_dimension2(b, dim);
    std::vector<int> flags = {1, 1, 1};
    const int first = writer_state().data_position;
    EXPECT_EQ(wr_dim_text_catia(*b.block(), id, flags, 1), 0);
    const std::vector<std::pair<int, int>> records = records_from(first);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0].second, 6);  // the text
    ASSERT_EQ(records.size(), with_graphics ? 1u : 6u);
    EXPECT_EQ(flags, (with_graphics ? std::vector<int>{1, 0, 0} : std::vector<int>{1, 1, 1}));
    if (!with_graphics) {
      // The overscore: the normal form of a line at 4 above the base line,
      // 6 long (three characters of width 2).
      uint32_t words[10] = {};
      ASSERT_EQ(read_model_words(STREAM_DATA, 2 * records[5].first + 5, 10, words), 0);
      double v[5];
      for (int k = 0; k < 5; ++k) {
        unsigned char bytes[8];
        put_be32(bytes, words[2 * k]);
        put_be32(bytes + 4, words[2 * k + 1]);
        v[k] = mvs() ? ibm_to_ieee_double(bytes) : [&] {
          uint64_t bits = 0;
          for (unsigned char c : bytes) bits = bits << 8 | c;
          double d = 0;
          std::memcpy(&d, &bits, 8);
          return d;
        }();
      }
      EXPECT_NEAR(std::fabs(v[2]), 4, 1e-9);
      EXPECT_NEAR(v[4] - v[3], 6, 1e-9);
    }
  }
  end(1);
}

INSTANTIATE_TEST_SUITE_P(Forms, Draft_text_records_test, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "mvs" : "aix"; });

// The characters block: its size by the character count, the extra value
// of a font of kind 2 after the characters, the count at offsets 24 and 42.
TEST(Draft_text_blocks, TheCharactersBlockGrowsByItsCountAndFontKind) {
  reset_writer_state();
  const unsigned char five[] = "ABCDE";
  const std::vector<unsigned char> one = build_text_block_165(5, five, 1, 0);
  ASSERT_EQ(one.size(), 56u);
  EXPECT_EQ(one[25], 5);
  EXPECT_EQ(one[43], 5);
  EXPECT_EQ(std::memcmp(one.data() + 44, five, 5), 0);
  const std::vector<unsigned char> two = build_text_block_165(5, five, 2, 0.75);
  ASSERT_EQ(two.size(), 64u);
  EXPECT_EQ(two[31], 11);  // 1291
  float extra = 0;
  uint32_t bits = static_cast<uint32_t>(two[56]) << 24 | static_cast<uint32_t>(two[57]) << 16 |
                  static_cast<uint32_t>(two[58]) << 8 | two[59];
  std::memcpy(&extra, &bits, 4);
  EXPECT_FLOAT_EQ(extra, 0.75f);
  EXPECT_EQ(build_text_block_165(4, five, 1, 0).size(), 48u);
  const unsigned char twelve[] = "ABCDEFGHIJKL";
  EXPECT_EQ(build_text_block_165(12, twelve, 1, 0).size(), 56u);
}

}  // namespace
