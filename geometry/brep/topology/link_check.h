#pragma once
// The link check of a B-rep solid or open solid: solid to faces, faces
// back to the solid, face uses to edges and vertex loops, edges back to
// their faces and on to their vertices, vertices back to edges and solid,
// and the continuity of every face loop.  It changes nothing; each fault is
// one "#TMSG1" to "#TMSG5" line on the info channel, and a summary box
// closes the report when anything was found.
#include "gco/model/gco_block.h"

struct FACE;

// 0 when no fault was found (also for a solid without shells, which is not
// walked); -1 when faults were found; -2 when one of them is an entity
// type error (a listed face, a used edge or vertex loop, an edge's end
// vertex or a face an edge names that is not of its type, or whose id lies
// outside the block);
// -1 with "#TMSG0 Error - entity %d is not a brep solid or open solid\n"
// for a slot that is neither.
int check_brep_validity(GCO_block_struct* block, int solid);

// 1 when the edge's nface is not 2; 3 when one of its faces is not a FACE
// with a domain that uses the edge; otherwise the sum of the senses
// (direction times dirn) of its two uses: 0 for opposite senses, 2 or -2
// for the same.  A seam (both faces one face) is looked for twice, the
// second search starting after the first hit.
int check_edge_usage(GCO_block_struct* block, int edge);
// The same rule under the name the primitive builders' validity report
// uses.
int check_edge_face_usage(GCO_block_struct* block, int edge);

// 1 when the slot is not a VERTEX; 2 when the edge is not among its first
// ncurves edges; 3 when it belongs to another solid; 0 otherwise.
int check_vertex_link(GCO_block_struct* block, int vertex, int edge, int solid);

// The use after `cur` in the domain whose uses run from global index
// `first` to `last`, stepping over at most one use without an edge (a
// vertex loop or a use without edge geometry), wrapping at the end: 0 and
// its index in *next, or -1 when there is none.  `domain` names the domain
// for the caller's messages only.
int next_edge_use(const FACE* face, int cur, int domain, int first, int last, int* next);
