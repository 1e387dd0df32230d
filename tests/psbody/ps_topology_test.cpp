// The kernel topology of GCO solids and open solids made in one call.
#include "psbody/bodies/ps_topology.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "psbody/reports/ps_check_report.h"
#include "tests/psbody/psbody_helpers.h"
#include "tests/psbody/psbody_fixture.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"

namespace {

class PsTopologyTest : public Psbody_test {};

// The kernel class of a created entity.
int class_of(int tag) {
  int types[4] = {0, 0, 0, 0}, n = 0, ifail = 0;
  const int max = 4;
  ENENTY(&tag, &max, &n, types, &ifail);
  return ifail == 0 && n >= 2 ? types[1] : -1;
}

// The classes the table must hold, run by run.
std::vector<int> expected_classes(int shells, int faces, int loops, int edges, int vertices) {
  std::vector<int> c = {KERNEL_CLASS_BODY};
  c.insert(c.end(), shells, KERNEL_CLASS_SHELL);
  c.insert(c.end(), faces, KERNEL_CLASS_FACE);
  c.insert(c.end(), loops, KERNEL_CLASS_LOOP);
  c.insert(c.end(), edges, KERNEL_CLASS_EDGE);
  c.insert(c.end(), vertices, KERNEL_CLASS_VERTEX);
  return c;
}

std::vector<int> table_classes(const Ps_topology& t) {
  std::vector<int> c;
  for (int tag : t.tags) c.push_back(class_of(tag));
  return c;
}

using psb::body_type;

// The face turned over in place: its sense, its uses' senses and the order
// of each domain's uses (its (u, v) curves are left: the kernel gets none).
void turn_over(FACE* f) {
  f->dirn = -f->dirn;
  const int total = sum_counts(f->nedges, f->ndom);
  for (int k = 0; k < total; ++k) f->direction[k] = -f->direction[k];
  for (int d = 0, first = 0; d < f->ndom; first += f->nedges[d], ++d)
    for (int i = first, j = first + f->nedges[d] - 1; i < j; ++i, --j) {
      std::swap(f->edgeptr[i], f->edgeptr[j]);
      std::swap(f->direction[i], f->direction[j]);
    }
}

TEST_F(PsTopologyTest, ACubeIsNumberedRunByRun) {
  // Body 1, shell 2, faces 3..8, loops 9..14, edges 15..26, vertices
  // 27..34: with any face turned over against its plane the description
  // stays one the kernel accepts (each edge used once each way).
  for (int turned : {-1, 0, 3}) {
    SCOPED_TRACE(turned);
    Test_block block;
    const Brep_fixture_ids ids = add_cube_brep(block);
    if (turned >= 0) turn_over(static_cast<FACE*>(block[ids.faces[turned]].entity));
    Ps_topology t;
    ASSERT_EQ(create_ps_solid_topology(block.block(), ids.solid, &t), 0) << progress_text();
    ASSERT_EQ(t.tags.size(), 34u);
    EXPECT_EQ(t.faces, 6);
    EXPECT_EQ(t.loops, 6);
    EXPECT_EQ(t.first_edge(), 14);
    EXPECT_EQ(t.first_vertex(), 26);
    EXPECT_EQ(table_classes(t), expected_classes(1, 6, 6, 12, 8));
    EXPECT_EQ(body_type(t.tags[0]), KERNEL_BODY_SOLID);
    std::vector<int> edges = t.edges, vertices = t.vertices;
    std::sort(edges.begin(), edges.end());
    std::sort(vertices.begin(), vertices.end());
    std::vector<int> want_edges = ids.edges, want_vertices = ids.vertices;
    std::sort(want_edges.begin(), want_edges.end());
    std::sort(want_vertices.begin(), want_vertices.end());
    EXPECT_EQ(edges, want_edges);
    EXPECT_EQ(vertices, want_vertices);
  }
}

TEST_F(PsTopologyTest, EdgesAndVerticesInOrderOfFirstUse) {
  Test_block block;
  const Brep_fixture_ids ids = add_cube_brep(block);
  Ps_topology t;
  ASSERT_EQ(create_ps_solid_topology(block.block(), ids.solid, &t), 0);
  // The first face's loop names its four edges first, in loop order, and
  // their vertices start then end.
  const FACE* f = static_cast<FACE*>(block[ids.faces[0]].entity);
  ASSERT_EQ(f->dirn, 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(t.edges[i], f->edgeptr[i]);
  const EDGE* e = static_cast<EDGE*>(block[f->edgeptr[0]].entity);
  EXPECT_EQ(t.vertices[0], e->vertid[0]);
  EXPECT_EQ(t.vertices[1], e->vertid[1]);
}

TEST_F(PsTopologyTest, AClosedEdgeHasOneVertex) {
  // The capped cylinder: each cap a circle of one edge from its vertex back
  // to it.
  Test_block block;
  const Brep_fixture_ids ids = add_capped_cylinder_brep(block);
  Ps_topology t;
  const int r = create_ps_solid_topology(block.block(), ids.solid, &t);
  ASSERT_EQ(r, 0) << progress_text();
  int closed = 0;
  for (int id : t.edges) {
    const EDGE* e = static_cast<EDGE*>(block[id].entity);
    if (e->vertid[0] == e->vertid[1]) ++closed;
  }
  EXPECT_GT(closed, 0);
  EXPECT_EQ(static_cast<int>(t.tags.size()), t.first_vertex() + static_cast<int>(t.vertices.size()));
  for (size_t k = 0; k < t.edges.size(); ++k) {
    const EDGE* e = static_cast<EDGE*>(block[t.edges[k]].entity);
    int list = 0, count = 0, ifail = 0;
    const int vertex_class = KERNEL_CLASS_VERTEX;
    IDCOEN(&t.tags[t.first_edge() + k], &vertex_class, &list, &count, &ifail);
    EXPECT_EQ(count, e->vertid[0] == e->vertid[1] ? 1 : 2) << t.edges[k];
  }
}

TEST_F(PsTopologyTest, AnOpenSquareIsClosedByAnExtraFaceThenPierced) {
  Test_block block;
  const Brep_fixture_ids ids = add_square_sheet(block);
  ASSERT_EQ(ids.solid, 0);
  const int slots = block.count();
  Ps_topology t;
  ASSERT_EQ(create_ps_sheet_topology(block.block(), &t), 0) << progress_text();
  EXPECT_EQ(table_classes(t), expected_classes(1, 1, 1, 4, 4));
  EXPECT_EQ(t.faces, 1);
  EXPECT_EQ(t.loops, 1);
  EXPECT_EQ(body_type(t.tags[0]), KERNEL_BODY_SHEET);
  // The extra face: a new slot on the same surface turned the other way,
  // after the sheet's face in its shell.
  ASSERT_EQ(block.count(), slots + 1);
  const FACE* extra = static_cast<FACE*>(block[slots].entity);
  const FACE* own = static_cast<FACE*>(block[ids.faces[0]].entity);
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(extra->surfid, own->surfid);
  EXPECT_EQ(extra->dirn, -own->dirn);
  EXPECT_EQ(extra->nedges[0], 4);
  const BREPSOL* s = static_cast<BREPSOL*>(block[0].entity);
  ASSERT_EQ(s->nfaces[0], 2);
  EXPECT_EQ(s->faceid[1], slots);
  // The kernel body has the sheet's face alone.
  int list = 0, count = 0, ifail = 0;
  const int face_class = KERNEL_CLASS_FACE;
  IDCOEN(&t.tags[0], &face_class, &list, &count, &ifail);
  EXPECT_EQ(count, 1);
}

TEST_F(PsTopologyTest, DescriptionsTheKernelCannotTake) {
  {
    // A loop of uses without edge geometry only.
    Test_block block;
    const Brep_fixture_ids ids = add_cube_brep(block);
    FACE* f = static_cast<FACE*>(block[ids.faces[2]].entity);
    for (int i = 0; i < f->nedges[0]; ++i) f->edgeptr[i] = 0;
    Ps_topology t;
    EXPECT_EQ(create_ps_solid_topology(block.block(), ids.solid, &t), -1);
    EXPECT_NE(progress_text().find("has no edge"), std::string::npos) << progress_text();
    EXPECT_TRUE(t.tags.empty());
  }
  {
    // A face left out of the shell: its edges are used one way only.
    Test_block block;
    const Brep_fixture_ids ids = add_cube_brep(block);
    BREPSOL* s = static_cast<BREPSOL*>(block[ids.solid].entity);
    s->nfaces[0] = 5;
    Ps_topology t;
    EXPECT_EQ(create_ps_solid_topology(block.block(), ids.solid, &t), -1);
    EXPECT_NE(progress_text().find("CRTOBY Error 0 ret code 15104\n"), std::string::npos) << progress_text();
  }
  {
    // Not a BREPSOL, and an open solid of two shells.
    Test_block block;
    const Brep_fixture_ids ids = add_square_sheet(block);
    Ps_topology t;
    EXPECT_EQ(create_ps_solid_topology(block.block(), ids.solid, &t), -1);
    BREPSOL* s = static_cast<BREPSOL*>(block[0].entity);
    s->nshells = 2;
    int counts[2] = {1, 0};
    int* old = s->nfaces;
    s->nfaces = counts;
    EXPECT_EQ(create_ps_sheet_topology(block.block(), &t), -1);
    s->nfaces = old;
    s->nshells = 1;
  }
}

TEST_F(PsTopologyTest, ANonManifoldVertexReport) {
  Test_block block;
  const Brep_fixture_ids ids = add_cube_brep(block);
  const std::vector<int>& v = ids.vertices;
  const size_t before = progress_text().size();
  // Any other state writes nothing.
  EXPECT_EQ(report_non_manifold_vertex(KERNEL_STATE_OPEN_LOOP, 28, 8, v.data(), 26, block.block()), 0);
  EXPECT_EQ(progress_text().size(), before);
  // Identifier 28 with the first vertex at table position 26: the second
  // vertex of the list, its neighbours the third and the first.
  EXPECT_EQ(report_non_manifold_vertex(KERNEL_STATE_NON_MANIFOLD, 28, 8, v.data(), 26, block.block()), 0);
  const std::string text = progress_text().substr(before);
  const VERTEX* second = static_cast<VERTEX*>(block[v[1]].entity);
  char line[128];
  std::snprintf(line, sizeof line, "Vertex at %f %f %f\n", second->org[0], second->org[1], second->org[2]);
  EXPECT_NE(text.find("Non manifold vertex error\n"), std::string::npos) << text;
  EXPECT_NE(text.find(line), std::string::npos) << text;
  EXPECT_NE(text.find("Vertex has 3 edges\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Next vertex at "), std::string::npos);
  EXPECT_NE(text.find("Last vertex at "), std::string::npos);
  // An identifier before the vertices.
  EXPECT_EQ(report_non_manifold_vertex(KERNEL_STATE_NON_MANIFOLD, 3, 8, v.data(), 26, block.block()), 0);
  EXPECT_NE(progress_text().find("Cannot locate vertex coords - failid 3\n"), std::string::npos);
}

}  // namespace
