#pragma once
// Associative dimensions: a DIMENSION2 whose datums name NX objects already
// written becomes an NX dimension attached to them.  On a drawing the
// objects are seen in the member view of each datum (or the drawing's own
// view); in the model (assoc_3d_dims_ug.h) in the work view, the dimension
// lying in the plane of its first text.  Linear dimensions are tried with
// the ends of their objects cycled until the created value matches the
// GCO value; radius and diameter dimensions need an arc, angular ones lines
// (angular_datums_ug.h).  A created dimension that does not show the GCO
// value is deleted again, and the result tells the dispatcher which
// fallback to take.
//
// Settings (those marked "qzd" only with the "qzd" option):
// VX_NON_ASSOC_IDS (qzd; blank-separated he_ids refused with -2, read once
// per run), VXL_NO_SUFFIX_PROCESS and VXL_NO_APPTEXT_PROCESS (qzd; no
// suffix-to-tolerance or appended-text conversion), VXL_USE_TOL_ORIGIN
// (qzd; the origin moved by the tolerance text), VXL_REAPPLY_DIM_PREFS
// (qzd; extension lines toggled once made), VX_USE_DIM_VIEW_FOR_DATUM
// (datums always in the view of their picture), VXL_MAX_NUM_DIM_LINE (qzd;
// more dimension lines than this with gaps: -2), VXL_NO_DOGLEG_RDIM (qzd;
// no radius dimension with a leader or split line), VXL_MIN_RAD_TEXT_ANGLE
// (qzd; degrees a radius text may turn from the preference, 30).

#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"
#include "platform/nxopen/api/uf_drafting_dims.h"

// The drawing creator: 0 with tag set; -1 failure; -2 to be made
// non-associatively (listed in VX_NON_ASSOC_IDS, a value text that does not
// round to the GCO value, a view name not on the drawing, a split dimension
// line with gaps); -3 a sub-type 4 linear dimension that made nothing after
// its first object was refused for a perpendicular dimension; -99 datum
// objects in different views.  *working receives the working copy that the
// dispatcher frees; frame_adjust (1, kind, lines) when the frame
// adjustment made it.
int create_assoc_dimension2_ug(HEntity_definition* slots, int count, int index, int drawing, tag_t& tag,
                               DIMENSION2** working, int frame_adjust[3]);

// The object combinations of a linear dimension: up to eight (tag 1,
// modifier 1, tag 2, modifier 2); the number made.  An end (association
// type 1, modifier 1 or 2) has the other end as alternative.
int build_datum_object_cycles(const DIMENSION2* dim, int cycles[8][4], const UF_DRF_object_t objects[2]);

// Whether a radius dimension's text angle (degrees) may stand against the
// preference's: the two adding up to 360 within the limit, or differing
// by no more than it.
bool radius_text_angle_kept(double created, double expected, double limit);

// The he_ids of VX_NON_ASSOC_IDS as read for the run (read on first use).
const std::vector<int>& non_assoc_ids();
// A new run: the list read again on next use (program start, tests).
void reset_non_assoc_ids();

// The creation shared by both creators, on the prepared working record:
// drawing -1 in the model.  framed: the record came from the frame
// adjustment with that kind and number of lines.  plane (model only, may
// be null): origin, X and Y axis of the plane the WCS was set to, through
// which the text origin found in it is given to NX as a model point.
int create_assoc_from_datums(HEntity_definition* slots, int count, int index, int drawing, DIMENSION2* record,
                             bool framed, int frame_kind, int frame_lines, tag_t& tag,
                             const double* plane = nullptr);
