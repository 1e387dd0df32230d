// Rows given room for a number of value cells before they are written.
#include <vector>

#include "gco/access/attribute_rows.h"
#include "gco/model/attributes.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

namespace {
class AttributeValuesTest : public Gcv_test {};
}  // namespace

TEST_F(AttributeValuesTest, EnsureValuesGrowsOnlyWhenShort) {
  Test_block block;
  const int id = block.add(GCO_FACE);
  ATTRIBUTES* texts = create_attributes(1900, 1, 13, 'u', "T", 't', 2, "one", "two");
  ASSERT_EQ(add_and_free_attributes(block.slots(), id, texts), 0);
  block.add_reals(id, 11, "R", {1.0});
  const int bare = block.add(GCO_FACE);
  const ATTRIBUTE_ITEM& row = block[id].attributes->items[0];
  // Enough cells: nothing changes.
  ASSERT_EQ(ensure_attr_values(block.block(), id, 0, 2, 't'), 0);
  EXPECT_EQ(row.nvalues, 2);
  EXPECT_STREQ(row.values[1].t, "two");
  // Too few: count empty cells.
  ASSERT_EQ(ensure_attr_values(block.block(), id, 0, 5, 't'), 0);
  EXPECT_EQ(row.nvalues, 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(row.values[i].t, nullptr);
  // Refusals.
  EXPECT_EQ(ensure_attr_values(block.block(), id, 1, 3, 't'), -1);
  EXPECT_EQ(ensure_attr_values(block.block(), id, 2, 3, 't'), -1);
  EXPECT_EQ(ensure_attr_values(block.block(), bare, 0, 3, 't'), -1);
  EXPECT_EQ(ensure_attr_values(block.block(), id, 0, -1, 't'), -1);
  EXPECT_EQ(block[id].attributes->items[1].nvalues, 1);
}
