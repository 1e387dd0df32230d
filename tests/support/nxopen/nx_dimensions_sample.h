#pragma once
// The dimensions sample of the NX Open layer's tests, kept as
// tests/data/nxopen/dimensions.prt: points, lines and arcs, a drawing with
// a member view of FRONT at scale 2 turned 30 degrees, and a dimension of
// every kind made on them (each named after its kind, "DIM_<kind>"), one
// on drawing positions of the sheet, one in the WCS plane, an ordinate
// origin "ORD_1" with its margin and an ordinate dimension.
#include <string>

// Builds dimensions.prt in the folder (which must exist) and saves it: 0,
// or the first failing status.  The part is closed afterwards.
int nx_make_dimensions_sample(const std::string& folder);
