#pragma once
// GCO cross-hatches (X_HATCH) as NX crosshatches on their boundary curves:
// boundary lines made from the hatch's graphics, or the NX curves of its
// boundary entities, model boundaries reordered and closed by blanked
// lines; the crosshatch preferences (material, colour, angle, distance,
// tolerance) from the hatch; the crosshatch checked against the hatch's
// own lines.  Whatever cannot be made so becomes an assorted-parts
// dimension of the hatch lines.  VXL_NO_XHAT_ON_NBND_CHANGE sends a hatch
// that lost a boundary to that fallback; VXL_SIMPLIFY_TOL is the curve
// tolerance of the boundary checks.

#include <string>

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

// 0 with the crosshatch's tag (or of the object standing for it, 0 for a
// hatch in an "SX@" view) in *tag; the fallback's result when it was
// taken; -1 when the slot holds no X_HATCH.
int create_ug_crosshatch(HEntity_definition* slots, int count, int gco_id, tag_t* tag);
// The VIEW of a view-realm entity and its DRAWING, made current: 0 with
// the DRAWING's gco id, the view's NX tag and its name; -1 (an error line,
// the run's error flag raised).
int find_xhatch_view(HEntity_definition* slots, int count, int gco_id, int* drawing, tag_t* view,
                     std::string* view_name);
// Closes one model boundary (its NX tags and gco ids, in order; both may
// be reordered): 0 when it is closed or the closing lines were made (their
// tags in closing[0] and closing[1], 0 where none), -1 when it cannot be
// closed or checked.
int close_xhatch_boundary(HEntity_definition* slots, int count, tag_t* tags, int* ids, int n, tag_t closing[2]);
// The hatch lines as an assorted-parts dimension (drawing offsets taken
// off; a model hatch in its orientation's coordinate system): 0 with its
// tag, or -1.
int create_non_assoc_xhatch(HEntity_definition* slots, int count, int gco_id, int drawing, tag_t* tag);
// A pattern dimension of cross hatching (dim_type 17, sub_type 0) whose
// datums name its boundary curves, made an NX crosshatch again: one
// boundary of those curves, at the angle (dim_angle, degrees) and distance
// (its one value) it keeps, else at those of its hatch lines (two at
// least), checked against its lines.  0 with the crosshatch's tag; -1 (nothing made)
// when the dimension is none such or the crosshatch cannot be made.
int create_pattern_crosshatch_ug(HEntity_definition* slots, int count, int gco_id, tag_t* tag);
