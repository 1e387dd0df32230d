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

}  // namespace
