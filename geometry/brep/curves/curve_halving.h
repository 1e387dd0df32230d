#pragma once
// Halving a curve between two slots of a block.

#include "gco/model/gco_block.h"

// Curve halving: the target slot receives a copy of the source's record,
// header, relations and attributes and the source's he_id (its tg_id is
// left; what it held before is released), and the curve is cut in two
// between them, the source keeping the first half.  0, or -1 when the curve
// does not qualify or the copy fails.
// A CONIC is cut at the mean of its angles.
int split_conic_half(HEntity_definition* slots, int source_id, int target_id);
// A STRING is cut in its first section (which needs two points): at the
// middle point of an odd number of points, else at the midpoint of the
// middle segment (for two points the midpoint of the segment), so that the
// halves meet without overlapping.
int split_string_half(HEntity_definition* slots, int source_id, int target_id);
// A PCURVE of form 'n', trimmed first when its trim flag is set, is cut at
// the interior distinct knot k that maximises (last - k)(k - first), the
// first of equals winning, or at the mean of the first two distinct knots
// when there is no interior one; both halves are trimmed to their ranges.
int split_nurbs_pcurve(HEntity_definition* slots, int source_id, int target_id);

// The halving of the curve entity `id` of the block by its type into the
// reserved slot `new_id` (inside num_ents, not `id`).  -1 for another type
// or a slot outside the block (the split at a parameter is
// split_gco_curve_at_param, geometry/brep/curve_param_splits.h).
int split_gco_curve_half(GCO_block_struct* block, int id, int new_id);
