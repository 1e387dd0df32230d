// The temporary open solid of one face: made at the end of the block, and
// gone again without a trace when it cannot be made or once the caller
// erases it.
#include "model_repair/opensol_services.h"

#include "gco/records/brep_topology.h"
#include "geometry/brep/topology/brep_slots.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class OpensolServicesTest : public Gcv_test {};

}  // namespace

TEST_F(OpensolServicesTest, OneFaceBecomesAnOpenSolidAtTheEndOfTheBlock) {
  Test_block b(64);
  const Brep_fixture_ids ids = add_cube_brep(b);
  const int count = b.count();
  int opensol = -1;
  ASSERT_EQ(make_single_face_opensol(b.block(), ids.faces[2], &opensol), 0);
  EXPECT_GE(opensol, count);
  ASSERT_EQ(b[opensol].header->entity_type, GCO_OPENSOL);
  const BREPSOL* s = brep_solid_record(b.block(), opensol);
  ASSERT_EQ(s->nshells, 1);
  ASSERT_EQ(s->nfaces[0], 1);
  EXPECT_GE(s->faceid[0], count);
  Brep_check_options options;
  options.uv_loops = false;
  const auto faults = check_brep_consistency(b.block(), opensol, options);
  EXPECT_TRUE(faults.empty()) << join_faults(faults);
  // The caller's erasure brings the block back to its count.
  for (int id = count; id < b.count(); ++id) free_gco_entity(b.slots(), id);
  b.block()->num_ents = count;
  EXPECT_TRUE(check_brep_consistency(b.block(), ids.solid, options).empty());
}

TEST_F(OpensolServicesTest, FailuresLeaveTheEntityCountAsItWas) {
  struct Case {
    const char* name;
    bool spoil_solid;  // the face names a slot that is no solid
    bool face;         // a face is given, else its surface
    bool spoil_loop;   // a use repeats an edge of the loop: the copy's link check fails
    int expected;
  };
  for (const Case& c : {Case{"surface instead of a face", false, false, false, -1},
                        Case{"face of no solid", true, true, false, -2},
                        Case{"loop that does not run on", false, true, true, -4}}) {
    SCOPED_TRACE(c.name);
    Test_block b(64);
    const Brep_fixture_ids ids = add_cube_brep(b);
    FACE* f = brep_record<FACE>(b.block(), ids.faces[0], GCO_FACE);
    if (c.spoil_solid) f->solid = ids.edges[0];
    if (c.spoil_loop) {
      f->edgeptr[2] = f->edgeptr[0];
      f->direction[2] = f->direction[0];
    }
    const int count = b.count();
    int opensol = -7;
    EXPECT_EQ(make_single_face_opensol(b.block(), c.face ? ids.faces[0] : ids.surfaces[0], &opensol), c.expected);
    EXPECT_EQ(b.count(), count);
    EXPECT_EQ(opensol, -7);
    // Nothing made is left in the slots past the count.
    for (int id = count; id < b.block()->n_alloc; ++id) {
      EXPECT_EQ(b[id].header, nullptr) << id;
      EXPECT_EQ(b[id].entity, nullptr) << id;
    }
  }
}
