// Walks along the side lines of split cells: uses from corner to corner,
// cut where a neighbouring cell's piece starts, and side edges shared by
// the two cells that walk them.
#include "geometry/brep/splits/split_side_walks.h"

#include <array>
#include <cmath>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/eval/curve_eval.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/brep/split_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class SplitSideWalksTest : public Gcv_test {};

// umin, vmin, umid, vmid, umax, vmax of the sheet split in both directions.
constexpr double kLines[6] = {0, 0, 2, 1, 4, 2};

struct Walk {
  Test_block block{16};
  Side_walk_sheet sheet;
  std::vector<int> cells, sides;
  std::vector<double> positions;
  int lowest = 0, next_free = 0;
  int corners[4] = {-1, -1, -1, -1};
  std::vector<int> boundary;

  // pieces: (u, v) start and end, cell, start side, start position.
  struct Piece {
    std::array<double, 4> uv;
    int cell, side;
    double position;
  };
  explicit Walk(const std::vector<Piece>& pieces) {
    std::vector<std::array<double, 4>> uv;
    for (const Piece& p : pieces) {
      uv.push_back(p.uv);
      cells.push_back(p.cell);
      sides.push_back(p.side);
      positions.push_back(p.position);
    }
    sheet = add_side_walk_sheet(block, uv);
  }
  FACE* split() { return static_cast<FACE*>(block[sheet.split_face].entity); }
  Side_pieces pieces() {
    return {cells.data(), sides.data(), positions.data(), static_cast<int>(cells.size())};
  }
  int vertex_at(double u, double v) {
    const auto p = split_sheet_point(u, v);
    return block.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, p.data(), sheet.solid));
  }
  // A cell face of `room` uses whose record the walk fills from *use on.
  int walk(int face, FACE* made, int* use, double start, double end, int start_side, int end_side, int from,
           int to, int cell, int mode) {
    if (next_free < block.count()) lowest = next_free = block.count();
    double corner[2] = {-1, -1};
    return walk_split_sides(start, end, start_side, end_side, from, to, kLines, cell, mode, made, use, corner,
                            split(), corners, block.block(), &lowest, &next_free, sheet.surface, face, boundary,
                            pieces());
  }
  const VERTEX* vertex(int id) { return brep_record<VERTEX>(block.block(), id, GCO_VERTEX); }
  const EDGE* edge(int id) { return brep_record<EDGE>(block.block(), id, GCO_EDGE); }
  int use_end(const FACE* f, int use, int sign) {
    int v = -1;
    edge_use_vertex(block.block(), f, use, sign, &v);
    return v;
  }
};

FACE* cell_face(const Side_walk_sheet& sheet, int room) {
  FACE* f = create_face(CREATE_FACE_FULL, sheet.solid, sheet.surface, 1, room, 1);
  f->nedges[0] = room;
  return f;
}

void expect_at(const VERTEX* v, double u, double w) {
  ASSERT_NE(v, nullptr);
  const auto p = split_sheet_point(u, w);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(v->org[i], p[i], 1e-9);
}

// Each use runs on from where the one before ended, in 3D and in (u, v),
// and every side edge's curve runs between its vertices.
void expect_chain(Walk& w, const FACE* f, int first, int last) {
  for (int k = first; k < last; ++k) {
    SCOPED_TRACE("use " + std::to_string(k));
    const EDGE* e = w.edge(f->edgeptr[k]);
    ASSERT_NE(e, nullptr);
    if (k + 1 < last) {
      EXPECT_EQ(w.use_end(f, k, 1), w.use_end(f, k + 1, -1));
    }
    double ends[6] = {0, 0, 0, 0, 0, 0};
    ASSERT_EQ(eval_gco_curve_ends(w.block.block(), e->curvid, ends), 0);
    for (int end = 0; end < 2; ++end) {
      const double* p = ends + 3 * end;
      const VERTEX* v = w.vertex(e->vertid[end]);
      ASSERT_NE(v, nullptr);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], v->org[i], 1e-9);
    }
  }
}

TEST_F(SplitSideWalksTest, EveryCornerIsWhereTheNextSideStarts) {
  // The sides of each cell in mode 3: the corner ending a side lies on the
  // next side at the position the walk goes on from.
  const std::array<std::array<int, 4>, 4> cell_sides = {{{1, 2, 3, 4}, {2, 3, 4, 5}, {1, 3, 4, 6}, {3, 4, 5, 6}}};
  const double lines[6] = {0, 10, 3, 14, 8, 20};
  auto point = [&](int side, double position, double uv[2]) {
    const double value = lines[side - 1];
    uv[0] = side % 2 == 1 ? value : position;
    uv[1] = side % 2 == 1 ? position : value;
  };
  for (int cell = 1; cell <= 4; ++cell)
    for (int side : cell_sides[static_cast<size_t>(cell - 1)]) {
      SCOPED_TRACE("cell " + std::to_string(cell) + " side " + std::to_string(side));
      int next = 0, corner = -1;
      double at = 0, from = 0;
      ASSERT_EQ(next_side_corner(side, cell, lines, &next, &corner, &at, &from), 0);
      double a[2] = {0, 0}, b[2] = {0, 0};
      point(side, at, a);
      point(next, from, b);
      EXPECT_DOUBLE_EQ(a[0], b[0]);
      EXPECT_DOUBLE_EQ(a[1], b[1]);
      EXPECT_NE(next, side);
      // Corners 1 and 3 lie on u = umid, 2 and 3 on v = vmid.
      EXPECT_EQ(corner == 1 || corner == 3, a[0] == lines[2]);
      EXPECT_EQ(corner == 2 || corner == 3, a[1] == lines[3]);
    }
  int next = 0, corner = 0;
  double at = 0, from = 0;
  EXPECT_EQ(next_side_corner(7, 1, lines, &next, &corner, &at, &from), -1);
}

TEST_F(SplitSideWalksTest, UseVertexBySignAndDirection) {
  Walk w({{{0, 0, 1, 0}, 1, 2, 0}});
  const int from = w.sheet.start_vertices[0];
  const int to = w.edge(w.sheet.edges[0])->vertid[1];
  FACE* f = w.split();
  struct Case {
    int edgeptr, direction, sign, expected;
  } cases[] = {{w.sheet.edges[0], 1, 1, to},  {w.sheet.edges[0], 1, -1, from}, {w.sheet.edges[0], -1, 1, from},
               {w.sheet.edges[0], -1, -1, to}, {-from, 1, 1, from},             {0, 1, 1, 99}};
  for (const Case& c : cases) {
    SCOPED_TRACE("edgeptr " + std::to_string(c.edgeptr) + " direction " + std::to_string(c.direction) +
                 " sign " + std::to_string(c.sign));
    f->edgeptr[0] = c.edgeptr;
    f->direction[0] = c.direction;
    int v = 99;
    edge_use_vertex(w.block.block(), f, 0, c.sign, &v);
    EXPECT_EQ(v, c.expected);
  }
  f->edgeptr[0] = w.sheet.edges[0];
  f->direction[0] = 1;
}

TEST_F(SplitSideWalksTest, WalkTurnsCornersAndStopsAtNeighbourPieces) {
  // Cell 1's piece from (1, 1) on side 4 down to (0.5, 0) on side 2; the
  // walk closes it from (0.5, 0) round corners 1 and 3 back to (1, 1).
  // Cell 2's piece, when there, starts on side 3 at v 0.5 (a cut) or
  // within tol of corner 3 (no cut).
  struct Case {
    const char* name;
    double neighbour_start;  // below 0: no neighbour piece
    int uses;
  } cases[] = {{"no neighbour", -1, 3}, {"neighbour on side 3", 0.5, 4}, {"neighbour at the corner", 1 - 1e-6, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Walk::Piece> pieces = {{{1, 1, 0.5, 0}, 1, 4, 1}};
    if (c.neighbour_start >= 0) pieces.push_back({{2, c.neighbour_start, 3, c.neighbour_start}, 2, 3, c.neighbour_start});
    Walk w(pieces);
    const int face = add_cell_face_slot(w.block, w.sheet);
    FACE* made = cell_face(w.sheet, 1 + c.uses);
    w.block[face].entity = made;
    const int piece_edge = w.sheet.edges[0];
    made->edgeptr[0] = piece_edge;
    made->direction[0] = 1;
    made->edgecurve[0] = copy_pcurve(&w.split()->edgecurve[0]);
    const int top = w.sheet.start_vertices[0], bottom = w.edge(piece_edge)->vertid[1];
    int use = 1;
    ASSERT_EQ(w.walk(face, made, &use, 0.5, 1, 2, 4, bottom, top, 1, 3), 0);
    EXPECT_EQ(use, 1 + c.uses);
    expect_at(w.vertex(w.corners[1]), 2, 0);
    expect_at(w.vertex(w.corners[3]), 2, 1);
    EXPECT_EQ(w.corners[0], -1);
    EXPECT_EQ(w.corners[2], -1);
    EXPECT_EQ(w.use_end(made, 1, 1), w.corners[1]);
    if (c.uses == 4) {
      EXPECT_EQ(w.use_end(made, 2, 1), w.sheet.start_vertices[1]) << "the cut ends at the piece's vertex";
    }
    EXPECT_EQ(w.use_end(made, use - 2, 1), w.corners[3]);
    EXPECT_EQ(w.use_end(made, use - 1, 1), top);
    expect_chain(w, made, 1, use);
    for (int k = 1; k < use; ++k) {
      const EDGE* e = w.edge(made->edgeptr[k]);
      EXPECT_EQ(e->nface, 1);
      EXPECT_EQ(e->faceid[0], face);
      EXPECT_EQ(e->faceid[1], -1);
      EXPECT_EQ(made->direction[k], 1);
      EXPECT_EQ(w.block[made->edgeptr[k]].header->layer_number, 5);
    }
    EXPECT_EQ(static_cast<int>(w.boundary.size()), 5 * c.uses);
    // The piece's edge now belongs to the cell face: the face is whole.
    EDGE* pe = static_cast<EDGE*>(w.block[piece_edge].entity);
    pe->faceid[0] = face;
    const auto faults = check_face_consistency(w.block.block(), face, 1e-9, 1e-9);
    EXPECT_TRUE(faults.empty()) << join_faults(faults);
  }
}

TEST_F(SplitSideWalksTest, NeighbourPieceAtTheStartVertexIsNoCut) {
  // A walk along side 2 alone (mode 1) from (0.5, 0) to (1.8, 0); a piece of
  // another cell starts on the seam image, side 6, at 1.  It cuts the walk
  // unless its start vertex is the walk's own start vertex (a side that
  // collapses to one point).
  for (bool same_vertex : {false, true}) {
    SCOPED_TRACE(same_vertex ? "same vertex" : "own vertex");
    Walk w({{{1, 2, 1, 1.5}, 2, 6, 1}});
    const int from = w.vertex_at(0.5, 0), to = w.vertex_at(1.8, 0);
    if (same_vertex) static_cast<EDGE*>(w.block[w.sheet.edges[0]].entity)->vertid[0] = from;
    const int face = add_cell_face_slot(w.block, w.sheet);
    FACE* made = cell_face(w.sheet, 2);
    w.block[face].entity = made;
    int use = 0;
    ASSERT_EQ(w.walk(face, made, &use, 0.5, 1.8, 2, 2, from, to, 1, 1), 0);
    EXPECT_EQ(use, same_vertex ? 1 : 2);
    EXPECT_EQ(w.use_end(made, use - 1, 1), to);
    if (!same_vertex) {
      EXPECT_EQ(w.use_end(made, 0, 1), w.sheet.start_vertices[0]);
    }
  }
}

TEST_F(SplitSideWalksTest, NeighbouringCellsShareTheirSideEdge) {
  // Cell 1 and then cell 2 walk once round themselves from a vertex on side
  // 2; both run along u = 2, the other way round.  Cell 2's corners away
  // from u = 2 are its own on this open sheet.
  Walk w({});
  const int p = w.vertex_at(1, 0), q = w.vertex_at(3, 0);
  const int first = add_cell_face_slot(w.block, w.sheet);
  FACE* a = cell_face(w.sheet, 5);
  w.block[first].entity = a;
  int use = 0;
  ASSERT_EQ(w.walk(first, a, &use, 1, 1, 2, 2, p, p, 1, 3), 0);
  ASSERT_EQ(use, 5) << "four sides, the first cut at the start";
  for (int c = 0; c < 4; ++c) ASSERT_GE(w.corners[c], 0);
  expect_at(w.vertex(w.corners[0]), 0, 0);
  expect_at(w.vertex(w.corners[2]), 0, 1);
  expect_chain(w, a, 0, 5);

  w.corners[0] = w.corners[2] = -1;
  const int second = add_cell_face_slot(w.block, w.sheet);
  FACE* b = cell_face(w.sheet, 5);
  w.block[second].entity = b;
  use = 0;
  ASSERT_EQ(w.walk(second, b, &use, 3, 3, 2, 2, q, q, 2, 3), 0);
  ASSERT_EQ(use, 5);
  expect_chain(w, b, 0, 5);

  // The stretch of u = 2 is a's use 1 and b's use 3.
  ASSERT_EQ(a->edgeptr[1], b->edgeptr[3]);
  const EDGE* shared = w.edge(a->edgeptr[1]);
  EXPECT_EQ(shared->nface, 2);
  EXPECT_EQ(shared->faceid[0], first);
  EXPECT_EQ(shared->faceid[1], second);
  EXPECT_EQ(a->direction[1], 1);
  EXPECT_EQ(b->direction[3], -1);
  int shared_entries = 0;
  for (size_t k = 0; k < w.boundary.size(); k += 5) shared_entries += w.boundary[k + 2] == 0;
  EXPECT_EQ(shared_entries, 1);
  EXPECT_EQ(w.boundary.size(), 9u * 5) << "one entry per edge made";
  const auto faults = check_brep_consistency(w.block.block(), w.sheet.solid, 1e-9, 1e-9);
  EXPECT_TRUE(faults.empty()) << join_faults(faults);

  // The entry cannot be matched a third time.
  const int third = add_cell_face_slot(w.block, w.sheet);
  FACE* c = cell_face(w.sheet, 1);
  w.block[third].entity = c;
  w.lowest = w.next_free = w.block.count();
  ASSERT_EQ(add_side_edge_use(1, 0, 3, kLines, w.corners[3], w.corners[1], -1, w.corners, w.block.block(), &w.lowest,
                              &w.next_free, w.sheet.surface, third, w.boundary, c, 0),
            0);
  EXPECT_NE(c->edgeptr[0], a->edgeptr[1]);
  EXPECT_EQ(c->direction[0], 1);
  EXPECT_EQ(w.edge(a->edgeptr[1])->faceid[1], second);
}

TEST_F(SplitSideWalksTest, SharedOnlyAlongTheSameLineOrItsSeamImage) {
  // A stretch from x to y made on the first side, then walked from y to x
  // on side 1.
  struct Case {
    int first_side;
    bool shared;
  } cases[] = {{1, true}, {3, false}, {5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("first side " + std::to_string(c.first_side));
    Walk w({});
    const int x = w.vertex_at(0, 0), y = w.vertex_at(0, 1);
    const int one = add_cell_face_slot(w.block, w.sheet), two = add_cell_face_slot(w.block, w.sheet);
    w.lowest = w.next_free = w.block.count();
    FACE* f1 = cell_face(w.sheet, 1);
    FACE* f2 = cell_face(w.sheet, 1);
    w.block[one].entity = f1;
    w.block[two].entity = f2;
    ASSERT_EQ(add_side_edge_use(0, 1, c.first_side, kLines, x, y, -1, w.corners, w.block.block(), &w.lowest,
                                &w.next_free, w.sheet.surface, one, w.boundary, f1, 0),
              0);
    ASSERT_EQ(add_side_edge_use(1, 0, 1, kLines, y, x, -1, w.corners, w.block.block(), &w.lowest, &w.next_free,
                                w.sheet.surface, two, w.boundary, f2, 0),
              0);
    EXPECT_EQ(f1->edgeptr[0] == f2->edgeptr[0], c.shared);
    EXPECT_EQ(f2->direction[0], c.shared ? -1 : 1);
    EXPECT_EQ(w.edge(f1->edgeptr[0])->nface, c.shared ? 2 : 1);
  }
}

}  // namespace
