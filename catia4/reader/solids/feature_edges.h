#pragma once
// The parent edges of a fillet or chamfer: grouped into paths of edges that
// meet end to end tangentially, with their shared vertices merged.
#include "gco/model/gco_block.h"

// Orders the parent edges of the PRIMSOL `slot` (a fillet or chamfer) so
// that one edge of each tangent path stands at the front, in the order of
// the paths; an edge meeting another tangentially takes the other's vertex
// at that end (the vertex left behind gets he_id -1).  The tolerance is
// 0.01 mm in model units.  error: the result of the last curve evaluation.
void order_parent_edges(GCO_block_struct& block, int slot, int& error);
