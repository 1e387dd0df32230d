#pragma once
// A face bounded by a seam alone: on a whole sphere, a spindle torus or
// another surface closed across its seam whose other sides collapse, the
// face's loop may be two edges along the seam, there and back.  Their
// (u, v) curves, made from the edges' 3D curves or shifted one by one into
// the surface's period, fall on one line and the loop encloses nothing,
// though the face covers the whole surface between the seam's two sides.
#include "gco/model/gco_block.h"

// Moves, in every domain of the face whose only two edge uses' (u, v)
// curves enclose no area (other uses are collapsed sides without an
// edge), the later of the two curves, which run along one line there and back
// across the period in which the face's surface is closed (along v for a
// curve at one v, along u for one at one u), so that the domain runs
// counter-clockwise.  The number of curves moved.
int place_seam_returns(GCO_block_struct* block, int face);
