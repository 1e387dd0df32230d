#pragma once
// The edges along the side lines of a split face's cells: where a cell's
// loop leaves one piece on a side and picks up the next piece further on,
// the gap is closed by edge uses on the side lines, turning the cell's
// corners where needed.  The six lines are umin, vmin, umid, vmid, umax,
// vmax; side k lies on the k-th of them (1 u = umin, 2 v = vmin, 3
// u = umid, 4 v = vmid, 5 u = umax, 6 v = vmax; 1 and 5, 2 and 6 are the
// two images of a closed surface's seam).  Cells in split mode 3: 1
// [umin, umid] x [vmin, vmid], 2 [umid, umax] x [vmin, vmid], 3
// [umin, umid] x [vmid, vmax], 4 [umid, umax] x [vmid, vmax]; mode 1 (u =
// umid alone) cells 1 and 2 on either side of umid, mode 2 the same in v
// (its upper cell numbered 2 or, as the cell sorting numbers it, 3).
// The corner vertex table holds four vertex ids (-1 while not made): 0
// (seam u, seam v), 1 (umid, seam v), 2 (seam u, vmid), 3 (umid, vmid).
//
// The boundary list holds five ints per side edge made: start vertex, end
// vertex, sense (1 along increasing side parameter, -1 against it, 0 once
// a second face shares the edge), edge id and side.  The caller keeps it
// across the cells of one face, so that a stretch walked by one cell and
// then, the other way, by its neighbour becomes one edge with two faces.
// New slots come from take_free_slot with *lowest and *next_free, which
// every builder of one face split shares; the block's num_ents follows
// *next_free.

#include <vector>

#include "gco/model/gco_block.h"

struct FACE;
struct PCURVE;

// The corner that ends a walk along `side` in `cell`: the side that follows
// it, the corner's index in the corner table, its position on the side
// walked, and the position on the next side where the walk goes on.  0, or
// -1 for a side outside 1 to 6.
int next_side_corner(int side, int cell, const double lines[6], int* next_side, int* corner,
                     double* corner_position, double* next_start);

// The vertex where the face's use ends (sign 1) or starts (sign -1): of an
// edge use vertid[0] when sign x direction is below 1, else vertid[1]; of a
// vertex loop its vertex; a use without an edge leaves *vertex alone.
void edge_use_vertex(GCO_block_struct* block, const FACE* face, int use, int sign, int* vertex);

// The straight (u, v) edge curve on the side's line from position a to b
// (null when it cannot be made).
PCURVE* create_side_line_pcurve(double a, double b, int side, const double lines[6], PCURVE** out);

// A new EDGE along the side's line from position a to b: its curve the
// surface's iso curve on the line, cut to the stretch (on a cylinder or
// cone along a v line to the vertices' projections) and reversed when
// a > b; the edge's face count, faces and vertices as given, and the edge
// added to the edge lists of its vertices.  0 with *edge, or -1 after
// "Error in generation of surface edge curve\n" or "Error in trim of
// surface edge curve\n" (slots taken so far stay).
int create_side_edge(double a, double b, int side, const double lines[6], int surface, GCO_block_struct* block,
                     int* lowest, int* edge, int* next_free, int nface, const int vertices[2],
                     const int faces[2]);

// Fills use `use` of the face record being built (face id `face`) with the
// stretch from a to b on the side: its straight edge curve, and the edge
// that a neighbouring cell made for the same stretch the other way (taken
// with direction -1, the edge's second face), else a new edge with this
// face alone (direction 1, listed in the boundary list).  The use ends at
// end_vertex, or when `corner` is 0 to 3 at that corner of the table,
// which is made at the surface point of the corner when not yet known
// ("Error in evaluation of vertex coordinates\n"); a new corner always
// gets a new edge.  The caller advances the use index.  0 or -1.
int add_side_edge_use(double a, double b, int side, const double lines[6], int start_vertex, int end_vertex,
                      int corner, int corners[4], GCO_block_struct* block, int* lowest, int* next_free,
                      int surface, int face, std::vector<int>& boundary, FACE* made, int use);

// The piece table of the face being split, one row per use of its edge-use
// lists: the cell of each piece, its start side (0 or below: not on a
// side), its start position on that side.
struct Side_pieces {
  const int* cells;
  const int* start_sides;
  const double* start_positions;
  int count;
};

// Walks from position `start` on start_side (from start_vertex) to `end` on
// end_side (to end_vertex) round the cell, turning its corners, and makes
// one side edge use per stretch into `made` from *use on; a stretch ends
// also at the start of every piece of another cell (its use in `split`
// with an edge or none) that starts on the side walked or its seam image,
// so that the vertex there is shared.  In mode 3 a walk whose end lies on
// its start side behind the start goes once round the cell.  *use becomes
// one past the last use made; lower_corner receives the cell's lower
// (u, v) corner.  0, or -1 when a side edge cannot be made or the end side
// is not reached.
int walk_split_sides(double start, double end, int start_side, int end_side, int start_vertex, int end_vertex,
                     const double lines[6], int cell, int mode, FACE* made, int* use, double lower_corner[2],
                     const FACE* split, int corners[4], GCO_block_struct* block, int* lowest, int* next_free,
                     int surface, int face, std::vector<int>& boundary, const Side_pieces& pieces);
