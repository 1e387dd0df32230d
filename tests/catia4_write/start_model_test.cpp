// The start model of the writer: models it wrote itself opened as start
// models (their kind, table and positions), a model written from one and
// read back, the header cards it lends, its units against the model's, the
// display settings it gives, and the export header before a model.
#include <cstring>
#include <string>
#include <vector>

#include "catia4/write/records/start_model.h"
#include "catia4/write/leg/write_leg.h"
#include "catia4/write/records/writer_state.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/catia4_write/model_file.h"
#include "tests/catia4_write/write_fixture.h"
#include "tests/support/catia4/catia4_model_builder.h"
#include "tests/support/catia4/catia4_round_trip.h"
#include "tests/support/scoped_env.h"

namespace {

using c4w::be32;

// write_model makes both the start models and the models written from them. Which one it makes
// depends on whether startpart is set when it is called.
class Start_model_test : public Catia4_write_test {
 protected:
  // A model of one point written by the writer with the given settings.
  std::string write_model(const std::string& name, bool mvs, double units = 1.0, double mdim = 0,
                          int point_type = -1) {
    Test_block b;
    c4w::add_design(b, units);
    c4w::add_point(b, {1, 2, 3});
    // The whole settings struct is copied, so a startpart named by the test before the call is in
    // force during the write and still set after it. The units are not saved: they go back to 1.0
    // whatever they were.
    const Catia4_writer_settings saved = run_settings.catia4_writer;
    run_settings.units = units;
    Catia4_writer_settings& w = run_settings.catia4_writer;
    w.mvs = mvs ? 1 : 0;
    // At the default of 0 both fields keep the values in the settings, so the write counts as one
    // with no dimension given.
    if (mdim > 0) {
      w.mdim = 210797;
      w.mdim_value = mdim;
    }
    w.point_type = point_type;
    // EXPECT and not ASSERT: a gtest ASSERT cannot be used in a function that returns a value, and
    // the settings below must be restored even when the write fails.
    EXPECT_EQ(write_catia_model(temp_path(name).c_str(), "START", *b.block()), 0);
    run_settings.catia4_writer = saved;
    run_settings.units = 1.0;
    // The result is dropped because closing with no start part open returns 1, which is no failure
    // here.
    close_start_part();
    return temp_path(name);
  }
  c4w::Model_file load(const std::string& path) {
    c4w::Model_file m;
    EXPECT_TRUE(m.load(path));
    return m;
  }
};

TEST_F(Start_model_test, AModelOfTheWriterOpensAsAStartModel) {
  for (bool mvs : {false, true}) {
    SCOPED_TRACE(mvs ? "MVS" : "AIX");
    const std::string path = write_model("start.model", mvs);
    const c4w::Model_file m = load(path);
    ASSERT_EQ(open_start_part(path.c_str(), mvs), 0);
    EXPECT_EQ(start_model_kind(), mvs ? START_MODEL_EBCDIC : START_MODEL_ASCII);
    // Cards count from 1 and are 80 bytes each. The bytes are compared raw, so the cards of an
    // EBCDIC start model must be handed out still in EBCDIC.
    for (int n = 1; n <= 25; ++n)
      EXPECT_EQ(std::memcmp(get_start_part_card(n), m.card(n), 80), 0) << "card " << n;
    // Positions count units of 8 bytes from 1, so position 6 is 40 bytes into the entries. Index 2
    // (11) and index 5 (28) are the master work space and the set that the chain tests follow.
    const int positions[9] = {1, 6, 11, 17, 22, 28, 34, 39, 44};
    for (int k = 0; k < 9; ++k) EXPECT_EQ(start_element_position(k), positions[k]) << k;
    EXPECT_EQ(start_model_units(), 1.0);
    EXPECT_EQ(start_model_unit_code(), 1);
    EXPECT_EQ(start_model_dimension(), 10000.0);
    // The record of its display element, read through the entry at E8.
    const std::vector<unsigned char> display = read_start_element_record(8);
    ASSERT_EQ(display.size(), 152u);
    // 44 is positions[8], so the first word of the record leads back to the entry it was read
    // through.
    EXPECT_EQ(be32(display.data()), 44u);
    // The other character set does not suit the output.
    EXPECT_EQ(open_start_part(path.c_str(), !mvs), 6);
    // The refused open above does not leave the start part closed: this first close still finds
    // one and returns 0, and only the second returns 1.
    EXPECT_EQ(close_start_part(), 0);
    EXPECT_EQ(close_start_part(), 1);
    EXPECT_EQ(open_start_part("", 0), 1);
    EXPECT_EQ(open_start_part(temp_path("missing.model").c_str(), 0), 2);
  }
}

TEST_F(Start_model_test, AModelAfterAnotherPartIsFoundInItsFile) {
  const std::vector<unsigned char> bytes =
      c4test::File_builder().leading_item({160, 240}).add(c4test::Model_builder(c4test::Form::mvs)).build();
  ASSERT_TRUE(c4test::write_file(temp_path("parts.model"), bytes));
  ASSERT_EQ(open_start_part(temp_path("parts.model").c_str(), 1), 0);
  EXPECT_EQ(start_model_kind(), START_MODEL_MULTI_EBCDIC);
  // Index 2 gives 11, as it does for a model alone in its file, so positions are counted from the
  // model's own entries and not from the start of the file.
  EXPECT_EQ(start_element_position(2), 11);
}

TEST_F(Start_model_test, AModelWrittenFromAStartModelReadsBack) {
  for (bool mvs : {false, true}) {
    SCOPED_TRACE(mvs ? "MVS" : "AIX");
    c4rt::Options options;
    options.mvs = mvs;
    // The start model is written in the same form as the output, since open_start_part refuses the
    // other character set with 6.
    options.start_model = write_model("start.model", mvs);
    Test_block b;
    c4w::add_design(b);
    c4w::add_point(b, {4, 5, 6}, c4w::tagged("from start"));
    c4w::add_line(b, {0, 0, 0}, {7, 8, 9}, c4w::on_layer(12));
    c4w::add_conic(b, 'e', {1, 1, 1}, {1, 0, 0}, {0, 1, 0}, 0.2, 6, 3, 0, 3);
    // Taken before the write, so the expected values come from the block and options alone.
    const std::vector<c4rt::Expectation> expected = c4rt::expectations(*b.block(), options);
    GCO_block_struct read{nullptr, 0, 0, 1};
    ASSERT_EQ(c4rt::write_and_read(*b.block(), temp_path("from_start.model"), options, read), 0);
    const std::vector<std::string> differences = c4rt::compare(expected, *b.block(), read);
    // Each difference is a failure of its own that does not end the test, so one run shows them
    // all and the block read is still freed.
    for (const std::string& d : differences) ADD_FAILURE() << d;
    free_gco_block(&read);
    close_start_part();
  }
}

TEST_F(Start_model_test, TheStartModelLendsItsTolerancesUnlessADimensionIsGiven) {
  const std::string start = write_model("start.model", false, 1.0, 500);
  // Its cards 18 to 24 hold a model dimension of 500.
  run_settings.catia4_writer.startpart = start;
  // No dimension is passed, so the 500 can only come from the start model. Card 18 must agree with
  // it: 500 * 1e-5 is 0.005.
  const std::string lent = write_model("lent.model", false);
  EXPECT_EQ(load(lent).card_double(20, 16, false), 500.0);
  EXPECT_EQ(load(lent).card_double(18, 64, false), 500 * 1e-5);
  // A dimension given builds them anew.
  run_settings.catia4_writer.startpart = start;
  const std::string given = write_model("given.model", false, 1.0, 2000);
  EXPECT_EQ(load(given).card_double(20, 16, false), 2000.0);
  EXPECT_EQ(load(given).card_double(18, 64, false), 2000 * 1e-5);
}

TEST_F(Start_model_test, AStartModelInOtherUnitsIsWarnedOfAndLendsNoUnits) {
  open_progress();
  const std::string start = write_model("inches.model", false, 25.4);
  // Set only after the start model is written, because write_model uses whatever startpart is in
  // force.
  run_settings.catia4_writer.startpart = start;
  const std::string written = write_model("mm.model", false, 1.0);
  EXPECT_NE(progress_text().find("Warning: Start part units of inch inconsistent with model !\n"), std::string::npos)
      << progress_text();
  // The model's own units and dimension, not the start model's.
  const c4w::Model_file m = load(written);
  EXPECT_EQ(m.card_double(20, 8, false), 1.0);
  // 400 * 25.4 is 10160, not the 10000.0 that the first test finds in a model written without a
  // start model.
  EXPECT_EQ(m.card_double(20, 16, false), 400 * 25.4);
}

TEST_F(Start_model_test, TheStartModelsDisplaySettingsHoldForTheModel) {
  const std::string start = write_model("star.model", false, 1.0, 0, 3);
  // The point type is in the high four bits of byte 15: 3 * 16 is 48, with the low four bits zero.
  // Position 49 is 5 units past 44, the last of the nine start positions.
  EXPECT_EQ(load(start).entry(49)[15], 3 * 16);
  run_settings.catia4_writer.startpart = start;
  // The point type is left at -1 here, so the 3 found below must come from the start model.
  const std::string written = write_model("from_star.model", false);
  EXPECT_EQ(load(written).entry(49)[15], 3 * 16);
}

class Export_header_test : public Catia4_write_test {
 protected:
  std::string write_export(const std::string& header_file, const std::string& start = "") {
    Test_block b;
    c4w::add_design(b);
    c4w::add_point(b, {1, 2, 3});
    Catia4_writer_settings& w = run_settings.catia4_writer;
    w.file_type = 4;
    w.export_header = header_file;
    w.startpart = start;
    // The write must return 0 even when the header cannot serve, since a plain model is then
    // written in place of the export file.
    EXPECT_EQ(write_catia_model(temp_path("export.model").c_str(), "EXPORT", *b.block()), 0);
    // w refers to the live settings, so this puts every writer setting back to its default,
    // including any the test made before the call.
    w = Catia4_writer_settings{};
    close_start_part();
    return read_whole_file(temp_path("export.model"));
  }
  static std::string title_card() {
    std::string t = "EXPORT";
    // Padded before the conversion, so that the 74 blanks after the name become EBCDIC blanks too.
    t.resize(80, ' ');
    const std::vector<unsigned char> b = c4test::ebcdic_bytes(t);
    return std::string(b.begin(), b.end());
  }
};

TEST_F(Export_header_test, AHeaderOfWholeCardsGoesBeforeTheModel) {
  // The two cards differ in letter case, so a card repeated or out of order would show.
  const std::string header = std::string(80, 'H') + std::string(80, 'h');
  ASSERT_TRUE(c4test::write_file(temp_path("header"), std::vector<unsigned char>(header.begin(), header.end())));
  const std::string file = write_export(temp_path("header"));
  EXPECT_EQ(file.substr(0, 160), header);
  EXPECT_EQ(file.substr(160, 80), title_card());
  EXPECT_EQ(file.size() % 80, 0u);
}

TEST_F(Export_header_test, AHeaderThatCannotServeLeavesAPlainModel) {
  open_progress();
  Scoped_env env;
  env.unset("VX_CATIA_EXPORT_HEADER");
  env.unset("VX_CATIA_EXPORT_HDR");
  // With no header named and both variables unset, the path is built from VX_INST. Nothing is
  // created under that directory, so the second case finds no file.
  env.set("VX_INST", temp_path("install"));
  struct Case {
    std::string header;  // the file's bytes; none when empty
    std::string reason;
  };
  // 100 bytes are one card and 20 bytes over, which breaks the rule of whole cards.
  const Case cases[] = {
      {std::string(100, 'x'), "is not made of whole 80-byte cards"},
      {"", "CATIA export header " + temp_path("install") + "/data/catia/export_header doesn't exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    std::string named;
    if (!c.header.empty()) {
      named = temp_path("odd_header");
      ASSERT_TRUE(c4test::write_file(named, std::vector<unsigned char>(c.header.begin(), c.header.end())));
    }
    const std::string file = write_export(named);
    EXPECT_EQ(file.substr(0, 80), title_card());
    const std::string log = progress_text();
    EXPECT_NE(log.find("Warning: Unable to create export file because\n"), std::string::npos) << log;
    EXPECT_NE(log.find(c.reason), std::string::npos) << log;
    EXPECT_NE(log.find("         Created model file instead\n"), std::string::npos) << log;
  }
}

TEST_F(Export_header_test, AStartModelOfOneModelIsNoExportFile) {
  open_progress();
  Test_block b;
  c4w::add_design(b);
  c4w::add_point(b, {0, 0, 0});
  ASSERT_EQ(write_catia_model(temp_path("start.model").c_str(), "START", *b.block()), 0);
  // With no header file named, the header has to come from the start model. This one has nothing
  // before its model, so it cannot give any.
  const std::string file = write_export("", temp_path("start.model"));
  EXPECT_EQ(file.substr(0, 80), title_card());
  EXPECT_NE(progress_text().find("         start part isn't an export file\n"), std::string::npos);
  // A start model after another part gives its leading part.
  c4test::File_builder builder;
  builder.leading_item({160}).add(c4test::Model_builder(c4test::Form::aix));
  const std::vector<unsigned char> parts = builder.build();
  ASSERT_TRUE(c4test::write_file(temp_path("parts.model"), parts));
  const std::string exported = write_export("", temp_path("parts.model"));
  const long leading = builder.model_offset(0);
  // A leading part of length 0 would make the comparison below one of two empty strings, which
  // passes without testing anything.
  ASSERT_GT(leading, 0);
  EXPECT_EQ(exported.substr(0, static_cast<std::size_t>(leading)),
            std::string(parts.begin(), parts.begin() + leading));
  // The new model starts right where the start file's own model did, with its own title card and
  // not the start model's.
  EXPECT_EQ(exported.substr(static_cast<std::size_t>(leading), 80), title_card());
}

}  // namespace
