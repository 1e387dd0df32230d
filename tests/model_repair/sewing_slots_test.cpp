// The free-slot rule of the sewing stages and their debug switch.
#include "model_repair/sewing_slots.h"

#include <gtest/gtest.h>

#include "gco/records/psurface_plane.h"
#include "tests/support/block_builder.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_env.h"

namespace {
class SewingSlotsTest : public Gcv_test {};

struct Free_slot_case {
  const char* name;
  int search_start;
  int expected_slot;
  int expected_num_ents;
};

// Slots 0 .. 5: 2 freed by a stage, 3 headless with he_id 0, 4 a header
// with he_id -999; num_ents 6.
TEST_F(SewingSlotsTest, NextFreeSlotTakesOnlyHeaderlessFreedSlots) {
  const Free_slot_case cases[] = {
      {"freed slot above the start", 0, 2, 6},
      {"start on the freed slot", 2, 2, 6},
      {"start past it: appended", 3, 6, 7},
  };
  for (const Free_slot_case& c : cases) {
    Test_block b;
    for (int i = 0; i < 6; ++i) b.add(GCO_PLANE, create_plane(-1));
    release_sewing_slot(b.slots(), 2);
    free_gco_entity(b.slots(), 3);
    b[3].he_id = 0;
    b[4].he_id = SEW_FREED_SLOT;
    int start = c.search_start, num_ents = b.count(), slot = -1;
    next_free_slot(b.slots(), &start, &num_ents, &slot);
    EXPECT_EQ(slot, c.expected_slot) << c.name;
    EXPECT_EQ(num_ents, c.expected_num_ents) << c.name;
    EXPECT_EQ(start, slot + 1) << c.name;
  }
}

TEST_F(SewingSlotsTest, ReleasedSlotIsHeaderlessAndFreed) {
  Test_block b;
  b.add(GCO_PLANE, create_plane(-1));
  const int id = b.add(GCO_PLANE, create_plane(-1));
  release_sewing_slot(b.slots(), id);
  EXPECT_EQ(b[id].header, nullptr);
  EXPECT_EQ(b[id].entity, nullptr);
  EXPECT_EQ(b[id].he_id, SEW_FREED_SLOT);
  EXPECT_TRUE(is_reusable_slot(b[id]));
}

TEST_F(SewingSlotsTest, TwoCallsWithoutFreeSlotsAppendConsecutiveSlots) {
  Test_block b;
  for (int i = 0; i < 3; ++i) b.add(GCO_PLANE, create_plane(-1));
  int start = 0, num_ents = b.count(), first = -1, second = -1;
  next_free_slot(b.slots(), &start, &num_ents, &first);
  next_free_slot(b.slots(), &start, &num_ents, &second);
  EXPECT_EQ(first, 3);
  EXPECT_EQ(second, 4);
  EXPECT_EQ(num_ents, 5);
}

TEST_F(SewingSlotsTest, GrownSlotsStartEmpty) {
  Test_block b(4);
  b.add(GCO_PLANE, create_plane(-1));
  const int before = b.block()->n_alloc;
  ASSERT_EQ(grow_sewing_block(b.block(), 500), SEW_DONE);
  ASSERT_EQ(b.block()->n_alloc, before + 500);
  const HEntity_definition& last = b[before + 499];
  EXPECT_EQ(last.he_id, -1);
  EXPECT_EQ(last.tg_id, -1);
  EXPECT_EQ(last.header, nullptr);
}

TEST_F(SewingSlotsTest, DebugSwitchFollowsTheEnvironmentAtEveryCall) {
  Scoped_env env;
  env.unset("VX_DEBUG_SEW_SOLID");
  EXPECT_FALSE(sewing_debug_on());
  env.set("VX_DEBUG_SEW_SOLID", "");
  EXPECT_TRUE(sewing_debug_on());
  env.unset("VX_DEBUG_SEW_SOLID");
  EXPECT_FALSE(sewing_debug_on());
}

}  // namespace
