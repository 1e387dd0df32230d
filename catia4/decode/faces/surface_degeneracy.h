#pragma once
// Partially degenerate B-spline surfaces of CATIA V4 faces: end spans
// whose rows (or columns) of poles are one row, and corners where a
// boundary shrinks to a point over its first or last span.
#include "gco/model/gco_block.h"

struct PSURFACE;

// Examines the PSURFACE (form 'n' only): an end span whose rows (or
// columns) are one row within 1.5 x (its first ones within x) is trimmed
// off and the examination starts again; a collapse left in place leaves
// code 6 in its pdegen field ("Surface partial degeneracy located\n" on
// the info channel, the run's status 1 unless the debug level is 200).
void find_psurface_partial_degeneracy(PSURFACE* surface, double x);
// The check for the surface of a face: a collapse found becomes the PDEGEN
// attribute (code 200108) of the surface's slot, unless the slot has one;
// when end spans were trimmed off ("Surface degenerate columns have been
// removed\n", "Surface degenerate rows have been removed\n" on the info
// channel) a face with (u, v) curves gets its curve list made again on the
// trimmed surface (make_face_curvelist_checked at x, without its lines;
// "Error in reprocessing edge curves have surface fix\n" on the error
// channel when that fails).
void fix_face_surface_degeneracy(GCO_block_struct& block, int face, double x);
