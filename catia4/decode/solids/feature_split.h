#pragma once
// Fillet, chamfer and thickness features of a CSGSOL history that carry
// several values split into one primitive per value, with new history steps
// that apply them one after the other.
#include "gco/model/gco_block.h"

// Each fillet (11) or chamfer (13) step of the CSGSOL `gco_id` whose
// feature node has several values and at least as many edges: one PRIMSOL
// per distinct value (copies at the end of the block), the picked edges and
// the edges chained to them end to end distributed over them, and a new
// step per further portion.  -1 when a feature has no node (processing
// stops there), else 0.
int split_fillet_chamfer_operations(GCO_block_struct& block, int gco_id);

// Each thickness step (28) whose element gives several distinct offsets:
// one PRIMSOL per offset with the faces of that offset, and a new step per
// further offset.  0, or the error of the thickness record readers
// (processing stops there).
int split_thickness_operations(int model, GCO_block_struct& block, int gco_id);

// The index of the first candidate edge not yet used that shares an end
// vertex with the EDGE `edge` (marked used), or -1.
int find_adjacent_edge(const GCO_block_struct& block, int edge, int count, const int* candidates, bool* used);
