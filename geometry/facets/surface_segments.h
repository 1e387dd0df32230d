#pragma once
// The parameter lists of a surface's facet grid: values in each direction
// whose grid lines keep the facets within the chord tolerance, for surfaces
// of revolution, tabulated cylinders, ruled surfaces and psurfaces.  Each
// fills the u and v lists of one face_fsurf record (the u count last, so a
// failure leaves it 0) and returns 0, or -1 after a failure; messages print
// the entity-id label and the surface's source id.

#include "gco/model/gco_block.h"

struct face_fsurf;

// u along the generator at its distributed points, v around the axis at
// the step angle of the generator's farthest point from the axis.
int srev_facet_segments(GCO_block_struct* block, face_fsurf* faces, int row, double tol);
// u along the generator, v the low and the high bound.
int tcyl_facet_segments(GCO_block_struct* block, face_fsurf* faces, int row, double tol);
// u (0 to 1 along the rails) from the rails' merged distributions at the
// run's facet tolerance, v the Vstart and Vend values.
int rsurf_facet_segments(GCO_block_struct* block, face_fsurf* faces, int row, double tol);
// u and v from the merged distributions of three iso curves each, at the
// run's facet tolerance.
int psurf_facet_segments(GCO_block_struct* block, face_fsurf* faces, int row, double tol);

// The distribution of a ruled surface's rail: a conic or string as {0, n}
// over {0, 1} (count 1; -1 when n is 0), a pcurve its count distribution.
// The arrays have room for 4 x (npoints + degree) entries (4 for other
// rails).
int rail_segment_distribution(void* curve, int type, double* counts, double* params, int* n);

// Raises the merged counts of the first `count` grid positions to the
// curve's cumulative count at the same fraction of its range (counted from
// its end when direction is not 1), and the last merged count (index
// `count`) to the curve's total.
void merge_count_distribution(const double* positions, double* merged, int count,
                              const double* params, const double* counts, int n, int direction);

// Inserts three equally spaced values into every interval of each list of
// more than two values (a count c becomes 4 (c - 1) + 1).
void quarter_fsurf_params(face_fsurf* faces, int row);
