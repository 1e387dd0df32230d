// Faces on closed surfaces, their edge curves cut at the seam and middle
// lines, rebuilt as one face per cell region: every face lies in one cell,
// the side edges between cells are shared with opposite senses, the faces
// of cells no piece reaches are made from their neighbours' free edges,
// and the result is a sound B-rep whose loops run counter-clockwise.
#include "geometry/brep/splits/cell_sorting.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/uv_curves.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/splits/cell_faces.h"
#include "geometry/brep/topology/face_orientation.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_trim.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/brep/cell_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class CellSortingTest : public Gcv_test {};

constexpr double kPi = 3.14159265358979323846;

FACE* face_of(Test_block& block, int id) { return brep_record<FACE>(block.block(), id, GCO_FACE); }

struct Split_run {
  int result = -2;
  std::vector<int> faces;  // the face's own id first, then the new ones
};

Split_run split(Test_block& block, const Cell_face_fixture& f) {
  Split_run run;
  int lowest = block.count(), next_free = block.count();
  std::vector<int> made;
  run.result = sort_split_seam_face_edges(block.block(), f.face, &lowest, &next_free, f.closed_u, f.closed_v, f.box,
                                          made);
  EXPECT_EQ(block.count(), next_free);
  run.faces.push_back(f.face);
  run.faces.insert(run.faces.end(), made.begin(), made.end());
  return run;
}

// The cell (1 to 4) whose box holds every (u, v) curve of the face; 0 when
// none does.
int cell_of_face(Test_block& block, int id, const Cell_face_fixture& f) {
  double box[4] = {0, 0, 0, 0};
  if (uv_box_of_face_curves(face_of(block, id), box) != 0) return 0;
  const double* b = f.box;
  const double eps = 1e-9;
  int cu = 1, cv = 1;
  if (f.closed_u == 1) {
    if (box[0] >= b[0] - eps && box[2] <= b[2] + eps) cu = 1;
    else if (box[0] >= b[2] - eps && box[2] <= b[4] + eps) cu = 2;
    else return 0;
  }
  if (f.closed_v == 1) {
    if (box[1] >= b[1] - eps && box[3] <= b[3] + eps) cv = 1;
    else if (box[1] >= b[3] - eps && box[3] <= b[5] + eps) cv = 2;
    else return 0;
  }
  return cu + 2 * cv - 2;
}

// Whether a use's (u, v) curve runs along a cell line of the box.
bool on_cell_line(const PCURVE* c, const Cell_face_fixture& f) {
  double a[2], b[2];
  if (!uv_curve_end(c, false, a) || !uv_curve_end(c, true, b)) return false;
  for (int axis = 0; axis < 2; ++axis) {
    if ((axis == 0 ? f.closed_u : f.closed_v) != 1) continue;
    for (int k = axis; k < 6; k += 2)
      if (std::fabs(a[axis] - f.box[k]) < 1e-9 && std::fabs(b[axis] - f.box[k]) < 1e-9) return true;
  }
  return false;
}

// The checks every split must pass: the faces linked into the solid are a
// sound B-rep, each face lies in one cell and no two in the same one, each
// face's loops run counter-clockwise, and every side edge is shared by two
// faces that run it opposite ways.  Returns the number of side edges.
int expect_sound_cells(Test_block& block, const Cell_face_fixture& f, const std::vector<int>& faces,
                       size_t expected_faces) {
  EXPECT_EQ(faces.size(), expected_faces);
  if (faces.empty()) return 0;
  link_cell_faces(block, f.solid, std::vector<int>(faces.begin() + 1, faces.end()));
  const auto faults = check_brep_consistency(block.block(), f.solid, 1e-6, 1e-9);
  EXPECT_TRUE(faults.empty()) << join_faults(faults);
  std::set<int> cells;
  std::map<int, std::vector<int>> side_uses;  // edge -> directions of its uses on cell lines
  for (int id : faces) {
    SCOPED_TRACE("face " + std::to_string(id));
    const int cell = cell_of_face(block, id, f);
    EXPECT_GT(cell, 0) << "the face lies in one cell";
    EXPECT_TRUE(cells.insert(cell).second) << "one face per cell";
    double area = 0;
    EXPECT_EQ(face_orientation_area(block.block(), id, &area), 0);
    EXPECT_LT(area, 0);
    const FACE* face = face_of(block, id);
    const int total = sum_counts(face->nedges, face->ndom);
    for (int k = 0; k < total; ++k)
      if (face->edgeptr[k] > 0 && on_cell_line(face->edgecurve[k], f))
        side_uses[face->edgeptr[k]].push_back(face->direction[k]);
  }
  for (const auto& [edge, directions] : side_uses) {
    SCOPED_TRACE("side edge " + std::to_string(edge));
    const EDGE* e = brep_record<EDGE>(block.block(), edge, GCO_EDGE);
    EXPECT_NE(e, nullptr);
    if (!e || directions.size() != 2) {
      ADD_FAILURE() << "a side edge with " << directions.size() << " uses";
      continue;
    }
    EXPECT_EQ(e->nface, 2);
    EXPECT_NE(e->faceid[0], e->faceid[1]);
    EXPECT_EQ(directions[0], -directions[1]);
  }
  return static_cast<int>(side_uses.size());
}

TEST_F(CellSortingTest, FixtureFacesAreSoundBeforeTheSplit) {
  Test_block block(64);
  const Cell_face_fixture f = add_cell_face(block, GCO_TORUS, cell_torus(), -1,
                                            {clockwise_polygon({{2, 2}, {4, 2}, {4, 4}, {2, 4}}, {kPi}, {kPi})});
  EXPECT_EQ(f.closed_u, 1);
  EXPECT_EQ(f.closed_v, 1);
  EXPECT_NEAR(f.box[2], kPi, 1e-12);
  EXPECT_EQ(f.edges.size(), 8u);
  Brep_check_options options;
  options.uv_tolerance = 1e-9;
  const auto faults = check_brep_consistency(block.block(), f.solid, options);
  EXPECT_TRUE(faults.empty()) << join_faults(faults);
}

TEST_F(CellSortingTest, CylinderCutAtSeamAndMiddleBecomesTwoHalves) {
  // The side between two circles, each cut at v = pi, each loop running
  // once round the surface.
  Test_block block(64);
  const Cell_face_fixture f = add_cell_face(block, GCO_CYLINDER, cell_cylinder(), -1,
                                            {{{5, 0}, {5, kPi}, {5, 2 * kPi}}, {{0, 2 * kPi}, {0, kPi}, {0, 0}}});
  ASSERT_EQ(f.closed_u, 0);
  ASSERT_EQ(f.closed_v, 1);
  const int before = block.count();
  const Split_run run = split(block, f);
  ASSERT_EQ(run.result, 0);
  // Each half: its two pieces and one side edge on the seam, one on v = pi.
  EXPECT_EQ(expect_sound_cells(block, f, run.faces, 2), 2);
  for (int id : run.faces) EXPECT_EQ(face_of(block, id)->nedges[0], 4);
  // Two surface copies, two side edges with their curves, one new face.
  EXPECT_EQ(block.count() - before, 7);
}

TEST_F(CellSortingTest, ConeWithItsApexLoopBecomesTwoHalvesWithoutVertexLoops) {
  // The base circle and the apex vertex loop, each cut at v = pi.
  Test_block block(64);
  Test_block probe(4);
  const int cone = probe.add(GCO_CONE, cell_cone());
  int udegen = 0, vdegen = 0;
  double range[4] = {0, 0, 0, 0};
  get_gco_surface_uv_range(probe.block(), cone, &udegen, &vdegen, range);
  ASSERT_EQ(udegen, 2) << "the apex closes the high u side";
  const double apex = range[2];
  const Cell_face_fixture f =
      add_cell_face(block, GCO_CONE, cell_cone(), -1,
                    {{{0, 2 * kPi}, {0, kPi}, {0, 0}}, {{apex, 0}, {apex, kPi}, {apex, 2 * kPi}}}, false, {1});
  const int apex_vertex = -face_of(block, f.face)->edgeptr[2];
  const Split_run run = split(block, f);
  ASSERT_EQ(run.result, 0);
  // Each half: its base piece, the apex piece as a use without edge, and
  // the two generators to the apex.
  EXPECT_EQ(expect_sound_cells(block, f, run.faces, 2), 2);
  for (int id : run.faces) {
    const FACE* face = face_of(block, id);
    ASSERT_EQ(face->nedges[0], 4);
    int without_edge = 0;
    for (int k = 0; k < 4; ++k) {
      EXPECT_GE(face->edgeptr[k], 0);
      without_edge += face->edgeptr[k] == 0;
      if (face->edgeptr[k] <= 0) continue;
      const EDGE* e = brep_record<EDGE>(block.block(), face->edgeptr[k], GCO_EDGE);
      if (std::find(f.edges.begin(), f.edges.end(), face->edgeptr[k]) == f.edges.end()) {
        EXPECT_TRUE(e->vertid[0] == apex_vertex || e->vertid[1] == apex_vertex) << "a generator ends at the apex";
      }
    }
    EXPECT_EQ(without_edge, 1);
  }
}

TEST_F(CellSortingTest, PsurfaceHalvesTakeTheirCurvesIntoTheirOwnParameters) {
  // A tube closed in u between its bottom and top rings, each cut at u = 2:
  // each half lies on its own copy of the surface cut to [0, 2] in u.
  Test_block block(64);
  const Cell_face_fixture f = add_cell_face(block, GCO_PSURFACE, cell_tube_psurface(), 1,
                                            {{{0, 0}, {2, 0}, {4, 0}}, {{4, 2}, {2, 2}, {0, 2}}});
  ASSERT_EQ(f.closed_u, 1);
  ASSERT_EQ(f.closed_v, 0);
  const Split_run run = split(block, f);
  ASSERT_EQ(run.result, 0);
  ASSERT_EQ(run.faces.size(), 2u);
  link_cell_faces(block, f.solid, {run.faces[1]});
  const auto faults = check_brep_consistency(block.block(), f.solid, 1e-6, 1e-9);
  EXPECT_TRUE(faults.empty()) << join_faults(faults);
  for (size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const FACE* face = face_of(block, run.faces[k]);
    double box[4] = {0, 0, 0, 0};
    ASSERT_EQ(uv_box_of_face_curves(face, box), 0);
    EXPECT_NEAR(box[0], 0, 1e-12);
    EXPECT_NEAR(box[2], 2, 1e-12);
    // Each use's curve ends where its edge's vertices are, through the
    // face's own surface.
    for (int u = 0; u < face->nedges[0]; ++u) {
      const EDGE* e = brep_record<EDGE>(block.block(), face->edgeptr[u], GCO_EDGE);
      ASSERT_NE(e, nullptr);
      double uv[2], p[3];
      ASSERT_TRUE(uv_curve_end(face->edgecurve[u], false, uv));
      ASSERT_EQ(eval_gco_surface(block.block(), face->surfid, 1, uv, p), 0);
      const VERTEX* v = brep_record<VERTEX>(block.block(), e->vertid[face->direction[u] >= 1 ? 0 : 1], GCO_VERTEX);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], v->org[i], 1e-9);
    }
    double area = 0;
    ASSERT_EQ(face_orientation_area(block.block(), run.faces[k], &area), 0);
    EXPECT_LT(area, 0);
  }
}

TEST_F(CellSortingTest, TorusHoleRoundTheGridCentreGivesFourCellFaces) {
  Test_block block(64);
  const Cell_face_fixture f =
      add_cell_face(block, GCO_TORUS, cell_torus(), -1,
                    {clockwise_polygon({{kPi - 1, kPi - 1}, {kPi + 1, kPi - 1}, {kPi + 1, kPi + 1}, {kPi - 1, kPi + 1}},
                                       {kPi}, {kPi})},
                    true);
  const Split_run run = split(block, f);
  ASSERT_EQ(run.result, 0);
  // Round each cell: its two pieces and four side edges, each shared with
  // a neighbour across a middle line or the seam.
  EXPECT_EQ(expect_sound_cells(block, f, run.faces, 4), 8);
  for (int id : run.faces) EXPECT_EQ(face_of(block, id)->nedges[0], 6);
}

TEST_F(CellSortingTest, CellsNoPieceReachesAreMadeFromFreeSideEdges) {
  using Hole = std::vector<std::array<double, 2>>;  // counter-clockwise corners
  const Hole low_across_u = {{kPi - 1, 1}, {kPi + 1, 1}, {kPi + 1, 2}, {kPi - 1, 2}};
  const Hole left_across_v = {{1, kPi - 1}, {2, kPi - 1}, {2, kPi + 1}, {1, kPi + 1}};
  struct Case {
    const char* name;
    std::vector<Hole> holes;
    size_t free_cells;
  } cases[] = {
      // Across u = pi below v = pi: cells 3 and 4 get no piece.
      {"two free cells", {low_across_u}, 2},
      // And across v = pi left of u = pi: cell 4 alone gets none.
      {"one free cell", {low_across_u, left_across_v}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block(64);
    std::vector<std::vector<std::array<double, 2>>> loops;
    for (const Hole& h : c.holes) loops.push_back(clockwise_polygon(h, {kPi}, {kPi}));
    const Cell_face_fixture f = add_cell_face(block, GCO_TORUS, cell_torus(), -1, loops, true);
    const Split_run run = split(block, f);
    ASSERT_EQ(run.result, 0);
    expect_sound_cells(block, f, run.faces, 4);
    size_t free_faces = 0;
    for (int id : run.faces) {
      const FACE* face = face_of(block, id);
      bool pieces = false;
      for (int k = 0; k < face->nedges[0]; ++k)
        pieces = pieces || std::find(f.edges.begin(), f.edges.end(), face->edgeptr[k]) != f.edges.end();
      if (pieces) continue;
      ++free_faces;
      EXPECT_EQ(face->nedges[0], 4) << "a free-edge face runs once along its cell's four sides";
      EXPECT_EQ(cell_of_face(block, id, f) >= 3, true);
    }
    EXPECT_EQ(free_faces, c.free_cells);
  }
}

TEST_F(CellSortingTest, LoopsThatMeetNoLineLeaveTheFaceAlone) {
  // A rectangle within the low half of the cylinder's angle; in the second
  // case its last corner misses its first by 5e-3 in v (still one joint of
  // one cell), in the third by 2e-2 (no joint: the sort fails).
  struct Case {
    const char* name;
    double gap;
    int result;
  } cases[] = {{"closed", 0, 0}, {"near joint", 5e-3, 0}, {"open", 2e-2, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block(64);
    open_progress();
    const Cell_face_fixture f = add_cell_face(block, GCO_CYLINDER, cell_cylinder(), -1,
                                              {{{1, 0.5}, {2, 0.5}, {2, 1}, {1, 1}, {1, 0.5 + c.gap}}});
    const FACE* before = face_of(block, f.face);
    const int count = block.count();
    const Split_run run = split(block, f);
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(run.faces.size(), 1u);
    EXPECT_EQ(block.count(), count);
    EXPECT_EQ(face_of(block, f.face), before) << "the face's record stays";
    EXPECT_EQ(progress_text().find("Error in sort of split seam face edges\n") != std::string::npos, c.result != 0);
  }
}

TEST_F(CellSortingTest, EmptyFirstDomainOnATorusGivesTheWholeBoxFace) {
  // No curve meets a line: the face becomes the whole box round its hole.
  Test_block block(64);
  const Cell_face_fixture f =
      add_cell_face(block, GCO_TORUS, cell_torus(), -1, {clockwise_polygon({{1, 1}, {2, 1}, {2, 2}, {1, 2}}, {}, {})},
                    true);
  const Split_run run = split(block, f);
  ASSERT_EQ(run.result, 0);
  ASSERT_EQ(run.faces.size(), 1u);
  const FACE* face = face_of(block, f.face);
  ASSERT_EQ(face->ndom, 2);
  EXPECT_EQ(face->nedges[0], 4);
  EXPECT_EQ(face->nedges[1], 4);
  EXPECT_NE(face->surfid, f.surface) << "on its own copy of the surface";
  double box[4] = {0, 0, 0, 0};
  ASSERT_EQ(uv_box_of_face_curves(face, box), 0);
  EXPECT_NEAR(box[0], f.box[0], 1e-12);
  EXPECT_NEAR(box[1], f.box[1], 1e-12);
  EXPECT_NEAR(box[2], f.box[4], 1e-12);
  EXPECT_NEAR(box[3], f.box[5], 1e-12);
  for (int k = 4; k < 8; ++k) EXPECT_EQ(face->edgeptr[k], f.edges[static_cast<size_t>(k - 4)]);
  double area = 0;
  ASSERT_EQ(face_orientation_area(block.block(), f.face, &area), 0);
  EXPECT_LT(area, 0);
  link_cell_faces(block, f.solid, {});
  const auto faults = check_brep_consistency(block.block(), f.solid, 1e-6, 1e-9);
  EXPECT_TRUE(faults.empty()) << join_faults(faults);
}

TEST_F(CellSortingTest, CloseSideParametersMeetAtTheirMean) {
  // The top circle's two halves meet across v = pi (and the seam) with
  // their ends `offset` apart in u: within 1e-4 both ends take the mean,
  // which the cell's side edge then starts from.
  for (double offset : {5e-5, 2e-4}) {
    SCOPED_TRACE(offset);
    Test_block block(64);
    Cell_face_fixture f = add_cell_face(
        block, GCO_CYLINDER, cell_cylinder(), -1,
        {{{5, 0}, {5, kPi}}, {{5 + offset, kPi}, {5 + offset, 2 * kPi}}, {{0, 2 * kPi}, {0, kPi}, {0, 0}}});
    FACE* face = face_of(block, f.face);
    face->ndom = 2;  // the two halves as one loop
    face->nedges[0] = 2;
    face->nedges[1] = 2;
    const Split_run run = split(block, f);
    ASSERT_EQ(run.result, 0);
    ASSERT_EQ(run.faces.size(), 2u);
    const FACE* low = face_of(block, f.face);
    ASSERT_EQ(low->edgeptr[0], f.edges[0]);
    double start[2] = {0, 0};
    ASSERT_TRUE(uv_curve_end(low->edgecurve[1], false, start));
    EXPECT_NEAR(start[1], kPi, 1e-12);
    EXPECT_NEAR(start[0], offset < 1e-4 ? 5 + offset / 2 : 5, 1e-12);
  }
}

TEST_F(CellSortingTest, FreedSlotFromTheLowestIdIsTakenFirst) {
  Test_block block(64);
  const int freed = block.add_empty();
  const Cell_face_fixture f = add_cell_face(block, GCO_CYLINDER, cell_cylinder(), -1,
                                            {{{5, 0}, {5, kPi}, {5, 2 * kPi}}, {{0, 2 * kPi}, {0, kPi}, {0, 0}}});
  int lowest = freed, next_free = block.count();
  std::vector<int> made;
  ASSERT_EQ(sort_split_seam_face_edges(block.block(), f.face, &lowest, &next_free, f.closed_u, f.closed_v, f.box,
                                       made),
            0);
  ASSERT_NE(block[freed].header, nullptr);
  EXPECT_EQ(block[freed].header->entity_type, GCO_CYLINDER) << "the first surface copy fills the free slot";
  EXPECT_EQ(lowest, next_free);
  expect_sound_cells(block, f, {f.face, made.at(0)}, 2);
}

TEST_F(CellSortingTest, CurveCellsByHalfAndAlongTheLines) {
  // Box u 0 to 4 (middle 2), v 0 to 2 (middle 1).
  const double box[6] = {0, 0, 2, 1, 4, 2};
  struct Case {
    const char* name;
    std::array<double, 4> uv;  // start and end
    int direction, half;
    double shift;  // of the curve's u (direction 1) or v (2)
  } cases[] = {
      {"inside the low half", {0.5, 0.2, 1.5, 0.8}, 1, 1, 0},
      {"inside the high half", {2.5, 0.2, 3.5, 0.8}, 1, 2, 0},
      {"from the middle line up", {2, 0.2, 3, 0.2}, 1, 2, 0},
      {"from the middle line down", {2, 0.2, 1, 0.2}, 1, 1, 0},
      {"from the high line", {4, 0.2, 3, 0.4}, 1, 2, 0},
      {"down the low line", {0, 1.5, 0, 0.5}, 1, 1, 0},
      {"up the low line", {0, 0.5, 0, 1.5}, 1, 2, 4},
      {"up the middle line", {2, 0.5, 2, 1.5}, 1, 1, 0},
      {"down the middle line", {2, 1.5, 2, 0.5}, 1, 2, 0},
      {"down the high line", {4, 1.5, 4, 0.5}, 1, 1, -4},
      {"up the high line", {4, 0.5, 4, 1.5}, 1, 2, 0},
      {"v: along the low line forwards", {1, 0, 3, 0}, 2, 1, 0},
      {"v: along the low line backwards", {3, 0, 1, 0}, 2, 2, 2},
      {"v: along the middle line backwards", {3, 1, 1, 1}, 2, 1, 0},
      {"v: along the high line forwards", {1, 2, 3, 2}, 2, 1, -2},
      {"v: from the middle line up", {1, 1, 1, 1.5}, 2, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PCURVE* curve = nullptr;
    ASSERT_NE(create_uv_line_pcurve(c.uv[0], c.uv[1], c.uv[2], c.uv[3], &curve), nullptr);
    EXPECT_EQ(classify_edge_curve_cell(curve, box, c.direction), c.half);
    double start[2] = {0, 0};
    uv_curve_end(curve, false, start);
    const int axis = c.direction - 1;
    EXPECT_DOUBLE_EQ(start[axis], c.uv[static_cast<size_t>(axis)] + c.shift);
    free_pcurve(&curve);
  }
}

TEST_F(CellSortingTest, PointSidesAndTurns) {
  const double box[6] = {0, 0, 2, 1, 4, 2};
  struct Case {
    double u, v;
    int closed_u, closed_v, cell, end;
    int side;  // 0: on no line
    double param;
  } cases[] = {
      {2, 0.5, 1, 0, 1, 1, 3, 0.5},     {4, 0.5, 1, 1, 2, 2, 5, 0.5},     {1, 1, 0, 1, 1, 1, 4, 1},
      {1, 1, 1, 0, 1, 1, 0, 0},         {2 + 1e-5, 0.5, 1, 0, 2, 1, 3, 0.5}, {2 + 1e-4, 0.5, 1, 0, 2, 1, 0, 0},
      {2, 1, 1, 1, 1, 1, 3, 1},         {2, 1, 1, 1, 2, 1, 4, 2},         {2, 1, 1, 1, 2, 2, 3, 1},
      {0, 0, 1, 1, 1, 2, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.u) + " " + std::to_string(c.v) + " cell " + std::to_string(c.cell));
    const double p[2] = {c.u, c.v};
    int side = 0;
    double param = -1;
    EXPECT_EQ(boundary_side_of_point(box, c.closed_u, c.closed_v, p, c.cell, c.end, &side, &param), c.side ? 0 : -1);
    if (c.side == 0) continue;
    EXPECT_EQ(side, c.side);
    EXPECT_DOUBLE_EQ(param, c.param);
  }
  PCURVE* east = nullptr;
  PCURVE* north = nullptr;
  PCURVE* south = nullptr;
  create_uv_line_pcurve(0, 0, 1, 0, &east);
  create_uv_line_pcurve(1, 0, 1, 1, &north);
  create_uv_line_pcurve(1, 0, 1, -1, &south);
  EXPECT_FALSE(is_right_turn_at_joint(east, north));
  EXPECT_TRUE(is_right_turn_at_joint(east, south));
  free_pcurve(&east);
  free_pcurve(&north);
  free_pcurve(&south);
}

}  // namespace
