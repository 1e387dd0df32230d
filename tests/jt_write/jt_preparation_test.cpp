// The block reshaped before the JT tree is built: groups as details,
// facetted solids as B-rep, master geometry split, solids marked for
// tessellation, and the model box.
#include <gtest/gtest.h>

#include <string>

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/facet_solids.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/structure.h"
#include "jt/translate/jt_preparation.h"
#include "tests/jt_write/jt_layer_test.h"
#include "tests/support/block_builder.h"
#include "tests/support/facet_solid_fixtures.h"
#include "tests/support/jt/jt_fixtures.h"

namespace {

using Jt_preparation = Jt_layer_test;

int type_of(Test_block& b, int id) { return b[id].header ? b[id].header->entity_type : 0; }
const DETAIL* detail_of(Test_block& b, int id) { return static_cast<const DETAIL*>(b[id].entity); }
const DITTO* ditto_of(Test_block& b, int id) { return static_cast<const DITTO*>(b[id].entity); }

int parent_ditto(Test_block& b, int id) {
  int row = -1;
  if (find_attribute_key(b.block(), id, 40000, &row) != 0) return -1;
  int n = 1, value = -1;
  get_attribute_ints(b.block(), id, row, &n, &value);
  return value;
}

std::string tag_of(Test_block& b, int id) {
  char* t = get_tag_attribute(b.slots(), id);
  std::string s = t ? t : "";
  gco_free(t);
  return s;
}

TEST_F(Jt_preparation, AGroupInAGroupInADetailEndsAsDetailsPlacedByDittos) {
  Test_block b(4);  // full after the fixture: every DITTO grows the block
  b.add(GCO_DESIGN);
  const int point = b.add(GCO_POINT, nullptr);
  const int inner = b.add(GCO_GROUP, create_detail(2701, 1, &point), Slot_spec{.usage = 'g'});
  b.add_text(inner, 1001, "TAG", "INNER");
  const int outer = b.add(GCO_GROUP, create_detail(2701, 1, &inner), Slot_spec{.usage = 'g'});
  const int detail = b.add(GCO_DETAIL, create_detail(2700, 1, &outer));
  const int top = b.add(GCO_GROUP, create_detail(2701, 0, nullptr));
  b.add_text(top, 1001, "TAG", "TOP");
  convert_groups_to_details(b.block());
  // The DETAIL now holds a DITTO of the outer GROUP, itself a DETAIL.
  const int d_outer = detail_of(b, detail)->member_ids[0];
  ASSERT_EQ(type_of(b, d_outer), GCO_DITTO);
  EXPECT_EQ(ditto_of(b, d_outer)->detail_id, outer);
  EXPECT_EQ(b[d_outer].header->usage, 'g');
  EXPECT_EQ(b[d_outer].he_id, outer);
  EXPECT_EQ(tag_of(b, d_outer), "UNKNOWN");
  EXPECT_EQ(type_of(b, outer), GCO_DETAIL);
  EXPECT_EQ(parent_ditto(b, outer), d_outer);
  const int d_inner = detail_of(b, outer)->member_ids[0];
  ASSERT_EQ(type_of(b, d_inner), GCO_DITTO);
  EXPECT_EQ(ditto_of(b, d_inner)->detail_id, inner);
  EXPECT_EQ(b[d_inner].header->usage, 'g');
  EXPECT_EQ(tag_of(b, d_inner), "INNER");
  EXPECT_EQ(type_of(b, inner), GCO_DETAIL);
  EXPECT_EQ(parent_ditto(b, inner), d_inner);
  EXPECT_EQ(detail_of(b, inner)->member_ids[0], point);
  // The top-level GROUP: a DETAIL of usage 'g' placed by a top-level DITTO.
  EXPECT_EQ(type_of(b, top), GCO_DETAIL);
  EXPECT_EQ(b[top].header->usage, 'g');
  const int d_top = parent_ditto(b, top);
  ASSERT_GT(d_top, top);
  EXPECT_EQ(ditto_of(b, d_top)->detail_id, top);
  EXPECT_EQ(b[d_top].header->usage, 'n');
  EXPECT_EQ(tag_of(b, d_top), "TOP");
  EXPECT_EQ(b.count(), top + 4);
}

TEST_F(Jt_preparation, MasterGeometryIsSplitIntoNamedDetailsOfTheGroupSize) {
  Test_block b(7);  // full: the new DETAILs and DITTOs grow the block
  b.add(GCO_DESIGN);
  std::vector<int> solids;
  for (int k = 0; k < 5; ++k) solids.push_back(b.add(GCO_BREPSOL, nullptr));
  const int held = b.add(GCO_BREPSOL, nullptr, Slot_spec{.usage = 'g'});
  run_settings.scale = 2.5;
  const int count = b.count();
  EXPECT_EQ(split_master_geom(b.block(), "ROOT", 2), 1);
  ASSERT_EQ(b.count(), count + 6);
  const std::vector<std::vector<int>> groups = {{solids[0], solids[1]}, {solids[2], solids[3]}, {solids[4]}};
  for (int g = 0; g < 3; ++g) {
    const int detail = count + 2 * g, ditto = detail + 1;
    ASSERT_EQ(type_of(b, detail), GCO_DETAIL);
    EXPECT_EQ(tag_of(b, detail), "ROOT_geom" + std::to_string(g + 1));
    EXPECT_EQ(std::vector<int>(detail_of(b, detail)->member_ids,
                               detail_of(b, detail)->member_ids + detail_of(b, detail)->num_ents),
              groups[g]);
    EXPECT_EQ(b[detail].header->usage, 'g');
    EXPECT_EQ(b[detail].he_id, detail) << "its own gco id, so the writers take it";
    ASSERT_EQ(type_of(b, ditto), GCO_DITTO);
    EXPECT_EQ(ditto_of(b, ditto)->detail_id, detail);
    EXPECT_EQ(ditto_of(b, ditto)->scale, 2.5);
    EXPECT_EQ(b[ditto].header->usage, 'n');
    EXPECT_EQ(b[ditto].he_id, ditto);
  }
  for (int s : solids) EXPECT_EQ(b[s].header->usage, 'g');
  EXPECT_EQ(b[held].header->usage, 'g');
  for (int size : {0, -1}) EXPECT_EQ(split_master_geom(b.block(), "ROOT", size), 0);
  EXPECT_EQ(split_master_geom(b.block(), nullptr, 2), 0);
}

TEST_F(Jt_preparation, SolidsMarkedForTessellationGetTheirTypesBack) {
  Test_block b;
  const int closed = b.add(GCO_BREPSOL, create_bsolid(CREATE_BSOLID_FULL, 0, 0, nullptr, nullptr));
  const int open = b.add(GCO_OPENSOL, create_bsolid(CREATE_BSOLID_FULL, 1, 0, nullptr, nullptr));
  const int gone = b.add(GCO_BREPSOL, create_bsolid(CREATE_BSOLID_FULL, 0, 0, nullptr, nullptr), Slot_spec{.he_id = -1});
  const int facets = b.add(GCO_FCETSOL, jt_facet_box(true, 0));
  set_tessellated_solid_types(b.block(), 0);
  for (int id : {closed, open, facets}) EXPECT_EQ(type_of(b, id), GCO_FCETSOL) << id;
  EXPECT_EQ(type_of(b, gone), GCO_BREPSOL);
  set_tessellated_solid_types(b.block(), 1);
  EXPECT_EQ(type_of(b, closed), GCO_BREPSOL);
  EXPECT_EQ(type_of(b, open), GCO_OPENSOL);
  EXPECT_EQ(type_of(b, facets), GCO_FCETSOL) << "a facetted solid stays one";
}

TEST_F(Jt_preparation, TheModelBoxLeavesOutOtherRealmsAndDetailGeometry) {
  Test_block b;
  const double far[3] = {50, 60, 70}, near[3] = {1, 2, 3};
  b.add(GCO_POINT, create_point_at(far), Slot_spec{.realm = 'd'});
  b.add(GCO_POINT, create_point_at(far), Slot_spec{.usage = 'g'});
  double box[6];
  compute_model_extents(b.slots(), b.count(), 'm', 0, box);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(box[k], -1.0);
    EXPECT_EQ(box[3 + k], 1.0);
  }
  b.add(GCO_POINT, create_point_at(near));
  compute_model_extents(b.slots(), b.count(), 'm', 0, box);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(box[k], near[k]);
    EXPECT_EQ(box[3 + k], near[k]);
  }
}

TEST_F(Jt_preparation, AFacettedSolidBecomesBrepInTheDetailThatHeldIt) {
  struct Case {
    bool in_detail;
    char usage;  // of the new solids
  };
  for (const Case& c : {Case{false, 'n'}, Case{true, 'g'}}) {
    Test_block b;
    b.add(GCO_DESIGN);
    const auto box = make_box_fcetsol({0, 0, 0}, {10, 10, 10});
    void* record = box->slot()->entity;
    box->slot()->entity = nullptr;
    const int fsol = b.add(GCO_FCETSOL, record, Slot_spec{.usage = c.in_detail ? 'g' : 'n'});
    b.add_ints(fsol, 1002, "COLOUR", {100, 0xff8000});
    const int detail = c.in_detail ? b.add(GCO_DETAIL, create_detail(2700, 1, &fsol)) : -1;
    const int count = b.count();
    run_settings.jt.remove_fsol = 0;
    convert_fsol_to_brep(b.block(), count, -1);
    EXPECT_EQ(b.count(), count) << "kept without remove_fsol";
    run_settings.jt.remove_fsol = 1;
    convert_fsol_to_brep(b.block(), count, -1);
    EXPECT_EQ(b[fsol].he_id, -1);
    std::vector<int> solids;
    for (int id = count; id < b.count(); ++id)
      if (type_of(b, id) == GCO_BREPSOL && b[id].he_id >= 0) solids.push_back(id);
    ASSERT_EQ(solids.size(), 1u) << c.in_detail;
    EXPECT_EQ(b[solids[0]].header->usage, c.usage);
    int system = 0, value = 0;
    ASSERT_EQ(get_colour_attribute(b.slots(), solids[0], &system, &value), 0);
    EXPECT_EQ(system, 100);
    EXPECT_EQ(value, 0xff8000);
    if (c.in_detail) {
      const DETAIL* d = detail_of(b, detail);
      ASSERT_EQ(d->num_ents, 2);
      EXPECT_EQ(d->member_ids[1], solids[0]);
    }
  }
}

}  // namespace
