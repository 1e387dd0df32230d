#pragma once
// The facets of a free surface (a psurface, tabulated cylinder, surface of
// revolution or ruled surface that no face bounds): its whole parameter
// box as a regular grid of triangles.

#include "gco/model/gco_block.h"

struct ogl_fsurf;

// Grid triangles above which both parameter lists are thinned.
constexpr int FREE_SURFACE_TRIANGLE_CAP = 30000;

// Facets surface `id` into `record` (cleared first) on the grid of its
// facet distribution at the run's tolerance: two triangles per grid cell,
// each with its normal and a vertex normal per corner (the surface normal
// there, or the triangle's where the derivatives give none).  A grid of
// more than 30000 triangles keeps every (d + 1)-th value of each list and
// its last, d = (nu - 1)(nv - 1) div 15000.  A row that does not evaluate
// adds no points and the rows on either side are joined.  0, also when
// the entity is no free surface or its distribution fails (no facets); -1
// when an array cannot be made (the record freed and cleared).
int surface_to_ogl_facets(GCO_block_struct* block, int id, ogl_fsurf* record);

// Sets facet `facet`'s normal to the unit (P3 - P2) x (P1 - P2) of its
// three corners, or (0, 0, 1) when they do not give one or an index lies
// outside the record.
void compute_facet_normal(ogl_fsurf* record, int facet);

// The values of a parameter list kept by the thinning of step d: indices
// 0, d + 1, 2 (d + 1), ... below the last, then the last.  The new count.
int thin_free_surface_list(double* values, int count, int d);
