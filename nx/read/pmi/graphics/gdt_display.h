#pragma once
// The frame curves of GD&T display instances as DIMENSION2 graphics, the
// move of one record's graphics to another and the plane comparison of
// two display entities.

#include "gco/records/dimension2.h"
#include "platform/nxopen/api/uf_types.h"

// 1 when any of the nine elements differs by more than 1e-5, else 0.
int gdt_matrices_differ(const double a[9], const double b[9]);

// Moves every graphics item of source to the end of target's list; source
// is left without graphics.  The items' terminator-symbol indices name
// symbols of the source, which stay there: the moved items keep none.
// 0, or -1 when memory runs out (both records then unchanged).
int append_dim2_graphics(DIMENSION2* target, DIMENSION2* source);

// One NX line (add_fcf_line) or arc (add_fcf_arc) of a frame appended to
// the record as a graphics item of type -1, form 0 or 1, in the output
// unit (the part's scale), visible, in the curve's colour, font and width,
// density 1.  When the record's first text has an orientation (its orient
// sums above 1 in absolute value) the curve is projected on that text's
// plane; an arc in the text's own plane keeps its centre and angles.  A
// first text without orientation takes the arc's matrix.  -1 with an error
// line and the run's error status when the curve cannot be read (or no
// memory).
int add_fcf_line(tag_t curve, DIMENSION2* record);
int add_fcf_arc(tag_t curve, DIMENSION2* record);

// The model-space origin of a 3D drafting object (a display text of a
// GD&T instance), by the placement rule of ask_dim2_placement: (0, 0, 0)
// when NX cannot give it.  The status of UF_DRF_ask_origin, or for an
// occurrence whose origin NX cannot give, of its transform.
int get_drafting_object_origin(tag_t tag, double origin[3]);
