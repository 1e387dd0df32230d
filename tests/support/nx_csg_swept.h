#pragma once
// The joined CSG sample of the NX writer's feature mode (the shipped
// tests/data/nx/csg_swept.gco): the prism sample and the swept sample in
// one block, and a prism extruded from a sketch whose two dimensions (tied
// to the expressions "sk_width" and "sk_height") and five constraints make
// it well constrained.  Each CSG solid carries its closed-form MPROPS.

#include <vector>

#include "tests/support/block_builder.h"
#include "tests/support/nx_csg_sample.h"

namespace nx_samples {

// Builds the sample into the empty block (slot 0 the DESIGN, millimetres).
std::vector<Csg_case> csg_swept_sample(Test_block& b);

}  // namespace nx_samples
