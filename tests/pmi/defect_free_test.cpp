// Every annotation of the builder passes the consistency check without a
// repair and comes through unchanged.
#include <gtest/gtest.h>

#include "pmi/prep/dim2_consistency.h"
#include "tests/pmi/pmi_test.h"
#include "tests/support/record_compare.h"

namespace {

class DefectFree : public Pmi_test, public ::testing::WithParamInterface<Dim2_shape> {};

TEST_P(DefectFree, NoRepairAndUnchanged) {
  Test_block block;
  const int id = add_dimension2(block, build_dimension2_shape(GetParam()));
  // This second copy of the shape never goes through the check, so comparing the two blocks at the
  // end exposes a change the check made without counting or reporting it.
  Test_block fresh;
  add_dimension2(fresh, build_dimension2_shape(GetParam()));
  EXPECT_EQ(check(block, id), 0) << written;
  EXPECT_EQ(repair_lines(), 0) << written;
  // An annotation the check gives up on gets the he_id -1, so the unchanged id shows it was kept.
  EXPECT_EQ(block[id].he_id, id);
  Differences differences;
  compare_blocks(*block.block(), *fresh.block(), differences);
  EXPECT_TRUE(differences.empty()) << differences.joined();
}

INSTANTIATE_TEST_SUITE_P(Shapes, DefectFree, ::testing::ValuesIn(all_dim2_shapes),
                         [](const auto& info) { return std::string(dim2_shape_name(info.param)); });

}  // namespace
