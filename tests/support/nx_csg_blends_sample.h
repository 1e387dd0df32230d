#pragma once
// The edge- and face-features sample of the NX writer's feature mode (the
// shipped tests/data/nx/csg_blends.gco): blocks with constant and
// variable fillets, chamfers, a draft and a shell as CSG solids, each
// carrying its closed-form MPROPS.  The operands and each block's B-rep
// (whose edges and faces the features refer to) are subordinate (usage
// 'g'); only the CSG solids are written.

#include <vector>

#include "tests/support/block_builder.h"
#include "tests/support/nx_csg_sample.h"

namespace nx_samples {

// Builds the sample into the empty block (slot 0 the DESIGN, millimetres).
// The first case is the solid of the fillets.
std::vector<Csg_case> csg_blends_sample(Test_block& b);
// The running-radius sample (the shipped tests/data/nx/csg_running_blend.gco):
// a block with a fillet whose radius runs straight from 2 to 4 along its
// edge, its MPROPS from the sections square to the edge.
std::vector<Csg_case> csg_running_blend_sample(Test_block& b);
// A block whose fillet is larger than the block (the modeller refuses
// it), MPROPS the block's.
std::vector<Csg_case> csg_refused_blends_sample(Test_block& b);

}  // namespace nx_samples
