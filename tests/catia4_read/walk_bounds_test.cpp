// The walks of the model read stop after 50,000 elements and say so: the
// entity count of a detail workspace, its solid-history pass and its own
// walk (kept and exploded), and the SOLIDE pass over the model.  What lies
// beyond the bound is not read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gco/model/gco_block.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"
#include "tests/support/catia4/catia4_ditto_builder.h"
#include "tests/support/catia4/catia4_model_file_fixture.h"
#include "tests/support/catia4/catia4_volume_builder.h"
#include "tests/support/catia4/catia4_wireframe_builder.h"

namespace {

using c4test::Form;
using c4test::Model_builder;

constexpr int kBound = 50000;

size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

size_t slots_of(const GCO_block_struct& b, int type) {
  size_t n = 0;
  for (int i = 0; i < b.num_ents; ++i)
    if (b.gco_data[i].header && b.gco_data[i].header->entity_type == type) ++n;
  return n;
}

class Walk_bounds_test : public Catia4_model_file_test {
 protected:
  void SetUp() override {
    Catia4_model_file_test::SetUp();
    open_progress();
  }
  void TearDown() override {
    run_settings.ditto = 1;
    Catia4_model_file_test::TearDown();
  }
};

// A workspace of 50,000 points (not read: the point mask is off) and then
// a line, placed by one ditto: the walks of the workspace stop before the
// line, so the workspace gives nothing.
TEST_F(Walk_bounds_test, AWorkspaceBeyondTheBoundIsReadUpToItWithWarnings) {
  Model_builder b(Form::aix);
  std::vector<int> members;
  for (int i = 0; i < kBound; ++i) members.push_back(b.add_point(i, 0, 0, "P"));
  members.push_back(c4test::add_named_line(b, {0, 0, 0}, {1, 0, 0}, "LAST"));
  const int ws = c4test::add_workspace(b, "BIG", members);
  c4test::add_ditto(b, ws, c4test::kIdentityPlacement, "D1");
  for (int explode : {0, 1}) {
    SCOPED_TRACE(explode);
    run_settings.ditto = explode ? 0 : 1;
    entity_masks.classes[MASK_CSG] = 1;
    entity_masks.classes[MASK_POINT] = 0;
    const size_t before = progress_text().size();
    GCO_block_struct& block = blocks_[explode];
    ASSERT_EQ(read(b, "big" + std::to_string(explode) + ".model", block), 0);
    const std::string log = progress_text().substr(before);
    EXPECT_EQ(occurrences(log, "Warning: entity count of workspace "), 1u) << log.substr(0, 2000);
    EXPECT_EQ(occurrences(log, " stopped after 50000 elements\n"), 2u) << "the count and the history pass";
    EXPECT_EQ(occurrences(log, "Warning: CSG solids processing stopped after 50000 elements\n"), 1u);
    EXPECT_EQ(occurrences(log, " has more than 50000 elements - the rest is not read\n"), 1u);
    EXPECT_EQ(slots_of(block, GCO_STRING), 0u) << "the line beyond the bound is not read";
    EXPECT_EQ(slots_of(block, GCO_DETAIL), 0u);
    EXPECT_EQ(slots_of(block, GCO_DITTO), 0u);
  }
}

// 50,001 SOLIDE solids without bodies: the SOLIDE pass takes the first
// 50,000 and warns; the last is left to the element walk, which does not
// translate it on its own.
TEST_F(Walk_bounds_test, TheSolidePassStopsAtTheBoundWithAWarning) {
  Model_builder b(Form::aix);
  c4test::Volume_builder v(b);
  for (int i = 0; i <= kBound; ++i) v.add_solide({}, "S");
  ASSERT_EQ(read(b, "solides.model", blocks_[0]), 0);
  const std::string log = progress_text();
  EXPECT_EQ(occurrences(log, "Warning: SOLIDE solids processing stopped after 50000 elements\n"), 1u);
  EXPECT_EQ(occurrences(log, "Solide S brep evaluation."), static_cast<size_t>(kBound));
  EXPECT_EQ(occurrences(log, "(type 317) are not translated"), 1u) << "the one beyond the bound";
}

}  // namespace
