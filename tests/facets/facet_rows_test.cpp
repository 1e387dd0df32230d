// The facetting rows kept on a solid's entities: stored once per code, the
// same records after a .gco round trip, and refused when a row is missing
// or of another length than its counts ask for.
#include "geometry/facets/facet_rows.h"

#include <algorithm>
#include <string>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/file/gco_file.h"
#include "gco/records/brep_topology.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/facet_settings.h"
#include "tests/facets/facet_test_support.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/gco_roundtrip.h"
#include "tests/support/test_env.h"

namespace {

// Stores the edge strings of a cube or a square sheet as attribute rows on the solid, its faces
// and its edges, then loads them and compares them with the records they came from. A Stored
// fixture builds the tables, runs the edge string steps and only then writes the rows, because
// those steps fill the arrays being stored. The refusal tests damage one row in place and check
// that loading returns -1 and what it leaves in its outputs.
class FacetRowsTest : public Gcv_test {};

using facet_test::Solid_tables;

// The tests loop over these lists, so a code left out here is neither counted for duplicates nor
// damaged in the refusal tests.
const std::vector<int> kSolidCodes = {OGL_SOLID_HEADER_ROW, OGL_SOLID_EDGES_ROW};
const std::vector<int> kFaceCodes = {OGL_FACE_NEDGES_ROW, OGL_FACE_EDGES_ROW};
const std::vector<int> kEdgeCodes = {OGL_EDGE_DATA_ROW, OGL_EDGE_PARAMS_ROW, OGL_EDGE_UV_ROW, OGL_EDGE_ENDS_ROW,
                                     OGL_EDGE_POINTS_ROW};

// The search continues after the row passed in, so starting at -1 and feeding each hit back visits
// every match until the call returns nonzero.
int rows_with_code(Test_block& block, int id, int code) {
  int count = 0, row = -1;
  while (find_attribute_key(block.block(), id, code, &row) == 0) ++count;
  return count;
}

// A fixture with its edge strings made and every row stored.
struct Stored {
  Test_block block;
  Brep_fixture_ids ids;
  Solid_tables t;
  explicit Stored(bool sheet = false) {
    // The tolerance is a setting outside the fixture, so it is set before the edge strings are
    // made and does not depend on the test that ran before.
    set_facet_tolerance(0.01);
    ids = sheet ? add_square_sheet(block) : add_cube_brep(block);
    facet_test::build_solid_tables(block.block(), ids, t);
    EXPECT_EQ(facet_test::run_edge_string_steps(block.block(), t), 0);
    store();
  }
  // Kept apart from the constructor so that a test can store a second time over the same block.
  void store() {
    EXPECT_EQ(store_solid_ogl_attributes(block.block(), ids.solid, t.nfaces(), t.nedges(), t.edge_ids.data()), 0);
    EXPECT_EQ(store_face_ogl_attributes(block.block(), t.face_ids.data(), t.faces, t.nfaces()), 0);
    EXPECT_EQ(store_edge_ogl_attributes(block.block(), t.edge_ids.data(), t.edges, t.nedges()), 0);
  }
};

// Fresh edge records, freed with the test.
struct Loaded_edges {
  ogl_edge* edges;
  int n;
  // The records start zeroed, so one that loading never reached has null arrays and can still be
  // released by the destructor.
  explicit Loaded_edges(int count) : edges(static_cast<ogl_edge*>(gco_calloc(count, sizeof(ogl_edge)))), n(count) {}
  ~Loaded_edges() { free_ogl_face_data(nullptr, edges, 0, n); }
};

// The vertices are compared with values passed in, not with record a: the built tables hold rows
// of the vertex table there, while loaded records hold the vertex ids of the EDGE.
void expect_same_edge(const ogl_edge& a, const ogl_edge& b, int edge_vertex0, int edge_vertex1) {
  EXPECT_EQ(b.curvid, a.curvid);
  EXPECT_EQ(b.npoints, a.npoints);
  EXPECT_EQ(b.npoints2, a.npoints2);
  EXPECT_EQ(b.place[0], a.place[0]);
  EXPECT_EQ(b.place[1], a.place[1]);
  EXPECT_EQ(b.face[0], a.face[0]);
  EXPECT_EQ(b.face[1], a.face[1]);
  EXPECT_EQ(b.face_row[0], a.face_row[0]);
  EXPECT_EQ(b.face_row[1], a.face_row[1]);
  EXPECT_EQ(b.vertex[0], edge_vertex0);
  EXPECT_EQ(b.vertex[1], edge_vertex1);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(b.end_data[k], a.end_data[k]) << "end value " << k;
  // The lengths all follow from the point count: 5 points mean 5 parameters, 20 uv values and 5
  // point ids.
  const int n = a.npoints;
  EXPECT_EQ(std::vector<double>(b.params, b.params + n), std::vector<double>(a.params, a.params + n));
  EXPECT_EQ(std::vector<double>(b.uv, b.uv + 4 * n), std::vector<double>(a.uv, a.uv + 4 * n));
  EXPECT_EQ(std::vector<int>(b.point_ids, b.point_ids + n), std::vector<int>(a.point_ids, a.point_ids + n));
}

TEST_F(FacetRowsTest, StoringTwiceLeavesOneRowPerCode) {
  Stored s;
  s.store();
  for (int code : kSolidCodes) EXPECT_EQ(rows_with_code(s.block, s.ids.solid, code), 1) << code;
  for (int face : s.ids.faces)
    for (int code : kFaceCodes) EXPECT_EQ(rows_with_code(s.block, face, code), 1) << code;
  for (int edge : s.ids.edges)
    for (int code : kEdgeCodes) EXPECT_EQ(rows_with_code(s.block, edge, code), 1) << code;
}

TEST_F(FacetRowsTest, RowsComeBackFromTheGcoFile) {
  for (bool sheet : {false, true})
    for (int form : {GCO_FORM_ASCII, GCO_FORM_BINARY}) {
      SCOPED_TRACE(std::string(sheet ? "sheet" : "cube") + (form == GCO_FORM_BINARY ? " binary" : " ascii"));
      Stored s(sheet);
      Loaded_block loaded;
      // Slot numbers must survive the round trip, because the ids of the original block are used
      // below to address the loaded one.
      ASSERT_EQ(write_and_load(s.block, form, temp_path("rows.gco"), loaded), s.block.count());
      int nfaces = 0, nedges = 0;
      int* ids = nullptr;
      ASSERT_EQ(load_solid_ogl_attributes(loaded.block(), s.ids.solid, &nfaces, &nedges, &ids), 0);
      EXPECT_EQ(nfaces, s.t.nfaces());
      ASSERT_EQ(nedges, s.t.nedges());
      EXPECT_EQ(std::vector<int>(ids, ids + nedges), s.t.edge_ids);
      Loaded_edges edges(nedges);
      ASSERT_EQ(load_edge_ogl_attributes(loaded.block(), nedges, ids, edges.edges), 0);
      for (int e = 0; e < nedges; ++e) {
        SCOPED_TRACE(ids[e]);
        const EDGE* rec = static_cast<const EDGE*>(s.block[ids[e]].entity);
        expect_same_edge(s.t.edges[e], edges.edges[e], rec->vertid[0], rec->vertid[1]);
        // An edge of the single square has one face, so its second side keeps the -1 set when the
        // tables were built.
        if (sheet) {
          EXPECT_EQ(edges.edges[e].face[1], -1);
        }
      }
      // The face rows hold the face records' lists.
      for (int f = 0; f < nfaces; ++f) {
        const face_fsurf& r = s.t.faces[f];
        int row = -1;
        ASSERT_EQ(find_attribute_key(loaded.block(), s.t.face_ids[f], OGL_FACE_NEDGES_ROW, &row), 0);
        std::vector<int> counts(r.nbounds);
        int n = r.nbounds;
        ASSERT_EQ(get_attribute_ints(loaded.block(), s.t.face_ids[f], row, &n, counts.data()), 0);
        EXPECT_EQ(counts, std::vector<int>(r.nedges, r.nedges + r.nbounds));
      }
      // The id list is allocated by the load and belongs to the caller.
      gco_free(ids);
    }
}

TEST_F(FacetRowsTest, MissingSolidRowsAreRefused) {
  for (int code : kSolidCodes) {
    SCOPED_TRACE(code);
    Stored s;
    ASSERT_EQ(delete_attribute_key(s.block.block(), s.ids.solid, code), 0);
    // No real count is -7, so finding it afterwards shows that a refused load left its outputs
    // untouched.
    int nfaces = -7, nedges = -7;
    int* ids = nullptr;
    EXPECT_EQ(load_solid_ogl_attributes(s.block.block(), s.ids.solid, &nfaces, &nedges, &ids), -1);
    EXPECT_EQ(ids, nullptr);
    EXPECT_EQ(nfaces, -7);
    EXPECT_EQ(nedges, -7);
  }
}

// Each edge row missing, or one value short of what the edge's point count
// asks for, is refused; nothing is read past it.
TEST_F(FacetRowsTest, MissingOrShortEdgeRowsAreRefused) {
  for (int code : kEdgeCodes)
    for (bool missing : {true, false}) {
      SCOPED_TRACE(std::to_string(code) + (missing ? " missing" : " short"));
      Stored s;
      // The fourth edge is damaged so that three intact ones come before it and can be checked
      // after the refusal.
      const int edge = s.t.edge_ids[3];
      int row = -1;
      ASSERT_EQ(find_attribute_key(s.block.block(), edge, code, &row), 0);
      int key = 0, count = 0;
      char type = 0;
      ASSERT_EQ(get_attribute_info(s.block.block(), edge, row, &key, &type, &count), 0);
      if (missing) {
        ASSERT_EQ(delete_attribute_row(s.block.block(), edge, row), 0);
      } else if (type == 'd') {
        std::vector<double> values(count);
        int n = count;
        ASSERT_EQ(get_attribute_reals(s.block.block(), edge, row, &n, values.data()), 0);
        ASSERT_EQ(set_attribute_values(s.block.block(), edge, row, count - 1, values.data()), 0);
      } else {
        // Rows that are not of reals are shortened by lowering the declared count alone; the
        // values stay in place, so only a check of the count can notice.
        s.block.block()->gco_data[edge].attributes->items[row].nvalues = static_cast<int16_t>(count - 1);
      }
      // Loading stops partway, yet the destructor releases all the records, so a refused load must
      // leave every one of them in a state that can be freed.
      Loaded_edges edges(s.t.nedges());
      EXPECT_EQ(load_edge_ogl_attributes(s.block.block(), s.t.nedges(), s.t.edge_ids.data(), edges.edges), -1);
      // The edges before it loaded whole.
      for (int e = 0; e < 3; ++e) {
        const EDGE* rec = static_cast<const EDGE*>(s.block[s.t.edge_ids[e]].entity);
        expect_same_edge(s.t.edges[e], edges.edges[e], rec->vertid[0], rec->vertid[1]);
      }
    }
}

// A point count no row can hold is refused before anything is allocated.
TEST_F(FacetRowsTest, ImpossiblePointCountIsRefused) {
  // One count is negative and the other is above 32767, the largest value of the int16_t used for
  // a row's length.
  for (int bad : {-1, 40000}) {
    SCOPED_TRACE(bad);
    Stored s;
    const int edge = s.t.edge_ids[0];
    int row = -1;
    ASSERT_EQ(find_attribute_key(s.block.block(), edge, OGL_EDGE_DATA_ROW, &row), 0);
    // The first value of the data row is the point count from which the lengths of the other rows
    // follow.
    s.block.block()->gco_data[edge].attributes->items[row].values[0].i = bad;
    Loaded_edges edges(1);
    EXPECT_EQ(load_edge_ogl_attributes(s.block.block(), 1, &edge, edges.edges), -1);
    // The pointer is still null from the zeroed record, which shows that the count was refused
    // before the parameter array was made.
    EXPECT_EQ(edges.edges[0].params, nullptr);
  }
}

}  // namespace
