// Short edges and faces of two coincident edges taken out of a GCO B-rep
// under tolerant modelling.
#include "psbody/bodies/tolerant_short_edges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/records/brep_topology.h"
#include "gco/records/point_conic_string.h"
#include "geometry/brep/analysis/viewer_tolerances.h"
#include "geometry/eval/curve_projection.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/brep/small_feature_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class TolerantShortEdgesTest : public Gcv_test {};

// Four plane faces round a short edge 8-9 on x = 10 from (10, 5 - gap / 2)
// to (10, 5 + gap / 2), whose ends each meet three edges (the line x = 10
// and a line across to one side).
Brep_fixture_ids add_crossed_short_edge(Test_block& block, double gap) {
  const double lo = 5 - gap / 2, hi = 5 + gap / 2;
  return add_plane_polygon_sheet(
      block,
      {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {20, lo, 0}, {20, 10, 0}, {10, 10, 0}, {0, 10, 0}, {0, hi, 0},
       {10, lo, 0}, {10, hi, 0}},
      {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 0}, {1, 8}, {8, 9}, {9, 5}, {7, 9}, {8, 3}},
      {{{along(0, 1), along(8, 1), along(9, 1), along(11, -1), along(7, 1)}},
       {{along(11, 1), along(10, 1), along(5, 1), along(6, 1)}},
       {{along(1, 1), along(2, 1), along(12, -1), along(8, -1)}},
       {{along(12, 1), along(3, 1), along(4, 1), along(10, -1), along(9, -1)}}});
}

bool uses_edge(Test_block& block, const Brep_fixture_ids& ids, int edge) {
  const BREPSOL* s = static_cast<BREPSOL*>(block[ids.solid].entity);
  for (int k = 0; k < sum_counts(s->nfaces, s->nshells); ++k) {
    const FACE* f = static_cast<FACE*>(block[s->faceid[k]].entity);
    for (int i = 0; i < sum_counts(f->nedges, f->ndom); ++i)
      if (f->edgeptr[i] == edge) return true;
  }
  return false;
}

double vertex_tol(Test_block& block, int vertex) {
  int row = -1, n = 1;
  double v = -1;
  if (find_attribute_key(block.block(), vertex, VERTEX_TOL_CODE, &row) == 0)
    get_attribute_reals(block.block(), vertex, row, &n, &v);
  return v;
}

TEST_F(TolerantShortEdgesTest, ShortEdgesGoAndTheirVerticesJoin) {
  struct Case {
    const char* name;
    double gap;
    double tol0, tol1;
    bool removed;
    bool start_goes;
  };
  const Case cases[] = {
      // v = 3 (0.01 + 0.012) = 0.066 covers the 0.05 chord; the start has
      // the smaller tolerance and goes.
      {"overlapping spheres", 0.05, 0.01, 0.012, true, true},
      {"equal tolerances: the end goes", 0.05, 0.012, 0.012, true, false},
      {"spheres apart", 0.05, 0.005, 0.005, false, false},
      {"longer than 0.1, spheres apart", 0.2, 0.01, 0.01, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    const Brep_fixture_ids ids = add_crossed_short_edge(block, c.gap);
    const int edge = ids.edges[9], v0 = ids.vertices[8], v1 = ids.vertices[9];
    add_real_attribute_value(block.block(), v0, VERTEX_TOL_CODE, "VERTEX_TOL", c.tol0);
    add_real_attribute_value(block.block(), v1, VERTEX_TOL_CODE, "VERTEX_TOL", c.tol1);
    EXPECT_EQ(merge_overlapping_vertices(block.block(), ids.solid, 3), 0);
    EXPECT_EQ(uses_edge(block, ids, edge), !c.removed);
    if (!c.removed) {
      EXPECT_NE(block[v0].entity, nullptr);
      EXPECT_NE(block[v1].entity, nullptr);
      continue;
    }
    const int gone = c.start_goes ? v0 : v1, kept = c.start_goes ? v1 : v0;
    EXPECT_EQ(block[gone].entity, nullptr);
    const VERTEX* k = static_cast<VERTEX*>(block[kept].entity);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->ncurves, 4);
    // The kept vertex's tolerance covers every curve it now ends, measured
    // on those curves.
    double worst = 0;
    for (int i = 0; i < k->ncurves; ++i) {
      const EDGE* e = static_cast<EDGE*>(block[k->edgelist[i]].entity);
      double foot[3], t = 0, d = 0;
      ASSERT_EQ(project_point_gco_curve(block.block(), e->curvid, k->org, foot, &t, &d), 0);
      worst = std::max(worst, d);
    }
    EXPECT_GE(vertex_tol(block, kept), worst);
    // The links hold; the joined vertex stands within its tolerance of its
    // curves' ends, the (u, v) loops keep the gap of the edge taken out.
    Brep_check_options o;
    o.closed = false;
    o.tolerance = vertex_tol(block, kept);
    o.uv_tolerance = c.gap * 1.000001;
    const auto faults = check_brep_consistency(block.block(), ids.solid, o);
    EXPECT_TRUE(faults.empty()) << join_faults(faults);
  }
}

// Three faces across x = 10: the left square, the face between the two
// edges 6 and 7 from (10, 0) to (10, 10), and the right square.
Brep_fixture_ids add_two_edge_face(Test_block& block) {
  return add_plane_polygon_sheet(
      block, {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {20, 10, 0}, {10, 10, 0}, {0, 10, 0}},
      {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}, {1, 4}, {1, 4}},
      {{{along(0, 1), along(6, 1), along(4, 1), along(5, 1)}},
       {{along(7, 1), along(6, -1)}},
       {{along(1, 1), along(2, 1), along(3, 1), along(7, -1)}}});
}

TEST_F(TolerantShortEdgesTest, AFaceBetweenTwoCoincidentEdgesIsTakenOut) {
  Test_block block;
  const Brep_fixture_ids ids = add_two_edge_face(block);
  const int middle = ids.faces[1], right = ids.faces[2];
  const int e0 = ids.edges[7], e1 = ids.edges[6];
  collapse_two_edge_face(block.block(), ids.solid, middle, 3);
  const BREPSOL* s = static_cast<BREPSOL*>(block[ids.solid].entity);
  ASSERT_EQ(s->nfaces[0], 2);
  EXPECT_NE(s->faceid[0], middle);
  EXPECT_NE(s->faceid[1], middle);
  // The right face runs along the surviving edge against it, as it ran
  // along the other; that edge's faces are the two squares.
  EXPECT_FALSE(uses_edge(block, ids, e0));
  const FACE* r = static_cast<FACE*>(block[right].entity);
  EXPECT_EQ(r->edgeptr[3], e1);
  EXPECT_EQ(r->direction[3], -1);
  const EDGE* E1 = static_cast<EDGE*>(block[e1].entity);
  EXPECT_TRUE((E1->faceid[0] == ids.faces[0] && E1->faceid[1] == right) ||
              (E1->faceid[1] == ids.faces[0] && E1->faceid[0] == right));
  for (int v : {E1->vertid[0], E1->vertid[1]}) {
    const VERTEX* vx = static_cast<VERTEX*>(block[v].entity);
    for (int k = 0; k < vx->ncurves; ++k) EXPECT_NE(vx->edgelist[k], e0);
  }
  Brep_check_options o;
  o.closed = false;
  const auto faults = check_brep_consistency(block.block(), ids.solid, o);
  EXPECT_TRUE(faults.empty()) << join_faults(faults);
}

TEST_F(TolerantShortEdgesTest, AFaceWhoseEdgesPartStays) {
  // The second edge's far end 0.01 off the first edge's line: beyond the
  // tolerances there, so nothing changes.
  Test_block block;
  const Brep_fixture_ids ids = add_two_edge_face(block);
  STRING* s = static_cast<STRING*>(block[ids.curves[7]].entity);
  s->sections[0].points[1].x += 0.01;
  collapse_two_edge_face(block.block(), ids.solid, ids.faces[1], 3);
  const BREPSOL* solid = static_cast<BREPSOL*>(block[ids.solid].entity);
  EXPECT_EQ(solid->nfaces[0], 3);
  EXPECT_TRUE(uses_edge(block, ids, ids.edges[7]));
  EXPECT_EQ(static_cast<FACE*>(block[ids.faces[2]].entity)->edgeptr[3], ids.edges[7]);
}

TEST_F(TolerantShortEdgesTest, ASpurFoldsBackAlongItsNeighbour) {
  // A 0.04 edge from (10, 0) back to (9.96, 0.0001), beside the 10-long
  // edge it came along: its far end lies on that edge.
  Test_block block;
  const Brep_fixture_ids spur = add_plane_polygon_sheet(
      block, {{0, 0, 0}, {10, 0, 0}, {9.96, 0.0001, 0}, {0, 10, 0}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}},
      {{{along(0, 1), along(1, 1), along(2, 1), along(3, 1)}}});
  const FACE* f = static_cast<FACE*>(block[spur.faces[0]].entity);
  const double chord = std::hypot(0.04, 0.0001);
  EXPECT_EQ(is_spur_edge(block.block(), f, 0, 1, 1, spur.vertices[1], chord), 1);
  EXPECT_EQ(is_spur_edge(block.block(), f, 0, 1, 1, spur.vertices[2], chord), 0);
  EXPECT_EQ(is_spur_edge(block.block(), f, 0, 1, 1, spur.vertices[0], chord), -1);
  // A chord that is not a twentieth of the neighbour.
  EXPECT_EQ(is_spur_edge(block.block(), f, 0, 1, 1, spur.vertices[1], 0.6), 0);

  // The short edge on x = 10 runs straight on from the edge below it: its
  // far end lies on that edge's line but beyond the edge, so it is no spur.
  Test_block straight;
  const Brep_fixture_ids ids = add_crossed_short_edge(straight, 0.05);
  const FACE* g = static_cast<FACE*>(straight[ids.faces[0]].entity);
  EXPECT_EQ(is_spur_edge(straight.block(), g, 0, 2, 2, ids.vertices[8], 0.05), 0);
}

}  // namespace
