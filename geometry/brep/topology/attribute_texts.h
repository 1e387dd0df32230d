#pragma once
// The texts of an attribute row replaced as a whole (the NX read leg's PMI
// tree names).

#include "gco/model/gco_block.h"

// Makes text row `row` of entity `id` hold exactly the n texts given: the
// row gets room for n cells (ensure_attr_values), the texts beyond n are
// freed, and each cell's buffer is reused when it is long enough, else
// replaced by one of the text's length.  0; -1 when the row is not a text
// row of that entity, n is negative, a text is missing (nothing changed
// then) or a buffer cannot be allocated (the texts already replaced stay
// replaced, the failing cell is left empty).
int set_attr_string_values(GCO_block_struct* block, int id, int row, int n,
                           const char* const* texts);
