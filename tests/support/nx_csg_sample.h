#pragma once
// The CSG sample of the NX writer's feature mode (the shipped
// tests/data/nx/csg_primitives.gco): CSG solids of analytic primitives,
// each carrying its closed-form MPROPS (volume, surface area, centre of
// gravity).  The operands are subordinate (usage 'g'); only the CSG
// solids are written.

#include <array>
#include <string>
#include <vector>

#include "tests/support/block_builder.h"

namespace nx_samples {

struct Csg_case {
  std::string name;  // the solid's TAG
  int id;            // its gco id
  double mprops[5];  // volume, area, centre of gravity
};

// Builds the sample into the empty block (slot 0 the DESIGN, millimetres).
std::vector<Csg_case> csg_primitives_sample(Test_block& b);

// What every CSG sample is made of: a subordinate (usage 'g') PRIMSOL of
// `type` holding `primitive`, its id; a CSG solid of the operations (code,
// first, second) with its TAG `name` and `mprops` (volume, area, centre) as
// its MPROPS, its case.
int add_operand_primsol(Test_block& b, int type, void* primitive);
Csg_case add_csg_solid(Test_block& b, const char* name, const std::vector<std::array<int, 3>>& ops,
                       const std::array<double, 5>& mprops);

}  // namespace nx_samples

namespace nx_samples {

// The prism sample (the shipped tests/data/nx/csg_prisms.gco): a prism of
// plain lengths, one limited by a plane, and a plate minus a prism through
// it whose reference faces are the plate's top and bottom; into the block
// as csg_sweeps_sample.
std::vector<Csg_case> csg_prisms_sample(Test_block& b);

}  // namespace nx_samples
