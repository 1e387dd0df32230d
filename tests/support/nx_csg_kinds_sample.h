#pragma once
// The rounded placed-features sample of the NX writer's feature mode (the
// shipped tests/data/nx/csg_kinds.gco): a block with a U-slot and a
// ball-end slot, a block with a rectangular pocket of corner and floor
// radii and a cylindrical pocket with a floor radius, a block with two
// pockets of floor radii above half their corners' (one equal to it), a
// block with a tapered rectangular pocket of rounded corners, and a shaft
// with a U-groove and a ball groove, a prism of lines and arcs, a vase of an
// arc profile, a prism from a curved B-surface limit and a prism trimmed
// to four faces of a grooved slab, as CSG solids, each carrying its closed-form
// MPROPS.  The operands are subordinate (usage 'g'); only the CSG solids
// are written.

#include <vector>

#include "tests/support/block_builder.h"
#include "tests/support/nx_csg_sample.h"

namespace nx_samples {

// Builds the sample into the empty block (slot 0 the DESIGN, millimetres).
std::vector<Csg_case> csg_kinds_sample(Test_block& b);

}  // namespace nx_samples
