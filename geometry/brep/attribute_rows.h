#pragma once
// Row-level access to an entity's attributes for the B-rep code: finding a
// row by its attribute code.

#include "gco/model/gco_block.h"

// Looks through the attribute items of slot `id` from the item after *row
// (from the first when *row is negative) for the first with the code; sets
// *row and returns 0 when found.  -1, with *row unchanged, when there is
// none, the slot has no attributes record or the id is outside the block.
int find_attribute_key(const GCO_block_struct* block, int id, int code, int* row);
