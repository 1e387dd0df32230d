#pragma once
// Partially degenerate B-spline surfaces of CATIA V4 faces: end spans
// whose rows (or columns) of poles are one row, and corners where a
// boundary shrinks to a point over its first or last span.
#include "gco/model/gco_block.h"

struct PSURFACE;

// Examines the PSURFACE (form 'n' only) and leaves code 6 in its pdegen
// field when a collapse is found; x is the boundary tolerance (1.5 x for
// a whole span).
void find_psurface_partial_degeneracy(PSURFACE* surface, double x);
// The check for the surface of a face: a collapse found becomes the PDEGEN
// attribute (code 200108) of the surface's slot, unless the slot has one.
void fix_face_surface_degeneracy(GCO_block_struct& block, int face, double x);
