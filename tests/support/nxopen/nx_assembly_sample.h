#pragma once
// The assembly sample of the NX Open layer's tests, kept as
// tests/data/nxopen/assembly/: top.prt holds an imported torus, two sheets
// (a kernel patch sheet, a B-surface patch), a facet model, two instances "C1" and "C2" of child.prt (its "MODEL"
// reference set) and an instance "SUB" of sub.prt; sub.prt holds a
// cylinder and an instance "C3" of child.prt; child.prt holds a cube in its
// "MODEL" reference set.

#include <string>

// Builds the three parts in the folder (which must exist) and saves them:
// 0, or the first failing status.  Every part is closed afterwards.
int nx_make_assembly_sample(const std::string& folder);
