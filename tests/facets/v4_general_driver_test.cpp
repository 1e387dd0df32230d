// The grid treatment of a face sent to CATIA V4 as facets: one facet of a
// plane boundary over a plane cell, the strip between a boundary loop and
// its inner loop with and without grid crossings, and the strip closing
// with the facets inside the inner loop.
#include "geometry/facets/v4_general_driver.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/psurface_plane.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/grid_crossings.h"
#include "geometry/facets/boundary_polyline.h"
#include "geometry/facets/face_facets.h"
#include "geometry/facets/facet_grid.h"
#include "geometry/facets/v4_facet_solids.h"
#include "runtime/core/run_state.h"
#include "tests/facets/v4_facet_set_test.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

namespace {

class V4GeneralDriverTest : public V4_facet_set_test {
 protected:
  V4GeneralDriverTest() : V4_facet_set_test(4) {}
};

using Loops = std::vector<std::vector<int>>;

struct Plane_case {
  const char* name;
  double lift;
  int direction;
  int status;
};

// Over a plane cell of normal +z: a boundary within 1e-5 of its plane is
// one facet of both loops, turned with a negative direction; one point
// lifted by 2e-5 leaves the plane and nothing is added.
TEST_F(V4GeneralDriverTest, PlaneBoundaryOverOnePlaneCellIsOneFacet) {
  const Plane_case cases[] = {
      {"plane", 0.0, 1, 0},
      {"within the limit", 5e-6, 1, 0},
      {"reversed", 0.0, -1, 0},
      {"off the plane", 2e-5, 1, -1},
  };
  for (const Plane_case& c : cases) {
    SCOPED_TRACE(c.name);
    free_v4_facet_set(&set);
    const double outer[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const double hole[4][2] = {{4, 4}, {4, 6}, {6, 6}, {6, 4}};
    face_boundary bd;
    for (int k = 0; k < 4; ++k) {
      bd.catids.push_back(point(outer[k][0], outer[k][1], 2.0));
      bd.uv.insert(bd.uv.end(), {outer[k][0], outer[k][1]});
      bd.markers.push_back(1);
    }
    for (int k = 0; k < 4; ++k) {
      bd.catids.push_back(point(hole[k][0], hole[k][1], 2.0 + (k == 2 ? c.lift : 0.0)));
      bd.uv.insert(bd.uv.end(), {hole[k][0], hole[k][1]});
      bd.markers.push_back(k == 0 ? -1 : 1);
    }
    bd.npoints = 8;
    facet_grid grid;
    grid.nu = grid.nv = 2;
    grid.cells.assign(1, grid_cell{});
    grid.cells[0].nlow[2] = 1.0;
    ASSERT_EQ(add_single_plane_facet(grid, bd, c.direction, &set), c.status);
    if (c.status != 0) {
      EXPECT_EQ(set.nfacets, 0);
      continue;
    }
    ASSERT_EQ(set.nfacets, 1);
    EXPECT_EQ(set.facets[0].normal[2], c.direction);
    const Loops want = c.direction > 0 ? Loops{{0, 1, 2, 3}, {4, 5, 6, 7}} : Loops{{0, 3, 2, 1}, {4, 7, 6, 5}};
    EXPECT_EQ(loops(0), want);
    EXPECT_EQ(check_facet_geometry(&set, 0), 0);
  }
}

// A square loop of boundary points B0 .. B3 about z = 0 with its inner
// loop I0 .. I3, and the crossings of the inner segments where a case puts
// them.
struct Strip {
  std::vector<int> markers{1, 1, 1, 1};
  std::vector<int> b, i;
  std::vector<std::vector<int>> x{{}, {}, {}, {}};
};

TEST_F(V4GeneralDriverTest, StripWithoutCrossingsIsOneQuadrilateralPerSegment) {
  Strip s;
  const double corner[4][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  for (const auto& c : corner) s.b.push_back(point(c[0], c[1], 0));
  for (const auto& c : corner) s.i.push_back(point(1 + 0.5 * c[0], 1 + 0.5 * c[1], 0));
  ASSERT_EQ(fill_boundary_strip(s.markers, s.b, s.i, s.x, 1, &set), 0);
  ASSERT_EQ(set.nfacets, 4);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const int k2 = (k + 1) % 4;
    EXPECT_EQ(loops(k), (Loops{{s.b[k], s.b[k2], s.i[k2], s.i[k]}}));
    EXPECT_EQ(set.facets[k].normal[2], 1.0);
  }
  // The other direction runs every facet the other way round.
  free_v4_facet_set(&set);
  Strip r;
  for (const auto& c : corner) r.b.push_back(point(c[0], c[1], 0));
  for (const auto& c : corner) r.i.push_back(point(1 + 0.5 * c[0], 1 + 0.5 * c[1], 0));
  ASSERT_EQ(fill_boundary_strip(r.markers, r.b, r.i, r.x, -1, &set), 0);
  ASSERT_EQ(set.nfacets, 4);
  EXPECT_EQ(loops(0), (Loops{{r.i[0], r.i[1], r.b[1], r.b[0]}}));
  EXPECT_EQ(set.facets[0].normal[2], -1.0);
}

TEST_F(V4GeneralDriverTest, StripWithCrossingsFansFromTheSegmentsEnd) {
  // Segment 0 (B0-B1) has two crossings X0, X1 on its inner segment I0-I1,
  // segment 2 one; the closing strip with one facet of the inner loop (its
  // crossings in it) and one of the outer loop turned over is a closed
  // surface.
  Strip s;
  const double corner[4][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  for (const auto& c : corner) s.b.push_back(point(c[0], c[1], 0));
  for (const auto& c : corner) s.i.push_back(point(1 + 0.5 * c[0], 1 + 0.5 * c[1], 0));
  const int x0 = point(1.6, 1, 0), x1 = point(2.4, 1, 0), x2 = point(2, 3, 0);
  s.x[0] = {x0, x1};
  s.x[2] = {x2};
  ASSERT_EQ(fill_boundary_strip(s.markers, s.b, s.i, s.x, 1, &set), 0);
  const Loops want[] = {
      {{s.b[0], s.b[1], x0, s.i[0]}},
      {{s.b[1], s.i[1], x1}},
      {{s.b[1], x1, x0}},
      {{s.b[1], s.b[2], s.i[2], s.i[1]}},
      {{s.b[2], s.b[3], x2, s.i[2]}},
      {{s.b[3], s.i[3], x2}},
      {{s.b[3], s.b[0], s.i[0], s.i[3]}},
  };
  ASSERT_EQ(set.nfacets, 7);
  for (int k = 0; k < 7; ++k) EXPECT_EQ(loops(k), want[k]) << k;
  for (int k = 0; k < 7; ++k) EXPECT_EQ(check_facet_geometry(&set, k), 0) << k;
  const double up[3] = {0, 0, 1}, down[3] = {0, 0, -1};
  ASSERT_EQ(add_loops_facet({{s.i[0], x0, x1, s.i[1], s.i[2], x2, s.i[3]}}, up, &set), 0);
  ASSERT_EQ(add_loops_facet({{s.b[3], s.b[2], s.b[1], s.b[0]}}, down, &set), 0);
  EXPECT_EQ(check_facet_topology(&set), 0) << progress_text();
}

TEST_F(V4GeneralDriverTest, StripAtAPoleAndRepeatedCrossings) {
  // Two boundary points that are one point of the set (a pole) give a
  // triangle; crossings that are the inner segment's own ends or repeat
  // one another are no points of their own.
  Strip s;
  const int pole = point(2, 4, 0);
  s.b = {point(0, 0, 0), point(4, 0, 0), pole, pole};
  s.i = {point(1, 1, 0), point(3, 1, 0), point(2.3, 3, 0), point(1.7, 3, 0)};
  s.x[0] = {s.i[0], s.i[1]};
  s.x[1] = {s.i[2]};
  const int x = point(2, 3, 0);
  s.x[2] = {x, x};
  ASSERT_EQ(fill_boundary_strip(s.markers, s.b, s.i, s.x, 1, &set), 0);
  const Loops want[] = {
      {{s.b[0], s.b[1], s.i[1], s.i[0]}},
      {{s.b[1], pole, s.i[2], s.i[1]}},
      {{pole, x, s.i[2]}},
      {{pole, s.i[3], x}},
      {{pole, s.b[0], s.i[0], s.i[3]}},
  };
  ASSERT_EQ(set.nfacets, 5);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(loops(k), want[k]) << k;
  const double up[3] = {0, 0, 1}, down[3] = {0, 0, -1};
  ASSERT_EQ(add_loops_facet({{s.i[0], s.i[1], s.i[2], x, s.i[3]}}, up, &set), 0);
  ASSERT_EQ(add_loops_facet({{pole, s.b[1], s.b[0]}}, down, &set), 0);
  EXPECT_EQ(check_facet_topology(&set), 0) << progress_text();
  // Without crossings the pole's segment is the triangle of its inner
  // segment.
  const int facets = set.nfacets;
  const std::vector<std::vector<int>> none(4);
  ASSERT_EQ(fill_boundary_strip(s.markers, s.b, s.i, none, 1, &set), 0);
  ASSERT_EQ(set.nfacets, facets + 4);
  EXPECT_EQ(loops(facets + 2), (Loops{{pole, s.i[3], s.i[2]}}));
}

TEST_F(V4GeneralDriverTest, LoopsFacetDropsRepeatsAndShortLoops) {
  for (int k = 0; k < 6; ++k) point(k, k * k, 0);
  const double up[3] = {0, 0, 1};
  // Repeats in a row and at the close go; a hole left with two points goes.
  ASSERT_EQ(add_loops_facet({{0, 0, 1, 2, 2, 3, 0}, {4, 5, 4}}, up, &set), 0);
  ASSERT_EQ(set.nfacets, 1);
  EXPECT_EQ(loops(0), (Loops{{0, 1, 2, 3}}));
  // A first loop of fewer than three points gives no facet.
  ASSERT_EQ(add_loops_facet({{0, 1, 1}, {2, 3, 4}}, up, &set), 0);
  EXPECT_EQ(set.nfacets, 1);
  ASSERT_EQ(add_loops_facet({{0, 1, 2}, {3, 4, 5}}, up, &set), 0);
  ASSERT_EQ(set.nfacets, 2);
  EXPECT_EQ(loops(1), (Loops{{0, 1, 2}, {3, 4, 5}}));
  EXPECT_EQ(set.facets[1].nloops, 2);
  // Memory that runs out fails the facet.
  gco_alloc_fail_after(0);
  EXPECT_EQ(add_loops_facet({{0, 1, 2}, {3, 4, 5}}, up, &set), -1);
  gco_alloc_faults_off();
}

// A square boundary 0.5 .. 3.5 on the xy plane over a grid of 5 x 5 nodes
// 0 .. 4, its inner loop a step inside crossing the grid lines, the grid
// steps of the treatment run by hand: the strip and the traced cells with
// the outer loop's facet turned over close, and cover the square once.
// Traced by triangles the 16 cells give more facets than cells inside the
// inner loop; as plane cells (crossed without diagonals) one facet each,
// no triangle among them, of four points where no inner point lies in the
// cell.
TEST_F(V4GeneralDriverTest, StripAndTracedCellsCloseOverTheInnerLoop) {
  for (const bool plane_cells : {false, true})
  for (const int direction : {1, -1}) {
    SCOPED_TRACE(direction);
    SCOPED_TRACE(plane_cells ? "plane cells" : "triangles");
    free_v4_facet_set(&set);
    Test_block block(4);
    const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    const int plane = block.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, o, x, y));
    double U[5] = {0, 1, 2, 3, 4}, V[5] = {0, 1, 2, 3, 4};
    face_fsurf face{};
    face.surfid = plane;
    face.surftype = GCO_PLANE;
    face.sense = 1;
    face.nuvals = face.nvvals = 5;
    face.uvals = U;
    face.vvals = V;
    facet_grid grid;
    ASSERT_EQ(eval_facet_grid(block.block(), &face, grid), 0);
    // Boundary and inner loop, counter-clockwise, eight points each.
    const double b[8][2] = {{0.5, 0.5}, {2, 0.5}, {3.5, 0.5}, {3.5, 2}, {3.5, 3.5}, {2, 3.5}, {0.5, 3.5}, {0.5, 2}};
    face_boundary inner;
    std::vector<int> bpts;
    for (const auto& p : b) {
      bpts.push_back(point(p[0], p[1], 0));
      const double iu = p[0] + (p[0] < 2 ? 0.2 : p[0] > 2 ? -0.2 : 0.0);
      const double iv = p[1] + (p[1] < 2 ? 0.2 : p[1] > 2 ? -0.2 : 0.0);
      inner.uv.insert(inner.uv.end(), {iu + 0.013, iv + 0.007});
      inner.markers.push_back(1);
      inner.catids.push_back(-1);
    }
    inner.npoints = 8;
    double du = 0.01, dv = 0.01;
    grid_crossings cr;
    intersect_boundary_with_grid(&face, inner.uv.data(), 8, inner.markers, &du, &dv, cr,
                                 plane_cells ? boundary_snapping::general_plane : boundary_snapping::facetting);
    ogl_fsurf buffer{}, fsurf{};
    init_ogl_facets(&buffer);
    init_ogl_facets(&fsurf);
    ASSERT_EQ(alloc_points_array(&buffer, 200, 1, 50), 0);
    ASSERT_EQ(init_ogl_fsurf_points(&fsurf, 200), 0);
    ASSERT_EQ(classify_grid_nodes(&face, inner, inner.uv.data(), cr, grid), 0);
    ASSERT_EQ(number_grid_nodes(cr, &buffer, &fsurf, grid), 0);
    ASSERT_EQ(create_intersection_points(cr, &buffer, &fsurf, grid), 0);
    ASSERT_EQ(create_boundary_points(cr, inner.uv.data(), 8, &buffer, &fsurf, grid), 0);
    const int base = set.npoints;
    for (int k = 0; k < buffer.npoints; ++k) point(buffer.points[3 * k], buffer.points[3 * k + 1], buffer.points[3 * k + 2]);
    std::vector<int> ipts;
    std::vector<std::vector<int>> segs;
    inner_strip_points(cr, grid, 8, base, ipts, segs);
    // Each inner segment crosses the grid lines between its ends.
    int crossings = 0;
    for (const auto& sgs : segs) crossings += static_cast<int>(sgs.size());
    EXPECT_GT(crossings, 8);
    ASSERT_EQ(fill_boundary_strip(inner.markers, bpts, ipts, segs, direction, &set), 0);
    const int strip = set.nfacets;
    ASSERT_EQ(fill_grid_cells(&face, direction, inner, cr, grid, fsurf.uv, base, &set, plane_cells), 0);
    double lo[2] = {1e9, 1e9}, hi[2] = {-1e9, -1e9};
    for (int k = 0; k < 8; ++k)
      for (int q = 0; q < 2; ++q) {
        lo[q] = std::min(lo[q], inner.uv[2 * k + q]);
        hi[q] = std::max(hi[q], inner.uv[2 * k + q]);
      }
    int inside = 0, quads = 0, triangles = 0;
    for (int f = strip; f < set.nfacets; ++f) {
      const int* l = set.facets[f].loops;
      bool in = true;
      for (int k = 0; k < l[0]; ++k)
        for (int q = 0; q < 2; ++q)
          in = in && set.points[l[1 + k]][q] > lo[q] - 1e-9 && set.points[l[1 + k]][q] < hi[q] + 1e-9;
      inside += in ? 1 : 0;
      quads += in && l[0] == 4 ? 1 : 0;
      triangles += l[0] == 3 ? 1 : 0;
    }
    EXPECT_EQ(inside, set.nfacets - strip);
    if (plane_cells) {
      EXPECT_EQ(inside, 16);
      EXPECT_EQ(triangles, 0);
      EXPECT_GE(quads, 12);
    } else {
      EXPECT_GT(inside, 16);
      EXPECT_GT(triangles, 0);
    }
    // Every facet's normal is the direction's side of the plane.
    double area = 0;
    for (int f = 0; f < set.nfacets; ++f) {
      EXPECT_EQ(set.facets[f].normal[2], direction) << f;
      const int* l = set.facets[f].loops;
      for (int k = 0; k < l[0]; ++k) {
        const double* p = set.points[l[1 + k]];
        const double* q = set.points[l[1 + (k + 1) % l[0]]];
        area += 0.5 * (p[0] * q[1] - q[0] * p[1]);
      }
    }
    EXPECT_NEAR(area, direction * 9.0, 1e-9);
    std::vector<int> outer(bpts.rbegin(), bpts.rend());
    if (direction < 0) outer = bpts;
    const double n[3] = {0, 0, -1.0 * direction};
    ASSERT_EQ(add_loops_facet({outer}, n, &set), 0);
    EXPECT_EQ(check_facet_topology(&set), 0) << progress_text();
    free_polygon_buffer(&buffer);
    free_ogl_facets(&fsurf);
  }
}

}  // namespace
