#pragma once
// The macro node of a solid history: a ditto of a workspace that holds
// solids, read as any space ditto.  Kept, the node's entity is the DITTO;
// exploded, the workspace's CSG solids, placed by the ditto read, are
// joined by unions into one CSGSOL that stands for the node.  The node's
// placement is the ditto's own (the same record), so the exploded entities
// are not moved a second time.
#include <vector>

#include "gco/model/gco_block.h"

// Reads the macro node (a ditto element) met in the workspace whose head
// entry pointer is `workspace` (0 the master).  node_gco_id is the node's
// entity; error is 0, or the ditto read's failure (-1 too when the ditto
// made nothing or, exploded, brought no CSG solid), in which case
// node_gco_id is left as the caller set it.
void read_macro_primitive(int model, int node, int solid, int workspace, std::vector<int>& gco_ids,
                          GCO_block_struct& block, int& ngco, int& node_gco_id, int& error);

// The exploded macro's result from the slots first .. ngco - 1 that the
// ditto read made: the CSG solids among them (he_id above 0) are marked
// subordinate and, when there are several, united into a new CSGSOL in slot
// ngco (advanced).  The node's entity, or -1 when there is no CSG solid.
int unite_macro_solids(GCO_block_struct& block, int first, int& ngco);
