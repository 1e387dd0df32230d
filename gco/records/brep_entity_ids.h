#pragma once
// The entities a B-rep solid is built from, gathered by gco id.

#include <vector>

#include "gco/model/gco_block.h"

// Fills `ids` with the distinct gco ids of the surface (surfid) of every
// face of the BREPSOL or OPENSOL in slot `id`, of the curve (curvid) of
// every edge its faces use and of the two vertices of each such edge; a
// vertex loop (a negative edge use) adds its vertex.  Ids appear in the
// order they are first met, face by face.  0, or -1 (ids empty) for a slot
// of another type or without record.  Faces, edges and vertices that are
// not in the block, or not of their expected type, add nothing.
int collect_brep_entity_ids(GCO_block_struct* block, int id, std::vector<int>& ids);
