// The corrections of a face's boundary before its grid is traced: the
// boundary polygon of a face's strings, the refinement of strings too
// coarse for a surface of revolution, the T-junction repair, the choice
// and the cap of the refinement of crossing edges, and the small
// geometric tests.
#include "geometry/facets/edge_corrections.h"

#include <cmath>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/facets/facet_steps.h"
#include "geometry/facets/facet_records.h"
#include "runtime/core/run_state.h"
#include "tests/facets/facet_test_support.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/facet_solid_fixtures.h"
#include "tests/support/test_env.h"

namespace {

using facet_solids::Face_kind;
using facet_solids::Solid_kind;

class EdgeCorrectionsTest : public Gcv_test {};

TEST_F(EdgeCorrectionsTest, PolygonSenseCrossingsAndNearestPoints) {
  const double ccw[8] = {0, 0, 1, 0, 1, 1, 0, 1};
  const double cw[8] = {0, 0, 0, 1, 1, 1, 1, 0};
  EXPECT_EQ(check_polygon_ccw(ccw, 4), 0);
  EXPECT_EQ(check_polygon_ccw(cw, 4), -1);
  // A square and the same square moved by half its side cross; the first
  // crossing is of A's edge from point 1 to 2 (start 1) with B's edge from
  // point 0 to 1 (start 0).
  const double moved[8] = {0.5, 0.5, 1.5, 0.5, 1.5, 1.5, 0.5, 1.5};
  int a = -1, b = -1;
  EXPECT_EQ(find_polygon_edge_crossing(ccw, 4, moved, 4, &a, &b), -1);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  // Squares side by side share a side: collinear edges are parallel and
  // corners that touch no crossing.
  const double beside[8] = {1, 0, 2, 0, 2, 1, 1, 1};
  EXPECT_EQ(find_polygon_edge_crossing(ccw, 4, beside, 4, &a, &b), 0);
  const double p0[2] = {0, 0}, p1[2] = {2, 0}, q0[2] = {1, 0}, q1[2] = {3, 0};
  EXPECT_FALSE(segments_cross(p0, p1, q0, q1, nullptr, nullptr));
  // The lines y = 0 and the line over x = 0.5 at height 1 across it.
  const double l1[3] = {0, 0, 0}, l2[3] = {1, 0, 0}, l3[3] = {0.5, -1, 1}, l4[3] = {0.5, 1, 1};
  double out[3];
  ASSERT_EQ(line_nearest_point(l1, l2, l3, l4, out), 0);
  EXPECT_NEAR(out[0], 0.5, 1e-12);
  EXPECT_NEAR(out[1], 0, 1e-12);
  EXPECT_NEAR(out[2], 0, 1e-12);
  const double m3[3] = {0, 1, 1}, m4[3] = {3, 1, 1};
  EXPECT_EQ(line_nearest_point(l1, l2, m3, m4, out), -1);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 0);
}

TEST_F(EdgeCorrectionsTest, WhichOfTwoCrossingEdgesIsRefined) {
  // Uses 0 .. 3 of one loop, then 4 and 5 of a second loop.
  const std::vector<int> marks = {0, 5, 9, 14, -20, 26};
  int i = -1, j = -1;
  find_loop_edges_at(6, 9, marks, &i, &j);
  EXPECT_EQ(i, 1);
  EXPECT_EQ(j, 2);
  find_loop_edges_at(3, 21, marks, &i, &j);
  EXPECT_EQ(i, 0);
  EXPECT_EQ(j, 4);
  int ni = -1, nj = -1;
  count_loop_starts(3, 5, marks, &ni, &nj);
  EXPECT_EQ(ni, 0);
  EXPECT_EQ(nj, 1);
  struct Case {
    int i, j;
    bool may_i, may_j;
    int a, b;
    bool force;
    int expected;  // 1 edge i, 2 edge j, 3 both
  };
  const Case cases[] = {
      {1, 2, true, true, 6, 9, false, 2},    // crossing at the second edge's first position
      {1, 2, true, true, 8, 10, false, 1},   // at the first edge's last segment
      {1, 2, true, true, 6, 11, false, 3},   // inside both
      {1, 2, true, true, 6, 9, true, 3},     // forced
      {1, 3, true, true, 6, 15, false, 3},   // not consecutive
      {3, 4, true, true, 15, 21, false, 3},  // different loops
      {1, 2, false, true, 8, 10, false, 2},  // only one may be refined
      {1, 2, true, false, 6, 9, false, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(refine_overlapping_edges(c.i, c.j, c.may_i, c.may_j, c.a, c.b, marks, c.force), c.expected)
        << c.i << " " << c.j << " " << c.a << " " << c.b;
}

// The tables of a fixture with its strings made at `string_tol`.
struct Prepared {
  Test_block block;
  Brep_fixture_ids ids;
  facet_test::Solid_tables t;
  Prepared(Solid_kind kind, double string_tol) {
    ids = facet_solids::add_facet_solid(block, kind);
    facet_test::build_solid_tables(block.block(), ids, t);
    run_settings.facet.soltol = string_tol;
    EXPECT_EQ(facet_test::run_edge_string_steps(block.block(), t), 0);
  }
};

TEST_F(EdgeCorrectionsTest, TheBoundaryPolygonMarksEdgesAndLoops) {
  {
    SCOPED_TRACE("one loop");
    Prepared p(Solid_kind::capped_cylinder, 0.01);
    face_edge_polygon poly;
    ASSERT_EQ(collect_face_edge_data(&p.t.faces[0], p.ids.faces[0], p.t.edges, p.t.nedges(), poly), 0);
    int expected = 0;
    for (int k = 0; k < 4; ++k) expected += p.t.edges[p.t.faces[0].edges[4 + k]].npoints - 1;
    EXPECT_EQ(poly.npoints, expected);
    ASSERT_EQ(poly.marks.size(), 4u);
    EXPECT_EQ(poly.marks[0], 0);
    for (int k = 1; k < 4; ++k) EXPECT_GT(poly.marks[k], 0);
    for (int f : poly.flags) EXPECT_EQ(f, 1);
  }
  {
    SCOPED_TRACE("a hole");
    Test_block b;
    const auto fixture = facet_solids::add_facet_face(b, Face_kind::bspline_hole);
    facet_test::Solid_tables t;
    facet_test::build_solid_tables(b.block(), fixture.ids, t);
    run_settings.facet.soltol = 0.01;
    ASSERT_EQ(facet_test::run_edge_string_steps(b.block(), t), 0);
    face_edge_polygon poly;
    ASSERT_EQ(collect_face_edge_data(&t.faces[0], fixture.face, t.edges, t.nedges(), poly), 0);
    ASSERT_EQ(poly.marks.size(), 8u);
    EXPECT_EQ(poly.marks[0], 0);
    EXPECT_LT(poly.marks[4], 0);
    for (int k = 0; k < poly.npoints; ++k) EXPECT_EQ(poly.flags[k], k == -poly.marks[4] ? -1 : 1) << k;
    // The outer loop counter-clockwise, the hole clockwise: the sum is
    // the outer square's (2.6 x 2.6) less the hole's (four parabolic
    // quarters: 10 / 3 r^2, less what the chords cut off), twice and
    // negated.
    EXPECT_NEAR(poly.area, -2 * (2.6 * 2.6 - 10.0 / 3 * 0.36), 0.05);
  }
}

TEST_F(EdgeCorrectionsTest, CoarseStringsOfASurfaceOfRevolutionGetPointsByTheirCount) {
  const int counts[] = {2, 3, 9, 10, 15, 16, 40};
  const int extra[] = {9, 5, 3, 2, 2, 1, 1};
  for (int k = 0; k < 7; ++k) EXPECT_EQ(srev_extra_points(counts[k]), extra[k]) << counts[k];
  // The torus's strings made at a coarse tolerance are too coarse at a
  // fine one: each gets the points its count asks for.
  Prepared p(Solid_kind::torus, 0.5);
  std::vector<int> before;
  for (int e = 0; e < p.t.nedges(); ++e) before.push_back(p.t.edges[e].npoints);
  run_settings.facet.soltol = 0.01;
  ASSERT_EQ(check_srev_face_rotation(p.block.block(), p.t.faces, 0, p.t.edges, p.t.nedges(), &p.t.pool), 0);
  for (int e = 0; e < p.t.nedges(); ++e) {
    const int n = before[e];
    EXPECT_EQ(p.t.edges[e].npoints, (n - 1) * (srev_extra_points(n) + 1) + 1) << e;
  }
  EXPECT_GT(p.t.faces[0].nuvals, 0);
  // Fine strings are left alone.
  Prepared fine(Solid_kind::torus, 0.01);
  std::vector<int> kept;
  for (int e = 0; e < fine.t.nedges(); ++e) kept.push_back(fine.t.edges[e].npoints);
  ASSERT_EQ(check_srev_face_rotation(fine.block.block(), fine.t.faces, 0, fine.t.edges, fine.t.nedges(), &fine.t.pool), 0);
  for (int e = 0; e < fine.t.nedges(); ++e) EXPECT_EQ(fine.t.edges[e].npoints, kept[e]);
}

TEST_F(EdgeCorrectionsTest, CrossingEdgesAreRefinedAtMostTwice) {
  Prepared p(Solid_kind::capped_cylinder, 0.01);
  face_edge_polygon poly;
  ASSERT_EQ(collect_face_edge_data(&p.t.faces[0], p.ids.faces[0], p.t.edges, p.t.nedges(), poly), 0);
  // The side's uses: seam, top circle, seam, bottom circle; a crossing of
  // the top circle (use 1) and the bottom one (use 3), not consecutive:
  // both are quartered.
  const int top = p.t.faces[0].edges[4 + 1], bottom = p.t.faces[0].edges[4 + 3];
  std::vector<int> counters(4, 0);
  const int a = poly.marks[1] + 1, b = poly.marks[3] + 1;
  int n_top = p.t.edges[top].npoints, n_bottom = p.t.edges[bottom].npoints;
  for (int round = 0; round < 3; ++round) {
    const int r = refine_crossing_edges(p.block.block(), p.t.faces, 0, counters, a, b, poly.marks, p.t.edges,
                                        p.t.nedges(), false, &p.t.pool);
    if (round < 2) {
      EXPECT_EQ(r, 0);
      n_top = 4 * (n_top - 1) + 1;
      n_bottom = 4 * (n_bottom - 1) + 1;
    } else {
      EXPECT_EQ(r, -1);
    }
    EXPECT_EQ(p.t.edges[top].npoints, n_top) << round;
    EXPECT_EQ(p.t.edges[bottom].npoints, n_bottom) << round;
  }
}

TEST_F(EdgeCorrectionsTest, AVertexOnAnotherEdgeOfTheFaceIsInsertedIntoIt) {
  // A plane face whose loop touches its first edge at its middle: the
  // vertex (5, 0) between the third and the fourth edge.
  Test_block b;
  Curved_shape s;
  s.complet = 1;
  s.vertices = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {5, 0, 0}, {0, 10, 0}};
  auto line = [&](int from, int to) {
    const auto& p = s.vertices[from];
    const auto& q = s.vertices[to];
    return Curved_edge{GCO_STRING, create_string(STRING_ITEM_LINE, p[0], p[1], p[2], q[0], q[1], q[2], STRING_ITEM_END),
                       from, to};
  };
  s.edges = {line(0, 1), line(1, 2), line(2, 3), line(3, 4), line(4, 0)};
  const double org[3] = {0, 0, 0}, u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
  s.faces = {{GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, org, u, v), 1,
              {{along(0, 1), along(1, 1), along(2, 1), along(3, 1), along(4, 1)}}}};
  const Brep_fixture_ids ids = add_curved_shape(b, s);
  facet_test::exact_plane_uv_curves(b.block(), ids.faces[0]);
  facet_test::Solid_tables t;
  facet_test::build_solid_tables(b.block(), ids, t);
  run_settings.facet.soltol = 0.01;
  ASSERT_EQ(facet_test::run_edge_string_steps(b.block(), t), 0);
  std::vector<int> before;
  for (int e = 0; e < t.nedges(); ++e) before.push_back(t.edges[e].npoints);
  ASSERT_EQ(add_fsol_edges(b.block(), t.faces, 0, t.edges, t.nedges(), 1, &t.pool), 0);
  const int first = t.faces[0].edges[5 + 0];
  ASSERT_EQ(t.edges[first].npoints, before[first] + 1);
  bool found = false;
  for (int i = 1; i + 1 < t.edges[first].npoints; ++i) {
    const double* p = &t.pool.points[3 * t.edges[first].point_ids[i]];
    if (std::fabs(p[0] - 5) < 1e-9 && std::fabs(p[1]) < 1e-9) found = true;
  }
  EXPECT_TRUE(found);
  for (int e = 0; e < t.nedges(); ++e)
    if (e != first) {
      EXPECT_EQ(t.edges[e].npoints, before[e]) << e;
    }
}

}  // namespace
