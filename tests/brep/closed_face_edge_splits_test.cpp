// The edge curves of faces on closed surfaces cut at the seam, middle and
// high lines, and the crossing of a Bezier segment that only touches a line.
#include "geometry/brep/splits/closed_face_edge_splits.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "geometry/brep/topology/brep_slots.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/brep/split_fixtures.h"
#include "tests/support/brep/validation_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class ClosedFaceEdgeSplitsTest : public Gcv_test {};

FACE* face_of(Test_block& block, int id) { return brep_record<FACE>(block.block(), id, GCO_FACE); }
int use_count(const FACE* f) { return sum_counts(f->nedges, f->ndom); }

// The torus with an empty domain in front of its loop.
Brep_fixture_ids torus_with_empty_first_domain(Test_block& block) {
  const Brep_fixture_ids ids = add_validation_solid(block, validation_fixture("torus"));
  FACE* f = face_of(block, ids.faces[0]);
  int* nedges = static_cast<int*>(gco_calloc(static_cast<size_t>(f->ndom + 1), sizeof(int)));
  for (int d = 0; d < f->ndom; ++d) nedges[d + 1] = f->nedges[d];
  gco_free(f->nedges);
  f->nedges = nedges;
  ++f->ndom;
  return ids;
}

struct Split_case {
  const char* name;
  std::function<Brep_fixture_ids(Test_block&)> build;
  Brep_check_options check;
  int face;                     // index in the fixture's faces
  std::vector<int> directions;  // run in this order
  int uses_before, uses_after;
  int new_slots;
  bool empty_first;  // the input's first domain is empty (and stays)
};

TEST_F(ClosedFaceEdgeSplitsTest, EveryCurveEndsOnTheLinesItCrossed) {
  auto fixture = [](const char* name) {
    return [name](Test_block& b) { return add_validation_solid(b, validation_fixture(name)); };
  };
  auto options = [](const char* name) { return validation_check_options(validation_fixture(name)); };
  const std::vector<Split_case> cases = {
      {"the cylinder's circles are cut at v = pi, its seam is not", fixture("capped cylinder"),
       options("capped cylinder"), 0, {2}, 4, 6, 6, false},
      {"the torus is cut in u, then in v", fixture("torus"), options("torus"), 0, {1, 2}, 4, 8, 6, false},
      {"a torus whose first domain is empty", torus_with_empty_first_domain, options("torus"), 0, {1, 2}, 4, 8, 6, true},
      {"the sphere's pole uses are cut in their curves alone", fixture("seamed sphere"), options("seamed sphere"), 0,
       {2}, 4, 6, 0, false},
      {"the cone's base circle is cut on both its faces, its apex loop's line in its curve alone",
       fixture("capped cone"), options("capped cone"), 0, {2}, 2, 4, 3, false},
      {"a sheet face across u = 2 is cut there", [](Test_block& b) { return add_split_sheet(b); }, Brep_check_options{},
       0, {1}, 4, 6, 6, false},
      {"a sheet face between u = 2 and u = 4 is left", [](Test_block& b) { return add_split_sheet(b); },
       Brep_check_options{}, 1, {1}, 4, 4, 0, false},
  };
  for (const Split_case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    const Brep_fixture_ids ids = c.build(block);
    const int face = ids.faces[static_cast<size_t>(c.face)];
    EXPECT_EQ(use_count(face_of(block, face)), c.uses_before);
    double lines[6];
    int closed[2];
    face_box_lines(block, face, lines, closed);
    const int first = block.count();
    int next_free = first;
    for (int direction : c.directions)
      ASSERT_EQ(split_face_edges_at_iso_lines(block.block(), face, &next_free, direction, lines), 0);
    EXPECT_EQ(next_free - first, c.new_slots);
    EXPECT_EQ(use_count(face_of(block, face)), c.uses_after);
    const auto crossings = iso_line_crossings(block, face);
    EXPECT_TRUE(crossings.empty()) << crossings.front();
    // An empty domain of the input is still there (the loop processing
    // takes it out); nothing else is wrong.
    std::vector<std::string> faults = check_brep_consistency(block.block(), ids.solid, c.check);
    std::erase_if(faults, [&](const std::string& fault) {
      return c.empty_first && fault == "face " + std::to_string(face) + " loop 0 has no uses";
    });
    EXPECT_TRUE(faults.empty()) << join_faults(faults);
  }
}

TEST_F(ClosedFaceEdgeSplitsTest, AJointOfThePolylineOnTheLineIsTheCut) {
  // The top circle's curve on the cylinder is a polyline of 28 spans round
  // the period: its 15th pole lies on v = pi, so the first piece keeps
  // poles 0 to 14 and nothing is inserted.
  Test_block block;
  const Brep_fixture_ids ids = add_validation_solid(block, validation_fixture("capped cylinder"));
  const int face = ids.faces[0];
  double lines[6];
  int closed[2];
  face_box_lines(block, face, lines, closed);
  ASSERT_EQ(face_of(block, face)->edgecurve[1]->npoints, 29);
  int next_free = block.count();
  ASSERT_EQ(split_face_edges_at_iso_lines(block.block(), face, &next_free, 2, lines), 0);
  const FACE* f = face_of(block, face);
  EXPECT_EQ(f->edgecurve[1]->npoints, 15);
  EXPECT_EQ(f->edgecurve[2]->npoints, 15);
}

TEST_F(ClosedFaceEdgeSplitsTest, ASegmentThatTouchesALineHasOneCrossingThereAndOneThatPassesItTwo) {
  // The quadratic arch v = 4 t (1 - t) (peak 1 at t = 0.5) against v lines.
  const double control[9] = {0, 0, 0, 0.5, 2, 0, 1, 0, 0};
  struct Case {
    const char* name;
    double iso;
    double start;
    int count;
    std::vector<double> params;
  };
  const double r = std::sqrt(0.1) / 2;
  const std::vector<Case> cases = {
      {"touching at the peak", 1.0, 0.4, 1, {0.5}},
      {"passing below the peak", 0.9, 0.45, 2, {0.5 - r, 0.5 + r}},
      {"staying below the line", 1.2, 0.6, 1, {0.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int count = 1;
    double params[2] = {c.start, -1};
    refine_tangent_iso_crossing(control, 2, c.iso, 1e-6, 2, &count, params);
    ASSERT_EQ(count, c.count);
    for (int k = 0; k < count; ++k) EXPECT_NEAR(params[k], c.params[static_cast<size_t>(k)], 1e-4);
  }
}

}  // namespace
