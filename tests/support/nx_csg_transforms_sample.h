#pragma once
// The transform sample of the NX writer's feature mode (the shipped
// tests/data/nx/csg_transforms.gco): CSG solids whose Transform applies a
// transform primitive to a block, each carrying its closed-form MPROPS.
// The operands are subordinate (usage 'g'); only the CSG solids are
// written.

#include <vector>

#include "tests/support/block_builder.h"
#include "tests/support/nx_csg_sample.h"

namespace nx_samples {

// Builds the sample into the empty block (slot 0 the DESIGN, millimetres):
// a translated block (one more instance, 10 mm along x) and a mirrored one
// (mirror plane x = 10 touching the block), each united into one body.
std::vector<Csg_case> csg_transforms_sample(Test_block& b);

// The same two solids added to a block that has its DESIGN, their cubes
// moved by y along the y axis (the mirror plane x = 10 stays).
std::vector<Csg_case> add_transformed_solids(Test_block& b, double y);

}  // namespace nx_samples
