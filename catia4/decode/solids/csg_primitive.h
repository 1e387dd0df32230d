#pragma once
// One primitive node of a CATIA V4 solid history into the GCO block: the
// node read with its placements, the reader of its type, and the name and
// colour of the entity made.
#include <vector>

#include "gco/model/gco_block.h"

// Reads the node (the Data pointer of its record) of the solid `solid` and
// appends its entities at slot `count` on (advanced).  The node type and
// the gco id of the primitive (the last entity made; 0 for a node that makes
// none) come back; the result is 0, -1 for a primitive this version does
// not read (or that needs the smart solids option), or the node's or the
// reader's error.  macro_context is the head entry pointer of the workspace
// being read (0 the master): a macro node is a ditto met there.
int read_csg_primitive(int model, int solid, int node, int macro_context, int macro_ditto, std::vector<int>& gco_ids,
                       GCO_block_struct& block, int& count, int& type, int& gco_id);
