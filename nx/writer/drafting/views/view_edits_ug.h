#pragma once
// A curve's per-view display edits ("ENT VIS ATTR" rows, attribute code 2:
// view number, start segment and parameter, end segment and parameter,
// font, thickness in tenths of a millimetre, colour) applied to its NX
// object in a drawing view: fonts and widths over a parameter range,
// stretches hidden, or the whole object erased.

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

// target: the gco id of a VIEW (edits of its number), of a DRAWING (every
// edit, in the sheet's own view) or -1 (edits for every view only).  0; 1
// for an invalid tag or entity; -1 when a row cannot be read.
int wr_visattr_ug(tag_t tag, GCO_block_struct& block, int count, int gco_id, int target);
// The NX width of a thickness in tenths of a millimetre (-1 below 1).
int visattr_width(int thickness);
// The parameter pair of an edit on the curve: 0, -1 when it lies outside
// the curve's extents, or the NX status of a failed evaluation.
int get_visattr_params(tag_t tag, int curve_type, GCO_block_struct& block, int curve_id, double params[2],
                       double extents[2], int start_seg, int end_seg, bool verbose);
