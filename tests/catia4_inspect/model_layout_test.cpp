// The blocks of model, export and session files: the kind of a block from
// its signatures, the walk from model to model, the layout of the selected
// model and the element addresses of its model records.
#include <gtest/gtest.h>

#include <cstring>

#include "catia4/file/model_layout.h"
#include "catia4/file/numbers.h"
#include "catia4/inspect/inspect_state.h"
#include "catia4/inspect/model_access.h"
#include "tests/catia4_inspect/inspect_run.h"
#include "tests/support/catia4/catia4_model_builder.h"
#include "tests/support/catia4/catia4_session_builder.h"
#include "tests/support/scoped_env.h"

namespace {

using c4test::File_builder;
using c4test::Form;
using c4test::Model_builder;

std::vector<unsigned char> sig(const std::string& text, bool ebcdic = false) {
  std::string t = text;
  t.resize(8, ' ');
  if (ebcdic) return c4test::ebcdic_bytes(t);
  return std::vector<unsigned char>(t.begin(), t.end());
}

TEST(Classify_model_header, kinds_from_the_three_signatures) {
  struct Row {
    std::vector<unsigned char> at80, at136, at320;
    int kind;
  };
  const Row rows[] = {
      {sig("CATIA"), sig(""), sig(""), FILE_KIND_MODEL_AIX},
      {sig("CATIA", true), sig(""), sig(""), FILE_KIND_MODEL_MVS},
      {sig("CATIA"), sig(""), sig("MODSES"), FILE_KIND_SESSION_V5},
      {sig("CATIA", true), sig(""), sig("MODSES"), FILE_KIND_SESSION_V5},
      {sig(""), sig("SPOOL"), sig(""), FILE_KIND_SESSION_AIX},
      {sig(""), sig("SPOOL"), sig("MODSES"), FILE_KIND_SESSION_AIX},
      {sig(""), sig("PROJECT"), sig(""), FILE_KIND_EXPORT_AIX},
      {sig(""), sig("OTHER"), sig("MODSES"), FILE_KIND_NONE},
      {sig("NOT A"), sig("SPOOL"), sig(""), FILE_KIND_NONE},
      {sig("NOT A"), sig(""), sig("MODSES"), FILE_KIND_SESSION_V5},
      // Only the first six bytes count.
      {sig("CATIA X"), sig(""), sig("MODSESXY"), FILE_KIND_SESSION_V5},
      {sig("CATIA"), sig(""), sig("MODSE"), FILE_KIND_MODEL_AIX},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.at80.begin(), r.at80.end()) + "|" + std::string(r.at136.begin(), r.at136.end()) + "|" +
                 std::string(r.at320.begin(), r.at320.end()));
    EXPECT_EQ(classify_model_header(r.at80.data(), r.at136.data(), r.at320.data()), r.kind);
  }
}

TEST(Classify_model_header, the_environment_forces_a_kind) {
  const auto catia = sig("CATIA");
  const auto blank = sig("");
  struct Row {
    const char* value;
    int forced;  // -1: the signatures decide
  };
  for (const Row& r : {Row{"model", 1}, Row{"mvs_model", 3}, Row{"session", 5}, Row{"export", 2}, Row{"other", -1}}) {
    Scoped_env env;
    env.set("ZRM_CATIA_FILE_TYPE", r.value);
    EXPECT_EQ(classify_model_header(catia.data(), blank.data(), blank.data()), r.forced >= 0 ? r.forced : 1) << r.value;
    EXPECT_EQ(classify_model_header(blank.data(), blank.data(), blank.data()), r.forced >= 0 ? r.forced : 0) << r.value;
  }
}

class Model_walk : public Inspect_test {};

TEST_F(Model_walk, one_model_is_the_first_block_of_its_kind) {
  Model_builder m(Form::aix, "ONE");
  m.add_point(1, 2, 3);
  ASSERT_EQ(open(File_builder().add(m).build()), 0);
  const Model_block_layout l = get_model_block_layout();
  EXPECT_EQ(l.file_kind, FILE_KIND_MODEL_AIX);
  EXPECT_EQ(l.model_record_count, 25);
  EXPECT_EQ(l.model_block_address, 0);
  // The builder's data length card is card 25; its index length card
  // follows the data.
  EXPECT_EQ(l.data_block_address, 80L * m.data_length_card());
  EXPECT_EQ(l.index_block_address, 80L * m.index_length_card());
  EXPECT_GE(l.index_block_length / 8, m.index_end());
  std::vector<std::string> names;
  EXPECT_EQ(list_models(names), 1);
  EXPECT_EQ(names, std::vector<std::string>{"ONE"});
}

TEST_F(Model_walk, the_second_model_of_an_export_file_follows_the_separator) {
  Model_builder a(Form::aix, "FIRST"), b(Form::aix, "SECOND");
  b.add_point(1, 1, 1);
  const File_builder file = File_builder().add(a).add(b);
  ASSERT_EQ(open(file.build()), 0);
  EXPECT_EQ(get_model_block_layout().file_kind, FILE_KIND_MODEL_AIX);
  std::vector<std::string> names;
  EXPECT_EQ(list_models(names), 2);
  EXPECT_EQ(names, (std::vector<std::string>{"FIRST", "SECOND"}));
  EXPECT_EQ(open_session_file(nullptr, 2, nullptr), 0);
  const Model_block_layout l = get_model_block_layout();
  EXPECT_EQ(l.file_kind, FILE_KIND_EXPORT_AIX);
  EXPECT_EQ(l.model_block_address, file.model_offset(1));
  long p = 0, n = 0;
  // The end cards met while the third model is sought; the fourth is
  // never reached.
  EXPECT_EQ(locate_model(3, p, n), -3);
  EXPECT_EQ(locate_model(4, p, n), 7);
  // A number outside the listed count that cannot be located.
  EXPECT_EQ(open_session_file(nullptr, 3, nullptr), 9);
  EXPECT_EQ(get_model_block_layout().model_block_address, file.model_offset(1)) << "a failed selection keeps the model";
}

TEST_F(Model_walk, a_length_word_below_one_ends_the_walk) {
  // Each length word that the walk steps by, made 0 or negative in turn:
  // the walk ends there instead of standing still or going back.
  Model_builder a(Form::aix, "FIRST"), b(Form::aix, "SECOND");
  const std::vector<unsigned char> good = File_builder().add(a).add(b).build();
  for (long at : {240L, 80L * a.data_length_card() - 80, 80L * a.index_length_card() - 80}) {
    for (uint32_t word : {0u, 0xFFFFFFB0u, 0x80000000u}) {
      SCOPED_TRACE(std::to_string(at) + " " + std::to_string(word));
      std::vector<unsigned char> bytes = good;
      c4test::put_u32(bytes, static_cast<size_t>(at), word);
      const int opened = open(bytes);
      if (at == 240) {
        EXPECT_EQ(opened, 3);
      }
      ASSERT_TRUE(model_file_open());
      long p = 0, n = 0;
      // Ended while the second model was sought: the walk's result; before
      // the first was passed: 7.
      EXPECT_EQ(locate_model(2, p, n), at == 240 ? 7 : -1);
      EXPECT_EQ(locate_model(1, p, n), at == 240 ? -1 : 0);
      close_model_file();
    }
  }
}

TEST_F(Model_walk, reads_stay_inside_the_file) {
  Model_builder m(Form::aix, "ONE");
  const std::vector<unsigned char> bytes = File_builder().add(m).build();
  ASSERT_EQ(open(bytes), 0);
  unsigned char b[16];
  EXPECT_EQ(read_model_file_bytes(static_cast<long>(bytes.size()) - 8, 16, b), -1);
  EXPECT_EQ(read_model_file_bytes(-8, 8, b), -1);
  EXPECT_EQ(read_model_file_bytes(static_cast<long>(bytes.size()) - 16, 16, b), 0);
  EXPECT_EQ(model_file_reads().furthest_end, static_cast<long long>(bytes.size()));
}

TEST_F(Model_walk, element_addresses_of_the_model_records_and_their_repeats) {
  Model_builder m(Form::aix, "ONE");
  std::vector<unsigned char> bytes = File_builder().add(m).build();
  ASSERT_EQ(open(bytes), 0);
  EXPECT_EQ(element_address_slot(SLOT_USER_RELEASE), Model_builder::model_element);
  EXPECT_EQ(element_address_slot(SLOT_MISC_1), Model_builder::misc1);
  EXPECT_EQ(element_address_slot(SLOT_MASTER_WORK_SPACE), Model_builder::master);
  EXPECT_EQ(element_address_slot(SLOT_CURRENT_DRAFT), Model_builder::draft);
  EXPECT_EQ(element_address_slot(SLOT_VIEW), Model_builder::view);
  EXPECT_EQ(element_address_slot(SLOT_CURRENT_SET), Model_builder::set);
  EXPECT_EQ(element_address_slot(SLOT_AXIS), Model_builder::axis);
  EXPECT_EQ(element_address_slot(SLOT_MISC_2), Model_builder::misc2);
  EXPECT_EQ(element_address_slot(SLOT_MISC_3), Model_builder::display);
  close_model_file();
  // Repeats that disagree are reported with both values.
  c4test::put_u32(bytes, 12 * 80 + 4 * 14, 99);  // model record 13, word 14
  c4test::put_u32(bytes, 12 * 80 + 4 * 18, 98);  // model record 13, word 18
  write("model.model", bytes);
  const std::string report = printed([&] {
    EXPECT_EQ(open_session_file(temp_path("model.model").c_str(), 1, inspector_state().std_out), 0);
  });
  EXPECT_EQ(report, "Error master work space STP_IRA 11 99\nError axis STP_IRA 34 98 18\n");
}

TEST_F(Model_walk, the_other_number_form_and_the_session_records) {
  Model_builder m(Form::mvs, "MVS");
  EXPECT_EQ(open_session_file(write("mvs.model", File_builder().add(m).build()).c_str(), 1, nullptr), 6);
  close_model_file();
  // A session: 27 model records, the element addresses from the records
  // counted from -1.
  Catia4_session_builder s(5);
  s.add_model("A", "a");
  ASSERT_EQ(open(s.bytes(), "s.session"), 0);
  const Model_block_layout l = get_model_block_layout();
  EXPECT_EQ(l.file_kind, FILE_KIND_SESSION_AIX);
  EXPECT_EQ(l.model_record_count, 27);
  EXPECT_EQ(element_address_slot(SLOT_MASTER_WORK_SPACE), 1);
  EXPECT_NE(model_record(27), nullptr);
  EXPECT_EQ(model_record(28), nullptr);
  // The blocks after the session part are no models of their own.
  std::vector<std::string> names;
  EXPECT_EQ(list_models(names), 1);
  EXPECT_EQ(open_session_file(nullptr, 2, nullptr), 9);
}

TEST_F(Model_walk, no_file_and_a_missing_file) {
  EXPECT_EQ(open_session_file(nullptr, 1, nullptr), 2);
  EXPECT_EQ(open_session_file(temp_path("missing.model").c_str(), 1, nullptr), 2);
  EXPECT_EQ(close_model_file(), 1);
}

}  // namespace
