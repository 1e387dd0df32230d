#pragma once
// The fit of a vertex onto the curves of its edges, before its edges' ends
// are placed on it.
#include "gco/model/gco_block.h"

// Projects the vertex onto its edges' curves.  When every curve passes
// within 0.9 x, each is trimmed at its foot at the vertex's end; otherwise a
// meeting point of the curves is estimated from pairs of edges of one face,
// and the vertex moves there when that is no worse, its VERTEX_TOL
// attribute (code 5002, when it has one) raised to the distance left.  -1
// when the slot is not a VERTEX or a curve cannot be projected, else the
// sum of the trims' results.
int fit_vertex_to_edges(GCO_block_struct& block, int vertex, double x);
