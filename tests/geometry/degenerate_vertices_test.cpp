// Vertices at the poles of degenerate surfaces: a vertex shared by three
// patches whose collapsed sides nearly meet ends at their mean with every
// patch's collapsed row on it; an edge at a pole shorter than the tolerance
// is removed (its face keeps a use without edge there) and the pass runs
// again; the short-edge length test and the topology deletions it uses.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/topology.h"
#include "gco/records/uv_curves.h"
#include "geometry/brep/topology/degenerate_vertices.h"
#include "geometry/brep/topology/short_edges.h"
#include "geometry/brep/topology/topology_deletion.h"
#include "geometry/brep/curves/vertex_on_curves.h"
#include "geometry/eval/curve_eval.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/test_env.h"

namespace {

using P3 = std::array<double, 3>;

// An open solid of bilinear PSURFACE patches.  A patch is given by its four
// corners (u, v) = (0, 0), (1, 0), (0, 1), (1, 1); its one loop runs bottom,
// right, top, left, each use an edge (index into `edges`, with its sense)
// or -1 for a use without edge.  Edges are straight lines between vertices.
struct Patch {
  P3 c00, c10, c01, c11;
  std::array<int, 4> uses;    // edge index or -1
  std::array<int, 4> senses;  // +1 along the edge, -1 against
};
struct Sheet {
  std::vector<P3> vertices;
  std::vector<std::array<int, 2>> edges;
  std::vector<Patch> patches;
};
using Sheet_ids = Brep_fixture_ids;

Sheet_ids build(Test_block& block, const Sheet& sheet) {
  const int nf = static_cast<int>(sheet.patches.size()), ne = static_cast<int>(sheet.edges.size()),
            nv = static_cast<int>(sheet.vertices.size());
  // Slot 0 is the model's own.
  if (block.count() == 0) block.add_empty();
  const int base = block.count();
  Sheet_ids ids = brep_fixture_layout(base, nf, ne, nv);
  const int shells[1] = {nf};
  block.add(GCO_OPENSOL, create_bsolid(CREATE_BSOLID_FULL, 1, 1, shells, ids.faces.data()));
  const Slot_spec sub{.usage = 'g'};
  std::vector<std::vector<int>> edge_faces(static_cast<size_t>(ne));
  const double knots[2] = {0, 1}, origin[3] = {0, 0, 0};
  for (const Patch& p : sheet.patches) {
    const double poles[16] = {p.c00[0], p.c00[1], p.c00[2], 1, p.c10[0], p.c10[1], p.c10[2], 1,
                              p.c01[0], p.c01[1], p.c01[2], 1, p.c11[0], p.c11[1], p.c11[2], 1};
    block.add(GCO_PSURFACE,
              create_psurface(PSURFACE_MODE_NURBS, 1, 1, 2, 2, poles, 0.0, knots, knots, origin, 0, 0, 0, 0, 0, 0, 0),
              sub);
  }
  const double corners[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  for (int f = 0; f < nf; ++f) {
    const Patch& p = sheet.patches[static_cast<size_t>(f)];
    FACE* face = create_face(CREATE_FACE_FULL, ids.solid, ids.surfaces[static_cast<size_t>(f)], 1, 4, 1);
    face->nedges[0] = 4;
    for (int k = 0; k < 4; ++k) {
      const int e = p.uses[static_cast<size_t>(k)];
      face->edgeptr[k] = e < 0 ? 0 : ids.edges[static_cast<size_t>(e)];
      face->direction[k] = p.senses[static_cast<size_t>(k)];
      if (e >= 0) edge_faces[static_cast<size_t>(e)].push_back(ids.faces[static_cast<size_t>(f)]);
      create_uv_line_pcurve(corners[k][0], corners[k][1], corners[k + 1][0], corners[k + 1][1], &face->edgecurve[k]);
    }
    block.add(GCO_FACE, face, sub);
  }
  std::vector<std::vector<int>> vertex_edges(static_cast<size_t>(nv));
  for (int e = 0; e < ne; ++e) {
    const P3& a = sheet.vertices[static_cast<size_t>(sheet.edges[static_cast<size_t>(e)][0])];
    const P3& b = sheet.vertices[static_cast<size_t>(sheet.edges[static_cast<size_t>(e)][1])];
    block.add(GCO_STRING, create_string(STRING_ITEM_LINE, a[0], a[1], a[2], b[0], b[1], b[2], STRING_ITEM_END), sub);
    for (int end = 0; end < 2; ++end)
      vertex_edges[static_cast<size_t>(sheet.edges[static_cast<size_t>(e)][static_cast<size_t>(end)])].push_back(
          ids.edges[static_cast<size_t>(e)]);
  }
  for (int e = 0; e < ne; ++e) {
    const int verts[2] = {ids.vertices[static_cast<size_t>(sheet.edges[static_cast<size_t>(e)][0])],
                          ids.vertices[static_cast<size_t>(sheet.edges[static_cast<size_t>(e)][1])]};
    std::vector<int>& faces = edge_faces[static_cast<size_t>(e)];
    faces.resize(2, -1);
    const int nface = faces[1] >= 0 ? 2 : 1;
    block.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, ids.curves[static_cast<size_t>(e)], nface, faces.data(), verts),
              sub);
  }
  for (int v = 0; v < nv; ++v)
    block.add(GCO_VERTEX,
              create_vertex(CREATE_VERTEX_FULL, sheet.vertices[static_cast<size_t>(v)].data(), ids.solid,
                            static_cast<int>(vertex_edges[static_cast<size_t>(v)].size()),
                            vertex_edges[static_cast<size_t>(v)].data()),
              sub);
  return ids;
}

template <typename T>
T* rec(Test_block& b, int id) {
  return static_cast<T*>(b[id].entity);
}

P3 org(Test_block& b, int vertex) {
  const VERTEX* v = rec<VERTEX>(b, vertex);
  return {v->org[0], v->org[1], v->org[2]};
}

void expect_near(const double* got, const P3& want, double tol, const std::string& what) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[static_cast<size_t>(k)], tol) << what << " [" << k << "]";
}

using Degenerate_vertices_test = Gcv_test;

// Three triangular patches round an apex at (0, 0, 10): patch i runs from
// base vertex i to base vertex i + 1, its top row (high v) collapsed onto
// the apex moved by 0.001 along x, y or z.  The apex vertex sits on the
// true apex, 0.001 from each pole.
TEST_F(Degenerate_vertices_test, AVertexAtThreePolesGoesToTheirMeanWithThePatchRows) {
  const P3 apex = {0, 0, 10};
  const P3 base[3] = {{10, 0, 0}, {-5, 8.66, 0}, {-5, -8.66, 0}};
  const P3 shifted[3] = {{0.001, 0, 10}, {0, 0.001, 10}, {0, 0, 10.001}};
  Sheet sheet;
  sheet.vertices = {apex, base[0], base[1], base[2]};
  // Edges 0-2 the base, 3-5 the sides from the apex to base vertex i.
  sheet.edges = {{1, 2}, {2, 3}, {3, 1}, {0, 1}, {0, 2}, {0, 3}};
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    sheet.patches.push_back(Patch{base[i], base[j], shifted[i], shifted[i], {i, 3 + j, -1, 3 + i}, {1, -1, 1, 1}});
  }
  Test_block block;
  const Sheet_ids ids = build(block, sheet);

  std::vector<int> work(static_cast<size_t>(block.count()));
  int nedges = 0, nvertices = 0;
  EXPECT_EQ(mark_shell_topology(block.block(), block.count(), ids.faces.data(), 3, work.data(), &nedges, &nvertices), 0);
  EXPECT_EQ(nedges, 6);
  EXPECT_EQ(nvertices, 4);
  EXPECT_EQ(work[static_cast<size_t>(ids.edges[4])], -1);
  EXPECT_EQ(work[static_cast<size_t>(ids.vertices[0])], -2);
  EXPECT_EQ(work[static_cast<size_t>(ids.faces[0])], -10);

  int count = block.count();
  ASSERT_EQ(process_degenerate_surfaces(block.block(), ids.solid, &count, 0.01), 0);
  EXPECT_EQ(count, block.count());
  const P3 mean = {0.001 / 3, 0.001 / 3, 10 + 0.001 / 3};
  expect_near(rec<VERTEX>(block, ids.vertices[0])->org, mean, 1e-15, "apex");
  for (int i = 0; i < 3; ++i) {
    const PSURFACE* s = rec<PSURFACE>(block, ids.surfaces[static_cast<size_t>(i)]);
    for (int c = 0; c < 2; ++c) expect_near(s->rows[1][c], mean, 1e-15, "collapsed row of patch " + std::to_string(i));
    expect_near(s->rows[0][0], base[i], 0, "base row of patch " + std::to_string(i));
    // The side edge leaves the apex from the vertex itself.
    double ends[6];
    ASSERT_EQ(eval_gco_curve_ends(block.block(), ids.curves[static_cast<size_t>(3 + i)], ends), 0);
    expect_near(ends, mean, 1e-12, "side start");
    expect_near(ends + 3, base[i], 1e-12, "side end");
  }
  // A second pass finds everything in place.
  const P3 before = org(block, ids.vertices[0]);
  EXPECT_EQ(process_degenerate_surfaces(block.block(), ids.solid, &count, 0.01), 0);
  expect_near(rec<VERTEX>(block, ids.vertices[0])->org, before, 0, "apex again");

  // A lone hit on the second pole of a face without a code 3 is refused.
  Face_poles one;
  one.count = 1;
  one.code = 2;
  const int face_index = 0, pole = 1;
  EXPECT_EQ(place_degenerate_vertex(block.block(), ids.vertices[0], 1, &face_index, &pole, &one, ids.faces.data()), -1);
}

// A quadrilateral patch whose top row is 0.0015 long: its top edge C-D is
// shorter than the tolerance.  D moves onto the pole (C), the edge goes, D
// takes C's edges and the face keeps a use without edge at the pole; the
// second pass puts D on the pole of the now collapsed row.
TEST_F(Degenerate_vertices_test, AShortEdgeAtAPoleIsRemovedAndThePassRepeats) {
  const P3 a = {0, 0, 0}, b = {10, 0, 0}, c = {5.0015, 10, 0}, d = {5, 10, 0};
  Sheet sheet;
  sheet.vertices = {a, b, c, d};
  sheet.edges = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
  sheet.patches = {Patch{a, b, d, c, {0, 1, 2, 3}, {1, 1, 1, 1}}};
  Test_block block;
  const Sheet_ids ids = build(block, sheet);
  const int top = ids.edges[2], top_curve = ids.curves[2];
  ASSERT_EQ(is_short_edge(block.block(), top, 0.025), 1);
  EXPECT_EQ(is_short_edge(block.block(), top, 0.0015), 0) << "the chord equals the length";
  EXPECT_EQ(is_short_edge(block.block(), ids.edges[0], 0.025), 0);

  int count = block.count();
  ASSERT_EQ(process_degenerate_surfaces(block.block(), ids.solid, &count, 0.01), 0) << progress_text();
  EXPECT_EQ(block[top].entity, nullptr);
  EXPECT_EQ(block[top_curve].entity, nullptr);
  EXPECT_EQ(block[ids.vertices[2]].entity, nullptr) << "C merged into D";
  const FACE* f = rec<FACE>(block, ids.faces[0]);
  ASSERT_EQ(f->ndom, 1);
  ASSERT_EQ(f->nedges[0], 4);
  EXPECT_EQ(f->edgeptr[0], ids.edges[0]);
  EXPECT_EQ(f->edgeptr[1], ids.edges[1]);
  EXPECT_EQ(f->edgeptr[2], 0) << "a use without edge at the pole";
  EXPECT_EQ(f->edgeptr[3], ids.edges[3]);
  ASSERT_NE(f->edgecurve[2], nullptr);
  EXPECT_EQ(f->edgecurve[2]->degree, 1);
  const PSURFACE* s = rec<PSURFACE>(block, ids.surfaces[0]);
  const P3 pole = {5.00075, 10, 0};
  expect_near(s->rows[1][0], pole, 1e-12, "collapsed row");
  expect_near(s->rows[1][1], pole, 1e-12, "collapsed row");
  const VERTEX* dv = rec<VERTEX>(block, ids.vertices[3]);
  expect_near(dv->org, pole, 1e-12, "D");
  ASSERT_EQ(dv->ncurves, 2);
  EXPECT_EQ(rec<EDGE>(block, ids.edges[1])->vertid[1], ids.vertices[3]);
  double ends[6];
  ASSERT_EQ(eval_gco_curve_ends(block.block(), ids.curves[1], ends), 0);
  expect_near(ends + 3, pole, 1e-12, "B-C now ends at D");
  ASSERT_EQ(eval_gco_curve_ends(block.block(), ids.curves[3], ends), 0);
  expect_near(ends, pole, 1e-12, "D-A starts at D");
}

// The topology deletions on their own: a two-edge face whose other use has
// no edge goes whole with its short edge, and the solid with its last face.
TEST_F(Degenerate_vertices_test, ASmallFaceGoesWholeAndTakesItsSolid) {
  // A sliver: edge 0 from A to B (0.001 long), a use without edge back.
  const P3 a = {0, 0, 0}, b = {0.001, 0, 0};
  Sheet sheet;
  sheet.vertices = {a, b};
  sheet.edges = {{0, 1}};
  sheet.patches = {Patch{a, b, a, b, {0, -1, -1, -1}, {1, 1, 1, 1}}};
  Test_block block;
  const Sheet_ids ids = build(block, sheet);
  FACE* f = rec<FACE>(block, ids.faces[0]);
  f->nedges[0] = 2;  // the edge and one use without edge
  free_pcurve(&f->edgecurve[2]);
  free_pcurve(&f->edgecurve[3]);
  EXPECT_EQ(delete_short_edge(block.block(), ids.edges[0], 0.01), 0) << progress_text();
  EXPECT_EQ(block[ids.faces[0]].entity, nullptr);
  EXPECT_EQ(block[ids.edges[0]].entity, nullptr);
  EXPECT_EQ(block[ids.surfaces[0]].entity, nullptr);
  EXPECT_EQ(block[ids.solid].entity, nullptr);

  // Domains and faces: removing a missing domain is refused with a message.
  open_progress();
  Test_block other;
  const Sheet_ids o = build(other, sheet);
  FACE* g = rec<FACE>(other, o.faces[0]);
  EXPECT_EQ(remove_face_domain(1, g), -3);
  EXPECT_NE(progress_text().find("Error - face domain removal is required for a non"), std::string::npos);
  EXPECT_EQ(remove_face_domain(0, g), 0);
  EXPECT_EQ(g->ndom, 0);
  int dom = 0, pos = 0, index = 0;
  EXPECT_EQ(find_in_edge_list(g, o.edges[0], &dom, &pos, &index), -1);
  EXPECT_EQ(dom, -1);
  EXPECT_EQ(merge_vertices(other.block(), o.vertices[0], o.vertices[1], 0.000999), -1) << "further apart";
  EXPECT_EQ(merge_vertices(other.block(), o.vertices[0], o.vertices[1], 0.001), 0) << "exactly the distance";
  EXPECT_EQ(rec<EDGE>(other, o.edges[0])->vertid[1], o.vertices[0]);
  EXPECT_EQ(rec<VERTEX>(other, o.vertices[0])->ncurves, 2);
  EXPECT_EQ(other[o.vertices[1]].entity, nullptr);
}

// A vertex re-fitted to its edges' curves on a square sheet whose corner
// (0, 0, 0) lies where two sides meet at right angles.
TEST_F(Degenerate_vertices_test, AVertexIsRefittedToTheCurvesOfItsEdges) {
  struct Case {
    const char* name;
    P3 at;
    int edges;  // of the vertex's list
    P3 want;
    bool start_trimmed;  // the first side's line now starts at the vertex
  };
  const Case cases[] = {
      {"within the tolerance: stays, the curves trimmed", {1e-5, 0, 0}, 2, {1e-5, 0, 0}, true},
      {"off both sides: onto their meeting point", {0.01, 0.01, 0}, 2, {0, 0, 0}, false},
      {"one edge beyond the tolerance: unchanged", {0.01, 0.01, 0}, 1, {0.01, 0.01, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    block.add_empty();
    const Brep_fixture_ids ids = add_square_sheet(block);
    const int v = ids.vertices[0];
    VERTEX* vertex = rec<VERTEX>(block, v);
    for (int k = 0; k < 3; ++k) vertex->org[k] = c.at[static_cast<size_t>(k)];
    vertex->ncurves = c.edges;
    block.add_reals(v, 5002, "VERTEX_TOL", {0.0}, 'k');
    EXPECT_EQ(check_vertex_on_curves(block.block(), v, 0.001), 0);
    expect_near(vertex->org, c.want, 1e-12, "vertex");
    double ends[6];
    ASSERT_EQ(eval_gco_curve_ends(block.block(), ids.curves[0], ends), 0);
    expect_near(ends, c.start_trimmed ? c.at : P3{0, 0, 0}, 1e-12, "first side's start");
    vertex->ncurves = 2;
  }
}

}  // namespace
