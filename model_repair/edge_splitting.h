#pragma once
// The stage of the solid sewing that splits an open edge where the end
// vertex of another open edge lies on its inside (a T-junction between
// faces built apart), so that both sides of the seam get the same vertices
// and their edges can later be merged one to one.

#include <vector>

#include "gco/model/gco_block.h"

// Splits the open edges of `edges` at the vertices of `vertices` that lie
// within tol of their inside (not within 1e-5 of the parameter range from
// an end, nor within tol of an end vertex).  A split puts the part after
// the vertex on a new curve and a new edge (slots by next_free_slot from
// *search_start; the slot array grows by 500 when needed), inserts the new
// edge in the face's loop after the old one, lists both edges at the vertex
// and appends the new edge to `edges`, where it is examined in its turn.
// 0, or SEW_NO_MEMORY, SEW_CURVE_FAILED, SEW_EDGE_NOT_IN_FACE or
// SEW_SPLIT_FAILED: the splits made before stay, the failing one is undone.
int split_edges_at_vertices(GCO_block_struct* block, std::vector<int>& edges, int vertex_count,
                            const int* vertices, int* search_start, double tol);
