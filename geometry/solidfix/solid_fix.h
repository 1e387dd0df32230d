#pragma once
// The solid fix driver: heals the vertices and edges of one B-rep solid
// before a kernel body is made from it.  The solid's surfaces are
// redefined and aligned first; then its over-determined vertices are
// repaired and up to five check passes fix vertices and edges, widen
// parameter ranges by small margins and remove edges of zero length.

#include "gco/model/gco_block.h"
#include "geometry/solidfix/fix_records.h"

// Heals the BREPSOL or OPENSOL in slot `solid` with the heal tolerance x
// and the fix tolerance y (model units), in place.  0 when done; -1 for an
// entity of another type (the block unchanged), when the solid's edges or
// vertices cannot be evaluated or when an edge fix fails.
int fix_solid(GCO_block_struct* block, int solid, double x, double y);

// The constraint-based fixer's entry.  It solves nothing yet: one "Rats\n"
// debug line (fix debug flag on) for each face of the solid it leaves
// unfixed, and 0.
int fix_by_constraints(GCO_block_struct* block, int solid, double x, double y, EDGE_CHECK_REC* edges,
                       VERTEX_CHECK_REC* vertices, FACE_CHECK_REC* faces, int nfaces);

// Links the records: each edge's start and end vertex index, each
// vertex's edge indexes (-1 for entries left over), and a surface's corner
// code replaced by the corner that two of the vertex's edges on sides of
// that surface (forms 1 to 4) define.  Returns 0.
int set_edge_type_flags(GCO_block_struct* block, int nverts, int nedges, int nfaces, VERTEX_CHECK_REC* vertices,
                        EDGE_CHECK_REC* edges);

// Refreshes every edge record from its curve (the range between its
// vertices, or (0, -1) when that cannot be had) and widens the range of a
// psurface of the edge to the edge's sample points when they lie less
// than 1 percent of the range beyond it.  -1 when an edge cannot be
// evaluated; else 1 when a curve lies farther than y from one of its
// surfaces; else 0.
int check_edge_distances(GCO_block_struct* block, int nedges, double y, const int* edge_ids,
                         EDGE_CHECK_REC* edges);

// 1 when a vertex lies farther than y from one of its surfaces or edge
// curves (its status then 100), else 0.  A vertex just outside the range
// of a surface (not a plane) or of the curve of an edge ending there (less
// than 1 percent of the range) widens that range to it.
int check_vertex_distances(GCO_block_struct* block, double y, int nverts, VERTEX_CHECK_REC* vertices,
                           const EDGE_CHECK_REC* edges);

// Removes the edges shorter than 100 y that end at a vertex of two
// surfaces and whose faces keep more than three edges in their first
// domain, merging that vertex into the other end; the records and lists
// shrink with the counts.  0, or -1 when a vertex's edge list cannot grow.
int remove_zero_length_edges(GCO_block_struct* block, double y, int* nedges, int* nverts,
                             VERTEX_CHECK_REC* vertices, EDGE_CHECK_REC* edges, FACE_CHECK_REC* faces,
                             int nfaces, int* edge_ids, int* vertex_ids);
