#pragma once
// The constraint-based geometry fixer of one B-rep solid: its faces split
// into clusters joined by tangent edges and crowded vertices, each cluster
// tested against the check tolerance and, where it needs a fix, ordered and
// solved surface by surface.  Every outcome is reported on the debug
// channel (fix debug flag on).

#include "gco/model/gco_block.h"
#include "geometry/constraints/constraint_records.h"
#include "geometry/solidfix/fix_records.h"

// The fixer's entry, called by the solid fix with its heal tolerance x (the
// fix tolerance of the matchers) and its fix tolerance y (the check
// tolerance).  Per cluster of two or more faces one debug line: "Automatic
// Yippee - no fix needed\n" (nothing changed), "Rats\n" (no solution
// order), "Yippee\n" or "Whoops\n" (the solvers' sum 0 or not).  `solid`
// is not read.  Returns 0.
int fix_by_constraints(GCO_block_struct* block, int solid, double x, double y, EDGE_CHECK_REC* edges,
                       VERTEX_CHECK_REC* vertices, FACE_CHECK_REC* faces, int nfaces);

// 1 when a constraint of a face of the cluster shows an error above the
// check tolerance y: a vertex constraint's vertex farther than y from one
// of its surfaces; a face constraint's first edge shared with the partner
// farther than y from either surface or with a gap above it, or a vertex
// of that edge farther than y from this surface or the partner.  Else 0.
int constraint_fix_needed(const SURF_CONSTRAINT_LIST* records, const FACE_CHECK_REC* faces,
                          const EDGE_CHECK_REC* edges, const VERTEX_CHECK_REC* vertices, int ncluster,
                          const int* cluster, double y);

// Writes the solution order of the cluster into `order` (room for every
// face): the faces related before and after each other by the ordering
// rules, the vertices settled, each face placed after its before list and
// the psurfaces last.  0 when written; -1 when the cluster cannot be
// ordered (the fillet radii and profile points the ordering moved are then
// put back).
int order_surface_constraints(GCO_block_struct* block, SURF_CONSTRAINT_LIST* records, const FACE_CHECK_REC* faces,
                              int nfaces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices, int ncluster,
                              int* cluster, double x, int* order);

// Runs the solver of each face of the solution order (a face with no
// face before it is skipped unless its surface is a PSURFACE; a face of a
// type without a solver is skipped), writing "Constrain surface %d\n"
// first, and returns the sum of their results.  A handled surface type
// whose solver is not built yet counts -1 and changes nothing.
int solve_cluster_constraints(GCO_block_struct* block, SURF_CONSTRAINT_LIST* records, const FACE_CHECK_REC* faces,
                              EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices, int ncluster,
                              const int* order, double y, double x);

// Prints the records of the `count` face indices to the info channel.
void dump_surface_constraints(const SURF_CONSTRAINT_LIST* records, const int* face_indices, int count);
