// Tolerant modelling: the GCO solid's gaps kept as tolerance rows, the
// corner gaps of its loops, and the tolerances given to kernel edges and
// vertices with their retries.
#include "psbody/bodies/tolerant_modelling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/analysis/viewer_tolerances.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_session.h"
#include "psbody/geometry/ps_curves.h"
#include "psbody/bodies/ps_topology.h"
#include "runtime/core/run_state.h"
#include "tests/psbody/psbody_fixture.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/small_feature_fixtures.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/kernel/kernel_bodies.h"

namespace {

class TolerantModellingTest : public Psbody_test {};

double row_of(Test_block& block, int id, int code) {
  int row = -1, n = 1;
  double v = -1;
  if (find_attribute_key(block.block(), id, code, &row) == 0) get_attribute_reals(block.block(), id, row, &n, &v);
  return v;
}

int rows_count(Test_block& block, int id, int code) {
  int row = -1, n = 0;
  while (find_attribute_key(block.block(), id, code, &row) == 0) ++n;
  return n;
}

double kernel_tol(int tag) {
  double t = 0;
  int ifail = 0;
  OUTLEN(&tag, &t, &ifail);
  return ifail == 0 ? t : -1;
}

TEST_F(TolerantModellingTest, AnExactCubeGetsZeroTolerancesAndAMovedVertexItsGap) {
  Test_block block;
  const Brep_fixture_ids ids = add_cube_brep(block);
  double largest = 0;
  EXPECT_EQ(compute_tolmod_tolerances(block.block(), ids.solid, &largest), 0) << progress_text();
  EXPECT_LT(largest, 1e-9);
  for (int e : ids.edges) EXPECT_LT(row_of(block, e, EDGE_TOL_CODE), 1e-9) << e;
  for (int v : ids.vertices) EXPECT_LT(row_of(block, v, VERTEX_TOL_CODE), 1e-9) << v;

  // One corner lifted 1e-4 off its three planes' meeting point: its
  // VERTEX_TOL covers its distance from the farthest of its planes (measured
  // from the plane equations) with the 10 per cent margin.
  Test_block moved;
  const Brep_fixture_ids m = add_cube_brep(moved);
  VERTEX* v = static_cast<VERTEX*>(moved[m.vertices[0]].entity);
  const double lift[3] = {1e-4, -0.5e-4, 0.8e-4};
  for (int i = 0; i < 3; ++i) v->org[i] += lift[i];
  double worst = 0;
  for (int f : m.faces) {
    const FACE* face = static_cast<FACE*>(moved[f].entity);
    const PLANE* p = static_cast<PLANE*>(moved[face->surfid].entity);
    bool has = false;
    for (int i = 0; i < sum_counts(face->nedges, face->ndom); ++i) {
      const EDGE* e = static_cast<EDGE*>(moved[face->edgeptr[i]].entity);
      has = has || e->vertid[0] == m.vertices[0] || e->vertid[1] == m.vertices[0];
    }
    if (has) worst = std::max(worst, std::fabs(p->a * v->org[0] + p->b * v->org[1] + p->c * v->org[2] + p->d));
  }
  ASSERT_GT(worst, 0.5e-4);
  largest = 0;
  compute_tolmod_tolerances(moved.block(), m.solid, &largest);
  EXPECT_GE(largest, worst * (1 - 1e-6));
  EXPECT_GE(row_of(moved, m.vertices[0], VERTEX_TOL_CODE), 1.1 * worst * (1 - 1e-6));
  EXPECT_LT(row_of(moved, m.vertices[6], VERTEX_TOL_CODE), 1e-9);
}

// A sheet of one face A (0, 0), P, C whose first edge's curve runs along
// y = 0 to (10, 0) and whose second edge's curve runs up x = 10 - dx from
// y = -dy: the vertex P = (10, -dy) at the corner lies off both curves,
// which meet at (10 - dx, 0).
Brep_fixture_ids add_corner_gap(Test_block& block, double dx, double dy) {
  const Brep_fixture_ids ids = add_plane_polygon_sheet(block, {{0, 0, 0}, {10, -dy, 0}, {10 - dx, 10, 0}},
                                                       {{0, 1}, {1, 2}, {2, 0}},
                                                       {{{along(0, 1), along(1, 1), along(2, 1)}}});
  STRING* a = static_cast<STRING*>(block[ids.curves[0]].entity);
  a->sections[0].points[1] = GCO_XYZ{10, 0, 0};
  STRING* b = static_cast<STRING*>(block[ids.curves[1]].entity);
  b->sections[0].points[0] = GCO_XYZ{10 - dx, -dy, 0};
  return ids;
}

TEST_F(TolerantModellingTest, CornerGapsRaiseTheVertexTolerance) {
  struct Case {
    const char* name;
    double dx, dy;
    bool raised;
  };
  const Case cases[] = {
      {"a 0.011 gap", 0.01, 0.005, true},
      {"a gap just over 0.1 mm", 0.06, 0.0800001, false},
      {"a gap below 1e-6 mm", 5e-7, 5e-7, false},
      {"tangents meeting beyond the incoming edge", -0.01, 0.005, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    const Brep_fixture_ids ids = add_corner_gap(block, c.dx, c.dy);
    const FACE* f = static_cast<FACE*>(block[ids.faces[0]].entity);
    EXPECT_EQ(check_vertex_edge_gap(block.block(), f, 0, 1), 0);
    const double tol = row_of(block, ids.vertices[1], VERTEX_TOL_CODE);
    if (c.raised) EXPECT_NEAR(tol, 1.01 * std::hypot(c.dx, c.dy), 1e-9);
    else EXPECT_EQ(tol, -1);
  }
}

TEST_F(TolerantModellingTest, APendingMultiplierIsAppliedOnce) {
  // The corner's vertex already carries a tolerance below its gap: the gap
  // becomes a multiplier, applied to VERTEX_TOL and then taken off, so a
  // second run leaves the tolerance as it is.
  Test_block block;
  const Brep_fixture_ids ids = add_corner_gap(block, 0.01, 0.005);
  const int P = ids.vertices[1];
  add_real_attribute_value(block.block(), P, VERTEX_TOL_CODE, "VERTEX_TOL", 0.001);
  apply_vertex_tol_mult(block.block(), ids.solid);
  const double once = row_of(block, P, VERTEX_TOL_CODE);
  EXPECT_NEAR(once, 1.01 * std::hypot(0.01, 0.005), 1e-9);
  EXPECT_EQ(rows_count(block, P, VERTEX_TOL_MULT_CODE), 0);
  apply_vertex_tol_mult(block.block(), ids.solid);
  EXPECT_NEAR(row_of(block, P, VERTEX_TOL_CODE), once, 1e-12);
}

TEST_F(TolerantModellingTest, KernelEdgeAndVertexTolerances) {
  const kernel_bodies::Made cube = kernel_bodies::cube(0.01);
  ASSERT_TRUE(cube.ok()) << cube.error;
  Test_block block;
  const int edge = block.add(GCO_EDGE, create_edge(0));
  const int vertex = block.add(GCO_VERTEX, create_vertex(0));
  // 0.003 mm at level 3 under the scale 1000: max(9e-6, 5e-6).
  add_real_attribute_value(block.block(), edge, EDGE_TOL_CODE, "EDGE_TOL", 0.003);
  int tag = cube.edges[0];
  EXPECT_EQ(set_ps_edge_tolerance(block.block(), edge, &tag, 3), 0);
  EXPECT_NEAR(kernel_tol(tag), 9e-6, 1e-15);
  // At or below 5e-9 kernel units nothing is applied.
  Test_block tiny;
  const int small = tiny.add(GCO_EDGE, create_edge(0));
  add_real_attribute_value(tiny.block(), small, EDGE_TOL_CODE, "EDGE_TOL", 5e-6);
  int other = cube.edges[1];
  const double exact = kernel_tol(other);
  EXPECT_EQ(set_ps_edge_tolerance(tiny.block(), small, &other, 3), 0);
  EXPECT_EQ(kernel_tol(other), exact);
  // A tolerance the 10 mm edge cannot take at three times (15 mm) is
  // brought down to the tolerance itself (4 mm).
  Test_block big;
  const int large = big.add(GCO_EDGE, create_edge(0));
  add_real_attribute_value(big.block(), large, EDGE_TOL_CODE, "EDGE_TOL", 4);
  int third = cube.edges[2];
  EXPECT_EQ(set_ps_edge_tolerance(big.block(), large, &third, 3), 0);
  EXPECT_NEAR(kernel_tol(third), 0.004, 1e-12);

  // A vertex whose kernel tolerance already covers its VERTEX_TOL keeps it.
  add_real_attribute_value(block.block(), vertex, VERTEX_TOL_CODE, "VERTEX_TOL", 0.005);
  int v = cube.vertices[0];
  int replacing = 0, ifail = 0;
  const double wide = 2e-5;
  SETLEN(&v, &wide, &replacing, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(set_ps_vertex_tolerance(block.block(), vertex, &v), 0);
  EXPECT_NEAR(kernel_tol(v), 2e-5, 1e-15);
  int w = cube.vertices[1];
  EXPECT_EQ(set_ps_vertex_tolerance(block.block(), vertex, &w), 0);
  EXPECT_NEAR(kernel_tol(w), 5e-6, 1e-15);
}

TEST_F(TolerantModellingTest, RetriesRollBackAndApplyLargerTolerances) {
  const kernel_bodies::Made cube = kernel_bodies::cube(0.01);
  ASSERT_TRUE(cube.ok()) << cube.error;
  Test_block block;
  const int edge = block.add(GCO_EDGE, create_edge(0));
  const int vertex = block.add(GCO_VERTEX, create_vertex(0));
  add_real_attribute_value(block.block(), edge, EDGE_TOL_CODE, "EDGE_TOL", 0.003);
  add_real_attribute_value(block.block(), vertex, VERTEX_TOL_CODE, "VERTEX_TOL", 0.006);
  Ps_topology t;
  t.tags = cube.tags;
  t.shells = 1;
  t.faces = 6;
  t.loops = 6;
  t.edges.assign(12, edge);
  t.vertices.assign(8, vertex);
  int ifail = 0;
  ROLSMK(&ifail);
  ASSERT_EQ(ifail, 0);
  for (int i = 0; i < 12; ++i) set_ps_edge_tolerance(block.block(), edge, &t.tags[t.first_edge() + i], 3);
  ASSERT_NEAR(kernel_tol(t.tags[t.first_edge()]), 9e-6, 1e-15);

  const auto lists = [&](int token, int entity, int* tokens, int* entities) {
    ASSERT_EQ(create_ps_int_list(&token, 1, tokens), 0);
    ASSERT_EQ(create_ps_tag_list(&entity, 1, entities), 0);
  };
  int tokens = 0, entities = 0;
  // Not a tolerance fault: nothing changes.
  lists(13804, cube.faces[0], &tokens, &entities);
  EXPECT_EQ(retry_ps_tolerances(tokens, entities, 1, 6, block.block(), t), -1);
  EXPECT_NEAR(kernel_tol(t.tags[t.first_edge()]), 9e-6, 1e-15);
  // A vertex off its curve: rolled back and applied again at level 6.
  lists(13818, cube.edges[0], &tokens, &entities);
  EXPECT_EQ(retry_ps_tolerances(tokens, entities, 1, 6, block.block(), t), 0);
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(kernel_tol(t.tags[t.first_edge() + i]), 1.8e-5, 1e-15);
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(kernel_tol(t.tags[t.first_vertex() + i]), 6e-6, 1e-15);
}

}  // namespace
