#pragma once
// The face ordering rules of a constraint cluster: which neighbouring
// surfaces are solved before a face and which after it.  They only add
// order relations; no geometry or constraint changes.

#include "gco/model/gco_block.h"
#include "geometry/constraints/constraint_records.h"

// A face on a psurface: after each neighbour on another surface kind; of
// two psurface faces, by precedence, then the one whose edge lies on a
// boundary iso curve after the other.
void order_psurf_faces(GCO_block_struct* block, SURF_CONSTRAINT_LIST* lists, int face);

// The rules for one face that is not yet ordered: its one open weaker
// partner before it (2); all open partners before it when one strong
// partner's neighbourhood covers its constraints (5); two open partners by
// the pair rules (3, 4, 4a, 4b, 7, 8).  `surface_type` is the type of the
// face's surface, x the fix tolerance.
void apply_face_order_rules(GCO_block_struct* block, SURF_CONSTRAINT_LIST* lists, int face, int surface_type,
                            double x);

// The pair rules of two candidate constraints s and t of a face on a
// tabulated cylinder and on a surface of revolution: *result 2 for two
// edges far apart along an arc generator, 1 for two partners of one
// kind, 0 for none.  Return 0.
int pair_rule_tcyl(GCO_block_struct* block, SURF_CONSTRAINT_LIST* lists, int face, int s, int t, int* result);
int pair_rule_srev(GCO_block_struct* block, SURF_CONSTRAINT_LIST* lists, int face, int s, int t, int* result);

// *flag 1 when the partner surfaces of s and t are of one type and related
// (tabulated cylinders, surfaces of revolution and planes, compared within
// x), else 0.  Returns 0.
int partners_alike(GCO_block_struct* block, SURF_CONSTRAINT_LIST* lists, int face, int s, int t, double x,
                   int* flag);
