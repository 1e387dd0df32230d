#pragma once
// Which reader filled the block the write leg is given.

#include "gco/model/gco_block.h"

// The block the CATIA V5 reader filled.  A product read keeps the DESIGN
// of every part it read beside its own, and a load takes the block's read
// leg from the last DESIGN: the first slot's read-leg code tells too.
bool filled_by_catia5_read(const GCO_block_struct* block);
