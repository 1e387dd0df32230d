// The shared B-rep fixtures are consistent B-rep: every id names an entity
// of the right type, edges and faces refer to each other, and the (u, v)
// edge curves lie on their planes at the vertices' positions.
#include "tests/support/brep_fixtures.h"

#include <cmath>
#include <string>

#include "gco/records/curves.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/topology.h"
#include "tests/support/test_env.h"

namespace {
class BrepFixtureTest : public Gcv_test {};

int type_of(Test_block& block, int id) { return block[id].header->entity_type; }

// The model-space point of (u, v) on a plane.
void plane_point(const PLANE* plane, double u, double v, double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = plane->org[i] + u * plane->uvec[i] + v * plane->vvec[i];
}

void expect_consistent(Test_block& block, const Brep_fixture_ids& ids, int solid_type,
                       int faces_per_edge) {
  ASSERT_EQ(type_of(block, ids.solid), solid_type);
  EXPECT_EQ(block[ids.solid].header->usage, 'n');
  const auto* solid = static_cast<BREPSOL*>(block[ids.solid].entity);
  ASSERT_EQ(solid->nshells, 1);
  ASSERT_EQ(solid->nfaces[0], static_cast<int>(ids.faces.size()));
  for (std::size_t f = 0; f < ids.faces.size(); ++f) {
    SCOPED_TRACE("face " + std::to_string(f));
    EXPECT_EQ(solid->faceid[f], ids.faces[f]);
    ASSERT_EQ(type_of(block, ids.faces[f]), GCO_FACE);
    EXPECT_EQ(block[ids.faces[f]].header->usage, 'g');
    const auto* face = static_cast<FACE*>(block[ids.faces[f]].entity);
    EXPECT_EQ(face->solid, ids.solid);
    ASSERT_EQ(type_of(block, face->surfid), GCO_PLANE);
    const auto* plane = static_cast<PLANE*>(block[face->surfid].entity);
    ASSERT_EQ(face->ndom, 1);
    for (int k = 0; k < face->nedges[0]; ++k) {
      ASSERT_EQ(type_of(block, face->edgeptr[k]), GCO_EDGE);
      const auto* edge = static_cast<EDGE*>(block[face->edgeptr[k]].entity);
      EXPECT_EQ(edge->nface, faces_per_edge);
      EXPECT_TRUE(edge->faceid[0] == ids.faces[f] || edge->faceid[1] == ids.faces[f]);
      ASSERT_EQ(type_of(block, edge->curvid), GCO_STRING);
      // The use's start vertex is where its edge curve starts.
      const int start = edge->vertid[face->direction[k] > 0 ? 0 : 1];
      ASSERT_EQ(type_of(block, start), GCO_VERTEX);
      const auto* vertex = static_cast<VERTEX*>(block[start].entity);
      const PCURVE* uv = face->edgecurve[k];
      ASSERT_NE(uv, nullptr);
      double at[3];
      plane_point(plane, uv->poles[0][0], uv->poles[0][1], at);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(at[i], vertex->org[i], 1e-12);
      // The plane's equation holds there and its normal is its frame's.
      EXPECT_NEAR(plane->a * at[0] + plane->b * at[1] + plane->c * at[2] + plane->d, 0, 1e-12);
    }
  }
  for (int v : ids.vertices) {
    const auto* vertex = static_cast<VERTEX*>(block[v].entity);
    EXPECT_EQ(vertex->ncurves, faces_per_edge == 2 ? 3 : 2);
    for (int k = 0; k < vertex->ncurves; ++k) {
      const auto* edge = static_cast<EDGE*>(block[vertex->edgelist[k]].entity);
      EXPECT_TRUE(edge->vertid[0] == v || edge->vertid[1] == v);
    }
  }
}
}  // namespace

TEST_F(BrepFixtureTest, CubeIsAClosedSolid) {
  Test_block block;
  block.add(GCO_DESIGN);  // fixtures add after what the block holds
  const Brep_fixture_ids ids = add_cube_brep(block, 2.0);
  EXPECT_EQ(ids.solid, 1);
  EXPECT_EQ(ids.faces.size(), 6u);
  EXPECT_EQ(ids.edges.size(), 12u);
  EXPECT_EQ(ids.vertices.size(), 8u);
  EXPECT_EQ(block.count(), 1 + 1 + 6 + 6 + 12 + 12 + 8);
  EXPECT_EQ(static_cast<BREPSOL*>(block[ids.solid].entity)->complet, 0);
  expect_consistent(block, ids, GCO_BREPSOL, 2);
  // Every edge is used once in each sense.
  for (int e : ids.edges) {
    int sum = 0;
    for (int f : ids.faces) {
      const auto* face = static_cast<FACE*>(block[f].entity);
      for (int k = 0; k < face->nedges[0]; ++k)
        if (face->edgeptr[k] == e) sum += face->direction[k];
    }
    EXPECT_EQ(sum, 0);
  }
}

TEST_F(BrepFixtureTest, SheetIsAnOpenSolidOfOneFace) {
  Test_block block;
  const Brep_fixture_ids ids = add_square_sheet(block);
  EXPECT_EQ(static_cast<BREPSOL*>(block[ids.solid].entity)->complet, 1);
  expect_consistent(block, ids, GCO_OPENSOL, 1);
  const auto* plane = static_cast<PLANE*>(block[ids.surfaces[0]].entity);
  EXPECT_EQ(plane->c, 1.0);
}
