// The fix-up of invalid solids and the extraction of a solid's faces into
// one-face solids.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/structure.h"
#include "model_repair/solid_fixup.h"
#include "runtime/core/run_state.h"
#include "tests/support/brep_fixtures.h"

namespace {

const BREPSOL* solid_of(Test_block& b, int id) { return static_cast<const BREPSOL*>(b[id].entity); }

TEST(Solid_fixup, EveryFaceOfASolidBecomesAOneFaceSolid) {
  Test_block b;
  const Brep_fixture_ids cube = add_cube_brep(b, 10.0);
  const int count = b.count();
  EXPECT_EQ(extract_solid_face(b.block(), cube.faces[0]), -1) << "a FACE is no solid";
  EXPECT_EQ(b.count(), count);
  EXPECT_EQ(extract_solid_face(b.block(), cube.solid), 0);
  std::vector<int> made;
  std::set<int> surfaces;
  for (int id = count; id < b.count(); ++id) {
    const int type = b[id].header ? b[id].header->entity_type : 0;
    if (type != GCO_BREPSOL && type != GCO_OPENSOL) continue;
    made.push_back(id);
    const BREPSOL* s = solid_of(b, id);
    ASSERT_EQ(s->nshells, 1);
    ASSERT_EQ(s->nfaces[0], 1);
    const FACE* f = static_cast<const FACE*>(b[s->faceid[0]].entity);
    EXPECT_EQ(f->solid, id);
    surfaces.insert(f->surfid);
  }
  EXPECT_EQ(made.size(), 6u);
  EXPECT_EQ(surfaces.size(), 6u) << "each its own face";
}

TEST(Solid_fixup, ACorruptFaceIsCutOutAndTheSolidKept) {
  struct Case {
    bool full;
    int write_errors;  // the light form counts them
  };
  for (const Case& c : {Case{true, 0}, Case{false, 2}}) {
    Test_block b;
    b.add(GCO_DESIGN);
    const Brep_fixture_ids cube = add_cube_brep(b, 10.0);
    const int detail = b.add(GCO_DETAIL, create_detail(2700, 1, &cube.solid));
    b.add_text(detail, 1001, "TAG", "BOX");
    b[cube.faces[2]].he_id = -1;
    Solid_fixup how;
    how.full = c.full;
    int failures = 0;
    const int errors = run_error_flag;
    EXPECT_EQ(fix_gco_solids(b.block(), how, &failures), 0);
    EXPECT_EQ(failures, 0) << c.full;
    EXPECT_EQ(run_error_flag - errors, c.write_errors) << c.full;
    run_error_flag = errors;
    EXPECT_GE(b[cube.solid].he_id, 0);
    const BREPSOL* s = solid_of(b, cube.solid);
    EXPECT_EQ(s->nfaces[0], 5);
    for (int k = 0; k < s->nfaces[0]; ++k) EXPECT_NE(s->faceid[k], cube.faces[2]);
  }
}

}  // namespace
