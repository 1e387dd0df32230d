#pragma once
// CATIA V5 curves and surfaces that are not read as they are, fitted to
// NURBS by the layer and read through the NURBS readers.
#include <cstdio>

#include "gco/model/gco_block.h"
#include "platform/caa/geometry/caa_geometry.h"

class catia5_read_args;
class CATFace;

// The curve fitted between the parameters (swapped in place when the start
// lies beyond the end, the new curve then reversed) within the tolerance
// of the NURBS curve reader's "con_curve_tol".  The gco id, or -1 with the
// status 1 (a layer error) or 2 (the reader failed).
int convert_curve_to_nurbs_CATIA5(std::FILE* progress, int debug, int print_info, int simplify_curve,
                                  int compare_curves, double con_curve_tol, int usage, int constructor_flag,
                                  int unused, CATCurve* curve, CATCrvParam& start, CATCrvParam& end,
                                  CATGeoFactory* factory, GCO_block_struct* block, int* status);
// The surface fitted over its limits (the face's box of parameters when a
// face is given) within "con_surf_tol", up to three times more at a tenth
// of the tolerance while the deviation is above 1 or the layer fails.  The
// gco id, or -1 with the status 1 (a layer error) or 3 (no result).
int convert_surface_to_nurbs_CATIA5(std::FILE* progress, catia5_read_args& args, int mode, CATSurface* surface,
                                    CATFace* face, CATGeoFactory* factory, int usage, GCO_block_struct* block,
                                    int* status);
// The tolerances of the fitting attempts of convert_surface_to_nurbs_CATIA5
// (for the checks): the one of each attempt made by the last call.
const std::vector<double>& surface_fitting_attempts();
