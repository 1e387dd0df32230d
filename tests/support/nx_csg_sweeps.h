#pragma once
// The swept CSG sample of the NX writer's feature mode (the shipped
// tests/data/nx/csg_sweeps.gco): a vase, a straight and a bent pipe,
// guided sweeps along a line and an arc, and circular and linear instance
// sets of a hole, each CSG solid carrying its
// closed-form MPROPS (volume, surface area, centre of gravity).  The
// operands are subordinate (usage 'g'); only the CSG solids are written.

#include <vector>

#include "tests/support/block_builder.h"
#include "tests/support/nx_csg_sample.h"

namespace nx_samples {

// Builds the sample into the block (millimetres), an empty one first
// getting its DESIGN in slot 0.
std::vector<Csg_case> csg_sweeps_sample(Test_block& b);

}  // namespace nx_samples
