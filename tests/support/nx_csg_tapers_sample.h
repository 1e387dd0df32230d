#pragma once
// The tapered and cone-sketch sample of the NX writer's feature mode (the
// shipped tests/data/nx/csg_tapers.gco): a square prism and a prism of
// lines and arcs (a stadium) whose walls lean in along their sweep, a
// block with a tapered cylindrical pocket, a cone sketch (a triangle with
// its apex on the axis) turned a whole turn, and a slab minus a tapered
// prism trimmed to its top and bottom, and a block with a tapered pocket
// whose corners and floor are rounded, and a prism of a rectangle whose
// corners are parabolic arcs (splines tangent to its sides) tapered, and
// a square prism swept slanted to its plane and tapered, and a ramp minus
// a tapered prism trimmed to its slanted top and its bottom, and tapered
// prisms of profiles with corners (an L with a reflex corner leaning in and
// out, a half disc leaning out so that its arc's cone runs on past the arc
// to meet its diameter's wall, a parabolic segment whose spline meets its
// chord, a tab whose half disc leans in so that its arc's cone runs on into
// the rectangle's walls, the parabolic segment leaning out so that its
// spline's wall runs on along its end tangents), and a ramp minus a tapered
// stadium trimmed to its slanted top and its bottom, and a block with a
// cylindrical pocket widening to its floor whose floor edge (acute) is
// rounded, and one with a rectangular such pocket of sharp corners, as CSG
// solids, each carrying its closed-form (for the pockets
// with rounds and the sections of the profiles with corners, integrated)
// MPROPS.  The operands are
// subordinate (usage 'g'); only the CSG solids are written.

#include <vector>

#include "tests/support/block_builder.h"
#include "tests/support/nx_csg_sample.h"

namespace nx_samples {

// Builds the sample into the empty block (slot 0 the DESIGN, millimetres).
std::vector<Csg_case> csg_tapers_sample(Test_block& b);

}  // namespace nx_samples
