#pragma once
// Reports of what the kernel finds wrong with a body made from a GCO solid,
// related back to the GCO entities.

#include "gco/model/gco_block.h"

// After a failed creation in state 15116 (a non-manifold vertex): the
// vertex at position failing - first_vertex - 1 of the vertex list (its
// point, its edges with their faces and those faces' positions in the
// solid), then its neighbours in the list, on the error channel.
// first_vertex is the table position (0-based) of the first vertex.  Any
// other state writes nothing.  Returns 0.
int report_non_manifold_vertex(int state, int failing, int vertex_count, const int* vertex_ids, int first_vertex,
                               GCO_block_struct* block);
