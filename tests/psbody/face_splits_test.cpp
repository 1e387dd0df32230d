// Psurface faces split at their knots of full multiplicity, and the
// fixtures they are tried on.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_trim.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/brep/prep_split_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class Face_splits : public Gcv_test {
 protected:
  Test_block block{64};
  FACE* face(int id) { return static_cast<FACE*>(block[id].entity); }
  PSURFACE* surface_of(int id) { return static_cast<PSURFACE*>(block[face(id)->surfid].entity); }
};

// The fixtures are sound B-reps: the creased sheet (without (u, v) curves)
// lies on its creased surface, the bow tie and the gapped square carry
// their curves, and only the gapped square's curves miss at the corners.
TEST_F(Face_splits, fixtures_are_sound) {
  const Brep_fixture_ids creased = add_creased_psurface_sheet(block);
  Brep_check_options no_uv;
  no_uv.uv_loops = false;
  EXPECT_EQ(join_faults(check_brep_consistency(block.block(), creased.solid, no_uv)), "");
  for (double u : {0.0, 0.4, 1.0, 1.5, 2.0}) {
    const double uv[2] = {u, 0.25};
    double xyz[3];
    ASSERT_EQ(eval_gco_surface(block.block(), creased.surfaces[0], 1, uv, xyz), 0);
    const auto p = creased_point(u, 0.25);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(xyz[i], p[i], 1e-9) << u;
  }
  const Brep_fixture_ids bow = add_bow_tie_sheet(block);
  EXPECT_EQ(join_faults(check_brep_consistency(block.block(), bow.solid)), "");
  const Brep_fixture_ids gapped = add_gapped_square_sheet(block);
  EXPECT_EQ(join_faults(check_brep_consistency(block.block(), gapped.solid, no_uv)), "");
  EXPECT_FALSE(check_brep_consistency(block.block(), gapped.solid).empty());
}

}  // namespace
