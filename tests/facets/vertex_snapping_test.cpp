// Vertices snapped onto the planes of their planar faces: each moved
// vertex lies on all its planes; the thresholds, parallel planes and a
// vertex among more planes than three.
#include "geometry/facets/vertex_snapping.h"

#include <cmath>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/curves.h"
#include "geometry/facets/facet_records.h"
#include "math/vectors.h"
#include "tests/facets/facet_test_support.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class VertexSnappingTest : public Gcv_test {};

using facet_test::Solid_tables;

// The largest distance of the vertex from the planes of its faces.
double largest_plane_distance(Test_block& block, const Solid_tables& t, const ogl_vertex& v) {
  double worst = 0;
  for (int j = 0; j < v.nedges; ++j)
    for (int side = 0; side < 2; ++side) {
      const int face = t.edges[v.edges[j]].face[side];
      if (face < 0) continue;
      const PLANE* p = static_cast<const PLANE*>(block[static_cast<const FACE*>(block[face].entity)->surfid].entity);
      double n[3];
      EXPECT_EQ(cross_product_tol(p->uvec, p->vvec, n, 1e-3), 0);
      const double rel[3] = {v.pos[0] - p->org[0], v.pos[1] - p->org[1], v.pos[2] - p->org[2]};
      worst = std::max(worst, std::fabs(vector_dot(rel, n)));
    }
  return worst;
}

TEST_F(VertexSnappingTest, MovedVerticesLieOnAllTheirPlanes) {
  struct Case {
    const char* name;
    bool sheet;
    double offset[3];
    bool moves;
  };
  const std::vector<Case> cases = {
      {"cube corner off its three planes", false, {3e-4, -2e-4, 1e-4}, true},
      {"cube corner off one plane by 2e-4", false, {0, 0, 2e-4}, true},
      {"cube corner off one plane by 1e-4", false, {0, 0, 1e-4}, false},
      {"sheet corner 2e-4 off its plane", true, {0, 0, 2e-4}, true},
      {"sheet corner 1e-4 off its plane", true, {0, 0, 1e-4}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    const Brep_fixture_ids ids = c.sheet ? add_square_sheet(block) : add_cube_brep(block);
    Solid_tables t;
    facet_test::build_solid_tables(block.block(), ids, t);
    for (int v = 0; v < t.nvertices(); ++v)
      for (int k = 0; k < 3; ++k) t.vertices[v].pos[k] += c.offset[k];
    std::vector<double> before;
    for (int v = 0; v < t.nvertices(); ++v) before.insert(before.end(), t.vertices[v].pos, t.vertices[v].pos + 3);
    ASSERT_EQ(vertex_plane_data(block.block(), t.edges, t.nvertices(), t.vertices), 0);
    for (int v = 0; v < t.nvertices(); ++v) {
      const double moved = point_distance(t.vertices[v].pos, &before[3 * v]);
      if (c.moves) {
        EXPECT_LT(largest_plane_distance(block, t, t.vertices[v]), 1e-9) << "vertex " << v;
        // A sheet corner goes straight down onto its plane.
        if (c.sheet) {
          EXPECT_NEAR(moved, 2e-4, 1e-15);
        }
      } else {
        EXPECT_EQ(moved, 0.0) << "vertex " << v;
      }
    }
  }
}

// Two planes of the same direction 1e-3 apart are one plane between them
// (with a warning), whichever way the second faces.
TEST_F(VertexSnappingTest, ParallelPlanesMergeToTheirMidPlane) {
  open_progress();
  for (double sense : {1.0, -1.0}) {
    SCOPED_TRACE(sense);
    double v[3] = {1, 2, 7e-4};
    // Planes z = 0 and z = 1e-3; distances of v along each normal.
    double normals[6] = {0, 0, 1, 0, 0, sense};
    double d[2] = {7e-4, sense * (7e-4 - 1e-3)};
    fix_vertex_to_planes(v, 2, d, normals);
    EXPECT_NEAR(v[2], 5e-4, 1e-15);
    EXPECT_EQ(v[0], 1.0);
    EXPECT_EQ(v[1], 2.0);
  }
  EXPECT_NE(progress_text().find("Warning - vertex at"), std::string::npos);
  EXPECT_NE(progress_text().find("incorrect for > 1 plane"), std::string::npos);
}

TEST_F(VertexSnappingTest, TwoPlanesMoveTheVertexOntoTheirLine) {
  double v[3] = {0.3, 2e-3, -1e-3};
  double normals[6] = {0, 1, 0, 0, 0, 1};
  double d[2] = {2e-3, -1e-3};
  fix_vertex_to_planes(v, 2, d, normals);
  EXPECT_NEAR(v[0], 0.3, 1e-15);
  EXPECT_NEAR(v[1], 0.0, 1e-15);
  EXPECT_NEAR(v[2], 0.0, 1e-15);
}

TEST_F(VertexSnappingTest, SingularPlanesAreRefused) {
  const double coplanar[3][3] = {{1, 0, 0}, {0, 1, 0}, {std::sqrt(0.5), std::sqrt(0.5), 0}};
  const double d[3] = {1, 2, 3};
  double x[3];
  EXPECT_EQ(solve_three_planes(coplanar, d, x), -1);
  const double tilted[3][3] = {{0, 0.6, 0.8}, {1, 0, 0}, {0, 0.8, -0.6}};
  ASSERT_EQ(solve_three_planes(tilted, d, x), 0);
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(tilted[k][0] * x[0] + tilted[k][1] * x[1] + tilted[k][2] * x[2], d[k], 1e-14);
}

// A vertex among 24 planar faces, all through one point: the work set has
// room for every plane, and the vertex goes to that point, on all of them.
TEST_F(VertexSnappingTest, VertexAmongManyPlanes) {
  const int nplanes = 24;
  const double apex[3] = {1, 1, 1};
  Test_block block;
  std::vector<int> faces;
  for (int k = 0; k < nplanes; ++k) {
    // Spread over a hemisphere (no two near parallel).
    const double a = 2.399963229728653 * k, tilt = std::acos(1 - (k + 0.5) / nplanes);
    const double n[3] = {std::cos(a) * std::sin(tilt), std::sin(a) * std::sin(tilt), std::cos(tilt)};
    double u[3], w[3];
    const double up[3] = {0, 0, 1};
    ASSERT_EQ(cross_product_tol(up, n, u, 1e-9), 0);
    ASSERT_EQ(cross_product_tol(n, u, w, 1e-9), 0);
    const int plane = block.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, n[0], n[1], n[2],
                                                      -vector_dot(n, apex), apex, u, w));
    faces.push_back(block.add(GCO_FACE, create_face(CREATE_FACE_FULL, 0, plane, 0, 0, 1)));
  }
  const int nedges = nplanes / 2;
  auto* edges = static_cast<ogl_edge*>(gco_calloc(nedges, sizeof(ogl_edge)));
  auto* vertex = static_cast<ogl_vertex*>(gco_calloc(1, sizeof(ogl_vertex)));
  vertex->nedges = nedges;
  vertex->edges = static_cast<int*>(gco_calloc(nedges, sizeof(int)));
  vertex->ends = static_cast<int*>(gco_calloc(nedges, sizeof(int)));
  for (int e = 0; e < nedges; ++e) {
    edges[e].face[0] = faces[2 * e];
    edges[e].face[1] = faces[2 * e + 1];
    vertex->edges[e] = e;
  }
  for (int k = 0; k < 3; ++k) vertex->pos[k] = apex[k] + (k == 0 ? 1e-3 : 0);
  EXPECT_EQ(vertex_plane_data(block.block(), edges, 1, vertex), 0);
  EXPECT_LT(point_distance(vertex->pos, apex), 1e-9);
  free_ogl_vertices(vertex, 1);
  free_ogl_face_data(nullptr, edges, 0, nedges);
}

TEST_F(VertexSnappingTest, NegativeEdgeRowIsRefused) {
  Test_block block;
  const Brep_fixture_ids ids = add_cube_brep(block);
  Solid_tables t;
  facet_test::build_solid_tables(block.block(), ids, t);
  t.vertices[2].edges[1] = -1;
  EXPECT_EQ(vertex_plane_data(block.block(), t.edges, t.nvertices(), t.vertices), -1);
}

}  // namespace
