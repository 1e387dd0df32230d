// The element records of the writer: the number forms (IBM short reals
// over the full IBM range, refused values), the identifiers and their
// widths, the point record and its text sub-record, the chain lists and
// the patches of sequence anchors.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "catia4/file/numbers.h"
#include "catia4/write/records/element_records.h"
#include "catia4/write/leg/write_leg.h"
#include "catia4/write/records/write_numbers.h"
#include "catia4/write/records/writer_state.h"
#include "runtime/core/run_state.h"
#include "tests/catia4_write/model_file.h"
#include "tests/catia4_write/write_fixture.h"
#include "tests/support/catia4/catia4_model_builder.h"
#include "tests/support/scoped_env.h"

namespace {

using c4w::be16;
using c4w::be32;

// Shifting the bits out gives the most significant byte first on any host, so the expected bytes
// below need no byte-order variants.
std::vector<unsigned char> single_bytes(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return {static_cast<unsigned char>(bits >> 24), static_cast<unsigned char>(bits >> 16),
          static_cast<unsigned char>(bits >> 8), static_cast<unsigned char>(bits)};
}

// The conversion works in place on the four big-endian bytes.
std::vector<unsigned char> ibm_short(float f) {
  std::vector<unsigned char> b = single_bytes(f);
  ieee_to_ibm_float(b.data());
  return b;
}

TEST(Ibm_short_reals, SinglesBecomeIbmShortFloatsCutTowardZero) {
  struct Case {
    float value;
    std::vector<unsigned char> bytes;
  };
  const Case cases[] = {
      {1.0f, {0x41, 0x10, 0x00, 0x00}},     {-118.625f, {0xC2, 0x76, 0xA0, 0x00}},
      {0.5f, {0x40, 0x80, 0x00, 0x00}},     {100.0f, {0x42, 0x64, 0x00, 0x00}},
      {0.1f, {0x40, 0x19, 0x99, 0x99}},     {1.0f / 3, {0x40, 0x55, 0x55, 0x55}},
      {25.4f, {0x42, 0x19, 0x66, 0x66}},    {0.0f, {0, 0, 0, 0}},
      {-0.0f, {0, 0, 0, 0}},                {std::ldexp(1.0f, -126), {0x21, 0x40, 0x00, 0x00}},
  };
  for (const Case& c : cases) EXPECT_EQ(ibm_short(c.value), c.bytes) << c.value;
}

TEST(Ibm_short_reals, TheLargestSinglesKeepTheirExponent) {
  // 2^124 is 16^31: a characteristic of 95 would make it 16 times too
  // small; the full IBM range holds it at 96.
  for (float v : {std::ldexp(1.0f, 124), 3.0e38f, std::numeric_limits<float>::max()}) {
    // Checked two ways: against the test builder's own encoder and by reading the bytes back. The
    // comparison can be exact because these values fit the 24-bit fraction without loss.
    const std::vector<unsigned char> b = ibm_short(v);
    EXPECT_EQ(b, c4test::ibm_short_bytes(v)) << v;
    EXPECT_EQ(ibm_single_to_ieee_double(b.data()), static_cast<double>(v)) << v;
  }
}

TEST(Ibm_short_reals, FourBytesSwapInPlace) {
  unsigned char b[4] = {1, 2, 3, 4};
  swap_bytes_4(b);
  EXPECT_EQ(std::vector<unsigned char>(b, b + 4), (std::vector<unsigned char>{4, 3, 2, 1}));
}

// The last argument of put_output_double chooses the form: 0 is the aix column, 1 the mvs column.
// 1e300 is an ordinary IEEE double but far above 16^63, so the two columns differ for it.
TEST(Output_reals, ValuesThatNoFormHoldsAreRefused) {
  struct Case {
    double value;
    bool aix, mvs;  // accepted in the form
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The IBM range ends below 16^63 (about 7.2e75); below its smallest
  // numbers a value becomes 0.
  const Case cases[] = {{1.5, true, true},    {nan, false, false},  {inf, false, false}, {-inf, false, false},
                        {1e300, true, false}, {-1e80, true, false}, {1e75, true, true},  {1e-300, true, true}};
  for (const Case& c : cases) {
    unsigned char out[8];
    EXPECT_EQ(put_output_double(out, c.value, 0), c.aix ? 0 : WRITE_VALUE_REFUSED) << c.value;
    EXPECT_EQ(put_output_double(out, c.value, 1), c.mvs ? 0 : WRITE_VALUE_REFUSED) << c.value;
    if (c.mvs) {
      // 1e-300 is accepted yet reads back as 0. The others come back exactly, since the 56-bit IBM
      // fraction holds the 53 bits of a double even with three leading zero bits.
      EXPECT_EQ(ibm_to_ieee_double(out), std::fabs(c.value) < 1e-290 ? 0.0 : c.value);
    }
    unsigned char single[4];
    // The limit 3.5e38 lies just above the largest single, about 3.4e38, so 1e75 is refused here
    // although both double forms take it; 1e-300 is too small for a single but is still accepted.
    EXPECT_EQ(put_output_float(single, c.value, 0), std::isfinite(c.value) && std::fabs(c.value) < 3.5e38
                                                        ? 0
                                                        : WRITE_VALUE_REFUSED)
        << c.value;
  }
}

class Element_record_test : public Catia4_write_test {};

// The prefix loses its trailing blank, the counter follows directly, and blanks fill the width:
// "*PT " and 1 give "*PT1" and four blanks.
TEST_F(Element_record_test, IdentifiersTakeEightOrSixteenCharacters) {
  struct Case {
    const char* prefix;
    int counter;
    int width;
    const char* text;
  };
  const Case cases[] = {{"*PT ", 1, 8, "*PT1    "},
                        {"*PT ", 10000, 16, "*PT10000        "},
                        {"*CRV", 9999, 8, "*CRV9999"},
                        {"*AXI", 2, 8, "*AXI2   "}};
  for (const Case& c : cases) {
    // Room for the widest identifier, 16 characters, and the terminating zero that the string
    // comparison needs.
    char text[17];
    EXPECT_EQ(make_element_identifier(c.prefix, c.counter, text, c.width), 0);
    EXPECT_STREQ(text, c.text);
  }
  // The counter chooses the width; a tag name replaces the counted text.
  writer_state().counters.points = 9999;
  // "*PT10000" would still fit in 8 characters, but from the counter 10000 on the width is 16. The
  // counter moves on with each call, also when a tag name takes the place of the counted text.
  int counter = 9999;
  EXPECT_EQ(next_element_identifier("*PT ", counter).size(), 8u);
  EXPECT_EQ(next_element_identifier("*PT ", counter).size(), 16u);
  EXPECT_EQ(counter, 10001);
  writer_state().tag_name = "BRACKET_1       ";
  const std::vector<unsigned char> tag = next_element_identifier("*PT ", counter);
  EXPECT_EQ(std::string(tag.begin(), tag.end()), "BRACKET_1       ");
  EXPECT_EQ(counter, 10002);
}

// Follows a point through both steps: build_point_identifier gives the identifier and the values,
// and build_element_data_record lays them out as one record.
TEST_F(Element_record_test, APointRecordHoldsItsIdentifierValuesAndBlocks) {
  struct Case {
    int point_ids;
    std::string tag;
    std::size_t bytes;
    unsigned sub_records;
    uint32_t identifier_units;
  };
  // 32 + width + 24 bytes; the point-identifier block adds 48; a tag of 9
  // characters takes 16.
  const Case cases[] = {{0, "", 64, 2, 2}, {1, "", 112, 3, 2}, {0, "BRACKET_1       ", 72, 2, 3}};
  for (const Case& c : cases) {
    // Each case starts from a fresh state, as the sequence number expected below depends on how
    // many records came before.
    reset_writer_state();
    writer_state().point_ids = c.point_ids;
    writer_state().tag_name = c.tag;
    std::vector<unsigned char> identifier;
    double values[3];
    const double p[3] = {1, 2, 3};
    ASSERT_EQ(build_point_identifier(p, identifier, values), 0);
    Element_record r;
    ASSERT_EQ(build_element_data_record(identifier, values, 3, r), 0);
    EXPECT_EQ(r.bytes.size(), c.bytes);
    // The length in the header counts units of 8 bytes: 64 bytes are 8 units.
    EXPECT_EQ(be32(r.bytes.data() + 4), c.bytes / 8);
    EXPECT_EQ(be16(r.bytes.data() + 10), c.sub_records);
    // One unit more than the identifier itself fills: 8 characters give 2, the 16 of the padded
    // tag give 3.
    EXPECT_EQ(be32(r.bytes.data() + 20), c.identifier_units);
    // The record carries the sequence number 4, and the state already holds the next one, 5.
    EXPECT_EQ(be32(r.bytes.data() + 12), 4u);
    EXPECT_EQ(writer_state().record_sequence, 5);
  }
}

// Writes the same text with and without the angle block, which adds 64 bytes: the sub-record grows
// from 56 bytes (7 units) to 120 (15 units).
TEST_F(Element_record_test, ATextSubRecordHoldsItsCharactersAndTheAngleBlock) {
  for (bool angle : {false, true}) {
    SCOPED_TRACE(angle);
    Scoped_env env;
    env.assign("VX_CATIAV4_USE_TEXT_ANGLE", angle ? "yes" : nullptr);
    reset_writer_state();
    Element_record r = begin_record(1);
    const double values[10] = {1, 2, 3, 30, 1, 0, 0, 0, 1, 0};
    unsigned char attributes[16] = {};
    ASSERT_EQ(append_text_subrecord(8, reinterpret_cast<const unsigned char*>("ABCDEFGH"), values, 2, attributes, r), 0);
    // The sub-record starts after the 16 bytes of the record's header, so the offsets below count
    // from its own start.
    const unsigned char* sub = r.bytes.data() + 16;
    EXPECT_EQ(be16(sub + 2), 4u);
    EXPECT_EQ(be32(sub + 4), angle ? 15u : 7u);
    EXPECT_EQ(r.bytes.size(), 16u + (angle ? 120u : 56u));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sub + 48), 8), "ABCDEFGH");
    EXPECT_EQ(be32(sub + 40), 8u);
    // The 30 is the fourth of the values passed in; without the angle block the field stays 0.
    EXPECT_EQ(be16(sub + 46), angle ? 30u : 0u);
  }
  // More characters than the sub-record's fields count are refused.
  reset_writer_state();
  Element_record r = begin_record(1);
  // 70000 is above 65535, the largest count that two bytes hold. The call must return the refusal
  // code instead of writing a count cut short.
  const std::vector<unsigned char> many(70000, 'A');
  const double values[10] = {};
  unsigned char attributes[16] = {};
  EXPECT_EQ(append_text_subrecord(70000, many.data(), values, 2, attributes, r), WRITE_COUNT_REFUSED);
}

// The size of members is the room, not the number in use; end tells how far the list is filled. It
// starts at 0 with the first slot taken, so 998 appends and one more fill the 1000 slots, and the
// next one doubles the room.
TEST_F(Element_record_test, AChainListDoublesWhenFull) {
  Chain_list& l = writer_state().lists[1];
  ASSERT_EQ(l.members.size(), 1000u);
  ASSERT_EQ(l.end, 0);
  for (int i = 1; i < 999; ++i) ASSERT_EQ(append_to_chain_list(1, 100 + i), 0);
  EXPECT_EQ(l.members.size(), 1000u);
  ASSERT_EQ(append_to_chain_list(1, 2000), 0);
  EXPECT_EQ(l.members.size(), 1000u);
  ASSERT_EQ(append_to_chain_list(1, 2001), 0);
  ASSERT_EQ(l.members.size(), 2000u);
  // A list number out of range returns -2.
  EXPECT_EQ(append_to_chain_list(8, 1), -2);
  // A negative member starts a sub-chain and makes the list's first one so.
  l.members[0] = 28;
  ASSERT_EQ(append_to_chain_list(1, -3000), 0);
  EXPECT_EQ(l.members[0], -28);
}

// Writes a whole model in the mainframe form and reads the point's record back from the file, so
// the conversion is tested through the writer's main entry.
TEST_F(Element_record_test, MainframeIdentifiersAndRealsAreEbcdicAndIbm) {
  Test_block b;
  c4w::add_design(b);
  c4w::add_point(b, {1, 0, 0});
  run_settings.catia4_writer.mvs = 1;
  // Without tags the point gets its counted identifier, whose bytes are checked below.
  run_settings.catia4_writer.use_tag = 0;
  ASSERT_EQ(write_catia_model(temp_path("mvs.model").c_str(), "MVS", *b.block()), 0);
  c4w::Model_file m;
  ASSERT_TRUE(m.load(temp_path("mvs.model")));
  // The record number holds for this model of one design and one point; a change to what is added
  // above can move it.
  const std::vector<unsigned char> r = m.record(219);
  ASSERT_EQ(r.size(), 64u);
  // "*PT1" and four blanks in EBCDIC, where a blank is 0x40.
  EXPECT_EQ(std::vector<unsigned char>(r.begin() + 24, r.begin() + 32),
            (std::vector<unsigned char>{0x5C, 0xD7, 0xE3, 0xF1, 0x40, 0x40, 0x40, 0x40}));
  // The first coordinate, 1.0, as an IBM long real: characteristic 0x41 and the fraction 1/16.
  EXPECT_EQ(std::vector<unsigned char>(r.begin() + 40, r.begin() + 48),
            (std::vector<unsigned char>{0x41, 0x10, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
