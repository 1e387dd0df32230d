#pragma once
// The parameters of a CATIA V5 surface on the GCO surface made from it:
// a point (u, v) of the CATIA V5 surface's parameter box becomes the (u, v)
// of the same point on the GCO surface (scale, order and period of the
// canonical surfaces; the profile parameter of revolutions and tabulated
// cylinders).
#include <cstdio>

#include "gco/model/gco_block.h"

class CATSurface;

// Converts (u, v) in place.  u_flag and v_flag are +1 when the CATIA V5
// parameter rises from the curve's start to its end, else -1; u_reference
// and v_reference are what a converted angle is wrapped against (2 pi is
// added to an angle below the reference when its flag is +1, taken from
// one above it when its flag is -1).  Cylinders, spheres, cones, tori,
// revolutions and tabulated cylinders are converted; other surfaces leave
// (u, v) as it is.
void convert_surface_params_CATIA5(std::FILE* progress, int u_flag, int v_flag, double u_reference,
                                   double v_reference, double* u, double* v, CATSurface* surface, int gco_id,
                                   GCO_block_struct* block);
