// The partial-degeneracy pass of the read: a face it mends is reported as
// fixed and leaves the run's status alone; a face it cannot mend, met again
// by the run after the read, is reported and ends the run with errors.
#include "catia4/read/degeneracy_pass.h"

#include <string>

#include "gco/records/brep_topology.h"
#include "gco/records/curves.h"
#include "gco/records/pcurve.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/brep/split_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class Degeneracy_pass_test : public Gcv_test {
 protected:
  void TearDown() override {
    run_status = 0;
    Gcv_test::TearDown();
  }
};

// The pinched sheet's left side on a 3D polyline of three points: the
// vertex of a cut cannot be placed on it, so no split of the face holds.
void spoil_left_side(Test_block& block, const Brep_fixture_ids& ids) {
  const int curve = ids.curves[3];
  auto* old = static_cast<PCURVE*>(block[curve].entity);
  free_pcurve(&old);
  const double pts[9] = {0, 4, 0, 0, 1.5, 0, 0, 0, 0};
  block[curve].entity = create_string(STRING_ITEM_POINTS_ADDRESS, 3, pts, STRING_ITEM_END);
  block[curve].header->entity_type = GCO_STRING;
}

TEST_F(Degeneracy_pass_test, OnlyAFaceThatCannotBeMendedEndsTheRunWithErrors) {
  struct Case {
    const char* name;
    bool spoiled;
    int unmended;
    int status;
    size_t faces;
  };
  const Case cases[] = {{"mended", false, 0, 0, 3}, {"not mended", true, 1, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_progress();
    run_status = 0;
    Test_block block(64);
    const Brep_fixture_ids ids = add_pinched_sheet(block);
    if (c.spoiled) spoil_left_side(block, ids);
    int unmended = -1;
    fix_partial_degeneracies(*block.block(), &unmended, false);
    EXPECT_EQ(unmended, c.unmended);
    EXPECT_EQ(run_status, 0) << "the pass after the walk reports nothing";
    fix_partial_degeneracies(*block.block(), &unmended, true);
    EXPECT_EQ(unmended, c.unmended);
    EXPECT_EQ(run_status, c.status);
    const std::string log = progress_text();
    const std::string face = std::to_string(ids.faces[0]);
    EXPECT_EQ(log.find("Surface edge partial degeneracy fixed for Face id " + face + "\n") != std::string::npos,
              !c.spoiled)
        << log;
    EXPECT_EQ(log.find("Error whilst checking Face id " + face + " for partial degeneracy\n") != std::string::npos,
              c.spoiled)
        << log;
    EXPECT_EQ(log.find("Found checking for partial degeneracies ... continuing\n") != std::string::npos, c.spoiled)
        << log;
    const auto* solid = static_cast<const BREPSOL*>(block[ids.solid].entity);
    EXPECT_EQ(static_cast<size_t>(sum_counts(solid->nfaces, solid->nshells)), c.faces);
    EXPECT_EQ(join_faults(check_brep_consistency(block.block(), ids.solid)), "");
  }
}

}  // namespace
