#pragma once
// Structure elements (reader type 18: a planar profile swept along a line)
// and general primitive elements (type 165: a rectangle swept linearly or
// revolved) as PRIMSOL prism and vase primitives over contours of line
// PCURVEs.
#include "gco/model/gco_block.h"

// The element data as dr_cat_data lays it out: for a structure the point
// count, P0, P1, U, four unused reals and the (u, v) profile points; for a
// general primitive its kind, O, S, R or Q, the half-width, half-height,
// depth or angle and the axis distance.  The profile edges (usage 'g',
// he_id the element) and the PRIMSOL are made from slot ngco on (advanced,
// the block grows as needed).  0 when the PRIMSOL was made, 1 when no edge
// could be made (nothing made), -1 for data too short for what it says or
// a failure; status is the element text read's error.
int read_cat_structure(int model, const double* data, int size, int element, int layer, int colour,
                       GCO_block_struct& block, int& ngco, int& status);
int read_cat_gpr(int model, const double* data, int size, int element, int layer, int colour,
                 GCO_block_struct& block, int& ngco, int& status);
