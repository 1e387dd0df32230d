// One block holding a record of every writable entity type, with attributes
// of every value type, relations, view masks and long texts, written in both
// forms of the .gco file and read back: the loaded block must equal a fresh
// fill field by field, with the documented load changes applied, and
// writing it again must give the same file, byte for byte.

#include <set>
#include <string>

#include "gco/file/gco_file.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/gco_roundtrip.h"
#include "tests/support/record_compare.h"
#include "tests/support/test_env.h"
#include "tests/support/whole_model.h"

namespace {

class WholeModelRoundTripTest : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    run_settings.quiet = 1;
    fill_whole_model(model_);
  }

  int write(HEntity_definition* slots, int count, int form, const std::string& name) {
    testing::internal::CaptureStdout();
    const int result = put_gco(temp_path(name).c_str(), form, slots, count);
    testing::internal::GetCapturedStdout();
    return result;
  }

  Test_block model_;
};

// Every type code a .gco file can carry a record of.
std::set<int> writable_types() {
  std::set<int> types;
  for (int t = 1; t <= GCO_MAX_TYPE; ++t) {
    if (t == 5 || t == 12 || (t >= 17 && t <= 21) || t == 43) continue;
    types.insert(t);
  }
  return types;
}

TEST_F(WholeModelRoundTripTest, TheModelHoldsEveryWritableType) {
  std::set<int> held;
  for (int id = 0; id < model_.count(); ++id) {
    ASSERT_NE(model_[id].entity, nullptr) << "slot " << id;
    held.insert(model_[id].header->entity_type);
  }
  held.erase(GCO_OPENSOL);  // an OPENSOL is a BREPSOL record with complet set
  std::set<int> wanted = writable_types();
  wanted.erase(GCO_OPENSOL);
  EXPECT_EQ(held, wanted);
}

TEST_F(WholeModelRoundTripTest, EachFormLoadsTheModelFieldByField) {
  for (int form : {GCO_FORM_ASCII, GCO_FORM_BINARY}) {
    expect_round_trip(fill_whole_model, whole_model_load_changes, form, temp_path("model.gco"));
  }
}

TEST_F(WholeModelRoundTripTest, EachFormLoadsAndWritesTheSameFileAgain) {
  for (int form : {GCO_FORM_ASCII, GCO_FORM_BINARY}) {
    SCOPED_TRACE(form == GCO_FORM_ASCII ? "ASCII" : "binary");
    const std::string first = form == GCO_FORM_ASCII ? "first.txt.gco" : "first.bin.gco";
    const std::string again = form == GCO_FORM_ASCII ? "again.txt.gco" : "again.bin.gco";
    ASSERT_EQ(write(model_.slots(), model_.count(), form, first), 0);
    Loaded_block loaded;
    ASSERT_EQ(load_gco_file(temp_path(first).c_str(), loaded.block()), model_.count());
    for (int id = 0; id < model_.count(); ++id) {
      ASSERT_NE(loaded[id].header, nullptr) << "slot " << id;
      EXPECT_EQ(loaded[id].header->entity_type, model_[id].header->entity_type) << "slot " << id;
      EXPECT_NE(loaded[id].entity, nullptr) << "slot " << id;
    }
    ASSERT_EQ(write(loaded.slots(), loaded.block()->num_ents, form, again), 0);
    EXPECT_EQ(read_whole_file(temp_path(again)), read_whole_file(temp_path(first)));
  }
}

TEST_F(WholeModelRoundTripTest, BinaryThroughAsciiAndBackGivesTheSameBinaryFile) {
  ASSERT_EQ(write(model_.slots(), model_.count(), GCO_FORM_BINARY, "start.gco"), 0);
  Loaded_block from_binary;
  ASSERT_EQ(load_gco_file(temp_path("start.gco").c_str(), from_binary.block()), model_.count());
  ASSERT_EQ(write(from_binary.slots(), model_.count(), GCO_FORM_ASCII, "middle.gco"), 0);
  Loaded_block from_ascii;
  ASSERT_EQ(load_gco_file(temp_path("middle.gco").c_str(), from_ascii.block()), model_.count());
  ASSERT_EQ(write(from_ascii.slots(), model_.count(), GCO_FORM_BINARY, "end.gco"), 0);
  EXPECT_EQ(read_whole_file(temp_path("end.gco")), read_whole_file(temp_path("start.gco")));
}

}  // namespace
