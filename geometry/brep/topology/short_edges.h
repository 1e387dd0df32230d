#pragma once
// Short edges of a B-rep solid: the length test, and the removal of a short
// edge (its two vertices become one, the faces on both sides lose the use
// or keep a use without edge where the joined vertex sits on a surface
// pole) or of the small face that only such edges bound.
#include "gco/model/gco_block.h"

// 1 when the edge is shorter than `length`: its chord and the polyline
// through its curve at a quarter, half and three quarters of the curve's
// range are both below it; 0 when not; -1 when the curve cannot be
// evaluated (or the slot is not an edge with its vertices).
int is_short_edge(GCO_block_struct* block, int edge, double length);

// Removes an edge that is short at twice `length`; a face of one domain
// that it bounds with a use without edge, with another short edge or alone
// is removed whole instead.  The surfaces of the edge's faces have their
// collapsed sides made exact first; the edge's start vertex is merged into
// its end vertex, which is re-fitted to its edges (or, when that fails,
// placed at the midpoint of the two).  An edge that is not short at first
// has its curve's interval fitted to its vertices (update_edge_curve_ends)
// and is tested again; when that fitting fails it goes on only when the
// interval between its vertices (edge_param_range) runs backwards.  0 when
// removed; -1 when the edge is not short enough or a step failed ("Error in deletion of short edge %d\n" when the
// topology deletion refused it); -2 when it bounds a two-edge face whose
// other edge is short but it is not.
int delete_short_edge(GCO_block_struct* block, int edge, double length);

// Removes a face of at most one domain of at most two uses, all of them
// short edges or uses without edge: its edges' vertices are merged, the
// edges leave the neighbouring faces (where the joined vertex lies within
// 10 x `length` of a collapsed side of a neighbour's surface the use stays
// as a use without edge, or a vertex loop, and the vertex moves onto the
// pole), and the face leaves its solid, which goes when it has no face left.
// A face without domain is removed with "Error : face %d has no domain -
// removing\n".  0, or -1 when the face does not qualify or a step failed.
int delete_small_face(GCO_block_struct* block, int face, double length);
