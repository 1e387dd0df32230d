#pragma once
// Scaling of a whole GCO block by one factor (to millimetres, say): every
// entity in use, the members of groups and details whatever their usage,
// B-rep solids of subordinate usage (with their topology and geometry), the
// feature primitives a CSG tree applies (their location), the lengths of
// every feature primitive, the subordinate curves, plane and axis a guided
// sweep names, the translations of dittos and the mass properties of
// details.

#include "gco/model/gco_block.h"

// The sum of the results of the group-member passes and of the entity
// transforms: 0 on success.  Group members are set to normal usage for the
// pass and back to subordinate afterwards, so each is scaled once.
int scale_gco_block(GCO_block_struct* block, double factor);

// Transforms the entities of a detail copy by a 4 x 3 transform (three rows
// of the linear part, then the translation): its scale s is the length of
// the linear part's first column, and every live slot of normal usage other
// than a GROUP goes through transform_gco_entity with the linear part
// divided by s (no translation), s and that part's determinant.  The
// members of every live normal GROUP (nested groups' too; vertices, edges
// and faces keep theirs) count as normal for the pass and are subordinate
// again afterwards.  The sum of the transform results; -1 for a missing
// block or a linear part whose first column has no length.
int apply_detail_scale(GCO_block_struct* block, const double transform[4][3]);
