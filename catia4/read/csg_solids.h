#pragma once
// The solid pass of a model read: every CSG solid that the masks let
// through becomes one CSGSOL over its primitives; and the mass properties
// that CATIA stores with a solid.
#include <vector>

#include "gco/model/gco_block.h"

// Walks at most `count` elements and reads each accepted CSG solid (17, and
// a SOLIDE not read yet as 117) through its history (block.num_ents
// advanced); the CSGSOL made gets the solid's TAG, COLOUR and, with the
// mass-properties option, MPROPS.  0, also when nothing is read, or -1 when
// the walk fails.
int read_csg_gco(int model, int count, int macro_context, int macro_ditto, std::vector<int>& gco_ids,
                 GCO_block_struct& block);

// Reals 2 to 12 of the solid's kind-13 sub-record, converted: volume, centre
// of gravity x, y, z, six further reals and the surface area.  Error 1997
// when the sub-record cannot be fetched, 2065 when it holds too few reals.
void read_mass_properties(int model, int solid, double values[11], int& error);
