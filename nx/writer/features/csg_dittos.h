#pragma once
// CSG transforms as dittos (feature mode, "smart"): the operand of every
// Transform operation of a CSG solid becomes a CSG solid of its own, held
// by a new detail and placed by a new ditto with the identity transform;
// the Transform then refers to that ditto, so the operand is written as a
// part of its own.  Only the GCO block changes.

#include <array>
#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/analytic_solids.h"

// 0, or the failure of growing the block.
int csg_transforms_to_dittos(GCO_block_struct& block);

// Marks the operation (index from 0) and, through its negative operands,
// every operation below it.
void mark_csg_subtree(const CSGSOL& csg, int operation, std::vector<int>& marks);
