// The model analysis report: the clean cube's lines and rows, repeated
// runs, the exceptions of moved entities, the report's summaries, the hook
// check of pcurves and the connectivity and adjacency checks.
#include "geometry/brep/model_analysis.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "geometry/brep/brep_slots.h"
#include "geometry/brep/viewer_tol_rows.h"
#include "geometry/brep/viewer_tolerances.h"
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

double real_row(Test_block& b, int id, int code) {
  int row = -1;
  if (find_attribute_key(b.block(), id, code, &row) != 0) return -1;
  double v = 0;
  int n = 1;
  get_attribute_reals(b.block(), id, row, &n, &v);
  return v;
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
    EXPECT_NEAR(real_row(b, id, EDGE_TOL_CODE), 0.0, 1e-9);
    EXPECT_NEAR(real_row(b, id, EDGE_CURVE_LENGTH_CODE), 10.0, 1e-9);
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

}  // namespace
