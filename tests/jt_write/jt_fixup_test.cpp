// The JT writer's light fix-up of solids before the tree is built.
#include <gtest/gtest.h>

#include "gco/records/brep_topology.h"
#include "gco/records/structure.h"
#include "jt/config/gco_config_options.h"
#include "jt/translate/jt_fixup.h"
#include "jt/translate/jt_tree.h"
#include "tests/jt_write/jt_layer_test.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "model_repair/solid_fixup.h"

namespace {

using Jt_fixup = Jt_layer_test;

TEST_F(Jt_fixup, ACorruptFaceIsCutOutOnlyWithTheFixupOn) {
  struct Case {
    int fixup_solid;
    int result;
    int faces;         // of the solid afterwards
    int write_errors;  // the corrupt face, then its omission
  };
  for (const Case& c : {Case{0, 1, 6, 0}, Case{1, 0, 5, 2}}) {
    Test_block b;
    b.add(GCO_DESIGN);
    const Brep_fixture_ids cube = add_cube_brep(b, 10.0);
    const int detail = b.add(GCO_DETAIL, create_detail(2700, 1, &cube.solid));
    b.add_text(detail, 21001, "MPARTNAME", "BOX");
    b[cube.faces[2]].he_id = -1;
    run_settings.jt.fixup_solid = c.fixup_solid;
    jt_error_count = 0;
    int failures = 0;
    EXPECT_EQ(FixGcoDataLite(b.block(), failures), c.result) << c.fixup_solid;
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(jt_error_count, c.write_errors) << c.fixup_solid;
    EXPECT_GE(b[cube.solid].he_id, 0);
    EXPECT_EQ(static_cast<const BREPSOL*>(b[cube.solid].entity)->nfaces[0], c.faces) << c.fixup_solid;
  }
  run_error_flag = 0;
}

// The one-face solids of a broken solid come back as one region of the
// node B-rep: in the block walk when no DETAIL took them, else in the walk
// of the DETAIL that holds them.
TEST_F(Jt_fixup, TheFacesOfABrokenSolidAreRegroupedAsOneRegion) {
  struct Case {
    bool in_detail;
    int walked;  // 0 the block walk, 1 the holding DETAIL, 2 another DETAIL
    int regions;
  };
  for (const Case& c : {Case{false, 0, 1}, Case{false, 1, 0}, Case{true, 1, 1}, Case{true, 0, 0}, Case{true, 2, 0}}) {
    jt_regroup_records().clear();
    jt_regrouped_in_detail().clear();
    Test_block b;
    b.add(GCO_DESIGN);
    const Brep_fixture_ids cube = add_cube_brep(b, 10.0);
    const int count = b.count();
    ASSERT_EQ(extract_solid_face(b.block(), cube.solid), 0);
    std::vector<int> made;
    for (int id = count; id < b.count(); ++id)
      if (b[id].header && b[id].header->entity_type == GCO_OPENSOL) made.push_back(id);
    ASSERT_EQ(made.size(), 6u);
    b[cube.solid].he_id = -1;
    const int holder = b.add(GCO_DETAIL, create_detail(2700, 6, made.data()));
    const int other = b.add(GCO_DETAIL, create_detail(2700, 1, &cube.solid));
    std::vector<int>& records = jt_regroup_records();
    records = {cube.solid, 6};
    records.insert(records.end(), made.begin(), made.end());
    if (c.in_detail) jt_regrouped_in_detail().push_back(cube.solid);
    JtkBrep* brep = JtkEntityFactory::createBrep(1);
    ASSERT_NE(brep, nullptr);
    const int detail = c.walked == 0 ? -1 : c.walked == 1 ? holder : other;
    EXPECT_EQ(regroup_split_faces(b.block(), c.walked == 0 ? b.count() : 0, detail, brep, 1), c.regions)
        << c.in_detail << c.walked;
    EXPECT_EQ(brep->numChildren(7), c.regions);
    EXPECT_EQ(brep->numChildren(9), 6 * c.regions);
    for (int id : made) EXPECT_EQ(b[id].he_id < 0, c.regions == 1) << id;
  }
  jt_regroup_records().clear();
  jt_regrouped_in_detail().clear();
}

}  // namespace
