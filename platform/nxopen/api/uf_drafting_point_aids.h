#pragma once
// Points, fills and bolt circles of the work part: drafting objects (type
// UF_drafting_entity_type) of eight more subtypes, kept and read back as
// the centrelines of uf_drafting_centerlines.h are (drawn from the points
// they were made on with a size s; origin their first point; no text; the
// drafting preferences they were made with; saved in the part file).
//
// What each draws, item by item in its annotation data (UF_DRF_ask_ann_data;
// line items of form 0), in the plane as a centreline's points are:
//   intersection point (8)  one point c: the line (cx - s, cy - s) to
//                           (cx + s, cy + s), then the line (cx - s, cy + s)
//                           to (cx + s, cy - s)
//   target point (9)        one point c: the arc of radius s / 2 round c
//                           (0 to 2 pi), then the line (cx - s, cy) to
//                           (cx + s, cy), then (cx, cy - s) to (cx, cy + s)
//   area fill (11)          three points or more, the corners of its
//   solid fill (12)         boundary in order: one line item, a segment
//                           from each corner to the next and from the last
//                           back to the first
//   bolt circle, full (16)  the centre, then one hole on the circle or
//                           more: the arc through the first hole round the
//                           centre (0 to 2 pi), then at each hole a line
//                           item of two strokes: across the circle from
//                           radius r - s to r + s, and along it, s either
//                           side of the hole
//   bolt circle, part (17)  the centre, then two holes or more: the arc
//                           from the first hole's angle counter-clockwise
//                           to the last's, run on s / r at both ends, then
//                           the strokes at each hole as above
//   offset centre point (18) two points, the true centre then the point
//                           shown: the line from the point shown to the
//                           centre, then at the point shown the two arms of
//                           a centre mark of half size s (as subtype 5's)
//   draft point (37)        one point c: the arms of a centre mark of half
//                           size s (as subtype 5's)
// Seen on a sheet through a member view they are drawn as centrelines are;
// the strokes given along the plane's X and Y (or their diagonals) follow
// the view's angle on the sheet as a centre mark's arms do.

#include "platform/nxopen/api/uf_types.h"

enum {
  UF_draft_intersection_subtype = 8,
  UF_draft_target_point_subtype = 9,
  UF_draft_area_fill_subtype = 11,
  UF_draft_solid_fill_subtype = 12,
  UF_draft_full_bolt_circle_subtype = 16,
  UF_draft_part_bolt_circle_subtype = 17,
  UF_draft_offset_center_point_subtype = 18,
  UF_draft_draft_point_subtype = 37
};

// One of them in the work part (the layer's own, for tests and part
// fixtures): its subtype (above), its points (count, x y z each; as many
// as the subtype asks, at most 1000, finite; a bolt circle's holes off its
// centre, each taken at its angle on the circle through the first; the two
// points of an offset centre point apart; a fill's corners each apart from
// the next), its size s (finite, above 0).  A bad argument:
// UF_ERR_NULL_ARGUMENT or UF_ERR_BAD_VALUE, nothing made (*aid NULL_TAG).
int nx_create_point_aid(int subtype, int point_count, const double points[], double size, tag_t* aid);
