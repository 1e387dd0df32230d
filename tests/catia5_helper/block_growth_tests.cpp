// Growth of a GCO block through the helper library's growth calls.
#include <gtest/gtest.h>

#include <string>

#include "catia5/helper_library/gco_block_helpers.h"
#include "gco/model/gco_alloc.h"
#include "runtime/core/run_state.h"
#include "tests/support/scoped_env.h"
#include "tests/support/stdout_capture.h"

namespace {

class Block_growth : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    env_.unset("VX_CATIA5_REC_INC");
  }
  void TearDown() override {
    gco_alloc_faults_off();
    free_gco_block(&block_);
  }
  // A block of n slots of which `used` are counted.
  void make(int n, int used) {
    VXC_Update_Gco_block(n - VXC_GCO_BLOCK_INCREMENT, &block_);
    ASSERT_EQ(block_.n_alloc, n);
    block_.num_ents = used;
  }
  Scoped_env env_;
  GCO_block_struct block_{};
};

struct Growth_case {
  int n_alloc;
  int num_ents;
  int request;
  const char* increment;  // VX_CATIA5_REC_INC, null for unset
  int grown;
};

TEST_F(Block_growth, GrowsByRequestAndIncrementOnlyWhenShort) {
  const Growth_case cases[] = {
      {1000, 500, 1000, nullptr, 3000},  // short: 1000 + 500 + 2000
      {3000, 500, 1000, nullptr, 3000},  // 2500 free >= 2000
      {3000, 1001, 1000, nullptr, 5000}, // 1999 free < 2000
      {2000, 0, 0, nullptr, 2000},
      {1000, 1000, 0, nullptr, 2000},
      {1000, 500, 100, "50", 1000},      // 500 free >= 150
      {1000, 900, 100, "50", 1150},
      {1000, 900, 100, "0", 2100},       // a zero keeps 1000
  };
  for (const Growth_case& c : cases) {
    SCOPED_TRACE(std::to_string(c.n_alloc) + " " + std::to_string(c.num_ents) + " " + std::to_string(c.request));
    free_gco_block(&block_);
    block_ = {};
    make(c.n_alloc, c.num_ents);
    env_.assign("VX_CATIA5_REC_INC", c.increment);
    Stdout_capture out;
    VXC_Update_Gco_block(c.request, &block_);
    const std::string printed = out.text();
    EXPECT_EQ(block_.n_alloc, c.grown);
    EXPECT_EQ(block_.num_ents, c.num_ents);
    if (c.increment) {
      EXPECT_NE(printed.find("  Memory increment changed to"), std::string::npos);
    } else {
      EXPECT_EQ(printed, "");
    }
    env_.unset("VX_CATIA5_REC_INC");
  }
}

TEST_F(Block_growth, NewSlotsAreEmpty) {
  make(1000, 1000);
  block_.gco_data[999].he_id = 42;
  VXC_Update_Gco_block(10, &block_);
  EXPECT_EQ(block_.gco_data[999].he_id, 42);
  for (int i = 1000; i < block_.n_alloc; ++i) {
    const HEntity_definition& s = block_.gco_data[i];
    ASSERT_EQ(s.he_id, -1);
    ASSERT_EQ(s.tg_id, -1);
    ASSERT_EQ(s.header, nullptr);
    ASSERT_EQ(s.relations, nullptr);
    ASSERT_EQ(s.attributes, nullptr);
    ASSERT_EQ(s.entity, nullptr);
  }
  VXC_Update_Gco_block(10, nullptr);  // nothing to do
}

TEST_F(Block_growth, CountingKeepsTheNextSlotInsideTheArray) {
  VXC_Update_Gco_block(0, &block_);
  for (int i = 0; i < 5000; ++i) {
    VXC_Increment_Gco_block_num_ents(&block_);
    ASSERT_LT(block_.num_ents, block_.n_alloc);
  }
  EXPECT_EQ(block_.num_ents, 5000);
}

TEST_F(Block_growth, AFailedGrowthKeepsTheBlockAndIsReported) {
  make(1000, 998);
  HEntity_definition* before = block_.gco_data;
  gco_alloc_fail_after(0, 1000);
  Stdout_capture out;
  VXC_Update_Gco_block(1000, &block_);
  VXC_Increment_Gco_block_num_ents(&block_);  // 999: the last slot
  VXC_Increment_Gco_block_num_ents(&block_);  // would reach n_alloc
  VXC_Increment_Gco_block_num_ents(&block_);
  const std::string printed = out.text();
  gco_alloc_faults_off();
  EXPECT_EQ(block_.gco_data, before);
  EXPECT_EQ(block_.n_alloc, 1000);
  EXPECT_EQ(block_.num_ents, 999);
  const std::string bytes = std::to_string((1000 + 2000) * sizeof(HEntity_definition));
  EXPECT_NE(printed.find("Error: Failure in GCO BLOCK Malloc request " + bytes + " bytes\n"), std::string::npos)
      << printed;
  EXPECT_EQ(run_status, 1);
  EXPECT_EQ(run_error_flag, 1);
  // With memory back, counting goes on.
  VXC_Increment_Gco_block_num_ents(&block_);
  EXPECT_EQ(block_.num_ents, 1000);
  EXPECT_GT(block_.n_alloc, 1000);
}

}  // namespace
