#pragma once
// The questions a face edge split asks before it cuts an edge use at a
// parameter, and the small repairs that go with them: whether the split is
// needed at all (a split at an end of the edge trims and joins the loop
// instead), whether a piece of an edge curve collapses to one surface point,
// moving the two pieces of a split by a period of a closed surface, and
// snapping a split point onto a parameter line.

#include "gco/model/gco_block.h"

struct PCURVE;

// Whether use k (counted over all domains) of domain `domain` of the face
// is to be cut at edge curve parameter a, geometry curve g (below 0: none)
// parameter b, split point p (u, v, w): 1 split; 0 no split, the point is
// an end of the edge: the use's curve is trimmed at a and ends at p, and
// the neighbouring use's curve of the loop starts (or ends) at p, trimmed
// there when p projects a little inside it; -1 when b lies outside the
// geometry curve's range or an evaluation fails.  In the degenerate-surface
// split mode an end split whose remaining piece of the edge curve collapses
// on the surface (within 0.01 mm) is a split (1).
int check_edge_split_param(GCO_block_struct* block, int face, int domain, int k, double a, int g,
                           double b, double tol, const double p[3]);

// 1 when the span t0 .. t1 of the (u, v) curve maps to one point of the
// surface `surface_id` within tol (five samples), 0 when it does not, -1
// when the curve or the surface cannot be evaluated.
int is_degenerate_curve_span(GCO_block_struct* block, int surface_id, PCURVE* curve, double t0,
                             double t1, double tol);
// The same over the curve's whole parameter range.
int is_degenerate_edge_curve(GCO_block_struct* block, int surface_id, PCURVE* curve, double tol);

// Moves the (u, v) curves of uses k and k + 1 of the face by one period of
// each closed direction of its surface when they run along a boundary line
// of the surface's box or lie wholly outside it (no pole strictly inside):
// up when a pole lies below the box, else down when one lies above.  0, or
// -1 with "Error in check for closed surface for edge split\n" when the
// surface's closure cannot be found.
int shift_split_edge_curves(GCO_block_struct* block, int face, int k);

// The three parameter lines of a direction: (umin, vmin), (umid, vmid),
// (umax, vmax).  A split point is (u, v, w, du, dv, dw).
using Split_lines = double[3][2];

// Snaps the point's u (direction 1) or v (2) onto the first of the three
// lines within 1e-5 of the lines' extent; returns the last distance it
// computed.
double snap_uv_to_line(double point[6], int direction, const Split_lines lines);
// Snaps a split point on a rational edge curve onto a line: within 5e-6 of
// the extent the coordinate alone moves; within a tenth of it (and unless
// the curve runs almost along the line) a Newton search moves the curve
// parameter *t and the point's u and v to the line.  Nothing changes when
// no line is near or an evaluation fails.
void snap_split_point_to_line(PCURVE* curve, double* t, double point[6], int direction,
                              const Split_lines lines);
