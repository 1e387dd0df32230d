#pragma once
// Centrelines of the work part: drafting objects (type
// UF_drafting_entity_type) of seven subtypes, each drawn from the points it
// was made on (model space) and an extension e, the length a line runs on
// past its last point (a centre mark's half size).
//
// What each draws, item by item in its annotation data (UF_DRF_ask_ann_data;
// all line items of form 0):
//   centre mark (5)         one point c: the line (cx - e, cy) to (cx + e,
//                           cy), then the line (cx, cy - e) to (cx, cy + e)
//   linear (13)             two points or more: one line through them, a
//                           segment between each two in turn, the first
//                           begun e before the first point and the last
//                           run on e past the last point
//   full circle (14)        the centre, then one point on the circle or
//                           more: the arc through the first of them round
//                           the centre (0 to 2 pi), then at each point a
//                           line across the circle from radius r - e to
//                           r + e
//   part circle (15)        the centre, then two points or more on the
//                           circle: the arc from the first point's angle
//                           counter-clockwise to the last's, run on e / r
//                           at both ends, then the lines across as above
//   3D centreline (19)      two points (start and end, in space): it has
//                           no annotation data; what it runs between is
//                           given by its object-details listing
//   symmetrical (20, 21)    two points: the line between them run on e at
//                           both ends, then at each point a line item of
//                           two strokes across the axis, e long, e / 4
//                           either side of the point
// A centreline view dependent in a member view is drawn on its sheet as a
// note is (uf_read_annotations.h: each point through the view, e and the
// arc radius times the view's scale, a centre mark's arms turned by the
// view's angle on the sheet); in model space in the absolute XY plane
// (points' x and y).  Its origin (UF_DRF_ask_origin) is its first
// point.  A centreline has no text (UF_DRF_ask_draft_aid_text_info gives
// no items; no text box, not rendered: UF_ERR_WRONG_CLASS), keeps the
// drafting preferences it was made with (UF_DRF_ask_object_preferences)
// and is associated with nothing.
//
// Its object-details listing (NXOpen::Information::DisplayObjectsDetails)
// holds, after the type line, for the subtypes that run between two ends
// (13, 19, 20, 21) its first point as "Start X = x" with "Y = y" and
// "Z = z" on lines of their own, then its last point as "End X = ...",
// alike (numbers "%.17g").

#include "platform/nxopen/api/uf_types.h"

enum {
  UF_draft_center_mark_subtype = 5,
  UF_draft_linear_cline_subtype = 13,
  UF_draft_full_cir_cline_subtype = 14,
  UF_draft_part_cir_cline_subtype = 15,
  UF_draft_cylindrical_cline_subtype = 19,
  UF_draft_sym_cline_subtype = 20,
  UF_draft_sym_cline_2_subtype = 21
};

// A centreline of the work part (the layer's own, for tests and part
// fixtures): its subtype (above), its points (count, x y z each; as many as
// the subtype asks, at most 1000, finite; a circle's points off its
// centre, each taken at its angle on the circle through the first of them;
// the two ends of the others apart), its extension (finite, above 0).  A bad argument:
// UF_ERR_NULL_ARGUMENT or UF_ERR_BAD_VALUE, nothing made (*centerline
// NULL_TAG).
int nx_create_centerline(int subtype, int point_count, const double points[], double extension, tag_t* centerline);
