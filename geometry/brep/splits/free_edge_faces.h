#pragma once
// The faces of the cells that no piece of a split face reaches, and the
// clean-up of the faces made by a cell split.  A cell without pieces is
// bounded by the side edges its neighbours made, which stay free in the
// boundary list (sense not 0) until a second face takes them: the missing
// face is traced from grid corner to grid corner along them, the missing
// side edges made, and the face put on a copy of the surface restricted to
// the cell.  Lines, sides, corners and the boundary list are those of the
// side walks (split_side_walks.h); entries whose edge id is 0 are side
// edges still to be made.

#include <array>
#include <vector>

#include "gco/model/gco_block.h"

struct FACE;

// The corner after corner b on the boundary of the cell that lies beside
// the stretch from corner a to b run with sense s, with the cell and the
// sense and side of the stretch from b to that corner.  0, or -1 after
// "Error in corner trace for free edge\n".
int free_edge_next_corner(int a, int b, int sense, int* next, int* next_sense, int* cell, int* side);

// The side of a new side edge from the corner of its start vertex to the
// corner of its end vertex, run with `sense`, and its positions there.  0,
// or -1 after "Error in definition of free edge\n" (a vertex at no corner)
// or "Error in edge location for free edge\n".
int free_edge_location(const int corners[4], int start_vertex, int end_vertex, int sense, const double lines[6],
                       double* from, double* to, int* side);

// The chain of entries through entry `entry` between two grid corners: the
// entries listed from the chain's forward end back to its start, the corner
// at its forward end and the one at its start.  0, or -1 after "Error in
// trace of free edge - no initial corner located\n" or "... - no final
// corner located\n".
int trace_free_edge_chain(int entry, const std::vector<int>& boundary, const int corners[4], std::vector<int>& chain,
                          int* end_corner, int* start_corner);

// The entries that run from corner `to` back to corner `from` with sense
// minus `sense` on a line of the side's direction, in the order from
// `from` on.  0 (none: the stretch has no edges yet), or -1 after "Error in
// trace of free edge - incomplete trace\n".
int collect_free_edges(int from, int to, int sense, int side, const std::vector<int>& boundary, const int corners[4],
                       std::vector<int>& entries);

// Fills use `use` of the face record with a new side edge for entry
// `entry` (face `face`, the only one it names until a second face takes
// it); the entry records the edge and keeps its sense.  0 or -1.
int make_free_side_edge(std::vector<int>& boundary, int entry, const double lines[6], const int corners[4],
                        GCO_block_struct* block, int* lowest, int* next_free, int surface, int face, FACE* made,
                        int use);

// The face of the collected entries into the face's slot: one domain, one
// use per entry, solid 1.  An entry with an edge is taken reversed (its
// curve that of its first face, moved by a period onto the other image of
// a seam) and becomes shared; one without gets a new side edge.  0, or -1
// after "Failure to fill in free edge face\n".
int fill_free_edge_face(std::vector<int>& boundary, const std::vector<int>& entries, const int corners[4],
                        const double lines[6], GCO_block_struct* block, int* lowest, int* next_free, int surface,
                        int face);

// The faces of the cells that the boundary list's free entries border.  New
// faces take the next slots after the face `face` (whose he_id, layer,
// attributes and dirn they share); their ids, cells and lower corners are
// appended to the lists.  0, or -1 at the first failure ("Failure to locate
// edges for free edge face\n", "Failure to trace edges of free edge face\n"
// or the message of the step that failed); faces made before stay.
int make_free_edge_faces(std::vector<int>& boundary, const int corners[4], GCO_block_struct* block, int face,
                         int surface, int* lowest, int* next_free, const double lines[6],
                         std::vector<std::array<double, 2>>& lower_corners, std::vector<int>& made,
                         std::vector<int>& made_cells);

// Deletes the free side edges that close on one vertex and whose curve is
// shorter than 0.01 mm.
void remove_single_use_small_edges(const std::vector<int>& boundary, GCO_block_struct* block);

// Merges the consecutive vertices of the face's loops that lie closer than
// `tolerance`, removing the short edges between them.  0, or -1 when the
// slot is not a FACE, a use names no EDGE, or a deletion or merge fails.
int merge_close_loop_vertices(GCO_block_struct* block, int face, double tolerance);
