// The facetting preparation's B-rep tables: the id map, edge rows linked to
// faces and vertices, face rows with their edge lists, polygon crossings,
// and face rows read back from their attribute rows.
#include "geometry/brep/facets/facet_topology.h"

#include <array>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/brep_entity_ids.h"
#include "gco/records/brep_topology.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/facet_rows.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/test_env.h"

namespace {

// Builds small solids and sheets in a Test_block, runs the table functions on them and compares
// the rows with the EDGE and FACE records they came from. Tables does the marking and the
// allocation; a test then calls link_edges_to_faces, after it check_face_parametric_edges, and
// where needed repair_edge_vertex_links or the storing and loading of face rows. The later steps
// read the map and the edge rows that the earlier ones filled, so the order matters. The polygon
// test stands apart and needs no block.
class FacetTopologyTest : public Gcv_test {};

// The tables of one solid, released with it.
struct Tables {
  int map_size = 0, nedges = 0, nvertices = 0, nfaces = 0;
  // map is indexed by entity id: an edge's entry is its row in edges, a vertex's is
  // OGL_MAP_VERTEX. face_ids fixes the order of the face rows, so faces[k] belongs to face_ids[k].
  std::vector<int> map, face_ids;
  ogl_edge* edges = nullptr;
  face_fsurf* faces = nullptr;
  std::vector<ogl_vertex> vertices;
  Tables(Test_block& b, const Brep_fixture_ids& ids) : face_ids(ids.faces) {
    // One more than the highest id, so that this id is itself a valid index into map.
    map_size = highest_solid_entity_id(b.block(), ids.solid) + 1;
    map.assign(static_cast<size_t>(map_size), 0);
    nfaces = static_cast<int>(ids.faces.size());
    // Has to run before the allocations below, because it supplies nedges. EXPECT rather than
    // ASSERT, since a fatal GoogleTest assertion returns from its function and cannot be used in a
    // constructor.
    EXPECT_EQ(mark_solid_topology_entities(b.block(), map_size, face_ids.data(), nfaces, map.data(), &nedges,
                                           &nvertices),
              0);
    // Zeroed memory, with one row to spare so that the request is never for zero rows.
    edges = static_cast<ogl_edge*>(gco_calloc(static_cast<size_t>(nedges) + 1, sizeof(ogl_edge)));
    faces = static_cast<face_fsurf*>(gco_calloc(static_cast<size_t>(nfaces) + 1, sizeof(face_fsurf)));
  }
  ~Tables() {
    free_ogl_face_data(faces, edges, nfaces, nedges);
    // The vector destroys just the ogl_vertex structs; the arrays hanging from their edges and
    // ends pointers have to be released by hand.
    for (ogl_vertex& v : vertices) {
      gco_free_and_null(v.edges);
      gco_free_and_null(v.ends);
    }
  }
};

TEST_F(FacetTopologyTest, TheCubesTablesLinkEdgesFacesAndVertices) {
  Test_block b;
  const Brep_fixture_ids ids = add_cube_brep(b);
  Tables t(b, ids);
  EXPECT_EQ(t.nedges, 12);
  EXPECT_EQ(t.nvertices, 8);
  for (int v : ids.vertices) EXPECT_EQ(t.map[static_cast<size_t>(v)], OGL_MAP_VERTEX);
  EXPECT_EQ(t.map[static_cast<size_t>(ids.faces[0])], OGL_MAP_UNUSED);
  ASSERT_EQ(link_edges_to_faces(b.block(), t.map_size, t.map.data(), t.edges), 0);
  // Rows in id order; each names its faces and its place in them.
  for (int row = 0; row < 12; ++row) {
    SCOPED_TRACE(row);
    const int id = ids.edges[static_cast<size_t>(row)];
    EXPECT_EQ(t.map[static_cast<size_t>(id)], row);
    const EDGE* e = brep_record<EDGE>(b.block(), id, GCO_EDGE);
    EXPECT_EQ(t.edges[row].curvid, e->curvid);
    for (int s = 0; s < 2; ++s) {
      // face[s] holds a face id and place[s] an index into that face's edgeptr, so following both
      // must lead back to this edge.
      EXPECT_EQ(t.edges[row].face[s], e->faceid[s]);
      const FACE* f = brep_record<FACE>(b.block(), e->faceid[s], GCO_FACE);
      EXPECT_EQ(f->edgeptr[t.edges[row].place[s]], id);
    }
  }
  ASSERT_EQ(check_face_parametric_edges(b.block(), t.face_ids.data(), t.nfaces, t.map.data(), t.nedges, t.edges,
                                        t.faces),
            0);
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    const FACE* f = brep_record<FACE>(b.block(), ids.faces[static_cast<size_t>(k)], GCO_FACE);
    EXPECT_EQ(t.faces[k].surfid, f->surfid);
    EXPECT_EQ(t.faces[k].nbounds, 1);
    EXPECT_EQ(t.faces[k].nedges[0], 4);
    // With one loop of 4 uses the edges array has 8 entries: the edge ids first, then their rows
    // in the same order. Use 2 has its id at edges[2] and its row at edges[6].
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(t.faces[k].edges[i], f->edgeptr[i]);
      EXPECT_EQ(t.faces[k].edges[4 + i], t.map[static_cast<size_t>(f->edgeptr[i])]);
    }
  }
  for (int row = 0; row < 12; ++row)
    for (int s = 0; s < 2; ++s) {
      const int face_row = t.edges[row].face_row[s];
      // Stops before the next line, where a row of -1 cast to size_t would index far outside
      // ids.faces.
      ASSERT_GE(face_row, 0);
      EXPECT_EQ(ids.faces[static_cast<size_t>(face_row)], t.edges[row].face[s]);
    }

  // The vertex rows as the facetting fills them, without the edge links:
  // the repair finds each row by the vertex's he_id, also row 0.
  for (int v : ids.vertices) {
    // Value-initialised, so nedges starts at 0 and the edges and ends pointers at null.
    ogl_vertex row{};
    row.id = b[v].he_id;
    t.vertices.push_back(row);
  }
  ASSERT_EQ(repair_edge_vertex_links(b.block(), t.map.data(), t.edges, t.vertices.data(), t.nedges, t.nvertices), 0);
  for (int row = 0; row < 12; ++row) {
    const EDGE* e = brep_record<EDGE>(b.block(), ids.edges[static_cast<size_t>(row)], GCO_EDGE);
    for (int end = 0; end < 2; ++end) {
      const int vrow = t.edges[row].vertex[end];
      ASSERT_GE(vrow, 0);
      ASSERT_LT(vrow, 8);
      // The rows were pushed in the order of ids.vertices, so a row number also indexes that list.
      EXPECT_EQ(ids.vertices[static_cast<size_t>(vrow)], e->vertid[end]);
    }
  }
  // 12 edges with 2 ends each make 24 ends, shared by 8 corners: 3 for each.
  for (const ogl_vertex& v : t.vertices) EXPECT_EQ(v.nedges, 3);
}

TEST_F(FacetTopologyTest, UnrepairableLinksAndBrokenFaces) {
  open_progress();
  Test_block b;
  const Brep_fixture_ids ids = add_cube_brep(b);
  {
    // Each case has its own scope, so its tables are released before the next case changes the
    // shared block and builds new ones.
    Tables t(b, ids);
    ASSERT_EQ(link_edges_to_faces(b.block(), t.map_size, t.map.data(), t.edges), 0);
    // The edges are linked to their faces here, but with no vertex rows to search there is nothing
    // to repair from.
    EXPECT_EQ(repair_edge_vertex_links(b.block(), t.map.data(), t.edges, nullptr, t.nedges, 0), -1);
    EXPECT_NE(progress_text().find(std::string("Topology for brep id ") + std::to_string(ids.solid) +
                                   " incorrectly defined\nLinks between edges and vertices not set and cannot be "
                                   "repaired\n"),
              std::string::npos)
        << progress_text();
  }
  {
    // The negative he_id marks the face as invalid. The marking in Tables still succeeds, and the
    // message names the face by its id, not by the -4.
    b[ids.faces[2]].he_id = -4;
    Tables t(b, ids);
    ASSERT_EQ(link_edges_to_faces(b.block(), t.map_size, t.map.data(), t.edges), 0);
    EXPECT_EQ(check_face_parametric_edges(b.block(), t.face_ids.data(), t.nfaces, t.map.data(), t.nedges, t.edges,
                                          t.faces),
              -1);
    const std::string text = progress_text();
    EXPECT_NE(text.find(std::string("Error - this solid contains an invalid face - gco id ") +
                        std::to_string(ids.faces[2]) + "\n"),
              std::string::npos);
    EXPECT_NE(text.find("Invalid solid\n"), std::string::npos);
    // Row 3 comes after the bad row 2, so a result of -1 does not mean that the loop stopped at
    // the first invalid face.
    EXPECT_EQ(t.faces[3].nbounds, 1);  // the others are filled
    // The block is shared with the next case, which must fail for its own damaged edge alone.
    b[ids.faces[2]].he_id = ids.faces[2];
  }
  {
    // A face id of 0 is an error, unlike the free side of a sheet's edge, which ends up as -1 in
    // the row without a failure.
    brep_record<EDGE>(b.block(), ids.edges[3], GCO_EDGE)->faceid[1] = 0;
    Tables t(b, ids);
    EXPECT_EQ(link_edges_to_faces(b.block(), t.map_size, t.map.data(), t.edges), -1);
    EXPECT_NE(progress_text().find(std::string("Error in face linkage for edge id ") + std::to_string(ids.edges[3]) +
                                   " - face not defined - " + std::to_string(b[ids.edges[3]].he_id) + " " +
                                   std::to_string(ids.edges[3]) + "\n"),
              std::string::npos)
        << progress_text();
  }
}

TEST_F(FacetTopologyTest, FreeEdgesAndVertexLoops) {
  {
    SCOPED_TRACE("an edge of one face");
    Test_block b;
    const Brep_fixture_ids ids = add_square_sheet(b);
    Tables t(b, ids);
    ASSERT_EQ(link_edges_to_faces(b.block(), t.map_size, t.map.data(), t.edges), 0);
    ASSERT_EQ(check_face_parametric_edges(b.block(), t.face_ids.data(), 1, t.map.data(), t.nedges, t.edges, t.faces),
              0);
    for (int row = 0; row < t.nedges; ++row) {
      EXPECT_EQ(t.edges[row].face[1], -1);
      // The missing side is -1 in both fields, because 0 is a valid face row, as the next check
      // shows.
      EXPECT_EQ(t.edges[row].face_row[1], -1);
      EXPECT_EQ(t.edges[row].face_row[0], 0);
    }
  }
  {
    SCOPED_TRACE("a vertex loop");
    Test_block b;
    const Brep_fixture_ids ids = add_capped_cone_brep(b);
    Tables t(b, ids);
    EXPECT_EQ(t.nedges, 1);
    EXPECT_EQ(t.nvertices, 1);  // the apex is on no edge
    ASSERT_EQ(link_edges_to_faces(b.block(), t.map_size, t.map.data(), t.edges), 0);
    ASSERT_EQ(check_face_parametric_edges(b.block(), t.face_ids.data(), t.nfaces, t.map.data(), t.nedges, t.edges,
                                          t.faces),
              0);
    const face_fsurf& cone = t.faces[0];
    // The apex loop counts as a bound although it has no edges, so code walking the bounds has to
    // accept an edge count of 0.
    ASSERT_EQ(cone.nbounds, 2);
    EXPECT_EQ(cone.nedges[0], 1);
    EXPECT_EQ(cone.nedges[1], 0);
    EXPECT_EQ(cone.edges[0], ids.edges[0]);
    EXPECT_EQ(cone.edges[1], 0);
  }
}

// A seam that one face uses twice lies on that face on both its sides:
// the first at its first use, the second at its second use.
TEST_F(FacetTopologyTest, ASeamUsedTwiceHasBothUsesAsItsPlaces) {
  for (const bool torus : {false, true}) {
    SCOPED_TRACE(torus ? "torus" : "capped cylinder");
    Test_block b;
    const Brep_fixture_ids ids = torus ? add_torus_brep(b) : add_capped_cylinder_brep(b);
    Tables t(b, ids);
    ASSERT_EQ(link_edges_to_faces(b.block(), t.map_size, t.map.data(), t.edges), 0);
    // The side's (or the torus's) loop: seam +1, ..., seam -1, ...: the
    // seam's uses are 0 and 2.
    const int seam = t.map[ids.edges[0]];
    // Both sides carry the same face id, so only place tells the two uses apart. A lookup that
    // stopped at the first match would give 0 twice instead of 0 and 2.
    EXPECT_EQ(t.edges[seam].face[0], ids.faces[0]);
    EXPECT_EQ(t.edges[seam].face[1], ids.faces[0]);
    EXPECT_EQ(t.edges[seam].place[0], 0);
    EXPECT_EQ(t.edges[seam].place[1], 2);
    if (torus) {
      const int equator = t.map[ids.edges[1]];
      // The torus loop runs seam, equator, seam, equator, which puts the equator at 1 and 3.
      EXPECT_EQ(t.edges[equator].place[0], 1);
      EXPECT_EQ(t.edges[equator].place[1], 3);
    } else {
      // The circles lie on the side and a cap each: their first use there.
      const int top = t.map[ids.edges[2]];
      EXPECT_EQ(t.edges[top].place[0], 1);
      EXPECT_EQ(t.edges[top].place[1], 0);
    }
  }
}

TEST_F(FacetTopologyTest, PolygonSelfIntersections) {
  struct Case {
    const char* name;
    std::vector<std::array<double, 2>> points;
    // first and second are segment numbers: segment i runs from point i to the next, and the last
    // one closes back to point 0. They are compared, like x and y, only when count is above 0.
    int count, first, second;
    double x, y;
  };
  // In the bow-tie, segment 0 from (0,0) to (1,1) meets segment 2 from (1,0) to (0,1) at (0.5,
  // 0.5). In the last case segment 0 meets segment 2 at (2,0) and segment 4 at (1,0), and segments
  // 2 and 4 meet at (1.5, -0.5). The pair expected is 0 and 2, the lowest numbers, although (1,0)
  // lies earlier along segment 0. Points 2 and 5 of the touching case coincide, which is no
  // crossing.
  const std::vector<Case> cases = {
      {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0, -1, -1, 0, 0},
      {"bow-tie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, 1, 0, 2, 0.5, 0.5},
      {"touching at a shared point", {{0, 0}, {2, 0}, {1, 1}, {2, 2}, {0, 2}, {1, 1}}, 0, -1, -1, 0, 0},
      {"three crossings", {{0, 0}, {3, 0}, {3, 1}, {1, -1}, {2, -1}, {0, 1}}, 3, 0, 2, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_progress();
    // Starting count at -1 makes a call that never writes it fail, even where 0 is expected.
    int first = -1, second = -1, count = -1;
    double at[2] = {0, 0};
    // The result is 0 with or without crossings; they are reported through count alone. The cast
    // views the vector's contiguous pairs as rows of two doubles.
    EXPECT_EQ(find_polygon_self_intersections(reinterpret_cast<const double(*)[2]>(c.points.data()),
                                              static_cast<int>(c.points.size()), &first, &second, &count, at),
              0);
    EXPECT_EQ(count, c.count);
    if (c.count > 0) {
      EXPECT_EQ(first, c.first);
      EXPECT_EQ(second, c.second);
      EXPECT_NEAR(at[0], c.x, 1e-12);
      EXPECT_NEAR(at[1], c.y, 1e-12);
      EXPECT_NE(progress_text().find("Number of points = " + std::to_string(c.points.size()) + "\n"),
                std::string::npos);
    } else {
      EXPECT_EQ(progress_text().find("Number of intersections"), std::string::npos);
    }
  }
}

TEST_F(FacetTopologyTest, FaceRowsFromTheirStoredAttributeRows) {
  Test_block b;
  const Brep_fixture_ids ids = add_cube_brep(b);
  Tables t(b, ids);
  ASSERT_EQ(link_edges_to_faces(b.block(), t.map_size, t.map.data(), t.edges), 0);
  ASSERT_EQ(check_face_parametric_edges(b.block(), t.face_ids.data(), t.nfaces, t.map.data(), t.nedges, t.edges,
                                        t.faces),
            0);
  ASSERT_EQ(store_face_ogl_attributes(b.block(), t.face_ids.data(), t.faces, t.nfaces), 0);
  // A separate zeroed table, so that equal values below can only come from the stored attributes
  // and not from t.faces.
  face_fsurf* loaded = static_cast<face_fsurf*>(gco_calloc(6, sizeof(face_fsurf)));
  ASSERT_EQ(load_ogl_face_attributes(b.block(), 6, t.face_ids.data(), loaded), 0);
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(loaded[k].surfid, t.faces[k].surfid);
    EXPECT_EQ(loaded[k].surftype, t.faces[k].surftype);
    EXPECT_EQ(loaded[k].sense, t.faces[k].sense);
    EXPECT_EQ(std::vector<int>(loaded[k].nedges, loaded[k].nedges + 1),
              std::vector<int>(t.faces[k].nedges, t.faces[k].nedges + 1));
    // 8 entries cover both halves of the list, the 4 edge ids and the 4 edge rows.
    EXPECT_EQ(std::vector<int>(loaded[k].edges, loaded[k].edges + 8),
              std::vector<int>(t.faces[k].edges, t.faces[k].edges + 8));
  }
  // Null and 0 leave out the edge table, which t still owns and releases itself.
  free_ogl_face_data(loaded, nullptr, 6, 0);
  // A face without its rows.
  Test_block plain;
  const Brep_fixture_ids other = add_cube_brep(plain);
  face_fsurf* none = static_cast<face_fsurf*>(gco_calloc(6, sizeof(face_fsurf)));
  // This cube never went through store_face_ogl_attributes, so the load has nothing to read. The
  // table is still released afterwards by the same call as a filled one.
  EXPECT_EQ(load_ogl_face_attributes(plain.block(), 6, other.faces.data(), none), -1);
  free_ogl_face_data(none, nullptr, 6, 0);
}

}  // namespace
