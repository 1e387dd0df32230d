#pragma once
// The import node of a smart solid's history: a solid imported into it,
// whose shape is the volume of the local solid the history tree links to
// the node, read as a volume primitive (a PRIMSOL of type 14).
#include <vector>

#include "gco/model/gco_block.h"

// The volume element (its Data pointer) of the local solid that the current
// solid's history tree links to the import node `node`: pointer 3 of that
// local solid's Index entry.  Error 0, or -1 when no local solid is linked
// or its pointer 3 names no element.
void import_volume_node(int model, int node, int& volume, int& error);

// The import node: its volume read by create_volume_primitive at slot
// `ngco` on (advanced, the block grown first by the model's element count),
// placed by traspa and trasfc when `transform_flag` is 1 (the history reader
// passes 0: the volume stays where the model put it).  `node_gco_id` is the
// PRIMSOL.  Error 0, import_volume_node's -1 (nothing made, no message) or
// create_volume_primitive's -1.
void read_import_primitive(int model, int solid, int node, const double trasfc[12], const double traspa[12],
                           int transform_flag, std::vector<int>& gco_ids, GCO_block_struct& block, int& ngco,
                           int& node_gco_id, int& error);

// Sets `value` to -1; the arguments a and b are not read.
void set_invalid_id(int a, int b, int& value);
