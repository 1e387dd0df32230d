#pragma once
// The NX colour palette fitted to the RGB colours of the written entities,
// and the COLOUR attributes turned into NX colour indexes.

#include <vector>

#include "gco/model/gco_block.h"

constexpr int COLOUR_SYSTEM_CATIA = 1;
constexpr int COLOUR_SYSTEM_NX = 5;
constexpr int COLOUR_SYSTEM_RGB = 100;

// The NX colour index of a colour: system 5 the value, 100 the closest
// palette colour (7 when NX fails), 1 the CATIA table (a code of 126 or
// more is packed RGB; outside the table 7), any other 2.
void get_ug_colour(int system, int value, int& index);
// The palette fitted, then map_entity_colours: its result.  With `only`,
// to the entities of those slots alone (a sub-part's written entities).
int set_colour_palette(HEntity_definition* slots, int count, const std::vector<int>* only = nullptr);
// Every used, unmasked, non-FACE slot's COLOUR as system 5 (of the slots
// `only` names, when given): the sum of the results of setting them.
int map_entity_colours(HEntity_definition* slots, int count, const std::vector<int>* only = nullptr);
