#pragma once
// The faces of the cells of a face on a closed surface.  Once the face's
// edge curves are cut at the seam and middle lines of its box and sorted
// into cells, each cell region becomes one face: a loop of the cell's
// pieces, closed along the cell's sides by side edges, on a copy of the
// surface restricted to the cell.  Lines, side codes, cells, corners, the
// corner vertex table and the boundary list are those of the side walks
// (split_side_walks.h); split mode 1 cuts at u = umid, 2 at v = vmid, 3 at
// both.  New slots come from take_free_slot with *lowest and *next_free.

#include <vector>

#include "gco/model/gco_block.h"
#include "geometry/brep/splits/split_side_walks.h"

struct FACE;
struct PCURVE;

// The piece table of a face being split into cells: one row per use of the
// face's edge-use lists.  A link above 0 is the side code where the piece
// starts (ends) on a cell line, its parameter the position along that
// side; a link of 0 or below is minus the piece that comes before (after)
// it in the same cell.  Links and parameters start at -10000.
struct Cell_pieces {
  std::vector<int> cells;
  std::vector<int> start_links;
  std::vector<int> end_links;
  std::vector<double> start_params;
  std::vector<double> end_params;
  std::vector<int> use_counts;

  explicit Cell_pieces(int n = 0);
  int count() const { return static_cast<int>(cells.size()); }
  // The view the side walks take (cells, start sides, start positions).
  Side_pieces sides() const;
};

// The side along which a cell's boundary arrives at (end 1) or leaves (end
// 2) the grid point of u line u_line (0, 2 or 4: umin, umid, umax) and v
// line v_line (1, 3 or 5), and the point's position along it.  0, or -1
// for a point and cell that do not meet.
int find_side_corner(const double lines[6], int u_line, int v_line, int cell, int end, int* side, double* param);

// The vertices already standing at the grid corners: for each piece end on
// a side whose position is a grid line (within 1e-6), the first such end
// gives its corner the vertex of the piece's vertex loop or edge.  Corners
// none reaches stay -1.
void find_corner_vertices(GCO_block_struct* block, const FACE* split, const Cell_pieces& pieces,
                          const double lines[6], int corners[4]);

// Where the loop of `cell` goes on after a piece that ends at t on `side`:
// the nearest piece of the cell ahead on the same side, turning the cell's
// corners in mode 3 (at most four times).  *side_edges counts the side
// edges the walk needs (one per stretch, one more per corner and per start
// of another cell's piece on the way); a piece that starts at the same
// point is taken with none when no other is found.  0, or -1 when no piece
// is found.
int find_next_side_piece(int side, double t, int cell, const Cell_pieces& pieces, int mode, const double lines[6],
                         int* next, int* side_edges);

// Traces the closed loop of pieces from `start`, each piece taken having
// its use count raised; pieces that meet at one point of a side are linked
// directly.  0 with the loop and the side edges it needs, or -1 after
// "Error in split face assembly - unlinked gap in boundary\n" or "Error in
// split face assembly - face not closed\n".
int trace_split_face_loop(int start, Cell_pieces& pieces, int mode, const double lines[6], std::vector<int>& loop,
                          int* side_edges);

// A copy of the surface restricted to the cell (in mode 1 to its u half,
// in mode 2 to its v half, in mode 3 to both), its he_id and attributes
// copied; a psurface is marked open in each direction it was restricted
// in.  lower receives the cell's lower corner in the restricted directions
// (0 in the other).  0, or -1 after "Failure to copy surface %d for split
// surface process (type %d)\n" or "Error in trimming of split surface\n".
int copy_split_surface(int cell, int mode, const double lines[6], GCO_block_struct* block, int* lowest,
                       int* next_free, int surface, int* new_surface, double lower[2]);

// Vertices at the surface points of the box's corners (ua, va), (ub, va),
// (ua, vb), (ub, vb) (box: ua, va, ub, vb).  0, or -1 after "Error in
// evaluation of surface for vertex definition\n".
int create_corner_vertices(const double box[4], GCO_block_struct* block, int* lowest, int* next_free, int surface,
                           int vertices[4]);

// A vertex of the solid at the surface point of the curve's start.  0, or
// -1 when there is no curve or the surface cannot be evaluated there.
int create_loop_vertex(GCO_block_struct* block, int* lowest, int* next_free, int surface, int solid,
                       const PCURVE* curve, int* vertex);

// The face of the cell region whose loop starts at piece `start`: the
// pieces' uses (their edges then name the cell's face) with the side edges
// between them, on the cell's copy of the surface.  *cell_face 0 puts the
// record into the split face's own slot; another value takes a new FACE
// slot and receives its id.  Vertex-loop uses become uses without edge.
// lower receives the cell's lower corner.  0, or -1 when the loop cannot be
// traced, the surface cannot be copied or a side walk fails (what was made
// stays).
int make_split_faces(GCO_block_struct* block, int face, int* lowest, int* next_free, Cell_pieces& pieces, int mode,
                     const double lines[6], int corners[4], int start, int* cell_face, const FACE* split,
                     std::vector<int>& boundary, double lower[2]);

// The whole-box face for a face none of whose pieces reaches a side: the
// lines are passed so that cell 1 is the box (umin, vmin, umid, vmid are
// ua, va, ub, vb).  Four corner vertices (the corner table receives them)
// and four side edges, one domain, solid 0, in the face's own slot.  0 or
// -1.
int make_split_face_simple(GCO_block_struct* block, int* lowest, int* next_free, const double lines[6],
                           int corners[4], int face, const FACE* split, std::vector<int>& boundary,
                           const Cell_pieces& pieces, double lower[2]);
