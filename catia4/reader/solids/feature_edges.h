#pragma once
// The parent edges of a fillet or chamfer: grouped into paths of edges that
// meet end to end tangentially, with their shared vertices merged.
#include "gco/model/gco_block.h"

// Reads the CATIA V4 curve element `curve` (a line, curve, circle, ellipse,
// parabola, hyperbola or conic) into the block as a curve (usage 'g') with
// a VERTEX at each end and an EDGE, and appends the EDGE to the parent
// edges of the PRIMSOL `slot`, unless a parent edge already has the same
// ends (either way round) and middle point within 0.01 mm: then nothing
// stays and the count is as before.  error 0, or the code of the failing
// step (-1 for a curve type without a reader here, or a failed decode).
void read_feature_edge_curve(int model, int curve, GCO_block_struct& block, int slot, int& error);

// Orders the parent edges of the PRIMSOL `slot` (a fillet or chamfer) so
// that one edge of each tangent path stands at the front, in the order of
// the paths; an edge meeting another tangentially takes the other's vertex
// at that end (the vertex left behind gets he_id -1).  The tolerance is
// 0.01 mm in model units.  error: the result of the last curve evaluation.
void order_parent_edges(GCO_block_struct& block, int slot, int& error);
