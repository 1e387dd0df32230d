#pragma once
// The exact NURBS curve and surface elements (reader types 46 and 47) read
// straight from their sub-records into the next free slot of the block,
// with their header, TAG and COLOUR attributes and progress line.
#include <vector>

#include "gco/model/gco_block.h"

// `colour` is the element's colour index on entry and the packed RGB value
// on return; `visible` 1 gives a visible header.  0: read, or skipped when
// the entity mask has the NURBS bit (NCU for curves, NSU for surfaces) off
// (nothing made, `ngco` unchanged).  -1: the element could not be read
// (nothing made).  On a read `ngco` has grown by one and `gco_ids` holds
// the slot under the element id.
int read_nurbs_curve(int model, int element, int type, int layer, int& colour, int visible, std::vector<int>& gco_ids,
                     int& ngco, HEntity_definition* slots);
int read_nurbs_surface(int model, int element, int type, int layer, int& colour, int visible,
                       std::vector<int>& gco_ids, int& ngco, HEntity_definition* slots);
