// Detail explosion: dittos of shared and unshared details, nested details,
// colours and scales of the placements, details that place themselves, and
// the transformations of a detail block and of a detail in place.
#include "model_ops/detail_explosion.h"

#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "gco/records/curves.h"
#include "gco/records/structure.h"
#include "gco/records/topology.h"
#include "gco/access/attribute_access.h"
#include "tests/support/alloc_failures.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/stdout_capture.h"
#include "tests/support/test_env.h"

namespace {

POINT* point(double x, double y = 0.0, double z = 0.0) {
  return create_point(POINT_MODE_VALUES, x, y, z);
}

// Member ids are slot numbers of the block under test, so the order in which a test adds its
// entities has to match them: detail({2, 3}) names whatever sits in slots 2 and 3. An empty list
// makes a detail without members, which the failed copy test relies on.
DETAIL* detail(std::vector<int> ids) {
  return create_detail(2700, static_cast<int>(ids.size()), ids.data());
}

// The first nine numbers are the axes, here the identity, and the last three the translation. The
// scale travels beside the matrix instead of being multiplied into it, so a test can tell which
// part of the placement it acts on.
DITTO* ditto(int detail_id, double tx, double ty, double tz = 0.0, double scale = 1.0) {
  const double transform[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, tx, ty, tz};
  return create_ditto(2710, detail_id, scale, transform);
}

// The mark of an entity that belongs to a parent. The tests read it back after the call: a direct
// member of a placed detail comes out as 'n', while an entity that still has a parent, such as a
// face of a solid, keeps 'g'.
const Slot_spec kMember{.usage = 'g'};

// The colour numbers mean something only when coloured is true; a test has to check that first.
struct Found {
  double x, y, z;
  int colour[2];
  bool coloured;
  char usage;
};

// The POINT entities of the block in slot order.
std::vector<Found> points_of(Test_block& block) {
  std::vector<Found> found;
  for (int i = 0; i < block.count(); ++i) {
    const HEntity_definition& slot = block[i];
    // Slots without a header or without an entity are passed over, so an index into the result is
    // a rank among the points and not a slot number.
    if (!slot.header || slot.header->entity_type != GCO_POINT || !slot.entity) continue;
    const POINT* p = static_cast<const POINT*>(slot.entity);
    Found f{p->x, p->y, p->z, {0, 0}, false, slot.header->usage};
    // The lookup returns 0 when the slot has a colour and -1 when it has none, so the return
    // value, not the numbers, decides.
    f.coloured = get_colour_attribute(block.slots(), i, &f.colour[0], &f.colour[1]) == 0;
    found.push_back(f);
  }
  return found;
}

// Goes by the header alone, unlike points_of, which also wants an entity. A ditto whose entity was
// released but whose header stayed behind would still be counted, which makes the expected zero
// the stricter check.
int count_of(Test_block& block, int type) {
  int n = 0;
  for (int i = 0; i < block.count(); ++i)
    if (block[i].header && block[i].header->entity_type == type) ++n;
  return n;
}

void expect_point(const Found& f, double x, double y, double z, const std::string& what) {
  EXPECT_NEAR(f.x, x, 1e-12) << what;
  EXPECT_NEAR(f.y, y, 1e-12) << what;
  EXPECT_NEAR(f.z, z, 1e-12) << what;
}

// A standalone point (1), a detail (4) of a point and a line (2, 3) and
// a ditto of it (5) placed 10 along x; the callers add what follows.
void add_detail_with_a_ditto(Test_block& block) {
  // The DESIGN takes slot 0, so the numbered entities start at 1. The detail and the ditto refer
  // to the others by number, so inserting a slot here would shift what they name and break the ids
  // the callers use.
  block.add(GCO_DESIGN, create_design(-1));
  block.add(GCO_POINT, point(-5.0));          // 1, standalone
  block.add(GCO_POINT, point(1.0), kMember);  // 2
  block.add(GCO_STRING,
            create_string(STRING_ITEM_LINE, 0.0, 0.0, 0.0, 1.0, 1.0, 0.0, STRING_ITEM_END),
            kMember);                     // 3
  block.add(GCO_DETAIL, detail({2, 3}));  // 4
  block.add(GCO_DITTO, ditto(4, 10, 0));  // 5
}

}  // namespace

class DetailExplosionTest : public Gcv_test {};

// With two dittos on one detail, one placement can move the detail's own entities and the other
// needs copies. Seven slots lose the detail and both dittos and gain two copies, which gives 6.
TEST_F(DetailExplosionTest, TwoDittosOfOneDetailGiveTwoPlacedSets) {
  Test_block block;
  add_detail_with_a_ditto(block);  // its ditto 5 coloured
  // Only the earlier ditto gets a colour, so a colour that leaks from the copies to the detail's
  // own entities, or the reverse, shows up in the checks below.
  block.add_ints(5, 1002, "COLOUR", {3, 4});
  block.add(GCO_DITTO, ditto(4, 0, 20));  // 6, no colour
  ASSERT_EQ(explode_details(block.block()), 0);

  // 0 DESIGN, 1 the standalone point, 2 and 3 the later ditto's set (the
  // detail's own entities), 4 and 5 the earlier ditto's copies.
  ASSERT_EQ(block.count(), 6);
  EXPECT_EQ(count_of(block, GCO_DETAIL), 0);
  EXPECT_EQ(count_of(block, GCO_DITTO), 0);
  EXPECT_EQ(block[0].header->entity_type, GCO_DESIGN);
  const std::vector<Found> points = points_of(block);
  ASSERT_EQ(points.size(), 3u);
  expect_point(points[0], -5, 0, 0, "standalone");
  EXPECT_FALSE(points[0].coloured);
  expect_point(points[1], 1, 20, 0, "own set");
  EXPECT_FALSE(points[1].coloured);
  // Once placed, the point no longer belongs to a detail, so its mark goes from 'g' to 'n'.
  EXPECT_EQ(points[1].usage, 'n');
  expect_point(points[2], 11, 0, 0, "copied set");
  ASSERT_TRUE(points[2].coloured);
  EXPECT_EQ(points[2].colour[0], 3);
  EXPECT_EQ(points[2].colour[1], 4);
  EXPECT_EQ(points[2].usage, 'n');
  const STRING* own = static_cast<const STRING*>(block[3].entity);
  const STRING* copied = static_cast<const STRING*>(block[5].entity);
  // The line ends at (1, 1, 0). Its own set moves by 20 along y, giving y = 21, and the copied set
  // by 10 along x, giving x = 11.
  EXPECT_EQ(own->sections[0].points[1].y, 21.0);
  EXPECT_EQ(copied->sections[0].points[1].x, 11.0);
  int c[2];
  // The colour reaches the copied line as well as the copied point, and the line that was moved
  // without a copy stays uncoloured.
  EXPECT_EQ(get_colour_attribute(block.slots(), 5, &c[0], &c[1]), 0);
  EXPECT_EQ(get_colour_attribute(block.slots(), 3, &c[0], &c[1]), -1);
}

// Asked for, the explosion gives each slot of the exploded block the slot
// it was or copies, and puts the target ids back, a copy with its
// source's.
TEST_F(DetailExplosionTest, EachExplodedSlotNamesTheSlotItIsOrCopies) {
  Test_block block;
  add_detail_with_a_ditto(block);
  block.add(GCO_DITTO, ditto(4, 0, 20));  // 6
  // Distinct target ids tie each slot to its old number, so a slot that was renumbered or copied
  // can be traced back after the call.
  for (int id = 0; id < block.count(); ++id) block[id].tg_id = 100 + id;
  std::vector<int> sources;
  ASSERT_EQ(explode_details(block.block(), &sources), 0);
  // As in TwoDittosOfOneDetailGiveTwoPlacedSets: the detail's own two,
  // then the earlier ditto's copies of them.
  EXPECT_EQ(sources, (std::vector<int>{0, 1, 2, 3, 2, 3}));
  // Slot 4 is a copy of old slot 2, so it must carry 102, the same id as slot 2 itself.
  for (int id = 0; id < block.count(); ++id) EXPECT_EQ(block[id].tg_id, 100 + sources[static_cast<std::size_t>(id)]);
}

// Point (1, 2, 3) at scale 2 becomes (2, 4, 6), and the shift of 5 is added afterwards, giving (7,
// 4, 6). Scaling the translation too would give x = 12.
TEST_F(DetailExplosionTest, ScaleMultipliesTheAxesButNotTheTranslation) {
  Test_block block;
  block.add(GCO_DESIGN, create_design(-1));
  block.add(GCO_POINT, point(1, 2, 3), kMember);
  block.add(GCO_DETAIL, detail({1}));
  block.add(GCO_DITTO, ditto(2, 5, 0, 0, 2.0));
  ASSERT_EQ(explode_details(block.block()), 0);
  const std::vector<Found> points = points_of(block);
  ASSERT_EQ(points.size(), 1u);
  expect_point(points[0], 7, 4, 6, "scaled");
}

// The two placements add up: the nested ditto takes (1, 0, 0) to (1, 10, 0) and the outer one
// takes that to (101, 10, 0). The colour sits on the nested ditto only, so it has to survive the
// outer placement, which has none.
TEST_F(DetailExplosionTest, NestedDittoBringsItsDetailIntoTheOuterOne) {
  Test_block block;
  block.add(GCO_DESIGN, create_design(-1));
  block.add(GCO_POINT, point(1), kMember);         // 1
  block.add(GCO_DETAIL, detail({1}));              // 2: B
  block.add(GCO_DITTO, ditto(2, 0, 10), kMember);  // 3: nested ditto of B
  block.add_ints(3, 1002, "COLOUR", {7, 8});
  block.add(GCO_DETAIL, detail({3}));      // 4: A
  block.add(GCO_DITTO, ditto(4, 100, 0));  // 5: places A
  ASSERT_EQ(explode_details(block.block()), 0);
  EXPECT_EQ(count_of(block, GCO_DETAIL), 0);
  EXPECT_EQ(count_of(block, GCO_DITTO), 0);
  const std::vector<Found> points = points_of(block);
  ASSERT_EQ(points.size(), 1u);
  expect_point(points[0], 101, 10, 0, "nested");
  ASSERT_TRUE(points[0].coloured);
  EXPECT_EQ(points[0].colour[0], 7);
  EXPECT_EQ(points[0].usage, 'n');
}

// B is shared, but by dittos that sit in different details, so the need for a copy shows only when
// the uses in all details are taken together.
TEST_F(DetailExplosionTest, NestedDetailInTwoOuterDetails) {
  Test_block block;
  block.add(GCO_DESIGN, create_design(-1));
  block.add(GCO_POINT, point(0), kMember);        // 1
  block.add(GCO_DETAIL, detail({1}));             // 2: B
  block.add(GCO_DITTO, ditto(2, 1, 0), kMember);  // 3: in A1
  block.add(GCO_DITTO, ditto(2, 0, 1), kMember);  // 4: in A2
  block.add(GCO_DETAIL, detail({3}));             // 5: A1
  block.add(GCO_DETAIL, detail({4}));             // 6: A2
  block.add(GCO_DITTO, ditto(5, 0, 0, 5));        // 7: places A1
  block.add(GCO_DITTO, ditto(6, 0, 0, 9));        // 8: places A2
  ASSERT_EQ(explode_details(block.block()), 0);
  const std::vector<Found> points = points_of(block);
  ASSERT_EQ(points.size(), 2u);
  // B's own point went to A2, the last flattened; A1 got a copy.
  expect_point(points[0], 0, 1, 9, "own point through A2");
  // The shift of 1 along x comes from the ditto in A1 and the 5 along z from the ditto that places
  // A1.
  expect_point(points[1], 1, 0, 5, "copy through A1");
  EXPECT_EQ(count_of(block, GCO_DETAIL), 0);
  EXPECT_EQ(count_of(block, GCO_DITTO), 0);
}

// A detail that no ditto names is kept, but the slots around it still close up: the placed detail
// 2 and the ditto 3 go, so old slot 4 becomes 2 and old slot 5 becomes 3.
TEST_F(DetailExplosionTest, DetailWithoutDittosStaysWithItsMembers) {
  Test_block block;
  block.add(GCO_DESIGN, create_design(-1));
  block.add(GCO_POINT, point(1), kMember);  // 1: placed
  block.add(GCO_DETAIL, detail({1}));       // 2
  block.add(GCO_DITTO, ditto(2, 1, 1));     // 3
  block.add(GCO_POINT, point(4), kMember);  // 4: in the unplaced detail
  block.add(GCO_DETAIL, detail({4}));       // 5: named by no ditto
  ASSERT_EQ(explode_details(block.block()), 0);
  // 0 DESIGN, 1 the placed point, 2 the point, 3 the detail.
  ASSERT_EQ(block.count(), 4);
  ASSERT_EQ(block[3].header->entity_type, GCO_DETAIL);
  const DETAIL* kept = static_cast<const DETAIL*>(block[3].entity);
  ASSERT_EQ(kept->num_ents, 1);
  // The member id must be rewritten along with the slots; the old value 4 would now lie beyond the
  // last slot.
  EXPECT_EQ(kept->member_ids[0], 2);
  const std::vector<Found> points = points_of(block);
  expect_point(points[1], 4, 0, 0, "unplaced");
  // Its detail still exists, so the point stays marked as a member.
  EXPECT_EQ(points[1].usage, 'g');
}

// The ditto names only the solid, so its colour has to be carried down to the topology and
// geometry beneath it. Vertices are expected to stay uncoloured.
TEST_F(DetailExplosionTest, ColourOfASolidReachesItsFacesSurfacesEdgesAndCurves) {
  Test_block block;
  block.add(GCO_DESIGN, create_design(-1));
  const Brep_fixture_ids cube = add_cube_brep(block, 1.0);
  const int detail_id = block.add(GCO_DETAIL, detail({cube.solid}));
  const int d = block.add(GCO_DITTO, ditto(detail_id, 0, 0, 3));
  block.add_ints(d, 1002, "COLOUR", {5, 6});
  ASSERT_EQ(explode_details(block.block()), 0);
  // Nothing was copied: every entity keeps its id.
  auto coloured = [&](int id) {
    // Both numbers are compared, so a slot with some other colour counts as not coloured.
    int c[2] = {0, 0};
    return get_colour_attribute(block.slots(), id, &c[0], &c[1]) == 0 && c[0] == 5 && c[1] == 6;
  };
  EXPECT_TRUE(coloured(cube.solid));
  for (int f : cube.faces) EXPECT_TRUE(coloured(f));
  for (int s : cube.surfaces) EXPECT_TRUE(coloured(s));
  for (int e : cube.edges) EXPECT_TRUE(coloured(e));
  for (int c : cube.curves) EXPECT_TRUE(coloured(c));
  for (int v : cube.vertices) EXPECT_FALSE(coloured(v));
  const VERTEX* top = static_cast<const VERTEX*>(block[cube.vertices[7]].entity);
  // The top of the unit cube at z = 1 is moved by 3, which shows the placement reaches the
  // vertices through the solid.
  EXPECT_NEAR(top->org[2], 4.0, 1e-12);
  // Only the solid was a direct member of the detail, so it alone is released to 'n'; its faces
  // still belong to it.
  EXPECT_EQ(block[cube.solid].header->usage, 'n');
  EXPECT_EQ(block[cube.faces[0]].header->usage, 'g');
}

// A copied solid must be closed in itself: the ids inside the copy have to name copied slots, or
// moving one cube would drag parts of the other along.
TEST_F(DetailExplosionTest, SharedSolidIsCopiedWithItsTopology) {
  Test_block block;
  block.add(GCO_DESIGN, create_design(-1));
  const Brep_fixture_ids cube = add_cube_brep(block, 1.0);
  const int detail_id = block.add(GCO_DETAIL, detail({cube.solid}));
  block.add(GCO_DITTO, ditto(detail_id, 10, 0, 0));
  block.add(GCO_DITTO, ditto(detail_id, 20, 0, 0));
  ASSERT_EQ(explode_details(block.block()), 0);
  // Two cubes of 45 slots after the DESIGN.
  ASSERT_EQ(block.count(), 1 + 2 * 45);
  EXPECT_EQ(count_of(block, GCO_BREPSOL), 2);
  // The first cube fills slots 1 to 45 with its solid at slot 1, so the copy's solid is at 46.
  const int copy = 1 + 45;
  const BREPSOL* solid = static_cast<const BREPSOL*>(block[copy].entity);
  // The faces lie 7 to 12 slots after the solid, so the copy's face ids must run from 53 to 58,
  // not from 8 to 13.
  for (int f = 0; f < 6; ++f) EXPECT_EQ(solid->faceid[f], copy + 1 + 6 + f);
  const VERTEX* first = static_cast<const VERTEX*>(block[cube.vertices[0]].entity);
  // The same offset from the solid applies in both cubes. Subtracting 1, the slot of the first
  // solid, turns the vertex's id into that offset.
  const VERTEX* moved = static_cast<const VERTEX*>(block[copy + cube.vertices[0] - 1].entity);
  EXPECT_NEAR(first->org[0], 20.0, 1e-12);
  EXPECT_NEAR(moved->org[0], 10.0, 1e-12);
  EXPECT_EQ(moved->solid, copy);
  EXPECT_EQ(block[copy].header->usage, 'n');
  EXPECT_EQ(block[copy + 1].header->usage, 'g');
}

// A placement that leads back to the detail being exploded would recurse without end. The ditto
// that closes the loop is reported and dropped, the rest is still placed, and the call returns -1
// although the block is usable.
TEST_F(DetailExplosionTest, DetailsThatPlaceThemselvesAreReportedAndPlacedOnce) {
  struct Case {
    const char* name;
    std::function<void(Test_block&)> build;
    std::string message;
    int points;
  };
  const Case cases[] = {
      {"directly",
       [](Test_block& b) {
         // Ditto 4 places A; while A is being exploded, ditto 2 asks for A again and is the one
         // refused.
         b.add(GCO_POINT, point(1), kMember);        // 1
         b.add(GCO_DITTO, ditto(3, 5, 0), kMember);  // 2: places A inside A
         b.add(GCO_DETAIL, detail({1, 2}));          // 3: A
         b.add(GCO_DITTO, ditto(3, 0, 7));           // 4
       },
       "Error - detail id 3 placed within itself by ditto id 2 - not exploded\n"
       "Error in explosion of detail id 3\n",
       1},
      {"through another detail",
       [](Test_block& b) {
         // Ditto 6 places A, ditto 3 in A places B, and ditto 2 in B asks for A again. The message
         // therefore names detail 5 and ditto 2, not the ditto where the walk began.
         b.add(GCO_POINT, point(1), kMember);        // 1
         b.add(GCO_DITTO, ditto(5, 0, 0), kMember);  // 2: in B, places A
         b.add(GCO_DITTO, ditto(4, 0, 0), kMember);  // 3: in A, places B
         b.add(GCO_DETAIL, detail({1, 2}));          // 4: B
         b.add(GCO_DETAIL, detail({3}));             // 5: A
         b.add(GCO_DITTO, ditto(5, 0, 7));           // 6
       },
       "Error - detail id 5 placed within itself by ditto id 2 - not exploded\n"
       "Error in explosion of detail id 5\n",
       1},
      {"a ditto in its own detail",
       [](Test_block& b) {
         // Here the only ditto of A is also listed among its members, without the member mark, so
         // the loop has to be found from the id list rather than from the mark.
         b.add(GCO_POINT, point(1), kMember);  // 1
         b.add(GCO_DITTO, ditto(3, 0, 7));     // 2: standalone, yet a member of A
         b.add(GCO_DETAIL, detail({1, 2}));    // 3: A
       },
       "Error - detail id 3 placed within itself by ditto id 2 - not exploded\n"
       "Error in explosion of detail id 3\n",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    block.add(GCO_DESIGN, create_design(-1));
    c.build(block);
    // Has to come before the call, since the messages are compared as the whole captured text.
    open_progress();
    EXPECT_EQ(explode_details(block.block()), -1);
    EXPECT_EQ(progress_text(), c.message);
    // One point and no ditto prove that the refused placement added nothing and left nothing
    // behind.
    EXPECT_EQ(static_cast<int>(points_of(block).size()), c.points);
    EXPECT_EQ(count_of(block, GCO_DITTO), 0);
  }
}

// Two dittos force a copy of detail 2, and its member cannot be copied. The messages run from the
// innermost step outwards, and both dittos are removed despite the failure.
TEST_F(DetailExplosionTest, FailedCopyOfASharedDetailIsReported) {
  Test_block block;
  block.add(GCO_DESIGN, create_design(-1));
  block.add(GCO_DETAIL, detail({}), kMember);  // 1: a detail is no member a copy can carry
  block.add(GCO_DETAIL, detail({1}));          // 2
  block.add(GCO_DITTO, ditto(2, 1, 0));        // 3
  block.add(GCO_DITTO, ditto(2, 2, 0));        // 4
  open_progress();
  EXPECT_EQ(explode_details(block.block()), -1);
  EXPECT_EQ(progress_text(),
            "Error in copy detail block - unsupported type 35\n"
            "Error in processing copy of detail - gco id 2\n"
            "Error in detail transformation - gco id 2\n");
  EXPECT_EQ(count_of(block, GCO_DITTO), 0);
}

// The point is listed in two groups, so a walk that moved members group by group would shift it
// twice, to y = 6 instead of 3.
TEST_F(DetailExplosionTest, DetailBlockTransformMovesGroupMembersOnce) {
  Test_block block;
  block.add(GCO_POINT, point(1), kMember);  // 0: in both groups
  block.add(GCO_POINT, point(2));           // 1: standalone
  const int members[1] = {0};
  block.add(GCO_GROUP, create_detail(2701, 1, members));  // 2
  block.add(GCO_GROUP, create_detail(2701, 1, members));  // 3
  const Gco_transform shift = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 3, 0}};
  EXPECT_EQ(transform_block(block.block(), shift), 0);
  const std::vector<Found> points = points_of(block);
  expect_point(points[0], 1, 3, 0, "group member");
  expect_point(points[1], 2, 3, 0, "standalone");
  EXPECT_EQ(block[0].header->usage, 'g');
  // Axes of zero length would collapse everything onto one point; such a transformation is
  // refused.
  const Gco_transform flat = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  EXPECT_EQ(transform_block(block.block(), flat), -1);
}

// The detail lists a group and a point, so one point is reached only through the group. The member
// marks must be the same after the call as before it.
TEST_F(DetailExplosionTest, DetailTransformInPlaceRestoresGroupMarks) {
  Test_block block;
  block.add(GCO_POINT, point(1), kMember);  // 0
  block.add(GCO_POINT, point(2), kMember);  // 1
  const int members[1] = {0};
  block.add(GCO_GROUP, create_detail(2701, 1, members), kMember);  // 2
  block.add(GCO_DETAIL, detail({2, 1}));                           // 3
  const Gco_transform shift = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 4}};
  EXPECT_EQ(transform_detail(block.block(), 3, shift), 0);
  const std::vector<Found> points = points_of(block);
  expect_point(points[0], 1, 0, 4, "through the group");
  expect_point(points[1], 2, 0, 4, "direct member");
  EXPECT_EQ(block[0].header->usage, 'g');
  // Slot 2 holds a group, not a detail, and 9 lies beyond the last slot; both are refused.
  EXPECT_EQ(transform_detail(block.block(), 2, shift), -1);
  EXPECT_EQ(transform_detail(block.block(), 9, shift), -1);
}

// The nested dittos and the second outer ditto both force copies, so there are allocations at
// several depths that can fail.
TEST_F(DetailExplosionTest, FailedAllocationsNeverLoseTheBlock) {
  std::unique_ptr<Test_block> block;
  size_t points = 0;
  int dittos = -1;
  expect_allocation_failures_reported(
      "explode_details",
      {.prepare =
           [&] {
             // Each preparation builds a new block, so an attempt does not start from one that an
             // earlier attempt changed.
             block = std::make_unique<Test_block>();
             Test_block& b = *block;
             b.add(GCO_DESIGN, create_design(-1));
             b.add(GCO_POINT, point(1), kMember);        // 1
             b.add(GCO_DETAIL, detail({1}));             // 2: B
             b.add(GCO_DITTO, ditto(2, 0, 1), kMember);  // 3
             b.add(GCO_DITTO, ditto(2, 0, 2), kMember);  // 4
             b.add(GCO_DETAIL, detail({3, 4}));          // 5: A
             b.add(GCO_DITTO, ditto(5, 10, 0));          // 6
             b.add_ints(6, 1002, "COLOUR", {1, 2});
             b.add(GCO_DITTO, ditto(5, 20, 0));  // 7
           },
       .attempt =
           [&] {
             const int result = explode_details(block->block());
             // The counts are taken into locals here, so the checks after the helper do not need
             // the block.
             points = points_of(*block).size();
             dittos = count_of(*block, GCO_DITTO);
             return result == 0;
           },
       .release = [&] { block.reset(); },
       .input_differences =
           [&] {
             // B's point appears twice in A and A is placed twice, so 4 is the full result. A
             // failed run may have fewer points, but more would mean that one placement was
             // carried out twice.
             return points_of(*block).size() <= 4 ? std::string()
                                                  : std::string("placed points were duplicated");
           }});
  EXPECT_EQ(points, 4u);
  EXPECT_EQ(dittos, 0);
}
