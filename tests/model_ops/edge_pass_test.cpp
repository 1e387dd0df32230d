// The edge pass of the face simplification: the straight edge pcurves of a
// sheet become strings, counted in the result and named under
// "simplify_diags"; without the edges switch they stay.
#include <string>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "geometry/convert/curve_to_pcurve.h"
#include "model_ops/face_simplification.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/fitting_fixtures.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/test_env.h"

namespace {

// Runs simplify_psurfaces over a sheet bounded by four straight pcurves, once with the edge switch
// on and once with only the face switch. The switches are set and the progress text is opened
// before the call, because the pass reads the first and writes to the second. The curves are then
// looked up again by the ids the builder returned, and the type in each slot's header tells
// whether the pass replaced them.
class EdgePassTest : public Gcv_test {};

TEST_F(EdgePassTest, StraightEdgePcurvesBecomeStringsAndAreCounted) {
  Test_block b;
  const Brep_fixture_ids ids = add_square_sheet_of_pcurve_edges(b);
  run_settings.simplify_edges = 1;
  run_settings.simplify_diags = 1;
  open_progress();
  EXPECT_EQ(simplify_psurfaces(b.slots(), b.count(), 0.0001, 0.00001), 4);
  // A converted curve keeps its slot, so the ids taken before the pass still find it and anything
  // that refers to it by id stays valid.
  for (int c : ids.curves) EXPECT_EQ(b.block()->gco_data[c].header->entity_type, GCO_STRING);
  const std::string text = progress_text();
  EXPECT_NE(text.find("SIMP : Pcurve entity " + std::to_string(ids.curves[0]) + " changed to string\n"),
            std::string::npos);
  EXPECT_NE(text.find("SIMP : 4 Pcurves out of 4 simplified ....\n"), std::string::npos);
  EXPECT_NE(text.find("SIMP : .... to 4 Lines and 0 Arcs\n"), std::string::npos);
  EXPECT_NE(text.find("SIMP : 4 Entities successfully simplified \n"), std::string::npos);
}

TEST_F(EdgePassTest, WithoutTheEdgesSwitchEdgeCurvesStay) {
  Test_block b;
  const Brep_fixture_ids ids = add_square_sheet_of_pcurve_edges(b);
  run_settings.simplify_faces = 1;
  open_progress();
  // The result counts changed entities, so 0 means that the face switch alone changed nothing on
  // this sheet.
  EXPECT_EQ(simplify_psurfaces(b.slots(), b.count(), 0.0001, 0.00001), 0);
  for (int c : ids.curves) EXPECT_EQ(b.block()->gco_data[c].header->entity_type, GCO_PCURVE);
}

}  // namespace
