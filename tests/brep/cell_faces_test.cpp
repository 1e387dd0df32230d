// The builders of cell faces: the sides along which a cell's boundary
// meets its corners, where a cell's loop goes on after a piece that ends
// on a side, and the cell's copy of the surface.
#include "geometry/brep/splits/cell_faces.h"

#include <array>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/surface/surface_dispatch.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/split_fixtures.h"
#include "tests/support/test_env.h"

namespace {

// Checks the cell-face builders on one small grid, at first with plain tables of pieces in place
// of a B-rep. The tests go from the sides that meet at a cell's corner, to the search along those
// sides for the next piece, to the trace that chains pieces into a loop. The last two tests need a
// real block, since one copies a sheet's surface for a cell and the other reads vertex ids from
// the split face's edges. Cells 1 and 2 are the low and high u halves at low v, cells 3 and 4 the
// same at high v, and a cell's boundary is walked counter-clockwise.
class CellFacesTest : public Gcv_test {};

// The lines are umin, vmin, umid, vmid, umax, vmax, and side s lies at kLines[s - 1]. Odd sides
// have constant u and positions in v, even sides constant v and positions in u: side 3 is u = 2,
// side 4 is v = 1. The u and v ranges differ, so mixing up the axes changes results.
constexpr double kLines[6] = {0, 0, 2, 1, 4, 2};

TEST_F(CellFacesTest, CornerSidesFollowEachCellsBoundary) {
  // At each corner of each cell, the boundary arrives along one side and
  // leaves along the next one; the walk along the arrival side ends at the
  // corner and goes on along the departure side.
  const int u_of_cell[4][2] = {{0, 2}, {2, 4}, {0, 2}, {2, 4}};
  const int v_of_cell[4][2] = {{1, 3}, {1, 3}, {3, 5}, {3, 5}};
  for (int cell = 1; cell <= 4; ++cell)
    for (int ul : u_of_cell[cell - 1])
      for (int vl : v_of_cell[cell - 1]) {
        SCOPED_TRACE("cell " + std::to_string(cell) + " lines " + std::to_string(ul) + " " + std::to_string(vl));
        int arrival = 0, departure = 0;
        double at = 0, from = 0;
        // The argument after the cell chooses the side, 1 for arrival and 2 for departure. For
        // cell 1 at (2, 1) the boundary comes up side 3 to position 1 and leaves along side 4 from
        // position 2.
        ASSERT_EQ(find_side_corner(kLines, ul, vl, cell, 1, &arrival, &at), 0);
        ASSERT_EQ(find_side_corner(kLines, ul, vl, cell, 2, &departure, &from), 0);
        // Each side holds the point: a u side at the point's u, its
        // position the point's v.
        for (auto [side, position] : {std::pair{arrival, at}, std::pair{departure, from}}) {
          EXPECT_EQ(kLines[side - 1], kLines[side % 2 == 1 ? ul : vl]);
          EXPECT_EQ(position, kLines[side % 2 == 1 ? vl : ul]);
        }
        int next = 0, corner = 0;
        double corner_at = 0, next_start = 0;
        ASSERT_EQ(next_side_corner(arrival, cell, kLines, &next, &corner, &corner_at, &next_start), 0);
        EXPECT_EQ(next, departure);
        EXPECT_EQ(corner_at, at);
        EXPECT_EQ(next_start, from);
      }
  int side = 0;
  double param = 0;
  EXPECT_EQ(find_side_corner(kLines, 2, 1, 3, 1, &side, &param), -1) << "cell 3 does not reach (umid, vmin)";
  EXPECT_EQ(find_side_corner(kLines, 4, 3, 1, 2, &side, &param), -1);
  // This point is a corner of cell 1, so the refusal comes from the 3, which is neither arrival
  // nor departure.
  EXPECT_EQ(find_side_corner(kLines, 2, 3, 1, 3, &side, &param), -1);
}

struct Piece_row {
  int cell, start_side;
  double start;
};

Cell_pieces piece_table(const std::vector<Piece_row>& rows) {
  // Only the starts are filled in; a test that depends on where a piece ends sets end_links and
  // end_params itself.
  Cell_pieces p(static_cast<int>(rows.size()));
  for (size_t i = 0; i < rows.size(); ++i) {
    p.cells[i] = rows[i].cell;
    p.start_links[i] = rows[i].start_side;
    p.start_params[i] = rows[i].start;
  }
  return p;
}

TEST_F(CellFacesTest, NextPieceAlongTheSideAndTheSideEdgesOnTheWay) {
  struct Case {
    const char* name;
    // Mode 1 divides the box at umid alone, so a cell keeps the whole v range and side 3 runs on
    // past v = 1. Mode 3 divides both ways, and the walk turns at vmid.
    int mode, side;
    double t;
    std::vector<Piece_row> rows;
    // The row index of the piece found, and the number of stretches leading to it, cut at corners
    // and at other cells' pieces. In the seam case cell 1 goes along side 2 from u = 0.5, is cut
    // at u = 1 by the piece on side 6, turns at u = 2 and climbs side 3 to 0.5, which makes three.
    int result, next, side_edges;
  } cases[] = {
      {"same point, mode 1", 1, 3, 0.5, {{1, 3, 0.5}}, 0, 0, 0},
      {"the nearest ahead", 1, 3, 0.5, {{1, 3, 1.8}, {1, 3, 1.2}, {1, 3, 0.2}}, 0, 1, 1},
      {"another cell's piece between", 1, 3, 0.5, {{1, 3, 1.5}, {2, 3, 1.0}}, 0, 0, 2},
      {"another cell's piece beyond", 1, 3, 0.5, {{1, 3, 1.0}, {2, 3, 1.5}}, 0, 0, 1},
      {"cell 2 runs down its side", 1, 3, 1.5, {{2, 3, 0.5}, {2, 3, 1.8}}, 0, 0, 1},
      {"turning a corner, mode 3", 3, 3, 0.5, {{1, 4, 1.0}}, 0, 0, 2},
      {"round the cell, mode 3", 3, 3, 0.8, {{1, 3, 0.2}}, 0, 0, 5},
      {"no turning in mode 1", 1, 3, 0.8, {{1, 3, 0.2}}, -1, 0, 0},
      {"the seam image cuts", 3, 2, 0.5, {{1, 3, 0.5}, {3, 6, 1.0}}, 0, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Cell_pieces pieces = piece_table(c.rows);
    const int cell = c.rows[0].cell;
    int next = -1, side_edges = -1;
    ASSERT_EQ(find_next_side_piece(c.side, c.t, cell, pieces, c.mode, kLines, &next, &side_edges), c.result);
    if (c.result != 0) continue;
    EXPECT_EQ(next, c.next);
    EXPECT_EQ(side_edges, c.side_edges);
  }
}

TEST_F(CellFacesTest, LoopTraceLinksPiecesAtOnePointAndReportsGaps) {
  // Piece 0 ends on side 3 where piece 1 starts; piece 1 runs back to
  // piece 0.
  Cell_pieces pieces = piece_table({{1, -1, 0}, {1, 3, 0.5}});
  // A positive link is a side number, with the position in end_params. A link of zero or below is
  // minus the index of the joined piece, so 0 leads to piece 0 and -1 to piece 1.
  pieces.end_links[0] = 3;
  pieces.end_params[0] = 0.5;
  pieces.end_links[1] = 0;
  std::vector<int> loop;
  int side_edges = -1;
  ASSERT_EQ(trace_split_face_loop(0, pieces, 1, kLines, loop, &side_edges), 0);
  EXPECT_EQ(loop, (std::vector<int>{0, 1}));
  EXPECT_EQ(side_edges, 0);
  EXPECT_EQ(pieces.end_links[0], -1) << "linked directly";
  EXPECT_EQ(pieces.start_links[1], 0);
  EXPECT_EQ(pieces.use_counts, (std::vector<int>{1, 1}));

  open_progress();
  Cell_pieces gap = piece_table({{1, -1, 0}});
  gap.end_links[0] = 3;
  gap.end_params[0] = 0.5;
  EXPECT_EQ(trace_split_face_loop(0, gap, 1, kLines, loop, &side_edges), -1);
  EXPECT_NE(progress_text().find("Error in split face assembly - unlinked gap in boundary\n"), std::string::npos);
  Cell_pieces open = piece_table({{1, -1, 0}, {1, 0, 0}, {1, 0, 0}});
  // Piece 0 leads to 1, 1 to 2 and 2 back to 1, so the chain circles without returning to the
  // piece it began with.
  open.end_links = {-1, -2, -1};
  EXPECT_EQ(trace_split_face_loop(0, open, 1, kLines, loop, &side_edges), -1);
  EXPECT_NE(progress_text().find("Error in split face assembly - face not closed\n"), std::string::npos);
}

TEST_F(CellFacesTest, CellSurfaceIsTheCopyRestrictedToTheCell) {
  Test_block block(32);
  const Side_walk_sheet sheet = add_side_walk_sheet(block, {});
  block[sheet.surface].he_id = 7;
  block.add_ints(sheet.surface, 900, "MARK", {3});
  struct Case {
    int cell, mode;
    double lower[2];
    double range[4];  // of the copy's own parameters
  } cases[] = {{4, 3, {2, 1}, {0, 0, 2, 1}}, {1, 3, {0, 0}, {0, 0, 2, 1}}, {2, 1, {2, 0}, {0, 0, 2, 2}},
               {3, 2, {0, 1}, {0, 0, 4, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE("cell " + std::to_string(c.cell) + " mode " + std::to_string(c.mode));
    int lowest = block.count(), next_free = block.count();
    int copy = -1;
    // Starting from -1 shows that a lower corner of 0 was really written.
    double lower[2] = {-1, -1};
    ASSERT_EQ(copy_split_surface(c.cell, c.mode, kLines, block.block(), &lowest, &next_free, sheet.surface, &copy, lower),
              0);
    EXPECT_EQ(lower[0], c.lower[0]);
    EXPECT_EQ(lower[1], c.lower[1]);
    EXPECT_EQ(block[copy].he_id, 7);
    ASSERT_NE(block[copy].attributes, nullptr);
    const PSURFACE* s = brep_record<PSURFACE>(block.block(), copy, GCO_PSURFACE);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->uclosed, 0);
    EXPECT_EQ(s->vclosed, 0);
    // The copy's point at (u, v) is the sheet's at the lower corner plus (u, v).
    for (double fu : {0.0, 0.5, 1.0})
      for (double fv : {0.0, 0.5, 1.0}) {
        // The copy's parameters begin at 0, so for cell 4 in mode 3 its middle (1, 0.5) is the
        // sheet's (3, 1.5).
        const double uv[2] = {c.range[0] + fu * (c.range[2] - c.range[0]), c.range[1] + fv * (c.range[3] - c.range[1])};
        double p[3] = {0, 0, 0};
        ASSERT_EQ(eval_gco_surface(block.block(), copy, 1, uv, p), 0);
        const auto q = split_sheet_point(uv[0] + c.lower[0], uv[1] + c.lower[1]);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], q[i], 1e-12);
      }
  }
  open_progress();
  const double n[3] = {0, 0, 1}, o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  const int plane = block.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, n[0], n[1], n[2], 0.0, o, x, y));
  int lowest = block.count(), next_free = block.count(), copy = -1;
  double lower[2] = {0, 0};
  EXPECT_EQ(copy_split_surface(1, 3, kLines, block.block(), &lowest, &next_free, plane, &copy, lower), -1);
  const std::string expected = "Failure to copy surface " + std::to_string(plane) + " for split surface process (type " +
                               std::to_string(GCO_PLANE) + ")\n";
  EXPECT_NE(progress_text().find(expected), std::string::npos) << progress_text();
}

TEST_F(CellFacesTest, CornerVerticesComeFromPieceEndsAtTheGridCorners) {
  // Piece 0 starts at (umid, vmid), piece 1 ends at (umin, vmid), piece 2
  // starts on side 3 away from any corner.
  Test_block block(32);
  const Side_walk_sheet sheet = add_side_walk_sheet(block, {{2, 1, 1, 0.5}, {0.5, 0.5, 0, 1}, {2, 0.3, 1.5, 0.2}});
  Cell_pieces pieces = piece_table({{1, 3, 1.0}, {1, -10000, 0}, {1, 3, 0.3}});
  pieces.end_links[1] = 1;
  pieces.end_params[1] = 1.0;
  // The 7s prove that corners without a piece end are set to -1, not left untouched.
  int corners[4] = {7, 7, 7, 7};
  const FACE* split = brep_record<FACE>(block.block(), sheet.split_face, GCO_FACE);
  find_corner_vertices(block.block(), split, pieces, kLines, corners);
  EXPECT_EQ(corners[3], sheet.start_vertices[0]);
  EXPECT_EQ(corners[2], brep_record<EDGE>(block.block(), sheet.edges[1], GCO_EDGE)->vertid[1]);
  EXPECT_EQ(corners[0], -1);
  EXPECT_EQ(corners[1], -1);
}

}  // namespace
