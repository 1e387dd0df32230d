// The topology lists of the tolerance check on the cube and on solids with
// seams and closed edges, the linking of edge and vertex records, the edge
// type encoding, corner codes, (u, v) unwrapping and the clearing of the
// check's rows.
#include "geometry/brep/analysis/viewer_tolerances.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <set>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "geometry/brep/topology/brep_slots.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class ViewerTolerancesTest : public Gcv_test {};

FACE* face_of(Test_block& b, int id) { return brep_record<FACE>(b.block(), id, GCO_FACE); }
EDGE* edge_of(Test_block& b, int id) { return brep_record<EDGE>(b.block(), id, GCO_EDGE); }
VERTEX* vertex_of(Test_block& b, int id) { return brep_record<VERTEX>(b.block(), id, GCO_VERTEX); }

// Every listed edge once; each real use of each face maps to its own edge;
// every edge is listed from its first face.
void expect_sound_lists(Test_block& b, const Solid_topology& t) {
  const std::set<int> distinct(t.edges.begin(), t.edges.end());
  EXPECT_EQ(distinct.size(), t.edges.size());
  for (const Tol_face_record& rec : t.faces) {
    const FACE* f = face_of(b, rec.id);
    ASSERT_NE(f, nullptr);
    int real = 0;
    for (size_t i = 0; i < rec.map.size(); ++i) {
      if (f->edgeptr[i] <= 0) continue;
      const int index = rec.map[static_cast<size_t>(real++)];
      ASSERT_GE(index, 0) << "face " << rec.id << " use " << i;
      EXPECT_EQ(t.edges[static_cast<size_t>(index)], f->edgeptr[i]);
    }
    EXPECT_EQ(rec.nreal, real);
  }
}

// Vertex and edge records as the measurement leaves them before linking.
void records_for(Test_block& b, const Solid_topology& t, std::vector<Tol_vertex_record>* vertices,
                 std::vector<Tol_edge_record>* edges) {
  for (int id : t.edges) {
    Tol_edge_record r;
    r.id = id;
    edges->push_back(r);
  }
  for (int id : t.vertices) {
    Tol_vertex_record r;
    r.id = id;
    const int n = vertex_of(b, id)->ncurves;
    r.surface.assign(static_cast<size_t>(n), 0);
    r.distance.assign(static_cast<size_t>(n), 0.0);
    r.corner.assign(static_cast<size_t>(n), 0);
    r.edge_index.assign(static_cast<size_t>(n), -1);
    vertices->push_back(r);
  }
}

TEST_F(ViewerTolerancesTest, CubeListsEveryFaceEdgeAndVertexOnce) {
  Test_block b;
  const Brep_fixture_ids ids = add_cube_brep(b);
  Solid_topology t;
  ASSERT_EQ(collect_solid_topology(b.block(), ids.solid, &t), 0);
  ASSERT_EQ(t.faces.size(), 6u);
  for (size_t k = 0; k < t.faces.size(); ++k) EXPECT_EQ(t.faces[k].id, ids.faces[k]);
  ASSERT_EQ(t.edges.size(), 12u);
  EXPECT_EQ(std::set<int>(t.vertices.begin(), t.vertices.end()),
            std::set<int>(ids.vertices.begin(), ids.vertices.end()));
  EXPECT_EQ(t.vertices.size(), 8u);
  expect_sound_lists(b, t);
  // The first face lists its own four edges first, in loop order.
  const FACE* f0 = face_of(b, ids.faces[0]);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(t.edges[static_cast<size_t>(i)], f0->edgeptr[i]);
}

TEST_F(ViewerTolerancesTest, SeamIsListedOnceAndBothItsUsesMapToIt) {
  Test_block b;
  const Brep_fixture_ids ids = add_capped_cylinder_brep(b);
  Solid_topology t;
  ASSERT_EQ(collect_solid_topology(b.block(), ids.solid, &t), 0);
  ASSERT_EQ(t.edges.size(), 3u);
  expect_sound_lists(b, t);
  const Tol_face_record& side = t.faces[0];
  ASSERT_EQ(side.nreal, 4);
  EXPECT_EQ(side.map[0], side.map[2]);
  EXPECT_EQ(t.edges[static_cast<size_t>(side.map[0])], ids.edges[0]);
}

TEST_F(ViewerTolerancesTest, ClosedEdgesListTheirVertexOnce) {
  // Both torus edges start and end at its one vertex, each used twice.
  Test_block b;
  const Brep_fixture_ids ids = add_torus_brep(b);
  Solid_topology t;
  ASSERT_EQ(collect_solid_topology(b.block(), ids.solid, &t), 0);
  EXPECT_EQ(t.edges.size(), 2u);
  EXPECT_EQ(t.vertices, std::vector<int>{ids.vertices[0]});
  expect_sound_lists(b, t);
}

TEST_F(ViewerTolerancesTest, VertexLoopListsItsVertexEachTime) {
  Test_block b;
  const Brep_fixture_ids ids = add_capped_cone_brep(b);
  Solid_topology t;
  ASSERT_EQ(collect_solid_topology(b.block(), ids.solid, &t), 0);
  EXPECT_EQ(t.edges.size(), 1u);
  EXPECT_EQ(std::count(t.vertices.begin(), t.vertices.end(), ids.vertices[1]), 1);
  // A second vertex loop of the apex on the base lists it again.
  FACE* base = face_of(b, ids.faces[1]);
  const int n = base->nedges[0];
  int* ptr = static_cast<int*>(gco_realloc(base->edgeptr, sizeof(int) * (n + 1)));
  ASSERT_NE(ptr, nullptr);
  base->edgeptr = ptr;
  ptr[n] = -ids.vertices[1];
  int* dir = static_cast<int*>(gco_realloc(base->direction, sizeof(int) * (n + 1)));
  ASSERT_NE(dir, nullptr);
  base->direction = dir;
  dir[n] = 1;
  auto** curves =
      static_cast<PCURVE**>(gco_realloc(base->edgecurve, sizeof(PCURVE*) * (n + 1)));
  ASSERT_NE(curves, nullptr);
  base->edgecurve = curves;
  curves[n] = nullptr;
  int* counts = static_cast<int*>(gco_realloc(base->nedges, sizeof(int) * 2));
  ASSERT_NE(counts, nullptr);
  base->nedges = counts;
  counts[1] = 1;
  base->ndom = 2;
  ASSERT_EQ(collect_solid_topology(b.block(), ids.solid, &t), 0);
  EXPECT_EQ(std::count(t.vertices.begin(), t.vertices.end(), ids.vertices[1]), 2);
}

TEST_F(ViewerTolerancesTest, NotASolidGivesMinusOne) {
  Test_block b;
  const Brep_fixture_ids ids = add_cube_brep(b);
  Solid_topology t;
  EXPECT_EQ(collect_solid_topology(b.block(), ids.faces[0], &t), -1);
  EXPECT_EQ(collect_solid_topology(b.block(), b.count() + 5, &t), -1);
  EXPECT_TRUE(t.edges.empty());
}

TEST_F(ViewerTolerancesTest, LinkingSetsBothEndsAndAClosedEdgeTakesTwoPlaces) {
  Test_block b;
  const Brep_fixture_ids ids = add_capped_cylinder_brep(b);
  Solid_topology t;
  ASSERT_EQ(collect_solid_topology(b.block(), ids.solid, &t), 0);
  std::vector<Tol_vertex_record> vertices;
  std::vector<Tol_edge_record> edges;
  records_for(b, t, &vertices, &edges);
  ASSERT_EQ(link_edge_vertex_data(b.block(), vertices, edges), 0);
  for (size_t i = 0; i < edges.size(); ++i) {
    const EDGE* e = edge_of(b, edges[i].id);
    for (int end = 0; end < 2; ++end) {
      ASSERT_GE(edges[i].vertex_index[end], 0);
      const Tol_vertex_record& v = vertices[static_cast<size_t>(edges[i].vertex_index[end])];
      EXPECT_EQ(v.id, e->vertid[end]);
      const long places = std::count(v.edge_index.begin(), v.edge_index.end(), static_cast<int>(i));
      EXPECT_EQ(places, e->vertid[0] == e->vertid[1] ? 2 : 1) << "edge " << edges[i].id;
    }
  }
  // Linking again changes nothing.
  const std::vector<Tol_vertex_record> once = vertices;
  ASSERT_EQ(link_edge_vertex_data(b.block(), vertices, edges), 0);
  for (size_t k = 0; k < vertices.size(); ++k) EXPECT_EQ(vertices[k].edge_index, once[k].edge_index);
}

// A vertex on one surface where two edges of the given boundary iso codes
// meet: the corner code that linking gives it.
struct Corner_case {
  int code_a, code_b;
  int corner;  // 9: left as it was
};

TEST_F(ViewerTolerancesTest, CornerCodeFromTwoBoundaryEdges) {
  const Corner_case cases[] = {{1, 3, 1}, {3, 1, 1}, {1, 4, 3}, {2, 3, 2}, {4, 2, 4},
                               {1, 2, 9}, {3, 4, 9}, {1, 5, 9}, {0, 3, 9}, {6, 2, 9}};
  for (const Corner_case& c : cases) {
    Test_block b;
    const Brep_fixture_ids ids = add_square_sheet(b);
    // Edges 0 and 1 of the sheet meet at one vertex.
    const EDGE* e0 = edge_of(b, ids.edges[0]);
    const EDGE* e1 = edge_of(b, ids.edges[1]);
    int shared = -1;
    for (int a : e0->vertid)
      for (int z : e1->vertid)
        if (a == z) shared = a;
    ASSERT_GT(shared, 0);
    std::vector<Tol_edge_record> edges(2);
    edges[0].id = ids.edges[0];
    edges[1].id = ids.edges[1];
    edges[0].surface[0] = edges[1].surface[0] = ids.surfaces[0];
    edges[0].iso_code[0] = c.code_a;
    edges[1].iso_code[0] = c.code_b;
    std::vector<Tol_vertex_record> vertices(1);
    Tol_vertex_record& v = vertices[0];
    v.id = shared;
    v.count = 1;
    v.surface = {ids.surfaces[0], 0};
    v.distance = {0.0, 0.0};
    v.corner = {9, 0};
    v.edge_index = {-1, -1};
    ASSERT_EQ(link_edge_vertex_data(b.block(), vertices, edges), 0);
    EXPECT_EQ(v.corner[0], c.corner) << c.code_a << "," << c.code_b;
  }
}

struct Form_case {
  int nface, tangency, iso1, iso2;
  int value;
};

TEST_F(ViewerTolerancesTest, EdgeTypeAndFormEncoding) {
  const Form_case cases[] = {
      {1, 5, 0, 0, 1000}, {1, 5, 4, 0, 1004}, {1, 5, 6, 0, 1006}, {0, 5, 2, 0, 1002},
      {2, 2, 3, 4, 1},    {2, 0, 0, 0, 100},  {2, 1, 1, 3, 113},  {2, 0, 5, 6, 156},
      {2, 3, 2, 4, 224},  {2, 3, 0, 0, 200},  {2, 5, 1, 0, 210},
  };
  for (const Form_case& c : cases) {
    Tol_edge_record e;
    e.tangency = c.tangency;
    e.iso_code[0] = c.iso1;
    e.iso_code[1] = c.iso2;
    EXPECT_EQ(edge_type_and_form(c.nface, e), c.value)
        << c.nface << " " << c.tangency << " " << c.iso1 << " " << c.iso2;
  }
}

struct Uv_corner_case {
  double u, v;
  int code;
};

TEST_F(ViewerTolerancesTest, VertexCornerCodeInBox) {
  // Box u 0..10, v -1..1: the tolerances are 1e-3 and 2e-4.
  const Uv_corner_case cases[] = {
      {0.0, -1.0, 1}, {10.0, -1.0, 2},  {0.0, 1.0, 3},     {10.0, 1.0, 4},  {0.0005, 0.3, 5},
      {9.9995, 0.3, 6}, {5.0, -0.99985, 7}, {5.0, 1.0, 8}, {5.0, 0.0, 0},   {0.002, -1.0, 7},
      {5.0, 0.9997, 0},
  };
  for (const Uv_corner_case& c : cases)
    EXPECT_EQ(vertex_corner_code(c.u, c.v, 0.0, -1.0, 10.0, 1.0), c.code) << c.u << "," << c.v;
}

TEST_F(ViewerTolerancesTest, UnwrapAcrossThePeriod) {
  const double pi2 = 2.0 * std::numbers::pi;
  // Angles in v across 2 pi: a step of more than 6.2 from the value before
  // (as corrected) moves by 2 pi, a smaller one stays.
  double uv[] = {0.0, 6.25, 0.1, 0.01, 0.2, 6.28, 0.3, 0.02, 0.4, 0.03};
  unwrap_angle_params(uv, 5, 2);
  const double want_v[] = {6.25, 0.01 + pi2, 6.28, 0.02 + pi2, 0.03 + pi2};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(uv[2 * i + 1], want_v[i], 1e-12) << i;
    EXPECT_DOUBLE_EQ(uv[2 * i], 0.1 * i);
  }
  double down[] = {0.0, 0.02, 0.0, 6.25, 0.0, 6.27};
  unwrap_angle_params(down, 3, 2);
  EXPECT_NEAR(down[3], 6.25 - pi2, 1e-12);
  EXPECT_NEAR(down[5], 6.27 - pi2, 1e-12);
  // A periodic u of range 4: jumps above 3.6 move by 4, smaller ones stay.
  double runs[] = {3.9, 0.0, 0.1, 0.0, 3.0, 0.0, 0.2, 0.0};
  const double box[4] = {0.0, 0.0, 4.0, 1.0};
  unwrap_periodic_params(runs, 4, 1, box);
  const double want_u[] = {3.9, 4.1, 3.0, 0.2};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(runs[2 * i], want_u[i], 1e-12) << i;
}

TEST_F(ViewerTolerancesTest, ClearingRemovesTheCheckRowsAndKeepsOthers) {
  Test_block b;
  const Brep_fixture_ids ids = add_cube_brep(b);
  const int face = ids.faces[2];
  const int edge = face_of(b, face)->edgeptr[1];
  const int vertex = edge_of(b, edge)->vertid[1];
  b.add_reals(face, FACE_EDGE_ANGLES_CODE, "FACE_EDGE_ANGLES", {1.0, 2.0});
  b.add_reals(face, FACE_SLIVER_WIDTH_CODE, "FACE_SLIVER_WIDTH", {0.1});
  for (int k = 0; k < 3; ++k)
    b.add_reals(face, FACE_SELF_INTERSECT_CODE, "FACE_SELF_INTERSECT", {1, 2, 0, 0, 0});
  b.add_reals(face, FACE_SPLIT_DOMAINS_CODE, "FACE_SPLIT_DOMAINS", {1, 2, 3});
  b.add_reals(face, 777, "OTHER", {5.0});
  b.add_reals(edge, EDGE_TOL_CODE, "EDGE_TOL", {0.01});
  b.add_ints(edge, EDGE_TYPE_AND_FORM_CODE, "EDGE_TYPE_AND_FORM", {1});
  b.add_reals(edge, EDGE_CURVE_LENGTH_CODE, "EDGE_CURVE_LENGTH", {10.0});
  b.add_reals(edge, FACE_EDGE_TOL_CODE, "FACE_EDGE_TOL", {0.01});
  b.add_reals(vertex, VERTEX_TOL_CODE, "VERTEX_TOL", {0.02});
  b.add_reals(vertex, VERTEX_CURVE_TOL_CODE, "VERTEX_CURVE_TOL", {0.02});
  b.add_reals(vertex, 778, "OTHER", {1.0});
  ASSERT_EQ(clear_solid_tol_attributes(b.block(), ids.solid), 0);
  const auto has = [&](int id, int code) {
    int row = -1;
    return find_attribute_key(b.block(), id, code, &row) == 0;
  };
  for (int code : {FACE_EDGE_ANGLES_CODE, FACE_SLIVER_WIDTH_CODE, FACE_SELF_INTERSECT_CODE,
                   FACE_SPLIT_DOMAINS_CODE})
    EXPECT_FALSE(has(face, code)) << code;
  for (int code :
       {EDGE_TOL_CODE, EDGE_TYPE_AND_FORM_CODE, EDGE_CURVE_LENGTH_CODE, FACE_EDGE_TOL_CODE})
    EXPECT_FALSE(has(edge, code)) << code;
  EXPECT_FALSE(has(vertex, VERTEX_TOL_CODE));
  EXPECT_FALSE(has(vertex, VERTEX_CURVE_TOL_CODE));
  EXPECT_TRUE(has(face, 777));
  EXPECT_TRUE(has(vertex, 778));
}

}  // namespace
