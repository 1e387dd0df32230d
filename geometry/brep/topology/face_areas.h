#pragma once
// The signed area of a face's loops in the parameter space of its surface.

#include "gco/model/gco_block.h"

// The sum over the face's domains of the area each (u, v) loop encloses,
// counter-clockwise loops positive (an outer loop and its holes give the
// face's area when the holes run clockwise).  0, or -1 for a slot that is
// no FACE or a domain whose curves are missing.
int face_uv_area(GCO_block_struct* block, int face, double* area);
