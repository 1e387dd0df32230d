// Counting the members of a group by kind for the detail summary.
#include "gco/records/group_counts.h"

#include <vector>

#include "gco/records/curves.h"
#include "gco/records/drawing_records.h"
#include "gco/records/structure.h"
#include "gco/access/entity_walk.h"
#include "tests/support/block_builder.h"
#include "tests/support/drawing_builders.h"
#include "tests/support/test_env.h"

namespace {

class GroupCountsTest : public Gcv_test {};

// Changes only the type code of the default record, so a difference in the counts can come from
// dim_type alone.
DIMENSION2* dimension_of_type(int dim_type) {
  DIMENSION2* d = create_dimension2(-1);
  d->dim_type = dim_type;
  return d;
}

TEST_F(GroupCountsTest, MembersAreCountedByKindInMemberOrder) {
  Test_block b;
  std::vector<int> members;
  members.push_back(b.add(GCO_POINT, create_point(-1)));
  members.push_back(b.add(GCO_CONIC, create_conic(-1)));  // the unit circle: an arc
  members.push_back(b.add(GCO_STRING, create_string(-1)));  // one section of two points
  // Four xyz points, two to a section: (0,0,0)-(1,0,0) and (1,1,0)-(2,1,0). The first pair goes in
  // at creation, the second from offset 6.
  const double two_sections[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 2, 1, 0};
  STRING* polyline = create_string(STRING_ITEM_LINE_ADDRESS, two_sections, STRING_ITEM_END);
  modify_string(&polyline, 1, 2, two_sections + 6);
  members.push_back(b.add(GCO_STRING, polyline));
  const int detail = b.add(GCO_DETAIL, create_detail(-1));
  const double placement[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const int first_ditto = b.add(GCO_DITTO, create_ditto(2710, detail, 1.0, placement));
  const int second_ditto = b.add(GCO_DITTO, create_ditto(2710, detail, 1.0, placement));
  members.push_back(first_ditto);
  members.push_back(second_ditto);
  for (int t : {3, 16, 9, 12}) members.push_back(b.add(GCO_DIMENSION2, dimension_of_type(t)));
  members.push_back(b.add(GCO_X_HATCH, build_xhatch()));
  members.push_back(-1);  // a negative member counts nothing
  // The array holds 12 entries, eleven real members and the closing -1, which is part of the count
  // passed. The group is made by create_detail too, with 2701 where the detail in the next test
  // has 2700.
  const int group =
      b.add(GCO_GROUP, create_detail(2701, static_cast<int>(members.size()), members.data()));

  Group_kind_counts counts;
  // A stale value set on purpose, so that the zero below can only come from init_entity_walk.
  counts.points = 7;
  init_entity_walk(&counts);
  EXPECT_EQ(counts.points, 0);
  apply_to_group_members(b.slots(), group, &counts);

  EXPECT_EQ(counts.points, 1);
  EXPECT_EQ(counts.arcs, 1);
  EXPECT_EQ(counts.conics, 0);
  EXPECT_EQ(counts.curves, 1);
  EXPECT_EQ(counts.lines, 1);
  EXPECT_EQ(counts.strings, 1);  // two sections of two points: a string, not a line
  EXPECT_EQ(counts.dittos, 2);
  EXPECT_EQ(counts.ditto_ids, (std::vector<int>{second_ditto, first_ditto}));  // newest first
  EXPECT_EQ(counts.dimensions, 2);                                            // types 3 and 16
  EXPECT_EQ(counts.texts, 1);                                                 // type 9
  EXPECT_EQ(counts.other_annotations, 1);                                     // type 12
  // dimensions, texts and other_annotations add up to 2 + 1 + 1 = 4; the hatch is the fifth and
  // enters none of those three.
  EXPECT_EQ(counts.annotations, 5);  // every DIMENSION2 and the hatch
}

TEST_F(GroupCountsTest, OnlyDetailsAndGroupsAreWalked) {
  Test_block b;
  const int point = b.add(GCO_POINT, create_point(-1));
  const int detail = b.add(GCO_DETAIL, create_detail(2700, 1, &point));
  const int ditto = b.add(GCO_DITTO, create_ditto(-1));
  Group_kind_counts counts{};
  // Both walks share one set of counts without a reset: the zero after the ditto shows that the 1
  // comes from the detail alone.
  apply_to_group_members(b.slots(), ditto, &counts);
  EXPECT_EQ(counts.points, 0);
  apply_to_group_members(b.slots(), detail, &counts);
  EXPECT_EQ(counts.points, 1);
}

}  // namespace
