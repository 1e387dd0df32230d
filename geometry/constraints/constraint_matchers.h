#pragma once
// The pair matchers of the constraint fixer: for one face, a constraint
// per tangent neighbour surface (its code from the two surface types and
// their geometric comparison) and a vertex constraint per vertex of the
// face where more than three non-parametric surfaces meet.  The faces of
// the partners join the cluster list.

#include "gco/model/gco_block.h"
#include "geometry/constraints/constraint_records.h"
#include "geometry/solidfix/fix_records.h"

// The growing cluster of the fixer: face indices in the order they joined,
// with room for every face of the face list.
struct Constraint_cluster {
  int* faces;
  int length;
  int room;
};

// The fix tolerance raised to 1e-4 mm in model units (model_unit_factor;
// 1e-4 itself when the factor is not positive).
double floored_fix_tolerance(double x);

// Fills the record of the face (gco id `face`, its face-list entry `face_rec`)
// by the matcher of its surface's type with the floored tolerance; any
// other surface type records nothing.  Returns 0.
int match_surface_constraints(GCO_block_struct* block, int face, double x, SURF_CONSTRAINT_LIST* record,
                              const EDGE_CHECK_REC* edges, const VERTEX_CHECK_REC* vertices,
                              const FACE_CHECK_REC* faces, int nfaces, const FACE_CHECK_REC* face_rec,
                              Constraint_cluster* cluster);

// The four matchers, by this surface's type (tolerance already floored).
int match_srev_constraints(GCO_block_struct* block, int face, double x, SURF_CONSTRAINT_LIST* record,
                           const EDGE_CHECK_REC* edges, const VERTEX_CHECK_REC* vertices,
                           const FACE_CHECK_REC* faces, int nfaces, const FACE_CHECK_REC* face_rec,
                           Constraint_cluster* cluster);
int match_tcyl_constraints(GCO_block_struct* block, int face, double x, SURF_CONSTRAINT_LIST* record,
                           const EDGE_CHECK_REC* edges, const VERTEX_CHECK_REC* vertices,
                           const FACE_CHECK_REC* faces, int nfaces, const FACE_CHECK_REC* face_rec,
                           Constraint_cluster* cluster);
int match_plane_constraints(GCO_block_struct* block, int face, double x, SURF_CONSTRAINT_LIST* record,
                            const EDGE_CHECK_REC* edges, const VERTEX_CHECK_REC* vertices,
                            const FACE_CHECK_REC* faces, int nfaces, const FACE_CHECK_REC* face_rec,
                            Constraint_cluster* cluster);
int match_psurf_constraints(GCO_block_struct* block, int face, double x, SURF_CONSTRAINT_LIST* record,
                            const EDGE_CHECK_REC* edges, const VERTEX_CHECK_REC* vertices,
                            const FACE_CHECK_REC* faces, int nfaces, const FACE_CHECK_REC* face_rec,
                            Constraint_cluster* cluster);

// Walks the face's curve lists: each edge entry's start vertex in the
// face's direction that has more than three curves is counted (once per
// entry) and adds its curve count less 2 to *sum.
void count_multi_curve_vertices(GCO_block_struct* block, int face, int* count, int* sum);

// The k-th edge entry (edges only, from 0) of the face's curve lists: the
// gco id of its other face and the index of the edge's entry in that
// face's curve lists (all entries of all domains; -1 when not there).  0,
// or -1 when there is no such entry or the edge has one face.
int find_edge_partner_face(GCO_block_struct* block, int face, int k, int* partner_face, int* position);

// Appends a vertex constraint (type 9) for every vertex of the face's
// edges with more than three non-parametric surfaces that no constraint of
// the record names yet, and the faces of its surfaces to the cluster.
// *count is the next constraint slot, advanced.
void add_vertex_constraints(GCO_block_struct* block, SURF_CONSTRAINT_LIST* record, const EDGE_CHECK_REC* edges,
                            const VERTEX_CHECK_REC* vertices, const FACE_CHECK_REC* faces, int nfaces,
                            const FACE_CHECK_REC* face_rec, Constraint_cluster* cluster, int* count);
