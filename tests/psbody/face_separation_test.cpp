// Faces separated into one-face open solids, the loop link check, vertices
// split at crowded corners, failed faces collected, the sewing tolerance.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/access/solid_attributes.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "psbody/bodies/face_separation.h"
#include "gco/records/psurface_plane.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"

namespace {

// Builds small B-reps in a Test_block, runs one operation on them and reads the resulting records
// back by slot id. Records refer to one another by index into gco_data, so expected ids are
// computed from the slot layout: open solid, face, surface, curves, edges, then vertex slots.
// check_face_edge_links is the subject of one test and the soundness check in others. SetUp opens
// the progress output because the refusal tests search progress_text() for their messages. Output
// blocks that a call fills are released by the test with free_gco_block.
class Face_separation : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    open_progress();
  }
};

// The cast is unchecked: T must match the record in the slot, which is why the tests compare
// type_of with the expected type where the slot's content is itself in question.
template <typename T>
T* rec(GCO_block_struct& block, int id) {
  return static_cast<T*>(block.gco_data[id].entity);
}
// A slot without a header gives -1, which keeps it apart from a placeholder slot, whose header
// exists with entity type 0.
int type_of(GCO_block_struct& block, int id) {
  return block.gco_data[id].header ? block.gco_data[id].header->entity_type : -1;
}

// Every face of every separated open solid in *out passes the link check,
// and the open solids follow one another as the layout says.
std::vector<int> open_solids(GCO_block_struct& out) {
  std::vector<int> solids;
  // Slots are scanned in ascending order, so the returned ids can be compared directly with the
  // expected start of each face's group.
  for (int c = 0; c < out.num_ents; ++c)
    if (type_of(out, c) == GCO_OPENSOL) solids.push_back(c);
  return solids;
}

TEST_F(Face_separation, CubeFacesBecomeOpenSolidsOfTheirOwn) {
  Test_block block;
  const Brep_fixture_ids cube = add_cube_brep(block);
  // A distinctive he_id on one face shows that ids travel with their own face: face 2 starts at
  // slot 15 * 2 = 30, so slots 30 and 31 are checked for it at the end.
  block[cube.faces[2]].he_id = 4711;
  GCO_block_struct out{};
  int count = -1;
  ASSERT_EQ(separate_solid_faces(block.block(), cube.solid, &out, &count), 0);
  // Six faces of four edges and four corners: 3 + 2 * 4 + 4 slots each.
  EXPECT_EQ(count, 6 * 15);
  EXPECT_EQ(out.num_ents, count);
  // The block is allocated with twice the slots it uses: 6 * 2 * 15 = 180 for 90 entities.
  EXPECT_EQ(out.n_alloc, 6 * 2 * (4 + 2 * 4 + 3));
  ASSERT_EQ(open_solids(out), (std::vector<int>{0, 15, 30, 45, 60, 75}));
  for (int f = 0; f < 6; ++f) {
    // With four edges the group is: c the open solid, c + 1 the face, c + 2 its surface, c + 3 to
    // c + 6 the curves, c + 7 to c + 10 the edges and c + 11 to c + 14 the vertices. For f = 1 the
    // edges are slots 22 to 25.
    const int c = 15 * f;
    const BREPSOL* solid = rec<BREPSOL>(out, c);
    EXPECT_EQ(solid->complet, 1);
    ASSERT_EQ(solid->nshells, 1);
    EXPECT_EQ(solid->nfaces[0], 1);
    EXPECT_EQ(solid->faceid[0], c + 1);
    EXPECT_EQ(out.gco_data[c].he_id, block[cube.faces[f]].he_id);
    EXPECT_EQ(out.gco_data[c].header->visible, 'y');
    EXPECT_EQ(out.gco_data[c].header->usage, 'n');
    const FACE* face = rec<FACE>(out, c + 1);
    EXPECT_EQ(face->solid, c);
    EXPECT_EQ(face->surfid, c + 2);
    EXPECT_EQ(type_of(out, c + 2), GCO_PLANE);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(face->edgeptr[k], c + 7 + k);
      const EDGE* edge = rec<EDGE>(out, c + 7 + k);
      EXPECT_EQ(edge->curvid, c + 3 + k);
      EXPECT_EQ(edge->nface, 1);
      EXPECT_EQ(edge->faceid[0], c + 1);
      // The second face id is 0 when nface is 1. Slot 0 holds an open solid, so this value cannot
      // be mistaken for a face of the block.
      EXPECT_EQ(edge->faceid[1], 0);
      EXPECT_EQ(type_of(out, c + 11 + k), GCO_VERTEX);
      const VERTEX* vertex = rec<VERTEX>(out, c + 11 + k);
      EXPECT_EQ(vertex->solid, c);
      ASSERT_EQ(vertex->ncurves, 2);  // of its three edges, the two of this face
      // Edge ids must point into this face's own group; an id left over from the source block or
      // from a neighbouring group would fall outside these four slots.
      for (int j = 0; j < 2; ++j) EXPECT_TRUE(vertex->edgelist[j] >= c + 7 && vertex->edgelist[j] < c + 11);
    }
    EXPECT_EQ(check_face_edge_links(&out, c + 1), 0);
  }
  EXPECT_EQ(out.gco_data[31].he_id, 4711);
  EXPECT_EQ(out.gco_data[30].he_id, 4711);
  free_gco_block(&out);
}

TEST_F(Face_separation, SeamEdgeKeepsBothFacesAndARepeatedVertexAPlaceholder) {
  Test_block block;
  const Brep_fixture_ids cyl = add_capped_cylinder_brep(block);
  GCO_block_struct out{};
  int count = 0;
  ASSERT_EQ(separate_solid_faces(block.block(), cyl.solid, &out, &count), 0);
  // The side face: seam +1, top +1, seam -1, bottom -1: three edges, and
  // vertex slots for the starts of seam (v0), top (v1) and bottom (v0).
  const FACE* side = rec<FACE>(out, 1);
  ASSERT_EQ(side->nedges[0], 4);
  // The seam is used twice by the loop but stored once, so positions 0 and 2 name the same edge
  // and the group has three curve and edge slots, not four.
  EXPECT_EQ(side->edgeptr[0], side->edgeptr[2]);
  const EDGE* seam = rec<EDGE>(out, side->edgeptr[0]);
  EXPECT_EQ(seam->nface, 2);
  // Both entries name face 1 because the seam borders the side face on its two sides; nface counts
  // uses, not distinct faces.
  EXPECT_EQ(seam->faceid[0], 1);
  EXPECT_EQ(seam->faceid[1], 1);
  // Three leading slots, three curves and three edges put the first vertex at slot 9. Slots 9 and
  // 10 take v0 and v1, and slot 11 is the placeholder for the second v0.
  const int first_vertex = 3 + 2 * 3;
  EXPECT_EQ(type_of(out, first_vertex), GCO_VERTEX);
  EXPECT_EQ(type_of(out, first_vertex + 1), GCO_VERTEX);
  const HEntity_definition& placeholder = out.gco_data[first_vertex + 2];
  // The header must exist before its fields are read; only the entity pointer of a placeholder is
  // null.
  ASSERT_NE(placeholder.header, nullptr);
  EXPECT_EQ(placeholder.header->entity_type, 0);
  EXPECT_EQ(placeholder.header->visible, 'n');
  EXPECT_EQ(placeholder.header->usage, 'g');
  EXPECT_EQ(placeholder.entity, nullptr);
  EXPECT_EQ(seam->vertid[0], first_vertex);
  EXPECT_EQ(seam->vertid[1], first_vertex + 1);
  const EDGE* bottom = rec<EDGE>(out, side->edgeptr[3]);
  // The bottom edge is a closed circle, so it starts and ends at v0. Both ends refer to slot 9,
  // where v0 was first stored, and not to the placeholder.
  EXPECT_EQ(bottom->vertid[0], first_vertex);
  EXPECT_EQ(bottom->vertid[1], first_vertex);
  // The next face starts after the placeholder.
  EXPECT_EQ(type_of(out, first_vertex + 3), GCO_OPENSOL);
  EXPECT_EQ(open_solids(out).size(), 3u);
  for (int c : open_solids(out)) EXPECT_EQ(check_face_edge_links(&out, c + 1), 0) << c;
  free_gco_block(&out);
}

TEST_F(Face_separation, SeparationRefusesBeforeAllocatingWhenALinkIsMissing) {
  Test_block block;
  const Brep_fixture_ids cube = add_cube_brep(block);
  EDGE* edge = static_cast<EDGE*>(block[cube.edges[5]].entity);
  const int lost = edge->faceid[1];
  // The edge now names one face twice, so the other face still has it in its loop without being
  // named by it. The lost id is saved first because the message reports it.
  edge->faceid[1] = edge->faceid[0];
  GCO_block_struct out{};
  // The start value 7 makes it visible that a refused call resets the count to 0.
  int count = 7;
  // Taken after the fixture is built and spoiled, so an equal count afterwards means the refused
  // call left no allocation behind. No free is needed here, as out keeps its null gco_data.
  const long live = gco_alloc_live();
  EXPECT_EQ(separate_solid_faces(block.block(), cube.solid, &out, &count), -1);
  EXPECT_EQ(gco_alloc_live(), live);
  EXPECT_EQ(out.gco_data, nullptr);
  EXPECT_EQ(count, 0);
  const std::string expected = "Error - face id " + std::to_string(lost) + "  edge ";
  EXPECT_NE(progress_text().find(expected), std::string::npos) << progress_text();
  // Anything but a solid is refused too.
  EXPECT_EQ(separate_solid_faces(block.block(), cube.faces[0], &out, &count), -1);
}

TEST_F(Face_separation, LinkCheckReportsEachFault) {
  struct Case {
    const char* name;
    void (*spoil)(Test_block&, const Brep_fixture_ids&);
    std::string (*message)(const Brep_fixture_ids&);
  };
  // Each case damages one record of a fresh cube and names the message for it. The messages are
  // built by functions because the ids are known only once the cube exists.
  const Case cases[] = {
      {"not an edge",
       [](Test_block& b, const Brep_fixture_ids& c) {
         // The vertex id refers to an existing entity, so the fault lies in its type and not in an
         // id out of range.
         static_cast<FACE*>(b[c.faces[0]].entity)->edgeptr[1] = c.vertices[0];
       },
       [](const Brep_fixture_ids&) { return std::string("Error in face edge entity type\n"); }},
      {"vertex id invalid",
       [](Test_block& b, const Brep_fixture_ids& c) { static_cast<EDGE*>(b[c.edges[0]].entity)->vertid[1] = 0; },
       [](const Brep_fixture_ids& c) {
         // The 1 is the index of the edge's end and the id stands in brackets; in the next two
         // messages the number after "vertex" is the id itself.
         return "(id " + std::to_string(c.edges[0]) + ") vertex 1 (id 0) invalid\n";
       }},
      {"vertex not a vertex",
       [](Test_block& b, const Brep_fixture_ids& c) {
         static_cast<EDGE*>(b[c.edges[0]].entity)->vertid[1] = c.faces[3];
       },
       [](const Brep_fixture_ids& c) { return ") vertex " + std::to_string(c.faces[3]) + " invalid\n"; }},
      {"vertex misses the edge",
       [](Test_block& b, const Brep_fixture_ids& c) {
         VERTEX* v = static_cast<VERTEX*>(b[c.vertices[0]].entity);
         // The entry is overwritten and ncurves kept, so the vertex still lists as many edges as
         // before and only the link back to this edge is gone.
         for (int j = 0; j < v->ncurves; ++j)
           if (v->edgelist[j] == c.edges[0]) v->edgelist[j] = -5;
       },
       [](const Brep_fixture_ids& c) {
         return ") vertex " + std::to_string(c.vertices[0]) + " does not link to edge\n";
       }},
      {"loop broken",
       [](Test_block& b, const Brep_fixture_ids& c) { static_cast<FACE*>(b[c.faces[0]].entity)->direction[1] *= -1; },
       [](const Brep_fixture_ids&) { return std::string("to previous edge vertex linkage error\n"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    const Brep_fixture_ids cube = add_cube_brep(block);
    // The untouched cube must pass first, so that the failure below can be put down to the damage.
    EXPECT_EQ(check_face_edge_links(block.block(), cube.faces[0]), 0);
    c.spoil(block, cube);
    open_progress();
    EXPECT_EQ(check_face_edge_links(block.block(), cube.faces[0]), -1);
    EXPECT_NE(progress_text().find(c.message(cube)), std::string::npos) << progress_text();
  }
  Test_block block;
  const Brep_fixture_ids cube = add_cube_brep(block);
  EXPECT_EQ(check_face_edge_links(block.block(), cube.edges[0]), -1);
}

// A square sheet with a triangular hole that touches its outer loop at
// the corner v0: four edges meet there, two in each loop.
Brep_fixture_ids add_touching_hole_sheet(Test_block& block) {
  // A straight edge is a NURBS curve of degree 1 with two poles, each given as x, y, z and weight
  // 1.
  auto line = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return curve_fixtures::nurbs_pcurve(1, {{a[0], a[1], a[2], 1}, {b[0], b[1], b[2], 1}}, {0, 1});
  };
  Curved_shape s;
  s.complet = 1;
  s.vertices = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {5, 2, 0}, {2, 5, 0}};
  // Edges 0 to 3 run round the square and 4 to 6 round the triangle v0, v4, v5. Edges 0 and 4
  // start at v0, edges 3 and 6 end there, which makes the four.
  const std::vector<std::pair<int, int>> ends = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {4, 5}, {5, 0}};
  for (auto [a, b] : ends) s.edges.push_back({GCO_PCURVE, line(s.vertices[a], s.vertices[b]), a, b});
  const double org[3] = {0, 0, 0}, u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
  // The hole's edges are taken backwards, 6, 5, 4, so its loop runs v0, v5, v4, v0: clockwise,
  // against the counter-clockwise outer loop.
  s.faces.push_back({GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, org, u, v), 1,
                     {{along(0, 1), along(1, 1), along(2, 1), along(3, 1)},
                      {along(6, -1), along(5, -1), along(4, -1)}}});
  return add_curved_shape(block, s);
}

TEST_F(Face_separation, CrowdedCornersGetVerticesOfTheirOwn) {
  Test_block block;
  const Brep_fixture_ids sheet = add_touching_hole_sheet(block);
  GCO_block_struct* b = block.block();
  ASSERT_EQ(check_face_edge_links(b, sheet.faces[0]), 0);
  ASSERT_EQ(rec<VERTEX>(*b, sheet.vertices[0])->ncurves, 4);
  // New entities are appended, so this count is also the id that the added vertex will get.
  const int before = block.count();
  ASSERT_EQ(split_multi_edge_vertices(b, sheet.solid), 0);
  // The outer loop's corner at v0 gets a vertex of its own (edges 3 and
  // 0); that leaves v0 with the hole's two edges, no longer crowded.
  ASSERT_EQ(block.count(), before + 1);
  const VERTEX* added = rec<VERTEX>(*b, before);
  ASSERT_EQ(type_of(*b, before), GCO_VERTEX);
  ASSERT_EQ(added->ncurves, 2);
  EXPECT_EQ(added->solid, sheet.solid);
  EXPECT_EQ(added->org[0], 0);
  EXPECT_EQ(added->org[1], 0);
  EXPECT_EQ(rec<VERTEX>(*b, sheet.vertices[0])->ncurves, 2);
  // Both outer edges must move together: edge 3 ends and edge 0 starts at the corner, and if only
  // one were changed the loop would no longer link there.
  EXPECT_EQ(rec<EDGE>(*b, sheet.edges[3])->vertid[1], before);
  EXPECT_EQ(rec<EDGE>(*b, sheet.edges[0])->vertid[0], before);
  EXPECT_EQ(rec<EDGE>(*b, sheet.edges[4])->vertid[0], sheet.vertices[0]);
  EXPECT_EQ(rec<EDGE>(*b, sheet.edges[6])->vertid[1], sheet.vertices[0]);
  EXPECT_EQ(check_face_edge_links(b, sheet.faces[0]), 0);

  // A plain square's corners have two edges each: nothing to split.
  Test_block square_block;
  const Brep_fixture_ids square = add_square_sheet(square_block);
  const int square_count = square_block.count();
  ASSERT_EQ(split_multi_edge_vertices(square_block.block(), square.solid), 0);
  EXPECT_EQ(square_block.count(), square_count);
}

TEST_F(Face_separation, FailedFaceGeometryIsCollectedWithColoursAndLayers) {
  Test_block block;
  const Brep_fixture_ids cube = add_cube_brep(block);
  GCO_block_struct errors{};
  // The layer is passed by pointer and advances by one per entity: entity k lies on 3 + k, and
  // after one plane and four further entities, one for each edge, it stands at 8, ready for the
  // next failed face.
  int layer = 3;
  ASSERT_EQ(add_failed_face_to_error_block(&errors, &layer, block.block(), cube.faces[1]), 0);
  ASSERT_EQ(errors.num_ents, 5);
  EXPECT_EQ(layer, 8);
  for (int k = 0; k < 5; ++k) {
    int first = 0, second = 0;
    ASSERT_EQ(get_colour_attribute(errors.gco_data, k, &first, &second), 0);
    EXPECT_EQ(first, 100);
    // The surface in slot 0 gets another second colour value than the entities after it, so the
    // two kinds can be told apart.
    EXPECT_EQ(second, k == 0 ? 65280 : 16711680);
    EXPECT_EQ(errors.gco_data[k].header->layer_number, 3 + k);
    EXPECT_EQ(errors.gco_data[k].header->usage, 'n');
  }
  EXPECT_EQ(type_of(errors, 0), GCO_PLANE);
  EXPECT_EQ(add_failed_face_to_error_block(&errors, &layer, block.block(), cube.edges[0]), -1);
  free_gco_block(&errors);
}

TEST_F(Face_separation, SewingToleranceIsReadFromItsAttribute) {
  Test_block block;
  const Brep_fixture_ids sheet = add_square_sheet(block);
  // The return value is 1 when the attribute is found and 0 when it is not. The start value of -1
  // shows that a missing attribute leaves the caller's value alone.
  double value = -1;
  EXPECT_EQ(get_sewing_tolerance_attribute(block.block(), sheet.solid, &value), 0);
  EXPECT_EQ(value, -1);
  add_sewing_tolerance_attribute(block.slots(), sheet.solid, 0.25);
  EXPECT_EQ(get_sewing_tolerance_attribute(block.block(), sheet.solid, &value), 1);
  EXPECT_EQ(value, 0.25);
}

}  // namespace
