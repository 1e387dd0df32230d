// Edge deletion and vertex edge lists: refusals that leave the block as it
// was, the slots an edge deletion empties, the faces an edge bounds alone,
// and appending to a vertex's edge list.
#include "geometry/brep/topology/topology_deletion.h"

#include <functional>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/topology/link_check.h"
#include "tests/support/alloc_failures.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/record_compare.h"
#include "tests/support/stdout_capture.h"
#include "tests/support/test_env.h"

namespace {

class TopologyDeletionTest : public Gcv_test {};

FACE* face_of(Test_block& b, int id) { return brep_record<FACE>(b.block(), id, GCO_FACE); }
EDGE* edge_of(Test_block& b, int id) { return brep_record<EDGE>(b.block(), id, GCO_EDGE); }
VERTEX* vertex_of(Test_block& b, int id) { return brep_record<VERTEX>(b.block(), id, GCO_VERTEX); }

// Makes face `face` of the cube a face of one use, `edge`: a face that the
// edge bounds alone.
void bound_by_edge_alone(Test_block& b, int face, int edge) {
  FACE* f = face_of(b, face);
  for (int i = 0; i < 4; ++i) free_pcurve(&f->edgecurve[i]);
  f->nedges[0] = 1;
  f->edgeptr[0] = edge;
  f->direction[0] = 1;
}

void drop_from_edge_list(VERTEX* v, int edge) {
  int n = 0;
  for (int i = 0; i < v->ncurves; ++i)
    if (v->edgelist[i] != edge) v->edgelist[n++] = v->edgelist[i];
  v->ncurves = n;
}

struct Refusal {
  const char* name;
  // Breaks the cube; gives the edge and the vertex to remove.
  std::function<std::pair<int, int>(Test_block&, const Brep_fixture_ids&)> apply;
};

TEST_F(TopologyDeletionTest, RefusedEdgesLeaveTheBlockAsItWas) {
  const std::vector<Refusal> cases = {
      {"three faces",
       [](Test_block& b, const Brep_fixture_ids& ids) {
         edge_of(b, ids.edges[0])->nface = 3;
         return std::pair{ids.edges[0], ids.vertices[0]};
       }},
      {"missing from a face it names",
       [](Test_block& b, const Brep_fixture_ids& ids) {
         edge_of(b, ids.edges[0])->faceid[1] = ids.faces[1];
         return std::pair{ids.edges[0], ids.vertices[0]};
       }},
      {"removed vertex not an end",
       [](Test_block&, const Brep_fixture_ids& ids) { return std::pair{ids.edges[0], ids.vertices[7]}; }},
      {"kept vertex not listing it",
       [](Test_block& b, const Brep_fixture_ids& ids) {
         drop_from_edge_list(vertex_of(b, ids.vertices[1]), ids.edges[0]);
         return std::pair{ids.edges[0], ids.vertices[0]};
       }},
      {"another edge of the removed vertex not ending there",
       [](Test_block& b, const Brep_fixture_ids& ids) {
         edge_of(b, ids.edges[4])->vertid[0] = ids.vertices[6];
         return std::pair{ids.edges[0], ids.vertices[0]};
       }},
      // The face bounded by the edge alone must stay when a later check
      // refuses the edge.
      {"a face bounded alone, the removed vertex not listing it",
       [](Test_block& b, const Brep_fixture_ids& ids) {
         const EDGE* e = edge_of(b, ids.edges[0]);
         bound_by_edge_alone(b, e->faceid[0], ids.edges[0]);
         drop_from_edge_list(vertex_of(b, ids.vertices[0]), ids.edges[0]);
         return std::pair{ids.edges[0], ids.vertices[0]};
       }},
      {"a face bounded alone, the other face's only use",
       [](Test_block& b, const Brep_fixture_ids& ids) {
         const EDGE* e = edge_of(b, ids.edges[0]);
         bound_by_edge_alone(b, e->faceid[0], ids.edges[0]);
         FACE* other = face_of(b, e->faceid[1]);
         // The edge alone in the first domain, the other three uses a
         // second domain.
         int at = 0;
         for (int i = 0; i < 4; ++i)
           if (other->edgeptr[i] == ids.edges[0]) at = i;
         std::swap(other->edgeptr[0], other->edgeptr[at]);
         std::swap(other->direction[0], other->direction[at]);
         std::swap(other->edgecurve[0], other->edgecurve[at]);
         int* counts = static_cast<int*>(gco_calloc(2, sizeof(int)));
         counts[0] = 1;
         counts[1] = 3;
         gco_free_and_null(other->nedges);
         other->nedges = counts;
         other->ndom = 2;
         return std::pair{ids.edges[0], ids.vertices[0]};
       }},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b, untouched;
    const Brep_fixture_ids ids = add_cube_brep(b);
    add_cube_brep(untouched);
    const auto [edge, vertex] = c.apply(b, ids);
    c.apply(untouched, ids);
    EXPECT_EQ(delete_edge_topology(b.block(), edge, vertex), -1);
    Differences d;
    compare_blocks(*b.block(), *untouched.block(), d);
    EXPECT_TRUE(d.empty()) << d.joined();
  }
}

TEST_F(TopologyDeletionTest, DeletedEdgeAndMergedVertexSlotsKeepNothing) {
  Test_block b;
  const Brep_fixture_ids ids = add_cube_brep(b);
  const int edge = ids.edges[0];
  const int removed = ids.vertices[0], kept = ids.vertices[1];
  for (int id : {edge, removed}) {
    b.add_text(id, 1, "TAG", "marked");
    b.set_relations(id, {RELATION_ITEM{'p', 3, ids.solid}});
  }
  ASSERT_EQ(delete_edge_topology(b.block(), edge, removed), 0);
  for (int id : {edge, removed}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(b[id].entity, nullptr);
    EXPECT_EQ(b[id].he_id, -1);
    EXPECT_EQ(b[id].attributes, nullptr);
    EXPECT_EQ(b[id].relations, nullptr);
  }
  // The two faces of the edge are triangles on the merged vertex, and the
  // solid's links hold.
  const VERTEX* k = vertex_of(b, kept);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->ncurves, 4);
  open_progress();
  EXPECT_EQ(check_brep_validity(b.block(), ids.solid), 0) << progress_text();
}

TEST_F(TopologyDeletionTest, ClosedEdgeBoundingACapAlone) {
  // The top circle of the capped cylinder: closed on vertex 1, the top
  // face's only use.  The cap goes, the solid opens, the side face loses
  // the circle and vertex 1 keeps the seam alone.
  Test_block b;
  const Brep_fixture_ids ids = add_capped_cylinder_brep(b);
  const int circle = ids.edges[2], top = ids.faces[1];
  // The fixture's faces have no (u, v) curves: none is freed, no error
  // report.
  Stdout_capture out;
  ASSERT_EQ(delete_edge_topology(b.block(), circle, ids.vertices[1]), 0);
  EXPECT_EQ(out.text(), "");
  EXPECT_EQ(b[circle].entity, nullptr);
  EXPECT_EQ(b[top].entity, nullptr);
  EXPECT_EQ(b[ids.solid].header->entity_type, GCO_OPENSOL);
  const VERTEX* v = vertex_of(b, ids.vertices[1]);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(std::vector<int>(v->edgelist, v->edgelist + v->ncurves), std::vector<int>{ids.edges[0]});
  const FACE* side = face_of(b, ids.faces[0]);
  EXPECT_EQ(std::vector<int>(side->edgeptr, side->edgeptr + sum_counts(side->nedges, side->ndom)),
            (std::vector<int>{ids.edges[0], ids.edges[0], ids.edges[1]}));
  open_progress();
  EXPECT_EQ(check_brep_validity(b.block(), ids.solid), 0) << progress_text();
}

struct Append_case {
  const char* name;
  bool vertex;  // the slot is a vertex
  std::vector<int> before;
  int edge;
  int result;
  std::vector<int> after;
};

TEST_F(TopologyDeletionTest, AddEdgeToVertex) {
  const std::vector<Append_case> cases = {
      {"to an empty list", true, {}, 7, 0, {7}},
      {"at the end", true, {3, 4}, 9, 0, {3, 4, 9}},
      {"a duplicate kept", true, {3, 4}, 3, 0, {3, 4, 3}},
      {"not a vertex", false, {}, 7, -1, {}},
  };
  for (const Append_case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
    const double org[3] = {0, 0, 0};
    const int id = c.vertex ? b.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, org, 0,
                                                               static_cast<int>(c.before.size()),
                                                               c.before.data()))
                            : b.add(GCO_EDGE, create_edge(0));
    EXPECT_EQ(add_edge_to_vertex(b.block(), id, c.edge), c.result);
    if (!c.vertex) continue;
    const VERTEX* v = vertex_of(b, id);
    EXPECT_EQ(std::vector<int>(v->edgelist, v->edgelist + v->ncurves), c.after);
  }
}

TEST_F(TopologyDeletionTest, AddEdgeToVertexReportsAListThatCannotGrow) {
  Test_block* b = nullptr;
  int id = 0;
  expect_allocation_failures_reported(
      "add_edge_to_vertex",
      {.prepare =
           [&] {
             b = new Test_block;
             const double org[3] = {0, 0, 0};
             const int list[2] = {3, 4};
             id = b->add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, org, 0, 2, list));
           },
       .attempt = [&] { return add_edge_to_vertex(b->block(), id, 5) == 0; },
       .release =
           [&] {
             delete b;
             b = nullptr;
           },
       .input_differences = [&]() -> std::string {
         const VERTEX* v = brep_record<VERTEX>(b->block(), id, GCO_VERTEX);
         return std::vector<int>(v->edgelist, v->edgelist + v->ncurves) == std::vector<int>{3, 4}
                    ? ""
                    : "the edge list changed";
       }});
}

}  // namespace
