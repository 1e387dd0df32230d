#pragma once
// Cutting the (u, v) edge curves of a face on a surface closed in one
// direction at the seam (the low line of the surface's box), the middle
// line and the high line of that direction, repeated by whole periods
// wherever the curves reach, so that afterwards every piece ends on a line
// and keeps between two of them.

#include "gco/model/gco_block.h"

// Every edge use of the face, domain after domain: poles near a line
// snapped onto it, the curve shifted into the period, its crossings of the
// lines found on its Bezier segments (joints on a line, searched crossings,
// touches) and trimmed at its ends, and the use cut there with its edge,
// 3D curve and partner use (split_seam_face_edge).  lines: umin, vmin,
// umid, vmid, umax, vmax; direction 1 the u lines, 2 the v lines.  New
// entities take their slots from *next_free (three per edge cut).  0, or
// -1 when a cut fails (the cuts made before it stay).
int split_face_edges_at_iso_lines(GCO_block_struct* block, int face, int* next_free, int direction,
                                  const double lines[6]);

// Settles the crossing params[0] (0 to 1 on the Bezier segment of degree +
// 1 points (u, v, w)) of a segment that only touches the iso value: the
// extremum of the segment's coordinate near it is found; when it lies on
// the value (within tol) or does not pass it, it is the one crossing
// (*count unchanged), otherwise the two crossings either side of it go to
// params[0] and params[1] and *count becomes 2.
void refine_tangent_iso_crossing(const double* control, int degree, double iso, double tol, int direction,
                                 int* count, double* params);
