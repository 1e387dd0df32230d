#pragma once
// The debug dump of an entity's attribute list on the information channel.

#include "gco/model/gco_block.h"

// One line per item: "ATTRIBUTE[index]: code type name " and its text, the
// bits of a view visibility mask in rows of 64, or its value count and
// (below 15 values) the values, with the RGB of a material colour.
// Nothing for a missing list.
void print_entity_attributes(const ATTRIBUTES* attributes);
