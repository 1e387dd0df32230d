#pragma once
// Edges too short for tolerant modelling: once a solid's vertices carry
// their tolerances (VERTEX_TOL), an edge whose end vertices lie within each
// other's tolerance is taken out of the GCO B-rep and its vertices joined,
// and a face left bounded by two coincident edges is taken out with them.
// Everything works in place on the block before the kernel topology is
// made; removed edges and faces are unlinked, their slots kept.

#include "gco/model/gco_block.h"

struct FACE;

// The tolerance factor of a tolerant modelling level: 1.5 below 2, else
// the level.
double tolmod_factor(int level);

// Every edge of the solid seen from the face it runs forward in, taken out
// when short (its vertex spheres overlap and the curve stays near the
// chord; a spur folding back along a neighbour; a bulging curve whose
// middle lies within the tolerances of its end): the vertex of two edges,
// else the one of smaller tolerance, is joined into the other, whose
// VERTEX_TOL then covers its curves; a face left with one loop of two
// edges goes through collapse_two_edge_face.  Returns 0.
int merge_overlapping_vertices(GCO_block_struct* block, int solid, int level);

// Whether the edge of use `use` (position `in_loop` of loop `loop`) folds
// back along its neighbour across `vertex`, an end with two edges: 1 when
// the other end lies within 0.01 chord of the neighbour's curve (a
// neighbour at least 20 chords long), 0 when not, -1 when the vertex is no
// end of the use.
int is_spur_edge(GCO_block_struct* block, const FACE* face, int loop, int in_loop, int use, int vertex, double chord);

// A face of one loop of two edges that coincide within their tolerances
// is taken out: its neighbour across the first edge uses the second in its
// place, the second edge's faces, tolerances and vertices follow, and the
// face leaves the solid.  Nothing changes when the edges part.
void collapse_two_edge_face(GCO_block_struct* block, int solid, int face, int level);
