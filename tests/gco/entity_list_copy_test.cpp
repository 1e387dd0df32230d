// Appending listed entities to a block and the two attribute accessors of
// the block operations.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/model/block_copy.h"
#include "gco/records/curves.h"
#include "gco/records/drawing_records.h"
#include "gco/records/structure.h"
#include "tests/support/block_builder.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"

namespace {

// Makes a composite curve over the given ids, with a list of ones and a list of zeros of the same
// length beside them. These arrays die on return, so the tests count on the record keeping its own
// copies.
COMP_CRV* comp_crv(std::vector<int> ids) {
  const std::vector<int> ones(ids.size(), 1), zeros(ids.size(), 0);
  return create_comp_crv(COMP_CRV_MODE_VALUES, static_cast<int>(ids.size()), ids.data(),
                         ones.data(), zeros.data(), 0, -1.0);
}

STRING* line(double x0, double y0, double x1, double y1) {
  return create_string(STRING_ITEM_LINE, x0, y0, 0.0, x1, y1, 0.0, STRING_ITEM_END);
}

// The cast is unchecked: T must be the record type the slot really holds, so the tests pick it
// from the order in which they filled the block.
template <class T>
T* record(Test_block& block, int id) {
  return static_cast<T*>(block[id].entity);
}

}  // namespace

// Each test fills blocks by hand, so a slot's id is its position in the order of the add calls.
class EntityListCopyTest : public Gcv_test {};

TEST_F(EntityListCopyTest, ListedEntitiesAreAppendedInListOrder) {
  Test_block source;
  source.add(GCO_DESIGN, create_design(-1));
  source.add(GCO_STRING, line(0, 0, 1, 1), {.layer = 3});                 // 1
  source.add(GCO_POINT, create_point(POINT_MODE_VALUES, 1.0, 2.0, 3.0));  // 2
  source.add(GCO_COMP_CRV, comp_crv({1, 2}), {.tg_id = 77});              // 3
  source.add(GCO_DITTO, create_ditto(-1));                                // 4
  source.add(GCO_DETAIL, create_detail(0));                               // 5
  // The text hangs on the string in slot 1, so the test can see whether attributes travel with a
  // listed entity.
  source.add_text(1, 1001, "TAG", "EDGE CURVE");
  Test_block target;
  target.add(GCO_DESIGN, create_design(-1));
  target.add(GCO_POINT, create_point(-1));
  // The target already holds two slots, so source 3 becomes 2 and source 1 becomes 3. The ditto
  // and the detail are refused with a message each, and -2 is passed over without one.
  const int ids[] = {3, 1, 4, -2, 5};
  open_progress();
  // Refused types do not fail the call: it still returns 0 and appends the rest.
  ASSERT_EQ(copy_entity_list(source.slots(), ids, 5, target.block()), 0);
  EXPECT_EQ(progress_text(),
            "Error in copy entity list - unsupported type 36 for this option\n"
            "Error in copy entity list - unsupported type 35 for this option\n");
  ASSERT_EQ(target.count(), 4);
  EXPECT_EQ(target[2].header->entity_type, GCO_COMP_CRV);
  EXPECT_EQ(target[2].he_id, 3);
  EXPECT_EQ(target[2].tg_id, 77);
  // The listed curve gets its new id; the other does not exist in the target.
  const COMP_CRV* copied = record<COMP_CRV>(target, 2);
  EXPECT_EQ(copied->curve_ids[0], 3);
  // The old number 2 could not stay, because in the target it now names the composite curve
  // itself.
  EXPECT_EQ(copied->curve_ids[1], -1);
  EXPECT_EQ(target[3].header->entity_type, GCO_STRING);
  EXPECT_EQ(target[3].header->layer_number, 3);
  EXPECT_NE(target[3].entity, source[1].entity);
  char tag[16] = {};
  EXPECT_EQ(copy_tag_attribute_text(target.slots(), 3, tag, sizeof tag), 0);
  EXPECT_STREQ(tag, "EDGE CURVE");
  // The renumbering must touch the copy alone, so the source still refers to its own curve 1.
  EXPECT_EQ(record<COMP_CRV>(source, 3)->curve_ids[0], 1);
}

TEST_F(EntityListCopyTest, AppendingToTheSourceBlockSurvivesItsGrowth) {
  // A full block: the append moves its slot array.
  Test_block block(3);
  block.add(GCO_STRING, line(0, 0, 1, 0));
  block.add(GCO_STRING, line(1, 0, 1, 1));
  block.add(GCO_COMP_CRV, comp_crv({0, 1}));
  // Pins the starting point: with three slots used out of three, the two appended entities need a
  // larger array.
  ASSERT_EQ(block.block()->n_alloc, 3);
  const int ids[] = {2, 1};
  // The source slots passed here are the very array that the growth replaces, so the copy must not
  // go on reading through the old pointer.
  ASSERT_EQ(copy_entity_list(block.slots(), ids, 2, block.block()), 0);
  ASSERT_EQ(block.count(), 5);
  // Curve 1 was carried to 4; curve 0 still exists in this block.
  const COMP_CRV* copied = record<COMP_CRV>(block, 3);
  EXPECT_EQ(copied->curve_ids[0], 0);
  EXPECT_EQ(copied->curve_ids[1], 4);
  // The point comes from the line (1,0)-(1,1), so the geometry of slot 1 was still read correctly
  // after the array moved.
  EXPECT_EQ(record<STRING>(block, 4)->sections[0].points[1].y, 1.0);
}

TEST_F(EntityListCopyTest, TargetThatCannotGrowGetsNothing) {
  Test_block source;
  source.add(GCO_POINT, create_point(-1));
  Test_block target(1);
  target.add(GCO_POINT, create_point(-1));
  const int ids[] = {0};
  open_progress();
  // The target has room for one slot and holds one, so the append must allocate and the first
  // attempt fails.
  gco_alloc_fail_after(0);
  EXPECT_EQ(copy_entity_list(source.slots(), ids, 1, target.block()), -1);
  // Switched off before the checks so that later allocations work again.
  gco_alloc_faults_off();
  EXPECT_EQ(progress_text(), "Error - Out of Memory for gco block processing\n");
  EXPECT_EQ(target.count(), 1);
}

TEST_F(EntityListCopyTest, AttributeAccessors) {
  Test_block block;
  block.add(GCO_GROUP, create_detail(2));
  block.add(GCO_GROUP, create_detail(2));
  block.add_ints(1, 1002, "COLOUR", {3, 4});
  block.add_ints(1, 50704, "NUM_ALLOC", {12}, 'k');
  // A start value that no case expects shows that a missing attribute and a negative id both write
  // 0 rather than leave the variable alone.
  int value = -7;
  get_attribute_50704(block.slots(), 0, &value);
  EXPECT_EQ(value, 0);
  get_attribute_50704(block.slots(), 1, &value);
  EXPECT_EQ(value, 12);
  get_attribute_50704(block.slots(), -1, &value);
  EXPECT_EQ(value, 0);

  struct Case {
    int id, item, result, length;
  };
  // Slot 1 has COLOUR with two values as item 0 and NUM_ALLOC with one as item 1. Item 2 is past
  // the end, slot 0 has no attributes, and negative ids or items fail. On failure the length stays
  // at its start value of -9.
  const Case cases[] = {{1, 0, 0, 2},    {1, 1, 0, 1},   {1, 2, -1, -9},
                        {1, -1, -1, -9}, {0, 0, -1, -9}, {-1, 0, -1, -9}};
  for (const Case& c : cases) {
    int length = -9;
    EXPECT_EQ(get_attribute_length(block.slots(), c.id, c.item, &length), c.result)
        << c.id << " item " << c.item;
    EXPECT_EQ(length, c.length);
  }
}
