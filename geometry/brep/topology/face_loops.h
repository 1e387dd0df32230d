#pragma once
// The loops of one face brought into the form the writers and the kernel
// expect: the outer loop first, one vertex loop at each collapsed side of
// the surface that the face covers (none where another loop already reaches
// it), no loop of one closed edge, and on a surface closed in u or v no
// (u, v) edge curve across the seam or middle line: such a face is cut into
// faces of one cell each.  Boxes are (umin, vmin, umax, vmax) of the
// surface; closure and collapsed-side codes are those of
// check_surface_closed and get_gco_surface_uv_range.

#include <vector>

#include "gco/model/gco_block.h"

struct FACE;

// Processes the face: a face whose loops measure positive is turned for the
// work and turned back at the end, with the faces cut from it.  `lowest` is
// the first slot that the cut faces may reuse, `next_free` the next slot to
// fill; both advance.  The faces made besides the face itself go to
// new_faces (cleared first), their number to *new_count.  0, or a negative
// value when a step failed (the face keeps what the earlier steps did).
int process_face_vertex_loops(GCO_block_struct* block, int face, int* lowest, int* next_free, int* new_count,
                              std::vector<int>& new_faces);

// On a surface closed in neither direction: with more than one domain the
// first vertex loop, else the domain of the most negative area (below 0),
// moves to the front.  0.
int select_outer_loop(FACE* face, const double box[4]);

// On a closed surface: the first vertex loop, loop that jumps across a
// closed direction's seam or loop of negative area is the outer loop (on a
// surface closed both ways and no such loop, the first empty domain, or an
// empty domain put in front) and moves to the front.  *needs_split is 1
// unless the first domain was chosen by its area and the loops' end points
// keep within the box and clear of the seams.  0.
int select_outer_loop_closed(FACE* face, int closed_u, int closed_v, int degen_u, int degen_v, const double box[4],
                             int* needs_split);

// Removes the vertex loops at a collapsed side that a curve of another
// loop already reaches (within 0.001 in the side's coordinate).  0.
int remove_redundant_vertex_loops(FACE* face, const double box[4], int degen_u, int degen_v);

// Vertex loops along the collapsed u and v sides (process_degenerate_surface_edges
// and its v form): the sum of their results; 0 without work when some use
// has no (u, v) curve.
int add_degenerate_side_loops(FACE* face, int degen_u, int degen_v, GCO_block_struct* block, int* next_free);

// Cuts the loops of one closed edge (split_single_edge_face); when uses
// were added, every edge curve is shifted back into the period of each
// direction of closure 1.  0 or -1.
int split_single_edge_domains_on_seam(GCO_block_struct* block, int face, int* next_free, int closed_u, int closed_v,
                                      const double box[4]);

// Moves the curves of each loop by a period where one starts a whole period
// from the previous one's end, then the loop by a period back towards the
// box when its mean lies outside.  0, or -1 after "Error - disconnected face
// edges\n" when a loop still jumps by a period between its end and start.
int join_domain_curves_across_seam(FACE* face, int closed_u, int closed_v, const double box[4]);
