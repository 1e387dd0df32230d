#pragma once
// The parent edges of a fillet or chamfer: grouped into paths of edges that
// meet end to end tangentially, with their shared vertices merged.
#include <vector>

#include "gco/model/gco_block.h"

struct feature_node;

// Reads the CATIA V4 curve element `curve` (a line, curve, circle, ellipse,
// parabola, hyperbola or conic) into the block as a curve (usage 'g') with
// a VERTEX at each end and an EDGE, and appends the EDGE to the parent
// edges of the PRIMSOL `slot`, unless a parent edge already has the same
// ends (either way round) and middle point within 0.01 mm: then nothing
// stays and the count is as before.  A composite curve (type 24) gives its
// member curves in consecutive slots, then a VERTEX pair and an EDGE per
// member, each member tested against the parent edges on its own (a member
// already there is dropped, the others close up).  error 0, or the code of
// the failing step (-1 for a curve type without a reader here, a failed
// decode, or a composite with a member that is no curve; nothing is then
// made).
void read_feature_edge_curve(int model, int curve, GCO_block_struct& block, int slot, int& error);

// Orders the parent edges of the PRIMSOL `slot` (a fillet or chamfer) so
// that one edge of each tangent path stands at the front, in the order of
// the paths; an edge meeting another tangentially takes the other's vertex
// at that end (the vertex left behind gets he_id -1).  The tolerance is
// 0.01 mm in model units.  error: the result of the last curve evaluation.
void order_parent_edges(GCO_block_struct& block, int slot, int& error);

// The edges a fillet (feature code 26) or chamfer (30) acts on: its picks
// mapped onto the edges of the solid the step applies to, their curves read
// into the parent edges of the PRIMSOL `slot`, the trimmed picks that found
// nothing tried again along the edges found, curves of trimmed picks that
// meet no other curve dropped (kept with VX_DONT_DELETE_SINGLE_AUTO_PICKS),
// and the list ordered.  error: the pick reader's code when the picks
// cannot be read, -10 when no pick gave a curve, else the last code of the
// searches and the curve reader (0 when all went well).
void build_feature_edge_curves(int model, int feature_code, int primitive, const feature_node* node,
                               std::vector<int>& gco_ids, GCO_block_struct& block, int slot, int& error);
