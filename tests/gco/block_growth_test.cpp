// Block growth: by a share of the allocation, and to an exact size with the
// view visibility masks of the listed drawings widened.
#include <string>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/model/gco_block.h"
#include "gco/records/drawing_records.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

namespace {
// Exercises three ways a block gets more slots: increase_gco_block, reserve_gco_slots and
// grow_gco_block, the last of which also lengthens the masks of views that drawings name. A test
// sets up a block with a known allocation, makes the call, then reads back n_alloc, the new slots,
// the mask or the progress text. gco_alloc_fail_after counts allocations from where it is called,
// so it has to come after the setup and right before the growth.
class BlockGrowthTest : public Gcv_test {};

// Memory added by a realloc has no defined contents, so the growth itself has to write -1 and null
// into each new slot.
void expect_new_slots(const GCO_block_struct& block, int from) {
  for (int i = from; i < block.n_alloc; ++i) {
    const HEntity_definition& slot = block.gco_data[i];
    EXPECT_EQ(slot.he_id, -1) << i;
    EXPECT_EQ(slot.tg_id, -1) << i;
    EXPECT_EQ(slot.header, nullptr) << i;
    EXPECT_EQ(slot.relations, nullptr) << i;
    EXPECT_EQ(slot.attributes, nullptr) << i;
    EXPECT_EQ(slot.entity, nullptr) << i;
  }
}

// A DRAWING record listing the views by their he_ids, freed by the test
// block.
void* new_drawing(std::vector<int> view_ids) {
  auto* drawing = static_cast<DRAWING*>(gco_calloc(1, sizeof(DRAWING)));
  drawing->record_type = GCO_DRAWING;
  drawing->view_count = static_cast<int>(view_ids.size());
  drawing->view_ids = static_cast<int*>(gco_calloc(view_ids.size(), sizeof(int)));
  for (std::size_t i = 0; i < view_ids.size(); ++i) drawing->view_ids[i] = view_ids[i];
  return drawing;
}

void release_drawing(void* record) {
  auto* drawing = static_cast<DRAWING*>(record);
  // The id array goes first because its address is held in the record.
  gco_free(drawing->view_ids);
  gco_free(drawing);
}

// Takes the mask to be the slot's first attribute item, so the slot must have been given one
// before: values[0].i is the bit count, values[1].mask the bytes.
const ATTRIBUTE_ITEM& mask_item(Test_block& block, int id) {
  return block[id].attributes->items[0];
}
}  // namespace

TEST_F(BlockGrowthTest, IncreaseByAFifthOrByTwiceTheRequest) {
  struct Case {
    int n_alloc;
    int request;
    int expected;
  };
  // A request below a fifth of the allocation adds that fifth, but at least one slot; from a fifth
  // on, twice the request is added. So with 100 slots 19 gives 100 + 20 but 20 gives 100 + 40, and
  // 3 slots become 4 for request 0.
  const Case cases[] = {
      {100, 10, 120}, {100, 19, 120}, {100, 20, 140}, {100, 30, 160},
      {100, -5, 120}, {3, 0, 4},      {3, 2, 7},
  };
  for (const Case& c : cases) {
    Test_block block(c.n_alloc);
    block.add(GCO_POINT);
    EXPECT_EQ(increase_gco_block(block.block(), c.request), 0);
    EXPECT_EQ(block.block()->n_alloc, c.expected) << c.n_alloc << " " << c.request;
    EXPECT_EQ(block.count(), 1);
    EXPECT_NE(block[0].header, nullptr);  // what was there stays
    expect_new_slots(*block.block(), c.n_alloc);
  }
}

TEST_F(BlockGrowthTest, IncreaseAllocatesABlockWithoutSlots) {
  for (int request : {0, 5}) {
    // No Test_block owns this block, so each round frees it. A fifth of no slots is 0, hence the
    // minimum of one for request 0.
    GCO_block_struct block{};
    EXPECT_EQ(increase_gco_block(&block, request), 0);
    EXPECT_EQ(block.n_alloc, request == 0 ? 1 : 10);
    EXPECT_EQ(block.num_ents, 0);
    expect_new_slots(block, 0);
    free_gco_block(&block);
  }
}

TEST_F(BlockGrowthTest, FailedIncreaseLeavesTheBlock) {
  Test_block block(10);
  block.add(GCO_POINT);
  HEntity_definition* before = block.slots();
  gco_alloc_fail_after(0);
  EXPECT_EQ(increase_gco_block(block.block(), 3), -1);
  EXPECT_EQ(block.block()->n_alloc, 10);
  // The same address shows that the block still holds its old array after the failure.
  EXPECT_EQ(block.slots(), before);
  EXPECT_EQ(increase_gco_block(nullptr, 3), -1);
}

TEST_F(BlockGrowthTest, GrowWithoutDrawingsOnlyGrowsTheSlots) {
  Test_block block(10);
  const int view = block.add(GCO_VIEW);
  block.add_view_mask(view, 10);
  grow_gco_block(block.block(), 30, 0, nullptr);
  EXPECT_EQ(block.block()->n_alloc, 30);
  expect_new_slots(*block.block(), 10);
  EXPECT_EQ(mask_item(block, view).values[0].i, 10);
}

// Room behind a count: nothing when it is there, else half as much again
// as is needed and 10; false when the slots cannot be had.
TEST_F(BlockGrowthTest, ReserveGrowsOnlyWhenTheRoomIsMissing) {
  Test_block block(10);
  block.add(GCO_POINT);
  EXPECT_TRUE(reserve_gco_slots(block.block(), 4, 6));
  EXPECT_EQ(block.block()->n_alloc, 10);
  // 8 + 4 = 12 slots are needed and 10 exist, so 18 + 10 = 28 are allocated; 4 + 6 above just
  // fits.
  EXPECT_TRUE(reserve_gco_slots(block.block(), 8, 4));
  EXPECT_EQ(block.block()->n_alloc, 12 * 3 / 2 + 10);
  expect_new_slots(*block.block(), 10);
  gco_alloc_fail_after(0);
  EXPECT_FALSE(reserve_gco_slots(block.block(), 30, 1));
  EXPECT_EQ(block.block()->n_alloc, 28);
  EXPECT_FALSE(reserve_gco_slots(nullptr, 0, 1));
}

TEST_F(BlockGrowthTest, GrowNotAboveTheAllocationChangesAndWritesNothing) {
  Test_block block(10);
  const int view = block.add(GCO_VIEW);
  block.add_view_mask(view, 10);
  const int drawing = block.add_with_release(GCO_DRAWING, new_drawing({view}), release_drawing);
  open_progress();
  // These settings would let the debug line through, so the empty text at the end shows that
  // growth was not even attempted.
  run_settings.debug_level = 4;
  progress_switches.debug = 1;
  for (int size : {10, 5}) {
    grow_gco_block(block.block(), size, 1, &drawing);
    EXPECT_EQ(block.block()->n_alloc, 10);
    EXPECT_EQ(mask_item(block, view).values[0].i, 10);
  }
  EXPECT_EQ(progress_text(), "");
}

TEST_F(BlockGrowthTest, GrowWidensTheMasksOfTheListedDrawingsViews) {
  open_progress();
  Test_block block(100);
  Slot_spec blanked;
  blanked.visible = 'n';
  Slot_spec view_ids;
  // The he_ids differ from the slot indices, so a view can only be found by its id. 777 in the
  // drawing matches no slot and must be passed over without a message.
  view_ids.he_id = 501;
  const int shown = block.add(GCO_VIEW, nullptr, view_ids);
  blanked.he_id = 502;
  const int hidden = block.add(GCO_VIEW, nullptr, blanked);
  Slot_spec other_id;
  other_id.he_id = 503;
  const int unlisted = block.add(GCO_VIEW, nullptr, other_id);
  for (int v : {shown, hidden, unlisted}) block.add_view_mask(v, 100, {0, 50, 99});
  const int drawing =
      block.add_with_release(GCO_DRAWING, new_drawing({501, 502, 777}), release_drawing);

  grow_gco_block(block.block(), 300, 1, &drawing);
  EXPECT_EQ(block.block()->n_alloc, 300);
  for (int v : {shown, hidden}) {
    const ATTRIBUTE_ITEM& item = mask_item(block, v);
    EXPECT_EQ(item.values[0].i, 300);
    const unsigned char* mask = item.values[1].mask;
    // The old bits stay; the new bytes 13 to 37 ((300 + 8) / 8 = 38) are all
    // ones for the visible view and zero for the blanked one.
    EXPECT_FALSE(view_mask_bit(mask, 0));
    EXPECT_FALSE(view_mask_bit(mask, 50));
    EXPECT_FALSE(view_mask_bit(mask, 99));
    EXPECT_TRUE(view_mask_bit(mask, 98));
    const unsigned char fill = v == shown ? 0xff : 0x00;
    for (int b = 13; b < 38; ++b) EXPECT_EQ(mask[b], fill) << v << " byte " << b;
  }
  EXPECT_EQ(mask_item(block, unlisted).values[0].i, 100);
  EXPECT_EQ(progress_text(), "");
}

TEST_F(BlockGrowthTest, GrowWithinTheLastMaskByteRaisesTheBitCount) {
  // 100 bits are held in 13 bytes, which also hold bits 101 to 103.
  struct Case {
    int new_count;
    int bits;
  };
  // (103 + 8) / 8 is still 13 bytes, so the mask need not get longer; (104 + 8) / 8 is 14, the
  // first count that needs another byte.
  for (const Case& c : {Case{103, 103}, Case{104, 104}}) {
    Test_block block(100);
    const int view = block.add(GCO_VIEW);
    block.add_view_mask(view, 100, {7});
    const int drawing = block.add_with_release(GCO_DRAWING, new_drawing({view}), release_drawing);
    grow_gco_block(block.block(), c.new_count, 1, &drawing);
    EXPECT_EQ(block.block()->n_alloc, c.new_count);
    const ATTRIBUTE_ITEM& item = mask_item(block, view);
    EXPECT_EQ(item.values[0].i, c.bits) << c.new_count;
    EXPECT_FALSE(view_mask_bit(item.values[1].mask, 7));  // the old bits stay
    EXPECT_TRUE(view_mask_bit(item.values[1].mask, 8));
  }
}

TEST_F(BlockGrowthTest, GrowReportsFailuresAndKeepsWhatItHad) {
  open_progress();
  Test_block block(10);
  const int view = block.add(GCO_VIEW);
  block.add_view_mask(view, 10);
  const int drawing = block.add_with_release(GCO_DRAWING, new_drawing({view}), release_drawing);

  gco_alloc_fail_after(0);
  grow_gco_block(block.block(), 40, 1, &drawing);
  EXPECT_EQ(block.block()->n_alloc, 10);
  EXPECT_EQ(progress_text(), "Error: realloc gco_data failed for 10 to 40\n");

  // The slot array grows; the mask cannot.
  gco_alloc_fail_after(1);
  // The earlier failure left 10 slots, so this call starts from 10 again, and its message is added
  // behind the first one.
  grow_gco_block(block.block(), 40, 1, &drawing);
  EXPECT_EQ(block.block()->n_alloc, 40);
  EXPECT_EQ(progress_text(), "Error: realloc gco_data failed for 10 to 40\n"
                             "Error: realloc view 0 vis bit mask failed for 10 to 40\n");
  // The count must keep describing the bytes that exist, here 2, although the block now has 40
  // slots. Bit 10 is a spare bit in the second byte.
  EXPECT_EQ(mask_item(block, view).values[0].i, 10);
  EXPECT_TRUE(view_mask_bit(mask_item(block, view).values[1].mask, 10));
}

TEST_F(BlockGrowthTest, GrowWritesItsDebugLineAtItsLevelOnly) {
  // The level is matched exactly and is no threshold: 5 writes nothing either. Each round opens
  // its own progress text, so the line from level 4 is not seen at 5.
  for (int level : {3, 4, 5}) {
    Test_block block(2);
    open_progress();
    progress_switches.debug = 1;
    run_settings.debug_level = level;
    grow_gco_block(block.block(), 6, 0, nullptr);
    EXPECT_EQ(progress_text(), level == 4 ? "Debug: realloc gco_data nalloc 6\n" : "") << level;
    close_progress_file();
  }
}
