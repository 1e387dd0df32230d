#pragma once
// Block-wide services of the JT writer around its tree: the solid id table
// through which the B-rep and PMI writers find faces and edges by their
// he_id, the largest he_id of a block, and the merging of open solids that
// share a TAG.

#include "gco/model/gco_block.h"

// The largest he_id of the block's slots, -1 for none.
int max_he_id(const GCO_block_struct* block);

// Fills he_id_table (runtime/core/he_id_table.h) with a row for each live
// BREPSOL and OPENSOL among the first `count` slots, in slot order, and
// the row that ends it: the faces of every shell, then the edges of every
// loop of those faces (each once per solid).  A face (edge) after the first
// whose he_id is that of the solid's first face (edge), and a solid whose
// he_id an earlier solid has or that is 0, get the next id of
// last_unique_he_id, in the block and in the table.  No solid: an empty
// table.
void build_solid_id_table(GCO_block_struct* block, int count);

// Appends the first-shell faces of each live open solid to the first
// shell of the earlier live open solid of the same TAG; the faces' owner
// becomes that solid and the merged solid's he_id -1.  True when one was
// merged.
bool merge_open_solids_by_tag(GCO_block_struct* block);
