#pragma once
// Associative dimensions of the model: a model-realm DIMENSION2 on its
// datums' NX objects, made in the plane of its first text.  The WCS is
// set to a temporary coordinate system there while the dimension is made
// and restored afterwards; the dimension is then taken out of the work
// view into the model (uc6401).
//
// Setting: VX_ADJUST_STEP_CHAR_WIDTH (set: the character gaps fitted once
// per entity, marked by the attribute 5430101 "adjusted").

#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"
#include "platform/nxopen/api/uf_types.h"

// 0 with tag set; -1 failure; -2 a non-linear dimension whose value text
// does not round to the GCO value; -3 a sub-type 4 linear dimension whose
// first object no perpendicular dimension took.  drawing is -1.
int create_3d_assoc_dimension2_ug(HEntity_definition* slots, int count, int index, int drawing, tag_t& tag);

// The dimension's origin from its texts: the value text's origin, moved
// left to a before text or a leading symbol on its line, and down to the
// lowest text (half a framed sub-text's height lower), or half the first
// sub-text's height below it for a basic dimension.
void dim2_text_origin(const DIMENSION2* dim, double origin[3]);
