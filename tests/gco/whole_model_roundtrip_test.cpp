// One block holding a record of every writable entity type, written in both
// forms of the .gco file and read back: loading and writing again must give
// the same file, byte for byte, so that nothing a record holds is lost or
// changed on the way through a file, whichever form it travels in.

#include <set>
#include <string>

#include "gco/file/gco_file.h"
#include "gco/records/curves.h"
#include "gco/records/drawing_records.h"
#include "gco/records/features.h"
#include "gco/records/structure.h"
#include "gco/records/topology.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/curve_records.h"
#include "tests/support/drawing_builders.h"
#include "tests/support/feature_samples.h"
#include "tests/support/gco_roundtrip.h"
#include "tests/support/test_env.h"
#include "tests/support/topology_records.h"

namespace {

class WholeModelRoundTripTest : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    run_settings.quiet = 1;
    fill(model_);
  }

  // DESIGN first, as every read leg makes it; then every family's samples.
  static void fill(Test_block& b) {
    b.add(GCO_DESIGN, create_design(900, "whole model", 'a', 1000, 2000, 25.4));
    for (const curve_fixtures::Curve_case& c : curve_fixtures::curve_cases()) {
      b.add(c.type, c.record);
    }
    b.add(GCO_DETAIL, create_detail(2700, 2, (const int[]){1, 2}));
    b.add(GCO_GROUP, create_detail(2701, 1, (const int[]){3}));
    const double placement[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 20, 30};
    b.add(GCO_DITTO, create_ditto(2710, b.count() - 2, 2.0, placement));
    for (const topology_fixtures::Sample& s : topology_fixtures::samples()) {
      b.add(s.type, s.make());
    }
    for (int prim_type = 1; prim_type <= 31; ++prim_type) {
      if (PRIMSOL* psol = sample_psol(prim_type)) b.add(GCO_PRIMSOL, psol);
    }
    b.add(GCO_DRAWING, build_drawing());
    b.add(GCO_VIEW, build_view());
    b.add(GCO_ESPACE, build_espace());
    b.add(GCO_VIEW_3D, build_view_3d());
    b.add(GCO_TEXT, build_text("first line", "second line"));
    b.add(GCO_X_HATCH, build_xhatch());
    b.add(GCO_DIMENSION, build_dimension());
    b.add(GCO_DIMENSION2, build_dimension2());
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
