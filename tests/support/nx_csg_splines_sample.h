#pragma once
// The spline sample of the NX writer's feature mode (the shipped
// tests/data/nx/csg_splines.gco): a square swept along a planar cubic
// spline guide that passes through the square's centre, and a vase whose
// profile has a parabolic spline side, each as a CSG solid carrying its
// MPROPS (Gauss-Legendre quadrature over the spline); a prism and a vase
// whose profiles hold rational arcs (exact conics), and a quarter turn of
// a cone sketch, in closed form.
// The operands are subordinate (usage 'g'); only the CSG solids are
// written.

#include <array>
#include <vector>

#include "tests/support/block_builder.h"
#include "tests/support/nx_csg_sample.h"

namespace nx_samples {

// Builds the sample into the empty block (slot 0 the DESIGN, millimetres).
std::vector<Csg_case> csg_splines_sample(Test_block& b);

// A Bezier spline of the poles as a subordinate GCO curve.
int add_bezier(Test_block& b, const std::vector<std::array<double, 3>>& poles);

}  // namespace nx_samples
