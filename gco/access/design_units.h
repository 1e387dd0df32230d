#pragma once
// The units of a block: those of its first DESIGN entity.

#include "gco/model/gco_block.h"

// The units factor of the block's first DESIGN (millimetres per model
// unit), or 0 when the block has none or its value is not a positive
// number.
double block_design_units(const GCO_block_struct& block);
