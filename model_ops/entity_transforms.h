#pragma once
// One transform applied to a run of slots of a block (the entities a read
// leg has just placed, say) or to a single slot, each entity by its type.
// The transform is a Gco_transform (model_ops/transform.h): the linear part
// row by row, the rows the images of the axes, then the translation; its
// scale is the length of the linear part's first column and it mirrors
// when the linear part's determinant is negative.
//
// Unlike transform_gco_entity these move each record alone: a CSG solid's
// operands, a primitive's curves and a composite curve's members are
// entities of their own and are moved where they stand in the run.

#include "gco/model/gco_block.h"
#include "model_ops/transform.h"

// Slots first .. end - 1 of the block, by type: points, curves, surfaces,
// vertices, constraint sets, named spaces, primitives and the analytic
// surfaces by their own transforms; a FACE by the face transform (turned
// over under a mirror); facetted solids, their facets turned over under a
// mirror; a CSGSOL only has its two split operations exchanged under a
// mirror; a COMP_CRV only has its chaining tolerance scaled.  Annotations,
// sketches, constraints, expressions and every other type are left alone
// (0).  With surface checking on, the stored surface-check points of
// surfaces and faces are moved too.  The sum of the per-slot results (0 on
// success); -1 for a transform whose linear part has no first column.
int transform_entities(GCO_block_struct* block, int first, int end,
                       const Gco_transform transform);

// One slot, given by value (the records it points to are changed in
// place): as transform_entities, except that a FACE only has its dirn
// negated under a mirror, annotations (TEXT, DIMENSION, DIMENSION2 with its
// own texts alone, X_HATCH), SKETCH and CONSTRAINT take their transforms,
// an EXPRESSION gives 0 and every type without a rule (B-rep solids, edges,
// groups ...) -1.  No surface-check points are moved.
int transform_entity(HEntity_definition slot, const Gco_transform transform);

struct FCETSOL;
struct PSURFACE;

// Every point of a facetted solid, and the normal of every facet, turned by
// the linear part of the transform (a point p becomes p.x row 0 + p.y row 1
// + p.z row 2).  0, or -1 for a missing record.
int rotate_fsol_points(const Gco_transform transform, FCETSOL** solid);
// The translation added to the points of a facetted solid: all of them, or
// with the CGR flag 1 only the first half (the second half holds normals).
// 0, or -1 for a missing record.
int translate_fsol_points(int cgr_flag, const double translation[3], FCETSOL** solid);
// Every pole (x, y, z, row by row) and the origin of a psurface turned by
// the linear part of the transform; its derived evaluation data dropped.
// 0, or -1 for a missing record.
int rotate_psurface_poles(const Gco_transform transform, PSURFACE** surface);
// The translation added to every pole (the origin stays); the derived data
// dropped.  0, or -1 for a missing record.
int translate_psurface_poles(const double translation[3], PSURFACE** surface);
