// The corner tables of free-edge faces, the traces along free side edges
// and their failures, and the clean-up of small edges and close vertices.
#include "geometry/brep/splits/free_edge_faces.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/uv_curves.h"
#include "geometry/brep/topology/brep_slots.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/brep/cell_fixtures.h"
#include "tests/support/brep/split_fixtures.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"

namespace {

class FreeEdgeFacesTest : public Gcv_test {};

constexpr double kLines[6] = {0, 0, 2, 1, 4, 2};

// Grid corner k as (u, v) with the seam's low images.
std::array<double, 2> corner_uv(int k) { return {k == 1 || k == 3 ? kLines[2] : kLines[0], k >= 2 ? kLines[3] : kLines[1]}; }

// Whether (u, v) is corner k, on either image of the seam.
bool at_corner(double u, double v, int k) {
  const auto c = corner_uv(k);
  auto same = [](double x, double y, double low, double high) { return x == y || (y == low && x == high); };
  return same(u, c[0], kLines[0], kLines[4]) && same(v, c[1], kLines[1], kLines[5]);
}

TEST_F(FreeEdgeFacesTest, CornerTracesGoOnceRoundACellAndTheirStretchesLieOnItsSides) {
  const int corners[4] = {10, 11, 12, 13};
  int rows = 0;
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 4; ++b)
      for (int s : {1, -1}) {
        int next = 0, sense = 0, cell = 0, side = 0;
        open_progress();
        if (free_edge_next_corner(a, b, s, &next, &sense, &cell, &side) != 0) {
          EXPECT_NE(progress_text().find("Error in corner trace for free edge\n"), std::string::npos);
          continue;
        }
        ++rows;
        SCOPED_TRACE(std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(s));
        // Three more stretches close the cell: every step names the same
        // cell and the fourth corner is where the trace began.
        int p = a, q = b, t = s, c = 0, st = 0, cl = 0, sd = 0;
        for (int step = 0; step < 3; ++step) {
          ASSERT_EQ(free_edge_next_corner(p, q, t, &c, &st, &cl, &sd), 0);
          EXPECT_EQ(cl, cell);
          // The stretch from q to c lies along side sd from corner q to c.
          double from = 0, to = 0;
          int location_side = 0;
          ASSERT_EQ(free_edge_location(corners, corners[q], corners[c], st, kLines, &from, &to, &location_side), 0);
          EXPECT_EQ(location_side, sd);
          const double value = kLines[sd - 1];
          const bool on_u = sd % 2 == 1;
          EXPECT_TRUE(at_corner(on_u ? value : from, on_u ? from : value, q));
          EXPECT_TRUE(at_corner(on_u ? value : to, on_u ? to : value, c));
          EXPECT_EQ(to > from ? 1 : -1, st);
          p = q;
          q = c;
          t = st;
        }
        EXPECT_EQ(q, a);
      }
  EXPECT_EQ(rows, 16);

  double from = 0, to = 0;
  int side = 0;
  open_progress();
  EXPECT_EQ(free_edge_location(corners, 99, corners[1], 1, kLines, &from, &to, &side), -1);
  EXPECT_NE(progress_text().find("Error in definition of free edge\n"), std::string::npos);
  EXPECT_EQ(free_edge_location(corners, corners[0], corners[3], 1, kLines, &from, &to, &side), -1);
  EXPECT_NE(progress_text().find("Error in edge location for free edge\n"), std::string::npos);
}

TEST_F(FreeEdgeFacesTest, TracesThatReachNoCornerOrNoEdgesFail) {
  // Vertices 10 to 13 are the corners; 20 and 21 lie on sides.
  const int corners[4] = {10, 11, 12, 13};
  struct Case {
    const char* name;
    std::vector<int> boundary;
    const char* message;
  } cases[] = {
      {"no corner ahead", {13, 20, -1, 5, 4}, "Error in trace of free edge - no initial corner located\n"},
      {"no corner behind", {21, 12, -1, 5, 4}, "Error in trace of free edge - no final corner located\n"},
      // The stretch along side 4 of cell 1, then nothing on cell 3's top.
      {"a missing cell's side without edges", {13, 12, -1, 5, 4}, "Failure to locate edges for free edge face\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block(8);
    open_progress();
    std::vector<int> boundary = c.boundary;
    std::vector<std::array<double, 2>> lowers;
    std::vector<int> made, cells;
    int lowest = 0, next_free = 0;
    EXPECT_EQ(make_free_edge_faces(boundary, corners, block.block(), 0, 0, &lowest, &next_free, kLines, lowers, made,
                                   cells),
              -1);
    EXPECT_NE(progress_text().find(c.message), std::string::npos) << progress_text();
    EXPECT_TRUE(made.empty());
  }
  // A collection that starts but never meets its corner.
  open_progress();
  std::vector<int> entries;
  const std::vector<int> boundary = {20, 11, -1, 5, 3};
  EXPECT_EQ(collect_free_edges(1, 3, 1, 3, boundary, corners, entries), -1);
  EXPECT_NE(progress_text().find("Error in trace of free edge - incomplete trace\n"), std::string::npos);
  EXPECT_EQ(collect_free_edges(3, 1, 1, 3, boundary, corners, entries), 0);
  EXPECT_TRUE(entries.empty()) << "nothing continues from the first corner";
}

// A rectangle on the cylinder (radius 2) whose corner at (2, 0.5) is split
// by a short segment of `gap` in v into two vertices 2 gap apart; the
// segment's edge is then taken out of the face (no face uses it).
struct Split_corner {
  Test_block block{64};
  Cell_face_fixture f;
  int short_edge = -1;
  explicit Split_corner(double gap) {
    f = add_cell_face(block, GCO_CYLINDER, cell_cylinder(), -1,
                      {{{1, 0.5}, {2, 0.5}, {2, 0.5 + gap}, {2, 1}, {1, 1}, {1, 0.5}}});
    FACE* face = static_cast<FACE*>(block[f.face].entity);
    short_edge = face->edgeptr[1];
    take_out_face_use(face, 0, 1);
    EDGE* e = static_cast<EDGE*>(block[short_edge].entity);
    e->nface = 0;
    e->faceid[0] = -1;
  }
};

TEST_F(FreeEdgeFacesTest, CloseLoopVerticesAreMergedOverTheirShortEdge) {
  struct Case {
    double gap;  // in v; the vertices lie twice as far apart
    bool merged;
  } cases[] = {{0.00025, true}, {0.001, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap);
    Split_corner s(c.gap);
    ASSERT_EQ(merge_close_loop_vertices(s.block.block(), s.f.face, 0.001), 0);
    EXPECT_EQ(brep_record<EDGE>(s.block.block(), s.short_edge, GCO_EDGE) == nullptr, c.merged);
    const FACE* face = static_cast<const FACE*>(s.block[s.f.face].entity);
    int end = -1, start = -1;
    const EDGE* e0 = brep_record<EDGE>(s.block.block(), face->edgeptr[0], GCO_EDGE);
    const EDGE* e1 = brep_record<EDGE>(s.block.block(), face->edgeptr[1], GCO_EDGE);
    end = e0->vertid[face->direction[0] >= 1 ? 1 : 0];
    start = e1->vertid[face->direction[1] >= 1 ? 0 : 1];
    EXPECT_EQ(end == start, c.merged) << "the loop runs on through one vertex";
  }
  Test_block block(4);
  EXPECT_EQ(merge_close_loop_vertices(block.block(), block.add_empty(), 0.001), -1);
}

TEST_F(FreeEdgeFacesTest, SmallClosedFreeSideEdgesAreRemoved) {
  // A hole of one closed edge of three legs of d (3.41 d long), listed as a
  // free side edge or as one a second face has taken (sense 0).
  struct Case {
    double length;
    int sense;
    bool removed;
  } cases[] = {{0.005, 1, true}, {0.02, 1, false}, {0.005, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + " sense " + std::to_string(c.sense));
    Test_block block(64);
    const Cell_face_fixture f = add_cell_face(block, GCO_CYLINDER, cell_cylinder(), -1,
                                              {{{1, 0.5}, {2, 0.5}, {2, 1}, {1, 1}, {1, 0.5}}});
    const double d = c.length / (2 + std::sqrt(2.0));
    const double o[3] = {2 * std::cos(0.75), 2 * std::sin(0.75), 1.5};
    const int vertex = block.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, o, f.solid));
    const int curve = block.add(
        GCO_PCURVE, curve_fixtures::nurbs_pcurve(1,
                                                 {{o[0], o[1], o[2], 1},
                                                  {o[0], o[1], o[2] + d, 1},
                                                  {o[0], o[1] + d, o[2] + d, 1},
                                                  {o[0], o[1], o[2], 1}},
                                                 {0, 1, 2, 3}));
    const int faces[2] = {f.face, -1}, ends[2] = {vertex, vertex};
    const int edge = block.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, curve, 1, faces, ends));
    VERTEX* v = static_cast<VERTEX*>(block[vertex].entity);
    const int twice[2] = {edge, edge};
    block[vertex].entity = create_vertex(CREATE_VERTEX_FULL, o, f.solid, 2, twice);
    free_vertex(&v);
    // The edge as the face's second domain.
    FACE* old = static_cast<FACE*>(block[f.face].entity);
    FACE* face = create_face(CREATE_FACE_FULL, f.solid, f.surface, 2, 5, old->dirn);
    face->nedges[0] = 4;
    face->nedges[1] = 1;
    for (int k = 0; k < 4; ++k) {
      face->edgeptr[k] = old->edgeptr[k];
      face->direction[k] = old->direction[k];
      face->edgecurve[k] = old->edgecurve[k];
      old->edgecurve[k] = nullptr;
    }
    face->edgeptr[4] = edge;
    face->direction[4] = 1;
    create_uv_line_pcurve(0.75, 1.5, 0.75, 1.5 + 1e-9, &face->edgecurve[4]);
    free_face(&old);
    block[f.face].entity = face;
    const std::vector<int> boundary = {vertex, vertex, c.sense, edge, 3};
    remove_single_use_small_edges(boundary, block.block());
    EXPECT_EQ(brep_record<EDGE>(block.block(), edge, GCO_EDGE) == nullptr, c.removed);
    EXPECT_EQ(static_cast<const FACE*>(block[f.face].entity)->ndom, c.removed ? 1 : 2);
  }
}

TEST_F(FreeEdgeFacesTest, NewSideEdgeNamesOneFaceUntilTheNextCellTakesIt) {
  // On the sheet (u 0 to 4, v 0 to 2) with corners 1 at (2, 2) and 3 at
  // (2, 1): the stretch of u = 2 from corner 3 up to corner 1.
  Test_block block(32);
  const Side_walk_sheet sheet = add_side_walk_sheet(block, {});
  int corners[4] = {-1, -1, -1, -1};
  for (int k : {1, 3}) {
    const auto p = split_sheet_point(2, k == 1 ? 2 : 1);
    corners[k] = block.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, p.data(), sheet.solid));
  }
  corners[0] = block.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, split_sheet_point(0, 0).data(), sheet.solid));
  corners[2] = block.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, split_sheet_point(0, 1).data(), sheet.solid));
  const int first = add_cell_face_slot(block, sheet), second = add_cell_face_slot(block, sheet);
  std::vector<int> boundary = {corners[3], corners[1], 1, 0, 3};
  FACE* made = create_face(CREATE_FACE_FULL, sheet.solid, sheet.surface, 1, 1, 1);
  made->nedges[0] = 1;
  block[first].entity = made;
  int lowest = block.count(), next_free = block.count();
  ASSERT_EQ(make_free_side_edge(boundary, 0, kLines, corners, block.block(), &lowest, &next_free, sheet.surface, first,
                                made, 0),
            0);
  const int edge = boundary[3];
  const EDGE* e = brep_record<EDGE>(block.block(), edge, GCO_EDGE);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->nface, 1) << "one face until the second takes it";
  EXPECT_EQ(e->faceid[0], first);
  EXPECT_EQ(e->faceid[1], -1);
  EXPECT_EQ(e->vertid[0], corners[3]);
  EXPECT_EQ(e->vertid[1], corners[1]);
  EXPECT_EQ(boundary[2], 1) << "still free";
  EXPECT_EQ(made->edgeptr[0], edge);
  EXPECT_EQ(made->direction[0], 1);
  double a[2], b[2];
  ASSERT_TRUE(uv_curve_end(made->edgecurve[0], false, a));
  ASSERT_TRUE(uv_curve_end(made->edgecurve[0], true, b));
  EXPECT_EQ(a[0], 2);
  EXPECT_EQ(a[1], 1);
  EXPECT_EQ(b[0], 2);
  EXPECT_EQ(b[1], 2);

  // The neighbour takes it reversed, and the entry is shared.
  ASSERT_EQ(fill_free_edge_face(boundary, {0}, corners, kLines, block.block(), &lowest, &next_free, sheet.surface,
                                second),
            0);
  const FACE* taker = brep_record<FACE>(block.block(), second, GCO_FACE);
  ASSERT_NE(taker, nullptr);
  EXPECT_EQ(taker->edgeptr[0], edge);
  EXPECT_EQ(taker->direction[0], -1);
  ASSERT_TRUE(uv_curve_end(taker->edgecurve[0], false, a));
  EXPECT_EQ(a[1], 2);
  EXPECT_EQ(e->nface, 2);
  EXPECT_EQ(e->faceid[1], second);
  EXPECT_EQ(boundary[2], 0);
}

}  // namespace
