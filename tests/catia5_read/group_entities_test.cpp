// CATIA V5 group features as GCO groups: the list of groups made in a read,
// the group entity in its two forms, its members and its parent.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/read_args.h"
#include "catia5/read/visualisation/group_entities.h"
#include "gco/records/structure.h"
#include "model_repair/group_members.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

namespace {

using U = CATUnicodeString;

TEST(Group_list, FindsTheFirstEntryOfTheExactPair) {
  VXC_Catia5_groups groups;
  EXPECT_EQ(groups.find(U("Set"), U("")), -1);
  groups.add(U("Set"), U("A"), 10);
  groups.add(U("Set"), U("B"), 11);
  groups.add(U("Set"), U(""), 12);
  groups.add(U("Set"), U("A"), 13);
  struct Case {
    const char* name;
    const char* second;
    int id;
  };
  for (const Case& c : {Case{"Set", "A", 10}, Case{"Set", "B", 11}, Case{"Set", "", 12}, Case{"set", "A", -1},
                        Case{"Set ", "A", -1}, Case{"Set", "a", -1}, Case{"Other", "", -1}}) {
    SCOPED_TRACE(std::string(c.name) + "/" + c.second);
    EXPECT_EQ(groups.find(U(c.name), U(c.second)), c.id);
  }
  const VXC_Catia5_groups copy = groups;
  EXPECT_EQ(copy.find(U("Set"), U("B")), 11);
  EXPECT_EQ(copy.gco_ids.Size(), 4);
}

class Group_entities : public Gcv_test {
 protected:
  int group(const char* name, const char* alias, const char* type, const char* super_type = "", int parent = -1,
            int first = 0, int show = 1) {
    return VXC_add_group_to_gco_block(nullptr, args, U(name), U(alias), show, b.block(), first, parent, -1, groups,
                                      U(type), U(super_type));
  }
  std::string text(int id, const char* name) {
    char* t = VXC_get_text_attribute(b.slots(), id, name);
    const std::string s = t ? t : "-";
    std::free(t);
    return s;
  }
  std::string tag(int id) {
    U t;
    return VXC_get_gco_data_tag(b.slots(), id, t) == 0 ? t.utf8() : "-";
  }
  std::vector<int> members(int id) {
    const DETAIL* d = static_cast<const DETAIL*>(b[id].entity);
    return d && d->member_ids ? std::vector<int>(d->member_ids, d->member_ids + d->num_ents) : std::vector<int>{};
  }
  int integer(int id, const char* name) { return VXC_get_integer_attribute(b.slots(), id, name); }
  int point(const char* name, char usage = 'n') {
    Slot_spec s;
    s.usage = usage;
    const int id = b.add(GCO_POINT, nullptr, s);
    VXC_add_gco_data_tag(0, b.slots(), id, U(name));
    return id;
  }

  Test_block b{4};
  catia5_read_args args;
  VXC_Catia5_groups groups;
};

TEST_F(Group_entities, APlainGroupIsMadeOnceAndNamedByItsAliasOrName) {
  const int set = group("Geometrical Set.1", "", "GSMTool");
  ASSERT_EQ(set, 0);
  EXPECT_EQ(b[set].header->entity_type, GCO_GROUP);
  EXPECT_EQ(b[set].header->usage, 'n');
  EXPECT_EQ(b[set].he_id, 1);
  EXPECT_EQ(tag(set), "Geometrical Set.1");
  EXPECT_EQ(text(set, "ALIAS"), "-");
  EXPECT_EQ(text(set, "DISPLAY_NAME"), "Geometrical Set.1");
  // Met again: the same id, nothing made.
  EXPECT_EQ(group("Geometrical Set.1", "", "GSMTool"), set);
  EXPECT_EQ(b.count(), 1);
  // The same display name with an alias is another group, named by it.
  const int aliased = group("Geometrical Set.1", "Wires", "GSMTool", "", -1, 0, 0);
  EXPECT_EQ(aliased, 1);
  EXPECT_EQ(tag(aliased), "Wires");
  EXPECT_EQ(text(aliased, "ALIAS"), "Wires");
  EXPECT_EQ(b[aliased].header->visible, 'n');
  // A composites element shows its last name; a solid makes nothing.
  const int zone = group("Ply.1 : Sequence.2 : Zone3", "", "CompElementGeomFeature");
  EXPECT_EQ(text(zone, "DISPLAY_NAME"), "Zone3");
  EXPECT_EQ(tag(zone), "Ply.1 : Sequence.2 : Zone3");
  EXPECT_EQ(group("PartBody", "", "Solid"), -1);
  EXPECT_EQ(b.count(), 3);
}

TEST_F(Group_entities, TheStructureFormIsADetailPlacedByAnIdentityDitto) {
  ASSERT_EQ(args.set_read_arg(123, 1), 1);
  struct Case {
    const char* name;
    const char* type;
    const char* super_type;
    int kind;
  };
  for (const Case& c : {Case{"Geometrical Set.1", "GSMTool", "", 1}, Case{"Point.1", "GSMPoint", "", 4},
                        Case{"Extrude.1", "GSMExtrude", "GSMBiDim", 4}, Case{"Body.2", "HybridBody", "", 5},
                        Case{"Fastener.1", "Fastener", "", 2}}) {
    SCOPED_TRACE(c.name);
    const int first = b.count();
    const int ditto = group(c.name, "", c.type, c.super_type, -1, first);
    ASSERT_EQ(ditto, first + 1);
    const int detail = first;
    EXPECT_EQ(b[detail].header->entity_type, GCO_DETAIL);
    EXPECT_EQ(b[detail].header->usage, 'g');
    EXPECT_EQ(b[ditto].header->entity_type, GCO_DITTO);
    EXPECT_EQ(b[ditto].header->usage, 'n');
    EXPECT_EQ(b[ditto].he_id, ditto);
    const DITTO* d = static_cast<const DITTO*>(b[ditto].entity);
    EXPECT_EQ(d->detail_id, detail);
    EXPECT_EQ(d->scale, 1.0);
    EXPECT_EQ(std::vector<double>(d->transform, d->transform + 12),
              (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(integer(detail, "GEOMETRIC_SET"), c.kind);
    EXPECT_EQ(integer(ditto, "GEOMETRIC_SET"), c.kind);
    EXPECT_EQ(tag(ditto), c.name);
    EXPECT_EQ(groups.find(U(c.name), U("")), ditto);
  }
}

TEST_F(Group_entities, AddGroupToGroupTakesTheNewTopLevelEntities) {
  const int before = point("Before");
  const int owned = point("Owned", 'g');
  const int p = point("Point.1");
  const int inner = group("Geometrical Set.2", "", "GSMTool");
  const int set = add_group_to_group(nullptr, args, U("Geometrical Set.1"), U(""), 1, owned, b.block(), groups,
                                     U("GSMTool"), U(""));
  EXPECT_EQ(members(set), (std::vector<int>{p, inner}));
  for (int m : {p, inner}) {
    EXPECT_EQ(b[m].header->usage, 'g');
    EXPECT_EQ(integer(m, "PARENT_GROUP_ID"), set);
  }
  EXPECT_EQ(b[before].header->usage, 'n') << "made before the first id";
  EXPECT_EQ(integer(owned, "PARENT_GROUP_ID"), VXC_NO_INTEGER_ATTRIBUTE);
  // In the structure form the ditto's detail takes them, without the
  // attribute.
  ASSERT_EQ(args.set_read_arg(123, 1), 1);
  const int first = b.count();
  const int q = point("Point.2");
  const int ditto = add_group_to_group(nullptr, args, U("Geometrical Set.3"), U(""), 1, first, b.block(), groups,
                                       U("GSMTool"), U(""));
  const int detail = static_cast<const DITTO*>(b[ditto].entity)->detail_id;
  EXPECT_EQ(members(detail), std::vector<int>{q});
  EXPECT_EQ(b[ditto].header->usage, 'n');
  EXPECT_EQ(integer(q, "PARENT_GROUP_ID"), VXC_NO_INTEGER_ATTRIBUTE);
}

TEST_F(Group_entities, WireframeEntitiesOfTheNameMoveOutOfTheirDetail) {
  const int p = point("Extrude.1"), other = point("Extrude.2");
  const int holder = b.add(GCO_DETAIL, create_detail(2700, 2, std::vector<int>{p, other}.data()));
  const int g = group("Extrude.1", "", "GSMExtrude", "GSMBiDim");
  EXPECT_EQ(members(g), std::vector<int>{p});
  EXPECT_EQ(members(holder), std::vector<int>{other});
  EXPECT_EQ(integer(p, "PARENT_GROUP_ID"), g);
}

TEST_F(Group_entities, AGroupJoinsItsParentAndThePartsRootTakesItsParentIn) {
  const int top = group("Part1", "", "Product");
  const int set = group("Geometrical Set.1", "", "GSMTool", "", top);
  EXPECT_EQ(members(top), std::vector<int>{set});
  EXPECT_EQ(integer(set, "PARENT_GROUP_ID"), top);
  EXPECT_EQ(b[set].header->usage, 'g');
  const int part = group("Part1.1", "", "MechanicalPart", "MechanicalRoot", top);
  EXPECT_EQ(members(part), std::vector<int>{top});
  EXPECT_EQ(b[part].header->usage, 'n');
  // A body with feature names gathers the parent's entities of its name.
  ASSERT_EQ(args.set_read_arg(87, 1), 1);
  const int solid = point("Body.2");
  ASSERT_EQ(add_member_to_group(b.block(), set, solid), 0);
  const int body = group("Body.2", "", "HybridBody", "", set);
  EXPECT_EQ(members(set), std::vector<int>{body}) << "the body takes its solid's place";
  EXPECT_EQ(members(body), std::vector<int>{solid});
}

TEST_F(Group_entities, ASolidsEntitiesMoveIntoTheParentAUserFeatureGathersItsOwn) {
  const int parent = group("Body.3", "", "HybridBody");
  const int solid = point("PartBody"), other = point("Other"), again = point("PartBody");
  const int source = b.add(GCO_DETAIL, create_detail(2700, 4, std::vector<int>{solid, other, again, parent}.data()));
  EXPECT_EQ(VXC_add_group_to_gco_block(nullptr, args, U("PartBody"), U(""), 1, b.block(), 0, parent, source, groups,
                                       U("Solid"), U("")),
            -1);
  // The parent, last in the list, takes the first match's place.
  EXPECT_EQ(members(source), (std::vector<int>{parent, other}));
  EXPECT_EQ(members(parent), (std::vector<int>{solid, again}));
  EXPECT_EQ(integer(solid, "PARENT_GROUP_ID"), parent);
  // A user feature takes the top-level entities of its name (no groups)
  // and then joins its parent.
  const int udf = point("UserFeature.1");
  const int user = group("UserFeature.1", "", "UdfFeature", "", parent);
  EXPECT_EQ(members(user), std::vector<int>{udf});
  EXPECT_EQ(members(parent), (std::vector<int>{solid, again, user}));
}

}  // namespace
