// The layout of a written CATIA V4 model, byte by byte: the nine start
// elements at their entry positions with their records, the closing cards
// of both sections, the master work space written at the close, and the
// header cards with their counts, units and tolerances.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "catia4/write/records/closing_records.h"
#include "catia4/write/leg/write_leg.h"
#include "catia4/write/records/writer_state.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/catia4_write/model_file.h"
#include "tests/support/catia4/catia4_model_builder.h"
#include "tests/catia4_write/write_fixture.h"
#include "tests/support/scoped_env.h"

namespace {

using c4w::be16;
using c4w::be32;
using c4w::Expected_record;

class Model_layout_test : public Catia4_write_test, public ::testing::WithParamInterface<bool> {
 protected:
  // Writes a block of one point at the origin (and `more` further points)
  // and loads the model.
  c4w::Model_file write_points(bool mvs, int more = 0, double units = 1.0) {
    Test_block b;
    c4w::add_design(b, units);
    for (int i = 0; i <= more; ++i) c4w::add_point(b, {0, 0, static_cast<double>(i)});
    run_settings.units = units;
    run_settings.catia4_writer.mvs = mvs ? 1 : 0;
    EXPECT_EQ(write_catia_model(temp_path("layout.model").c_str(), "LAYOUT", *b.block()), 0);
    c4w::Model_file m;
    EXPECT_TRUE(m.load(temp_path("layout.model")));
    return m;
  }
};

TEST_P(Model_layout_test, TheStartElementsTakeTheirPositions) {
  const c4w::Model_file m = write_points(GetParam());
  struct Start {
    int position, units, type, subtype, data, record_units;
  };
  // The master work space's record is written at the close, after the
  // point's (219, 8 units).
  const Start starts[] = {{1, 5, 0, 32, 1, 23},     {6, 5, 202, 0, 24, 121}, {11, 6, 0, 35, 227, 26},
                          {17, 5, 0, 161, 145, 6},  {22, 6, 30, 128, 151, 17}, {28, 6, 0, 128, 168, 4},
                          {34, 5, 8, 131, 172, 17}, {39, 5, 83, 129, 189, 11}, {44, 5, 201, 0, 200, 19}};
  for (const Start& s : starts) {
    SCOPED_TRACE(s.position);
    const std::vector<unsigned char> e = m.entry(s.position);
    ASSERT_EQ(e.size(), 8u * s.units);
    EXPECT_EQ(be16(e.data()), static_cast<unsigned>(s.units));
    EXPECT_EQ(be16(e.data() + 2), 191u);
    EXPECT_EQ(e[4], s.type);
    EXPECT_EQ(e[5], s.subtype);
    EXPECT_EQ(be32(e.data() + 36), static_cast<uint32_t>(s.position));
    EXPECT_EQ(be32(e.data() + 20), static_cast<uint32_t>(s.data));
    EXPECT_EQ(be32(e.data() + 16), 16777216u + s.record_units);
    const std::vector<unsigned char> r = m.record(s.data);
    ASSERT_EQ(r.size(), 8u * s.record_units);
    EXPECT_EQ(be32(r.data()), static_cast<uint32_t>(s.position));
  }
  // The first element of the model.
  const std::vector<unsigned char> point = m.entry(49);
  ASSERT_EQ(point.size(), 40u);
  EXPECT_EQ(point[4], 1);
  EXPECT_EQ(be32(point.data() + 20), 219u);
}

TEST_P(Model_layout_test, TheStartRecordsHoldTheirValues) {
  const bool mvs = GetParam();
  const c4w::Model_file m = write_points(mvs);
  // One point at the origin: a box widened to hold the origin, of no
  // extent, so t = 10 and the view scale 250 / 10.
  const double s = 250.0 / 10.0;
  const double dimension = 10000;
  struct Golden {
    const char* name;
    int data, entry;
    Expected_record record;
  };
  std::vector<Golden> golden;
  golden.push_back({"axis system", 172, 34,
                    Expected_record(1, 2).sub(1).text("*AXS1   ", mvs).sub(2).f64(1, mvs).f64(0, mvs).f64(0, mvs)
                        .f64(0, mvs).f64(1, mvs).f64(0, mvs).f64(0, mvs).f64(0, mvs).f64(1, mvs).f64(0, mvs)
                        .f64(0, mvs).f64(0, mvs)});
  golden.push_back({"misc-2", 189, 39,
                    Expected_record(1, 3).sub(2).f64(1, mvs).f64(0, mvs).f64(0, mvs).f64(1, mvs).f64(0, mvs)
                        .f64(0, mvs).sub(4).u16(14).u16(28).u16(0).u16(0)});
  golden.push_back({"set", 168, 28, Expected_record(1, 1).sub(1).text("*SET1   ", mvs)});
  golden.push_back({"draft", 145, 17, Expected_record(1, 3).sub(1).text("*DRAFT  ", mvs).sub(108).u32(1).u32(0)});
  Expected_record view(1, 1);
  view.sub(1).text("*VU 1   ", mvs).sub(6).u32(0);
  for (double v : {0.0, 1.0, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0, 0.0, -10 * dimension, 10 * dimension, -10 * dimension,
                   10 * dimension})
    view.f32(v, mvs);
  view.sub(21);
  for (int i = 0; i < 8; ++i) view.u32(0xFFFFFFFF);
  golden.push_back({"view", 151, 22, view});
  Expected_record display(32769, 2);
  display.sub(107).u16(256).u16(0).u16(0).u16(0).u16(257).u16(265).u16(2561).u16(0).u16(0).u16(0).f32(s * 1.22, mvs);
  for (uint32_t bits : {0xBF3504FFu, 0x3F3504FFu, 0u, 0xBED105FEu, 0xBED105FEu, 0x3F5105EFu, 0x3F13CD37u,
                        0x3F13CD37u, 0x3F13CD37u})
    display.f32_bits(bits, mvs);
  display.f32(0, mvs).f32(0, mvs).f32(0, mvs).zeros(16).sub(122).zeros(24).f64(s, mvs);
  golden.push_back({"display", 200, 44, display});
  Expected_record master(32769, 2);
  master.sub(1).text("*MASTER ", mvs).sub(108).u32(0).u32(0).sub(9).u16(1).u16(0).u32(0);
  for (double v : {0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0}) master.f64(v, mvs);
  master.sub(8583).u16(0).u16(1).u16(0).u16(0).text("DATAMARK", false);
  for (unsigned v : {0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 3, 0, 2}) master.u16(v);
  master.text("CAT_NLS_SUPPORT ", false);
  golden.push_back({"master work space", 227, 11, master});
  for (Golden& g : golden) {
    SCOPED_TRACE(g.name);
    std::vector<unsigned char> want = g.record.bytes(static_cast<uint32_t>(g.entry));
    std::vector<unsigned char> got = m.record(g.data);
    if (std::string(g.name) == "master work space") {
      // Its sequence anchor holds the sequence number of the close.
      ASSERT_GE(got.size(), 48u);
      EXPECT_GT(be32(got.data() + 40), 4u);
      std::copy(got.begin() + 40, got.begin() + 44, want.begin() + 40);
    }
    EXPECT_EQ(got, want);
  }
}

TEST_P(Model_layout_test, TheMasterWorkSpaceEntryNamesItsRecordAtTheClose) {
  const c4w::Model_file m = write_points(GetParam(), 2);
  const std::vector<unsigned char> e = m.entry(11);
  ASSERT_EQ(e.size(), 48u);
  // Three points of 8 units from 219: the master work space's record is the
  // last of the data section.
  EXPECT_EQ(be32(e.data() + 20), 243u);
  EXPECT_EQ(be32(e.data() + 16), 16777216u + 26u);
  EXPECT_EQ(be32(m.card(25)), 8u * (243 + 26));
}

TEST_P(Model_layout_test, BothSectionsEndOnTheCardGrid) {
  const c4w::Model_file m = write_points(GetParam());
  // The data section: 8 (d - 1) bytes of records, then 8 zero bytes and
  // blanks up to the card's end.
  const long d = m.data_bytes / 8;
  const long records = 8 * (d - 1);
  const long padded = (records / 80 + 1) * 80;
  ASSERT_EQ(m.entry_start, m.data_start + padded + 80);
  for (long i = records; i < records + 8; ++i) EXPECT_EQ(m.bytes[static_cast<std::size_t>(m.data_start + i)], 0);
  for (long i = records + 8; i < padded; ++i) EXPECT_EQ(m.bytes[static_cast<std::size_t>(m.data_start + i)], 0x40);
  // The length cards' filler, and the two end cards after the entries.
  for (int w = 1; w < 20; ++w) EXPECT_EQ(be32(m.card(25) + 4 * w), 0x40404040u);
  const std::size_t end = m.bytes.size();
  for (std::size_t at : {end - 160, end - 80}) {
    EXPECT_EQ(be32(m.bytes.data() + at), 0xFFFFFFFFu);
    for (int w = 1; w < 20; ++w) EXPECT_EQ(be32(m.bytes.data() + at + 4 * w), 0x40404040u);
  }
}

TEST_P(Model_layout_test, TheHeaderCardsHoldUnitsDimensionAndCounts) {
  const bool mvs = GetParam();
  struct Units_case {
    double units;
    double dimension;
    double sheet_width, sheet_height;
  };
  // Millimetres: 10000; inches: 400, with the sheet of 25 < U < 26.
  for (const Units_case& u : {Units_case{1.0, 10000, 1188, 840}, Units_case{25.4, 400, 46.77165, 33.07087}}) {
    SCOPED_TRACE(u.units);
    const c4w::Model_file m = write_points(mvs, 11, u.units);
    const double D = u.dimension;
    EXPECT_EQ(m.card_double(18, 64, mvs), D * 1e-5);
    EXPECT_EQ(m.card_double(18, 72, mvs), D * 1e-7);
    EXPECT_EQ(m.card_double(19, 0, mvs), D * 10);
    const double card20[5] = {1.0, u.units, D, u.sheet_width, u.sheet_height};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(m.card_double(20, 8 * i, mvs), card20[i]) << i;
    // Twelve points and no lines.
    EXPECT_EQ(be32(m.card(6) + 4 * 14), 12u);
    EXPECT_EQ(be32(m.card(6) + 4 * 15), 0u);
    // The Model block's length and the section counts.
    EXPECT_EQ(be32(m.card(4)), 1568u);
    EXPECT_EQ(be32(m.card(5) + 40), static_cast<uint32_t>(m.data_bytes / 8));
    EXPECT_EQ(be32(m.card(5) + 44), static_cast<uint32_t>(m.entry_bytes / 8));
    // The positions of the standard elements and the title.
    EXPECT_EQ(be32(m.card(13) + 8), 11u);
    EXPECT_EQ(be32(m.card(12) + 24), 1u);
    EXPECT_EQ(be32(m.card(15) + 72), 6u);
    std::string padded = "LAYOUT";
    padded.resize(80, ' ');
    const std::vector<unsigned char> title = c4test::ebcdic_bytes(padded);
    EXPECT_EQ(std::vector<unsigned char>(m.card(1), m.card(1) + 80), title);
  }
}

TEST_P(Model_layout_test, TheNameAndDateCardsHoldTheModelsKindAndStamps) {
  const bool mvs = GetParam();
  const c4w::Model_file m = write_points(mvs);
  const std::vector<unsigned char> name = mvs ? c4test::ebcdic_bytes("CATIA   ")
                                              : std::vector<unsigned char>{'C', 'A', 'T', 'I', 'A', ' ', ' ', ' '};
  EXPECT_EQ(std::vector<unsigned char>(m.card(2), m.card(2) + 8), name);
  EXPECT_EQ(be32(m.card(2) + 32), 7u);
  // The creation stamp (EBCDIC "yy.dddhh.mm.ss"), then the same again (the
  // mainframe form) or the zero stamps, and the form's word.
  const unsigned char* dates = m.card(3);
  const unsigned char dot = c4test::ebcdic_bytes(".")[0];
  for (int at : {2, 8, 11}) EXPECT_EQ(dates[at], dot) << at;
  if (mvs) {
    EXPECT_EQ(std::memcmp(dates, dates + 14, 14), 0);
  } else {
    const std::vector<unsigned char> zeros = c4test::ebcdic_bytes("00.00000.00.0000.00000.000");
    EXPECT_EQ(std::vector<unsigned char>(dates + 14, dates + 40), zeros);
  }
  EXPECT_EQ(be32(dates + 52), mvs ? 0u : 120u);
}

TEST_P(Model_layout_test, TheStreamsCanBeKeptAsFiles) {
  Scoped_env env;
  env.set("VXC_TEMP_DIR", temp_path(""));
  run_settings.catia4_writer.tmp_files = 1;
  const c4w::Model_file m = write_points(GetParam());
  // The five streams, each in a file of its own: the header cards, the two
  // length cards, the data and the entries (before their links are set).
  std::vector<std::string> streams(5);
  for (const auto& f : std::filesystem::directory_iterator(temp_path(""))) {
    const std::string name = f.path().filename().string();
    if (name.size() == 8 && name[0] == 'T' && name[1] >= '1' && name[1] <= '5')
      streams[static_cast<std::size_t>(name[1] - '1')] = read_whole_file(f.path().string());
  }
  const std::string file(m.bytes.begin(), m.bytes.end());
  EXPECT_EQ(streams[0], file.substr(0, 24 * 80));
  EXPECT_EQ(streams[1], file.substr(24 * 80, 80));
  EXPECT_EQ(streams[2], file.substr(static_cast<std::size_t>(m.data_start),
                                    static_cast<std::size_t>(m.entry_start - 80 - m.data_start)));
  EXPECT_EQ(streams[3], file.substr(static_cast<std::size_t>(m.entry_start - 80), 80));
  EXPECT_EQ(streams[4].size(), file.size() - static_cast<std::size_t>(m.entry_start));
}

INSTANTIATE_TEST_SUITE_P(Forms, Model_layout_test, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Mvs" : "Aix"; });

class Closing_cards_test : public Catia4_write_test {};

TEST_F(Closing_cards_test, ThePaddingFillsTheLastCardOfASection) {
  struct Case {
    int counter;
    std::size_t padding;
  };
  // 219: 218 units of records end 64 bytes into a card; 11: exactly one
  // card of records, padded by a whole card.
  for (const Case& c : {Case{219, 16}, Case{11, 80}, Case{12, 72}}) {
    SCOPED_TRACE(c.counter);
    reset_writer_state();
    writer_state().data_position = c.counter;
    ASSERT_EQ(pad_data_stream(), 0);
    ASSERT_EQ(write_data_length_card(), 0);
    const std::vector<unsigned char>& data = writer_state().streams[STREAM_DATA];
    ASSERT_EQ(data.size(), c.padding);
    for (std::size_t i = 0; i < c.padding; ++i) EXPECT_EQ(data[i], i < 8 ? 0 : 0x40) << i;
    const std::vector<unsigned char>& card = writer_state().streams[STREAM_DATA_LENGTH];
    ASSERT_EQ(card.size(), 80u);
    EXPECT_EQ(be32(card.data()), 8u * c.counter);
  }
}

}  // namespace
