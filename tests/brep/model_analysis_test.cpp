// The model analysis report: the clean cube's lines and rows, repeated
// runs, the exceptions of moved entities, the report's summaries, the hook
// check of pcurves and the connectivity and adjacency checks.
#include "geometry/brep/analysis/model_analysis.h"

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/analysis/viewer_tol_rows.h"
#include "geometry/brep/analysis/viewer_tolerances.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"

namespace {

class ModelAnalysisTest : public Gcv_test {};

// The "#AMSG" lines of a progress text, each without its line end.
std::vector<std::string> amsg_lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l)) {
    const size_t at = l.find("#AMSG");
    if (at != std::string::npos) out.push_back(l.substr(at));
  }
  return out;
}

// Every row of the entity as (code, values) text, for comparing two runs.
std::string rows_of(Test_block& b, int id) {
  std::string out;
  for (int code : {EDGE_TOL_CODE, VERTEX_TOL_CODE, FACE_EDGE_TOL_CODE, VERTEX_CURVE_TOL_CODE,
                   EDGE_CURVE_LENGTH_CODE, FACE_EDGE_ANGLES_CODE, FACE_SLIVER_WIDTH_CODE,
                   FACE_EDGE_EDGE_WIDTH_CODE, FACE_SELF_INTERSECT_CODE, FACE_MIN_WIDTH_CODE,
                   FACE_SPLIT_DOMAINS_CODE, EDGE_TYPE_AND_FORM_CODE}) {
    int row = -1;
    while (find_attribute_key(b.block(), id, code, &row) == 0) {
      int key = 0, count = 0;
      char type = 0;
      get_attribute_info(b.block(), id, row, &key, &type, &count);
      out += std::to_string(code) + ":";
      if (type == 'd') {
        std::vector<double> v(static_cast<size_t>(count));
        int n = count;
        get_attribute_reals(b.block(), id, row, &n, v.data());
        for (double x : v) out += " " + std::to_string(x);
      } else if (type == 'i') {
        int n = 1, v = 0;
        get_attribute_ints(b.block(), id, row, &n, &v);
        out += " " + std::to_string(v);
      }
      out += "\n";
    }
  }
  return out;
}


// A sheet (OPENSOL) of one face on the plane z = z of the first vertex
// (normal +z): straight
// edges between the listed vertices, and the face's loops as edge uses.
Brep_fixture_ids plane_sheet(Test_block& b, const std::vector<std::array<double, 3>>& vertices,
                             const std::vector<std::array<int, 2>>& edges,
                             const std::vector<std::vector<Curved_use>>& loops) {
  Curved_shape s;
  s.complet = 1;
  s.vertices = vertices;
  for (const auto& e : edges) {
    const auto& a = vertices[static_cast<size_t>(e[0])];
    const auto& c = vertices[static_cast<size_t>(e[1])];
    s.edges.push_back({GCO_STRING,
                       create_string(STRING_ITEM_LINE, a[0], a[1], a[2], c[0], c[1], c[2], STRING_ITEM_END),
                       e[0], e[1]});
  }
  const double z = vertices[0][2];
  const double org[3] = {0, 0, z}, u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
  s.faces.push_back({GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, -z, org, u, v), 1, loops});
  return add_curved_shape(b, s);
}

// A closed polygon of the vertices in order, each edge used forwards.
Brep_fixture_ids polygon_sheet(Test_block& b, const std::vector<std::array<double, 3>>& vertices) {
  std::vector<std::array<int, 2>> edges;
  std::vector<Curved_use> loop;
  const int n = static_cast<int>(vertices.size());
  for (int i = 0; i < n; ++i) {
    edges.push_back({i, (i + 1) % n});
    loop.push_back(along(i, 1));
  }
  return plane_sheet(b, vertices, edges, {loop});
}

TEST_F(ModelAnalysisTest, CleanCubeReportsOnlyTheUnitsAndTwoCleanSummaries) {
  Test_block b;
  const Brep_fixture_ids ids = add_cube_brep(b);
  open_progress();
  EXPECT_EQ(write_model_analysis(b.block(), 0.001, -1), 0);
  const std::string solid = std::to_string(ids.solid);
  EXPECT_EQ(amsg_lines(progress_text()),
            (std::vector<std::string>{
                "#AMSG99 Part units are in mms",
                "#AMSG10 Solid id " + solid + " : No entity size exceptions",
                "#AMSG12 Solid id " + solid + " : No body tolerance (gap) size exceptions"}));
}

TEST_F(ModelAnalysisTest, SecondRunLeavesTheSameRows) {
  Test_block b;
  const Brep_fixture_ids ids = add_cube_brep(b);
  open_progress();
  write_model_analysis(b.block(), 0.001, -1);
  std::string first;
  for (int id : ids.edges) first += rows_of(b, id);
  for (int id : ids.vertices) first += rows_of(b, id);
  for (int id : ids.faces) first += rows_of(b, id);
  write_model_analysis(b.block(), 0.001, -1);
  std::string second;
  for (int id : ids.edges) second += rows_of(b, id);
  for (int id : ids.vertices) second += rows_of(b, id);
  for (int id : ids.faces) second += rows_of(b, id);
  EXPECT_EQ(first, second);
  // The cube's rows: every edge tight, sharp and of length 10, every
  // corner a right angle.
  for (int id : ids.edges) {
    EXPECT_NEAR(attribute_row_real(b, id, EDGE_TOL_CODE), 0.0, 1e-9);
    EXPECT_NEAR(attribute_row_real(b, id, EDGE_CURVE_LENGTH_CODE), 10.0, 1e-9);
    int row = -1, n = 1, v = 0;
    ASSERT_EQ(find_attribute_key(b.block(), id, EDGE_TYPE_AND_FORM_CODE, &row), 0);
    get_attribute_ints(b.block(), id, row, &n, &v);
    EXPECT_EQ(v, 1) << "edge " << id;
  }
  for (int id : ids.faces) {
    int row = -1;
    ASSERT_EQ(find_attribute_key(b.block(), id, FACE_EDGE_ANGLES_CODE, &row), 0);
    std::vector<double> v(4);
    int n = 4;
    ASSERT_EQ(get_attribute_reals(b.block(), id, row, &n, v.data()), 0);
    for (double a : v) EXPECT_NEAR(a, M_PI / 2, 1e-9);
  }
}

TEST_F(ModelAnalysisTest, MovedVertexAndEdgeGapsAreReportedAndCounted) {
  Test_block b;
  const Brep_fixture_ids ids = add_cube_brep(b);
  // Vertex 7 (10, 10, 10) lifted 0.05 off its three planes.
  VERTEX* v = brep_record<VERTEX>(b.block(), ids.vertices[7], GCO_VERTEX);
  v->org[2] += 0.05;
  open_progress();
  write_model_analysis(b.block(), 0.001, -1);
  const std::vector<std::string> lines = amsg_lines(progress_text());
  const std::string solid = std::to_string(ids.solid);
  bool vertex_line = false, gap_box = false;
  for (const std::string& l : lines) {
    if (l.rfind("#AMSG02 Vertex " + std::to_string(ids.vertices[7]) + " tolerance (gap)", 0) == 0)
      vertex_line = true;
    if (l == "#AMSG12 Body tolerance (gap) exceptions for solid id " + solid + " ...") gap_box = true;
  }
  EXPECT_TRUE(vertex_line);
  EXPECT_TRUE(gap_box);
  EXPECT_EQ(lines.back(), "#AMSG22");
}

// A cube edge lifted 0.05 off both its faces: its gap lines, its type (a
// sharp edge between two faces) and its ends; counted once although both
// its gaps exceed the tolerance.
TEST_F(ModelAnalysisTest, LiftedEdgeWritesItsGapTypeAndEndLines) {
  Test_block b;
  const Brep_fixture_ids ids = add_cube_brep(b);
  // Edge 3 from vertex 6 (0, 10, 10) to vertex 7 (10, 10, 10) between the
  // +z and +y faces: its string moved up.
  const int edge = ids.edges[3];
  STRING* s = static_cast<STRING*>(b.block()->gco_data[ids.curves[3]].entity);
  for (int k = 0; k < s->sections[0].npoints; ++k) s->sections[0].points[k].z += 0.05;
  open_progress();
  write_model_analysis(b.block(), 0.001, -1);
  const EDGE* e = brep_record<EDGE>(b.block(), edge, GCO_EDGE);
  const std::string E = std::to_string(edge);
  const std::string faces = std::to_string(e->faceid[0]) + " " + std::to_string(e->faceid[1]);
  const std::vector<std::string> lines = amsg_lines(progress_text());
  const auto has = [&](const std::string& prefix) {
    for (const std::string& l : lines)
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  };
  EXPECT_TRUE(has("#AMSG02 Edge " + E + " faces " + faces + " edge to surface tol (gap) 0.051"));
  EXPECT_TRUE(has("#AMSG02 Edge " + E + " face " + std::to_string(e->faceid[0]) + " to face " +
                  std::to_string(e->faceid[1]) + " edge tol (gap) "));
  EXPECT_TRUE(has("#AMSG02 Edge " + E + " is intersecting edge for faces"));
  EXPECT_TRUE(has("#AMSG02 Edge " + E + " ends at 0.000,10.000,10.000 : 10.000,10.000,10.000"));
  EXPECT_TRUE(has("#AMSG12     1 edge gaps > tolerance (0.001000) were found"));
}

TEST_F(ModelAnalysisTest, HookedEndsOfPcurvesOfFiveAndFourPoles) {
  Test_block b;
  // Degree 3: five poles are tested at the second and fourth pole, four
  // poles are not tested.
  const int five = b.add(GCO_PCURVE, curve_fixtures::nurbs_pcurve(
                                         3, {{0, 0, 0, 1}, {1, 0, 0, 1}, {0.5, 0, 0, 1}, {2, 0, 0, 1}, {1.5, 0, 0, 1}},
                                         {0, 0, 0, 1, 2, 2, 2}));
  b.add(GCO_PCURVE, curve_fixtures::nurbs_pcurve(3, {{0, 0, 0, 1}, {1, 0, 0, 1}, {0.5, 0, 0, 1}, {2, 0, 0, 1}},
                                                 {0, 0, 0, 1, 1, 1}));
  open_progress();
  write_model_analysis(b.block(), 0.001, -1);
  const std::string id = std::to_string(five);
  EXPECT_EQ(amsg_lines(progress_text()),
            (std::vector<std::string>{"#AMSG99 Part units are in mms",
                                      "#AMSG09 Pcurve " + id + " has hooked end ",
                                      "#AMSG09 location around 1.0000 0.0000 0.0000",
                                      "#AMSG09 Pcurve " + id + " has hooked end ",
                                      "#AMSG09 location around 2.0000 0.0000 0.0000"}));
}

TEST_F(ModelAnalysisTest, ReversedEdgeUseIsAConnectivityError) {
  Test_block b;
  const Brep_fixture_ids ids = add_cube_brep(b);
  FACE* f = brep_record<FACE>(b.block(), ids.faces[0], GCO_FACE);
  f->direction[1] = -f->direction[1];
  open_progress();
  int count = 0;
  ASSERT_EQ(check_face_edge_connectivity(b.block(), ids.faces[0], 3, &count), 0);
  EXPECT_EQ(count, 2);
  const std::string text = progress_text();
  EXPECT_NE(text.find("#AMSG4     Reverse edge " + std::to_string(f->edgeptr[1]) +
                      " to achieve vertex connectivity"),
            std::string::npos);
  int row = -1;
  EXPECT_EQ(find_attribute_key(b.block(), f->edgeptr[1], 6050, &row), 0);
  EXPECT_EQ(check_face_edge_connectivity(b.block(), ids.edges[0], 1, &count), -1);
}

TEST_F(ModelAnalysisTest, EdgeUsedTwiceInARowIsADoubleEdge) {
  Test_block b;
  const Brep_fixture_ids ids = add_cube_brep(b);
  FACE* f = brep_record<FACE>(b.block(), ids.faces[0], GCO_FACE);
  f->edgeptr[1] = f->edgeptr[0];
  open_progress();
  int count = 0;
  ASSERT_EQ(check_face_edge_adjacency(b.block(), ids.faces[0], 2, &count), 0);
  EXPECT_EQ(count, 1);
  int row = -1, rows = 0;
  while (find_attribute_key(b.block(), f->edgeptr[0], 6060, &row) == 0) ++rows;
  EXPECT_EQ(rows, 2);
}

// A block of defects, one sheet each, and its whole report: a sliver
// strip, a figure-eight crossing, two lobes touching at one vertex, a
// clockwise square and a solid of two shells, with two hooked pcurves.
TEST_F(ModelAnalysisTest, GoldenReportOfABlockOfDefects) {
  Test_block b;
  polygon_sheet(b, {{0, 0, 0}, {10, 0, 0}, {10, 0.0005, 0}, {0, 0.0005, 0}});
  plane_sheet(b, {{0, 0, 0}, {10, 10, 0}, {10, 0, 0}, {0, 10, 0}},
              {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, {{along(0, 1), along(1, 1), along(2, 1), along(3, 1)}});
  plane_sheet(b, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {-10, 0, 0}, {-10, -10, 0}},
              {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {3, 4}, {4, 0}},
              {{along(0, 1), along(1, 1), along(2, 1), along(3, 1), along(4, 1), along(5, 1)}});
  polygon_sheet(b, {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}});
  // A sheet whose face list names no slot: a corrupt body (-2), and one
  // whose edge does not name its face back (-1, reconstructable).
  const Brep_fixture_ids corrupt = polygon_sheet(b, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  brep_solid_record(b.block(), corrupt.solid)->faceid[0] = 99999;
  const Brep_fixture_ids unlinked = polygon_sheet(b, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  brep_record<EDGE>(b.block(), unlinked.edges[0], GCO_EDGE)->faceid[0] = corrupt.faces[0];
  // An open solid of two shells: the second sheet's face moved under the
  // first sheet's solid.
  const Brep_fixture_ids first = polygon_sheet(b, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  const Brep_fixture_ids second = polygon_sheet(b, {{0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 1, 5}});
  BREPSOL* two = brep_solid_record(b.block(), first.solid);
  const int shells[2] = {1, 1}, faces[2] = {first.faces[0], second.faces[0]};
  BREPSOL* made = create_bsolid(CREATE_BSOLID_FULL, 1, 2, shells, faces);
  std::swap(*two, *made);
  free_brep(&made);
  brep_record<FACE>(b.block(), second.faces[0], GCO_FACE)->solid = first.solid;
  for (int v : second.vertices) brep_record<VERTEX>(b.block(), v, GCO_VERTEX)->solid = first.solid;
  delete_gco_entity(b.block(), second.solid);
  b.add(GCO_PCURVE, curve_fixtures::nurbs_pcurve(
                        3, {{0, 0, 0, 1}, {1, 0, 0, 1}, {0.5, 0, 0, 1}, {2, 0, 0, 1}, {1.5, 0, 0, 1}},
                        {0, 0, 0, 1, 2, 2, 2}));
  open_progress();
  ASSERT_EQ(write_model_analysis(b.block(), 0.001, -1), 0);
  std::string report;
  for (const std::string& l : amsg_lines(progress_text())) report += l + "\n";
  expect_golden_file(std::string(GCV_TEST_DATA_DIR) + "/brep/analysis_defects.txt", report);
}

}  // namespace
