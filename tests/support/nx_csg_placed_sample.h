#pragma once
// The placed-features sample of the NX writer's feature mode (the shipped
// tests/data/nx/csg_placed.gco): blocks with holes, a boss, a slot,
// pockets and a pad, and a translated and a mirrored block, as CSG solids,
// each carrying its closed-form MPROPS.
// The operands are subordinate (usage 'g'); only the CSG solids are
// written.

#include <vector>

#include "tests/support/block_builder.h"
#include "tests/support/nx_csg_sample.h"

namespace nx_samples {

// Builds the sample into the empty block (slot 0 the DESIGN, millimetres).
std::vector<Csg_case> csg_placed_sample(Test_block& b);

}  // namespace nx_samples
