#pragma once
// Fitting one side of a psurface onto a curve and a target surface: the
// massage-point fit moves the poles of the side curve until it follows
// the reference curve (and the surface the reference curve names as its
// target) within the tolerance, refining the side curve by knot insertion
// where it cannot, and writes the fitted side into the surface.
//
// Sides by form: 1 and 2 the first and last column of the pole net (the
// side runs in v), 3 and 4 the first and last row (it runs in u).  Side
// curves are given as degree p, n poles (absolute x, y, z), n weights and
// the stored knot vector (n + p - 1 values).

#include "gco/model/gco_block.h"

struct PCURVE;
struct PSURFACE;

// The fit at call depth `level` (the side refit starts at 1, the
// constraint fixer at 0).  `direction`, `start` and `end` are handed on to
// the deeper calls only.  The points are changed in place.  0 when the
// fitted side has been written into the surface; -1 when a basis
// evaluation or a target projection fails or when the fit stays out of
// tolerance and may not refine further (the surface unchanged); another
// non-zero value from a failed knot insertion or from fix_psurf_to_points.
int massage_side_curve(GCO_block_struct* block, PSURFACE* psurface, int form, PCURVE* reference,
                       int direction, double t, const double start[3], const double end[3], int n,
                       int p, const double* knots, double* points, const double* weights,
                       int rational, int level);
// The corner constraints' name for the fit of a side's boundary to its
// target pcurve between the two corners: the fit at depth `level`.
inline int fit_psurf_edge_to_pcurve(GCO_block_struct* block, PSURFACE* psurface, int side, PCURVE* target,
                                    int direction, double t, const double first[3], const double second[3], int n,
                                    int p, const double* knots, double* points, const double* weights, int rational,
                                    int level) {
  return massage_side_curve(block, psurface, side, target, direction, t, first, second, n, p, knots, points, weights,
                            rational, level);
}

// The knots a knot span of the side curve asks for when the curve's point
// between two poles lies d from its target: with `inside` 1 (the point
// within the reference curve's range) 10 beyond 1000 t, 5 beyond 100 t, 3
// beyond 10 t, 2 beyond 4 t, 1 beyond t; otherwise (a point just past the
// reference curve's ends) 4 beyond 100 t and 1 beyond t.  0 within t.
int side_fit_knot_request(double d, double t, int inside);

// Writes a side curve of n points (absolute) and weights into the surface:
// the `nknots` knots are first inserted once each into the surface along
// the side (n must then equal nknots plus the surface's pole count along
// the side), then the side's poles become the points.  0, or -1 (a wrong
// count before any change; a side that still does not have n poles after
// the insertion, its knots staying in the surface).
int fix_psurf_to_points(PSURFACE* psurface, int form, const double* points, const double* weights,
                        int n, const double* knots, int nknots);
