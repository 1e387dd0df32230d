#pragma once
// The pieces of a face cut along one iso line of its surface (type 1:
// u = x, type 2: v = x): the part each (u, v) edge-curve piece belongs to,
// the loops they form when a loop jumps along the line from one piece that
// ends on it to the next that starts on it, and the (u, v) containment test
// of points among the parts.

#include <vector>

struct FACE;
struct PCURVE;

// One row per edge-curve piece of the face, in the order of its edge-use
// lists.  Links below 1 are minus the index of the neighbouring piece of
// the same part; 1 says that the joint lies on the line.
struct Split_piece {
  unsigned part = 0;          // 1 below the line, 2 above
  int start_link = -10000;    // 1 when the piece starts on the line
  int end_link = -10000;      // 1 when it ends on the line
  double line_start = -10000;  // other coordinate where it starts on the line
  double line_end = -10000;    // and where it ends on it
  int use_count = 0;          // loops that have taken it
};

// The part of a piece from its poles against the band x - w .. x + w: 1
// below, 2 above; a piece wholly inside the band runs along the line
// (*along 1) and belongs to the side on its left.  0, or -1 when poles lie
// beyond the band on both sides.
int classify_split_piece(const PCURVE* curve, int type, double x, double w, int* part, int* along);

// The next piece after a jump along the line from line parameter t: of the
// same part, starting on the line, nearest ahead in the part's travel sense
// (below 1e6 away; the first in table order on a tie).  0, or -1 when no
// piece qualifies.
int find_next_boundary_curve(double t, unsigned part, const std::vector<Split_piece>& pieces, int type,
                             int* next);

// Traces the loop from piece `start`, jumping along the line where a piece
// ends on it; every piece taken has its use count raised.  0 with the loop's
// pieces and the number of jumps, or -1 after "Error in split face assembly
// - unlinked gap in boundary\n" or "Error in split face assembly - face not
// closed\n" on the error channel.
int trace_split_loop(int start, std::vector<Split_piece>& pieces, int type, std::vector<int>& loop, int* jumps);

// Where the point t (u, v) lies against the open chain of n points (u, v
// pairs; a closed boundary repeats its first point): 1 on it, 0 inside a
// loop that runs clockwise (u to the right, v up), -1 outside (a point
// inside a counter-clockwise loop included).
int point_in_uv_polygon(int n, const double* points, const double t[2]);

struct GCO_block_struct;

// Adds the loop of pieces from `start` that never touches the line (a hole)
// to the first of the made faces of its part whose first domain winds
// round it (angle sum above pi about the loop's first point), as a further
// domain with copies of the pieces' (u, v) curves; the hole's edges then
// name that face in place of the first made face.  Every piece taken gets
// use count 1.  0, or -1 after "Error tracing internal domain - split edge
// found\n", "Error in close of internal domain for split face\n", "Error -
// Out of Memory in Assemble Internal Domain\n" or, when no face winds round
// the loop, "Error in locating split face external domain for internal
// domain\n".
int assemble_internal_domain(GCO_block_struct* block, const std::vector<int>& made,
                             const std::vector<unsigned>& made_parts, const FACE* split,
                             std::vector<Split_piece>& pieces, int start);
