#pragma once
// Whether the boundary loops of a face run in the right sense in the (u, v)
// plane of its surface.
#include "gco/model/gco_block.h"

// Twice the signed area of the face's domains with one sign for every
// counter-clockwise loop, corrected for loops that wrap round a closed
// surface: negative for a correctly oriented face, positive for a wrongly
// oriented one.  A face without curves gets them built for the measure and
// freed again; the curves of a face that has them keep their places.  0
// with the measure; -1 when the surface's closure cannot be read or the
// curves cannot be built (measure untouched), or when the face has no
// boundary and its surface is not closed all round (measure 0).
int face_orientation_area(GCO_block_struct* block, int face, double* area);
