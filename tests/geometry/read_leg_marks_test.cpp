// The read-leg code on the DESIGN entity, the facet associations of B-rep
// and facetted solids and a B-rep solid invalidated with its topology.
#include <algorithm>
#include <string>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/model/entity_header.h"
#include "gco/records/structure.h"
#include "geometry/brep/topology/read_leg_marks.h"
#include "runtime/core/progress.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/test_env.h"

namespace {
class ReadLegMarksTest : public Gcv_test {};

int read_leg_code(HEntity_definition* slots, int id) {
  const ATTRIBUTE_ITEM* item = first_attribute_item(slots, id, READ_LEG_CODE_KEY, 'i');
  return item && item->nvalues == 1 ? item->values[0].i : -999;
}

std::vector<int> association_tags(const HEntity_definition& slot) {
  std::vector<int> tags;
  for (int i = 0; slot.attributes && i < slot.attributes->count; ++i) {
    const ATTRIBUTE_ITEM& item = slot.attributes->items[i];
    if (item.code == BODY_FACET_ASSOCIATION_KEY) {
      EXPECT_EQ(item.class_, 'k');
      EXPECT_EQ(item.value_type, 'i');
      EXPECT_STREQ(item.name, "VX_BODY_FACET_ASSOCIATION");
      tags.push_back(item.nvalues == 1 ? item.values[0].i : -999);
    }
  }
  return tags;
}
}  // namespace

// A DESIGN already in slot 0 takes the code; the block keeps its size.
TEST_F(ReadLegMarksTest, DesignAtSlotZeroTakesTheCode) {
  Test_block block(4);
  block.add(GCO_DESIGN, create_design(-1));
  block.add(GCO_POINT);
  ASSERT_EQ(set_gco_read_leg_code(block.block(), 5), 0);
  EXPECT_EQ(block.block()->n_alloc, 4);
  EXPECT_EQ(block.count(), 2);
  EXPECT_EQ(read_leg_code(block.slots(), 0), 5);
}

// A full block without DESIGN grows (6000 by 2400, 100 by 2000; one with
// room not at all) and gets a default DESIGN at its end with the code.
TEST_F(ReadLegMarksTest, FullBlockWithoutDesignGrowsAndGetsOne) {
  struct Case {
    int slots, used, alloc_after;
  } cases[] = {{6000, 6000, 8400}, {100, 100, 2100}, {10, 9, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slots);
    Test_block block(c.slots);
    for (int i = 0; i < c.used; ++i) block.add(GCO_POINT);
    ASSERT_EQ(block.block()->n_alloc, c.slots);
    ASSERT_EQ(set_gco_read_leg_code(block.block(), 5), 0);
    EXPECT_EQ(block.block()->n_alloc, c.alloc_after);
    ASSERT_EQ(block.count(), c.used + 1);
    const HEntity_definition& design = block[c.used];
    ASSERT_NE(design.header, nullptr);
    EXPECT_EQ(design.header->entity_type, GCO_DESIGN);
    EXPECT_EQ(design.header->layer_number, 0);
    EXPECT_EQ(design.header->realm, 'm');
    EXPECT_EQ(design.header->usage, 'n');
    EXPECT_EQ(design.he_id, 1);
    ASSERT_NE(design.entity, nullptr);
    EXPECT_STREQ(static_cast<DESIGN*>(design.entity)->name, "GCODESIGN");
    EXPECT_EQ(read_leg_code(block.slots(), c.used), 5);
  }
}

// The same tag twice is one item (1 the second time); another tag is a
// second item with an error line; other kinds are refused.
TEST_F(ReadLegMarksTest, AssociationsAreAddedOnceAndOthersBeside) {
  open_progress();
  Test_block block;
  block.add(GCO_DESIGN, create_design(-1));
  const int brep = block.add(GCO_BREPSOL);
  const int facets = block.add(GCO_FCETSOL2);
  const int point = block.add(GCO_POINT);
  const int headless = block.add_empty();
  HEntity_definition* slots = block.slots();
  EXPECT_EQ(put_body_facet_association_attr(slots, brep, GCO_BREPSOL, GCO_FCETSOL2, 77), 0);
  EXPECT_EQ(put_body_facet_association_attr(slots, brep, GCO_BREPSOL, GCO_FCETSOL2, 77), 1);
  EXPECT_EQ(association_tags(block[brep]), std::vector<int>{77});
  EXPECT_EQ(put_body_facet_association_attr(slots, brep, GCO_BREPSOL, GCO_FCETSOL2, 78), 0);
  EXPECT_EQ(association_tags(block[brep]), (std::vector<int>{77, 78}));
  EXPECT_NE(progress_text().find("ERROR: VX_BODY_FACET_ASSOCIATION already exists (77), but is different (78)"),
            std::string::npos);
  EXPECT_EQ(put_body_facet_association_attr(slots, facets, GCO_FCETSOL2, GCO_BREPSOL, 5), 0);
  EXPECT_EQ(put_body_facet_association_attr(slots, point, GCO_BREPSOL, GCO_FCETSOL, 5), -1);
  EXPECT_EQ(put_body_facet_association_attr(slots, headless, GCO_POINT, GCO_FCETSOL, 5), -1);
  EXPECT_EQ(put_body_facet_association_attr(slots, headless, GCO_FCETSOL, GCO_BREPSOL, 6), 0);
  EXPECT_TRUE(association_tags(block[point]).empty());
  EXPECT_NE(progress_text().find("ERROR: invalid type (1) for 'put_body_facet_association_attr'"),
            std::string::npos);

  int tag = 0;
  EXPECT_EQ(find_body_facet_association(slots, brep, &tag), 1);
  EXPECT_EQ(tag, 77);
  EXPECT_EQ(find_body_facet_association(slots, headless, &tag), 1);
  EXPECT_EQ(tag, 6);
  EXPECT_EQ(find_body_facet_association(slots, point, &tag), 0);
  EXPECT_EQ(tag, -1);
}

// Every face, surface, edge, curve and vertex of the cube gets source id
// -1 with the solid; the entities of other solids keep theirs.
TEST_F(ReadLegMarksTest, InvalidatedSolidTakesItsWholeTopology) {
  Test_block block;
  block.add(GCO_DESIGN, create_design(-1));
  const Brep_fixture_ids cube = add_cube_brep(block);
  const Brep_fixture_ids sheet = add_square_sheet(block);
  const int point = block.add(GCO_POINT);
  EXPECT_EQ(invalidate_brep_solid(block.block(), point), -1);
  EXPECT_EQ(invalidate_brep_solid(block.block(), cube.faces[0]), -1);
  ASSERT_EQ(invalidate_brep_solid(block.block(), cube.solid), 0);
  std::vector<int> dropped{cube.solid};
  for (const auto* list : {&cube.faces, &cube.surfaces, &cube.edges, &cube.curves, &cube.vertices})
    dropped.insert(dropped.end(), list->begin(), list->end());
  EXPECT_EQ(dropped.size(), 1u + 6 + 6 + 12 + 12 + 8);
  for (int id : dropped) EXPECT_EQ(block[id].he_id, -1) << id;
  for (int id = 0; id < block.count(); ++id) {
    if (std::find(dropped.begin(), dropped.end(), id) == dropped.end()) {
      EXPECT_NE(block[id].he_id, -1) << id;
    }
  }
  EXPECT_NE(block[sheet.solid].he_id, -1);
}
