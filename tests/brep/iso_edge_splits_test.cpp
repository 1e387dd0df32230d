// Cutting a face's edges along an iso line: every crossing edge, its 3D
// curve and the neighbouring face's use are cut at one new vertex on the
// line, the pieces keep to their side, the solid stays sound; the split
// parameters are trimmed at curve ends and filtered along the line; a
// failed split puts everything back.
#include "geometry/brep/splits/iso_edge_splits.h"

#include <cmath>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/curves.h"
#include "gco/records/pcurve.h"
#include "geometry/eval/curve_eval.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/brep/split_fixtures.h"
#include "tests/support/curve_records.h"
#include "tests/support/record_compare.h"
#include "tests/support/test_env.h"

namespace {

class IsoEdgeSplitsTest : public Gcv_test {};

FACE* face_of(Test_block& block, int id) { return static_cast<FACE*>(block[id].entity); }

// The line coordinates of every pole of use k, origin added.
std::vector<double> line_coordinates(const FACE* f, int k, int type) {
  std::vector<double> out;
  const PCURVE* c = f->edgecurve[k];
  for (int i = 0; i < c->npoints; ++i) out.push_back(c->poles[i][type - 1] + c->origin[type - 1]);
  return out;
}

// Every use of the face keeps to one side of the line (within w).
void expect_pieces_on_one_side(const FACE* f, int type, double x, double w) {
  const int total = sum_counts(f->nedges, f->ndom);
  for (int k = 0; k < total; ++k) {
    bool below = false, above = false;
    for (double c : line_coordinates(f, k, type)) {
      below = below || c < x - w;
      above = above || c > x + w;
    }
    EXPECT_FALSE(below && above) << "use " << k << " crosses the line";
  }
}

TEST_F(IsoEdgeSplitsTest, CrossingEdgesAreCutWithTheirNeighbourUse) {
  struct Case {
    const char* name;
    int type;
    double x;
    int uses0, uses1;  // of the two faces afterwards
    int new_slots;
  };
  const Case cases[] = {
      {"v line across both faces", 2, 1.0, 6, 5, 6},
      {"u line across the first face", 1, 1.5, 6, 4, 6},
      {"u line on the shared edge", 1, 3.0, 4, 4, 0},
      {"v line that only comes near the top side", 2, 2 - 1e-5, 4, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block(64);
    const Brep_fixture_ids ids = add_split_sheet(block);
    const int before = block.count();
    ASSERT_EQ(split_face_edges_at_iso(block.block(), ids.faces[0], c.type, c.x, 5e-6), 0);
    const FACE* f0 = face_of(block, ids.faces[0]);
    const FACE* f1 = face_of(block, ids.faces[1]);
    EXPECT_EQ(f0->nedges[0], c.uses0);
    EXPECT_EQ(f1->nedges[0], c.uses1);
    EXPECT_EQ(block.count() - before, c.new_slots);
    expect_pieces_on_one_side(f0, c.type, c.x, 5e-6);
    EXPECT_EQ(join_faults(check_brep_consistency(block.block(), ids.solid)), "");
    // The new vertices lie on the line, on the sheet.
    for (int id = before; id < block.count(); ++id) {
      if (block[id].header->entity_type != GCO_VERTEX) continue;
      const VERTEX* v = static_cast<VERTEX*>(block[id].entity);
      const double on_line = c.type == 1 ? v->org[0] : v->org[1];
      EXPECT_NEAR(on_line, c.x, 1e-9);
      const auto p = split_sheet_point(v->org[0], v->org[1]);
      EXPECT_NEAR(v->org[2], p[2], 1e-9);
    }
  }
}

TEST_F(IsoEdgeSplitsTest, ASeamEdgeIsCutInBothItsUses) {
  Test_block block(64);
  const Brep_fixture_ids ids = add_seamed_tube(block);
  const int before = block.count();
  ASSERT_EQ(split_face_edges_at_iso(block.block(), ids.faces[0], 2, 1.0, 5e-6), 0);
  EXPECT_EQ(block.count() - before, 3) << "one new edge, vertex and curve";
  const FACE* f = face_of(block, ids.faces[0]);
  ASSERT_EQ(f->nedges[0], 6);
  // Both pieces of the seam are used twice, once each way.
  const int seam = ids.edges[1];
  int old_uses = 0, new_uses = 0;
  for (int k = 0; k < 6; ++k) {
    old_uses += f->edgeptr[k] == seam ? f->direction[k] : 0;
    new_uses += f->edgeptr[k] == before ? 1 : 0;
  }
  EXPECT_EQ(old_uses, 0);
  EXPECT_EQ(new_uses, 2);
  const EDGE* e = static_cast<EDGE*>(block[before].entity);
  EXPECT_EQ(e->nface, 2);
  EXPECT_EQ(e->faceid[0], ids.faces[0]);
  EXPECT_EQ(e->faceid[1], ids.faces[0]);
  expect_pieces_on_one_side(f, 2, 1.0, 5e-6);
  Brep_check_options o;
  o.wrapping_loops = true;
  EXPECT_EQ(join_faults(check_brep_consistency(block.block(), ids.solid, o)), "");
}

TEST_F(IsoEdgeSplitsTest, AUseWithoutEdgeIsCutIntoTwoSuch) {
  // The first face's left side as a use without an edge (a gap along a
  // collapsed side): its curve is cut at the line, both pieces without an
  // edge; only the right side makes new entities.
  Test_block block(64);
  const Brep_fixture_ids ids = add_split_sheet(block);
  FACE* f = face_of(block, ids.faces[0]);
  f->edgeptr[3] = 0;
  const int before = block.count();
  ASSERT_EQ(split_face_edges_at_iso(block.block(), ids.faces[0], 2, 1.0, 5e-6), 0);
  f = face_of(block, ids.faces[0]);
  ASSERT_EQ(f->nedges[0], 6);
  EXPECT_EQ(block.count() - before, 3);
  EXPECT_EQ(f->edgeptr[4], 0);
  EXPECT_EQ(f->edgeptr[5], 0);
  for (int k = 0; k < 4; ++k) EXPECT_GT(f->edgeptr[k], 0) << k;
  expect_pieces_on_one_side(f, 2, 1.0, 5e-6);
}

TEST_F(IsoEdgeSplitsTest, ParametersAtTheCurveEndsJoinTheLoopThereInstead) {
  // A (u, v) curve from (0, 0) to (3, 0) and its neighbours; the line u = x.
  struct Case {
    const char* name;
    std::vector<double> params;
    double x;
    std::vector<double> kept;
    double start_u, end_u;  // the curve's ends afterwards
  };
  const Case cases[] = {
      {"inside, unsorted, with a near repeat", {0.6, 0.2, 0.2 + 1e-8}, 1.0, {0.2, 0.6}, 0, 3},
      {"at the start", {1e-7, 0.5}, 1e-6, {0.5}, 1e-6, 3},
      {"at the end", {0.5, 1 - 1e-7}, 3 - 1e-6, {0.5}, 0, 3 - 1e-6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PCURVE* curve = curve_fixtures::nurbs_pcurve(1, {{0, 0, 0, 1}, {3, 0, 0, 1}}, {0, 1});
    PCURVE* previous = curve_fixtures::nurbs_pcurve(1, {{0, 1, 0, 1}, {0, 0, 0, 1}}, {0, 1});
    PCURVE* next = curve_fixtures::nurbs_pcurve(1, {{3, 0, 0, 1}, {3, 1, 0, 1}}, {0, 1});
    std::vector<double> params = c.params;
    trim_iso_split_params(params, 0, 1, 1, c.x, &curve, previous, next);
    ASSERT_EQ(params.size(), c.kept.size());
    for (size_t k = 0; k < params.size(); ++k) EXPECT_NEAR(params[k], c.kept[k], 1e-12);
    EXPECT_NEAR(curve->poles[0][0] + curve->origin[0], c.start_u, 1e-12);
    EXPECT_NEAR(curve->poles[curve->npoints - 1][0] + curve->origin[0], c.end_u, 1e-12);
    EXPECT_NEAR(previous->poles[1][0], c.start_u, 1e-12) << "the previous curve ends where this one starts";
    EXPECT_NEAR(next->poles[0][0], c.end_u, 1e-12) << "the next curve starts where this one ends";
    for (PCURVE* p : {curve, previous, next}) free_pcurve(&p);
  }
}

TEST_F(IsoEdgeSplitsTest, ParametersAlongTheLineAreFilteredByTheStartSide) {
  struct Case {
    const char* name;
    int use, type;
    double x;
    std::vector<double> kept;
  };
  const Case cases[] = {
      // The bottom side crosses u = 1 between the parameters: both stay.
      {"a curve that leaves the line between them", 0, 1, 1.0, {0.2, 0.8}},
      // The shared side lies on u = 3 from its start: the first goes.
      {"a curve along the line from a start on it", 1, 1, 3.0, {0.8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block(64);
    const Brep_fixture_ids ids = add_split_sheet(block);
    std::vector<double> params{0.2, 0.8};
    ASSERT_EQ(filter_iso_split_params(block.block(), ids.faces[0], c.use, c.type, c.x, 2e-5, params), 0);
    EXPECT_EQ(params, c.kept);
  }
}

// The second face on a "surface" that is a curve: the partner use of a
// split of the shared edge cannot be placed.
void spoil_partner_curve(Test_block& block, const Brep_fixture_ids& ids) {
  face_of(block, ids.faces[1])->surfid = ids.curves[0];
}

TEST_F(IsoEdgeSplitsTest, AFailedEdgeSplitPutsTheBlockBack) {
  open_progress();
  Test_block block(64), untouched(64);
  const Brep_fixture_ids ids = add_split_sheet(block);
  add_split_sheet(untouched);
  spoil_partner_curve(block, ids);
  spoil_partner_curve(untouched, ids);
  // The shared edge (use 1 of the first face) at v = 0.5: the face's use,
  // the edge's 3D curve are cut before the partner fails.
  int added = -1;
  EXPECT_EQ(split_edge_use_at_params(block.block(), ids.faces[0], {0.25}, 0, 1, 2, 0.5, &added), -1);
  EXPECT_EQ(added, 0);
  EXPECT_NE(progress_text().find("Failure in splitting of seam edge next edge\n"), std::string::npos)
      << progress_text();
  Differences differences;
  compare_blocks(*untouched.block(), *block.block(), differences);
  EXPECT_TRUE(differences.empty()) << differences.joined();

  // Through the face the same.
  EXPECT_EQ(split_face_edges_at_iso(block.block(), ids.faces[0], 2, 0.5, 5e-6), -1);
  Differences through_face;
  compare_blocks(*untouched.block(), *block.block(), through_face);
  EXPECT_TRUE(through_face.empty()) << through_face.joined();
}

}  // namespace
