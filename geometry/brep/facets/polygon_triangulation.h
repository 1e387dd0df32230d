#pragma once
// Ear-cutting triangulation of one planar polygon given in its own 2D
// coordinates, tolerant of the defects of real models: near-coincident and
// repeated points, collinear runs and spikes.
#include "gco/records/facet_solids.h"

// Splits the polygon of `n` points (x, y pairs, counter-clockwise) with one
// point id per corner into triangles and writes each into facets[*nfacet]
// (its loops, prepared by the caller with room for four ints, become 3 and
// the three point ids; ndom 1), advancing *nfacet.  Points within 1e-6 of
// an earlier one (per axis, 0.001 of the extent for a polygon 0.001 or
// smaller) take its id, consecutive repeats and a closing repeat of the
// first id are dropped, and a spike (a corner that runs out and straight
// back) goes without triangles.  0, also when nothing is written (fewer
// than three points, or a polygon without width at the surface facet
// tolerance); -1 after "Error in triangulation - cannot find valid cut\n"
// when no cut can be made (with DEBUG_FIX_SOLID set the polygon is first
// written, one "INSERT LINE" line per side, on the info channel).  The
// arrays of the caller are not changed.
int triangulate_polygon(Facet* facets, int* nfacet, int n, const double (*points)[2], const int* ids);
