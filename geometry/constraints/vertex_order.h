#pragma once
// The ordering of a cluster's crowded vertices: for each vertex where more
// than three surfaces meet, the faces that define its point are chosen, the
// vertex's other faces ordered after them and their vertex constraints
// rewritten into type 8 constraints saying how the point is placed.

#include "gco/model/gco_block.h"
#include "geometry/constraints/constraint_records.h"
#include "geometry/solidfix/fix_records.h"

// Settles every unsettled vertex named by a type 9 constraint of the
// cluster by the tangency of its edges.  0, or -1 when a vertex failed
// (its constraints then stay type 9).
int order_vertex_constraints(GCO_block_struct* block, const FACE_CHECK_REC* faces, const EDGE_CHECK_REC* edges,
                             VERTEX_CHECK_REC* vertices, SURF_CONSTRAINT_LIST* lists, const int* cluster, int n);

// A vertex with one tangent edge: the edge's two faces and the crossing
// face most across the edge define it.  0, or -1 (nothing changed); a
// tangent edge with one face fails.
int order_level1_vertex(GCO_block_struct* block, const FACE_CHECK_REC* faces, const EDGE_CHECK_REC* edges,
                        VERTEX_CHECK_REC* vertices, int row, SURF_CONSTRAINT_LIST* lists, const int* cluster, int n);

// A vertex with several tangent edges and `sharp` sharp ones: the same per
// tangent edge, an edge that cannot be settled skipped.  -1 when the vertex
// has no tangent edge.
int order_levelm_vertex(GCO_block_struct* block, const FACE_CHECK_REC* faces, const EDGE_CHECK_REC* edges,
                        VERTEX_CHECK_REC* vertices, int row, int sharp, SURF_CONSTRAINT_LIST* lists,
                        const int* cluster, int n);

// A vertex with only sharp edges: three faces define the point (a -4
// vertex, or -5 with two fixed faces of four); the chosen faces stand in
// the vertex record, the free faces follow them.  0 or -1.
int order_multi_point_vertex(GCO_block_struct* block, const FACE_CHECK_REC* faces, VERTEX_CHECK_REC* vertices,
                             int row, SURF_CONSTRAINT_LIST* lists, const int* cluster, int n);
