// Slots of a face split: empty and deleted slots from the lowest id on are
// reused first, one per split; the rest are appended.
#include "geometry/brep/splits/split_slots.h"

#include <vector>

#include "gco/model/attributes.h"
#include "gco/records/pcurve.h"
#include "tests/support/block_builder.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"

namespace {

class SplitSlotsTest : public Gcv_test {};

PCURVE* small_curve() { return curve_fixtures::nurbs_pcurve(1, {{0, 0, 0, 1}, {1, 0, 0, 1}}, {0, 1}); }

// Slots: 0 a live curve, 1 a curve deleted (type 0, with attributes added
// after the delete), 2 no header, 3 a negative type, 4 a header of a type
// without record, 5 a live curve.
struct Layout {
  Test_block block{6};
  Layout() {
    block.add(GCO_PCURVE, small_curve());
    const int deleted = block.add(GCO_PCURVE, small_curve());
    EXPECT_EQ(delete_gco_entity(block.block(), deleted), 0);
    block.add_ints(deleted, 77, "LEFT OVER", {1});
    block.add_empty();
    const int negative = block.add(GCO_PCURVE);
    block[negative].header->entity_type = -3;
    block.add(GCO_PCURVE);
    block.add(GCO_PCURVE, small_curve());
  }
};

TEST_F(SplitSlotsTest, FirstSlotOfASplitReusesAnEmptyOrDeletedSlot) {
  struct Case {
    int lowest;
    int expected;
  } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 6}, {6, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE("lowest " + std::to_string(c.lowest));
    Layout layout;
    int lowest = c.lowest, next_free = layout.block.count();
    const int id = take_free_slot(layout.block.block(), &lowest, &next_free);
    EXPECT_EQ(id, c.expected);
    EXPECT_EQ(next_free, c.expected == 6 ? 7 : 6) << "only an appended slot advances the counter";
    EXPECT_EQ(lowest, next_free) << "later slots of the split are appended";
    if (id == 1) {
      EXPECT_EQ(layout.block[1].attributes, nullptr) << "the deleted slot's attributes are freed";
    }
    // The next slot of the same split is appended even though slots 2 and
    // 3 are still free.
    const int appended = next_free;
    EXPECT_EQ(take_free_slot(layout.block.block(), &lowest, &next_free), appended);
    EXPECT_EQ(lowest, next_free);
  }
}

TEST_F(SplitSlotsTest, AppendingPastTheAllocationGrowsTheBlock) {
  Test_block block(2);
  block.add(GCO_PCURVE, small_curve());
  block.add(GCO_PCURVE, small_curve());
  int lowest = 0, next_free = block.count();
  const int before = block.block()->n_alloc;
  ASSERT_EQ(next_free, before);
  EXPECT_EQ(take_free_slot(block.block(), &lowest, &next_free), 2);
  EXPECT_GT(block.block()->n_alloc, before);
  EXPECT_EQ(block[2].entity, nullptr);
}

}  // namespace
