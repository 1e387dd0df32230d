#pragma once
// The check of an NX crosshatch just made against the hatch lines of its
// X_HATCH: the number of lines and the centre of gravity of their
// midpoints.  The QZD settings VXL_IGNORE_XHAT_TOL, VXL_XHAT_MIN_LINE_LEN,
// VXL_XHAT_MIN_LINES, VXL_XHAT_OFFSET_TOL, VXL_XHAT_BOX_LENGTH and
// VX_XHAT_NLINE_DIFF_FAC tune it; VXL_NO_XHAT_IF_MIN_LINE makes too few
// hatch lines a failure.  A hatch of no boundaries counts as one.

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

// 0 when the crosshatch is accepted, -1 when it is to be replaced (or the
// status of a failed segment query).
int check_created_xhatch(HEntity_definition* slots, int gco_id, tag_t crosshatch);
// Frees every non-null line record (four doubles: start x, y, end x, y)
// and the array; a null array is ignored.
void free_xhatch_lines(int count, double** lines);
