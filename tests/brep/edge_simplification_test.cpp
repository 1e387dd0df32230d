// Edge tolerance improvement and edge simplification: the exact conic of a
// plane and a cylinder of revolution in place of a drifted circle, edges
// of one face refused, straight edge pcurves turned into strings, wide
// arcs kept, and the outward vote of a shell.
#include "geometry/brep/analysis/edge_simplification.h"

#include <cmath>
#include <string>

#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/brep/curves/analytic_conversions.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/convert/curve_to_pcurve.h"
#include "geometry/eval/conic_to_pcurve.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/fitting_fixtures.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class EdgeSimplificationTest : public Gcv_test {};

int type_of(Test_block& b, int id) { return b.block()->gco_data[id].header->entity_type; }

// The side of the capped cylinder as a surface of revolution.
void side_as_srev(Test_block& b, const Brep_fixture_ids& ids) {
  HEntity_definition& slot = b.block()->gco_data[ids.surfaces[0]];
  SREVOLUTION* srev = nullptr;
  ASSERT_EQ(cylinder_to_srev(static_cast<const CYLINDER*>(slot.entity), &srev), 0);
  free_entity_data(b.block()->gco_data, ids.surfaces[0]);
  slot.entity = srev;
  slot.header->entity_type = GCO_SREVOLUTION;
}

TEST_F(EdgeSimplificationTest, DriftedCircleBetweenPlaneAndSrevBecomesTheExactSection) {
  Test_block b;
  const Brep_fixture_ids ids = add_capped_cylinder_brep(b, 2.0, 5.0);
  side_as_srev(b, ids);
  const int top = ids.edges[2];
  CONIC* circle = static_cast<CONIC*>(b.block()->gco_data[ids.curves[2]].entity);
  circle->vertex.z += 0.05;
  circle->hmajor = 2.03;
  double before = 0, after = 0;
  ASSERT_EQ(get_edge_tolerance(b.block(), top, &before), 0);
  EXPECT_GT(before, 0.04);
  ASSERT_EQ(improve_edge_tolerance(b.block(), top, 0.001), 0);
  ASSERT_EQ(type_of(b, ids.curves[2]), GCO_CONIC);
  circle = static_cast<CONIC*>(b.block()->gco_data[ids.curves[2]].entity);
  EXPECT_EQ(circle->type, 'a');
  EXPECT_NEAR(circle->hmajor, 2.0, 1e-9);
  EXPECT_DOUBLE_EQ(circle->hminor, 0.0);
  ASSERT_EQ(get_edge_tolerance(b.block(), top, &after), 0);
  EXPECT_LT(after, 1e-6);
}

TEST_F(EdgeSimplificationTest, EdgeOfOneFaceIsRefused) {
  Test_block b;
  const Brep_fixture_ids ids = add_square_sheet(b);
  EXPECT_EQ(improve_edge_tolerance(b.block(), ids.edges[0], 0.001), -1);
}

TEST_F(EdgeSimplificationTest, StraightEdgePcurvesBecomeStrings) {
  Test_block b;
  const Brep_fixture_ids ids = add_square_sheet_of_pcurve_edges(b);
  open_progress();
  ASSERT_EQ(simplify_edge_curves_and_tols(b.block(), b.count(), 1e-7), 0);
  for (int c : ids.curves) EXPECT_EQ(type_of(b, c), GCO_STRING);
}

// A circle of radius 200000 at unit factor 1 stays a pcurve.
TEST_F(EdgeSimplificationTest, WideArcStaysAPcurve) {
  Test_block b;
  const Brep_fixture_ids ids = add_capped_cylinder_brep(b, 200000.0, 5.0);
  for (int k : {1, 2}) {
    HEntity_definition& slot = b.block()->gco_data[ids.curves[k]];
    PCURVE* pc = nullptr;
    ASSERT_EQ(conic_to_pcurve(static_cast<const CONIC*>(slot.entity), &pc), 0);
    free_entity_data(b.block()->gco_data, ids.curves[k]);
    slot.entity = pc;
    slot.header->entity_type = GCO_PCURVE;
  }
  open_progress();
  Edge_simplification_counts counts;
  ASSERT_EQ(simplify_solid_edge_curves(b.block(), ids.solid, 1e-7, false, &counts), 0);
  EXPECT_EQ(counts.visited, 2);
  EXPECT_EQ(counts.arcs, 0);
  EXPECT_EQ(type_of(b, ids.curves[1]), GCO_PCURVE);
}

TEST_F(EdgeSimplificationTest, CubeShellVotesOutwardsAndReversedInwards) {
  Test_block b;
  const Brep_fixture_ids ids = add_cube_brep(b);
  int vote = 0;
  ASSERT_EQ(shell_orientation_vote(b.block(), ids.solid, 0, &vote), 0);
  EXPECT_EQ(vote, 1);
  for (int f : ids.faces) brep_record<FACE>(b.block(), f, GCO_FACE)->dirn *= -1;
  ASSERT_EQ(shell_orientation_vote(b.block(), ids.solid, 0, &vote), 0);
  EXPECT_EQ(vote, -1);
  EXPECT_EQ(shell_orientation_vote(b.block(), ids.solid, 1, &vote), -1);
  EXPECT_EQ(vote, 0);
}

}  // namespace
