// The (u, v) boundary curves of a face cut at the seam of its closed
// surface, and the angle two edges make at a vertex.
#include "geometry/brep/splits/seam_pcurve_splits.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/topology/edge_angles.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/brep/validation_fixtures.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class SeamPcurveSplitsTest : public Gcv_test {};

FACE* face_of(Test_block& block, int id) { return brep_record<FACE>(block.block(), id, GCO_FACE); }
int use_count(const FACE* f) { return sum_counts(f->nedges, f->ndom); }

}  // namespace

TEST_F(SeamPcurveSplitsTest, CurvesAcrossTheSeamLinesAreCut) {
  struct Case {
    const char* name;
    bool cube;         // the cube's first face, on a plane
    bool drop_curve;   // one use without its (u, v) curve
    int uses_after;    // of a face of four uses
    int new_slots;
  };
  const Case cases[] = {
      {"cylinder side: both circles cut at the middle line", false, false, 6, 6},
      {"cylinder side with a curve missing", false, true, 4, 0},
      {"plane face", true, false, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
    const Validation_fixture& fixture = validation_fixture("capped cylinder");
    const Brep_fixture_ids ids = c.cube ? add_cube_brep(b) : add_validation_solid(b, fixture);
    const int face = ids.faces[0];
    ASSERT_EQ(use_count(face_of(b, face)), 4);
    if (c.drop_curve) free_pcurve(&face_of(b, face)->edgecurve[1]);
    const int before = b.count();
    EXPECT_EQ(split_closed_face_pcurves(b.block(), face), 0);
    EXPECT_EQ(b[face].he_id, face);
    EXPECT_EQ(use_count(face_of(b, face)), c.uses_after);
    EXPECT_EQ(b.count() - before, c.new_slots);
    if (c.new_slots > 0) {
      EXPECT_EQ(join_faults(check_brep_consistency(b.block(), ids.solid, validation_check_options(fixture))), "");
    }
  }
}

TEST_F(SeamPcurveSplitsTest, AnglesBetweenEdgesPointAwayFromTheVertex) {
  // A tetrahedron whose vertex 0 at the origin sees edge 0 run to (1, 0, 0)
  // and edge 2 come in from the point at angle `angle` in the xy plane.
  for (double angle : {0.1, std::numbers::pi / 2, 3.04}) {
    SCOPED_TRACE(angle);
    Test_block b;
    const Brep_fixture_ids ids =
        add_polyhedron_brep(b, {{0, 0, 0}, {1, 0, 0}, {std::cos(angle), std::sin(angle), 0}, {0.2, 0.2, 1}},
                            {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}},
                            {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}});
    double found = -1;
    ASSERT_EQ(edge_angle_at_vertex(b.block(), ids.vertices[0], ids.edges[0], ids.edges[2], &found), 0);
    EXPECT_NEAR(found, angle, 1e-9);
    ASSERT_EQ(edge_angle_at_vertex(b.block(), ids.vertices[0], ids.edges[2], ids.edges[0], &found), 0);
    EXPECT_NEAR(found, angle, 1e-9);
    // At vertex 1 edge 0 arrives and edge 1 leaves.
    const double x = std::cos(angle) - 1, y = std::sin(angle);
    const double expected = std::acos(-x / std::sqrt(x * x + y * y));
    ASSERT_EQ(edge_angle_at_vertex(b.block(), ids.vertices[1], ids.edges[0], ids.edges[1], &found), 0);
    EXPECT_NEAR(found, expected, 1e-9);
  }
}

TEST_F(SeamPcurveSplitsTest, AnglesNeedAVertexAndEdgesWithCurves) {
  Test_block b;
  const Brep_fixture_ids ids = add_cube_brep(b);
  double angle = 7;
  EXPECT_EQ(edge_angle_at_vertex(b.block(), ids.faces[0], ids.edges[0], ids.edges[1], &angle), -1);
  EXPECT_EQ(edge_angle_at_vertex(b.block(), ids.vertices[0], ids.vertices[1], ids.edges[1], &angle), -1);
  brep_record<EDGE>(b.block(), ids.edges[0], GCO_EDGE)->curvid = 0;
  EXPECT_EQ(edge_angle_at_vertex(b.block(), ids.vertices[0], ids.edges[0], ids.edges[1], &angle), -1);
  EXPECT_EQ(angle, 7);
}
