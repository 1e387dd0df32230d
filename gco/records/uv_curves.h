#pragma once
// Straight (u, v) edge curves of faces and the face on a parameter
// rectangle.  A 2D edge curve is a PCURVE with u in x and v in y; moving it
// between periods changes its poles, never its origin.

#include "gco/model/gco_block.h"

struct PCURVE;

// The degree-1 PCURVE (form 'n', two poles (ua, va, 0, 1) and (ub, vb, 0,
// 1), knots 0 and 1, origin 0, untrimmed, flags 0, 0, 0, 1, 0) from one
// (u, v) point to another.  The record is stored through `out` and
// returned; null when it cannot be created.
PCURVE* create_uv_line_pcurve(double ua, double va, double ub, double vb, PCURVE** out);

// The box (umin, vmin, umax, vmax) of a 2D pcurve's poles with its origin
// added.  A missing curve, or one without poles, leaves the box as it was.
void edge_curve_uv_box(const PCURVE* curve, double box[4]);

// Moves a 2D pcurve by whole periods P = hi - lo in one coordinate
// (direction 1 u, 2 v) so that it comes into [lo, hi]: with its box cmin to
// cmax and mid their middle, k = trunc((mid - P) / P) when cmax < lo - tol,
// k = trunc(mid / P) when cmin > hi + tol; k = -1 when cmax < lo + tol and
// mid < lo, k = 1 when cmin > hi - tol and mid > hi; every pole's coordinate
// is then reduced by k P.  A period that is not positive, another
// direction or a missing curve changes nothing.
void shift_edge_curve_into_period(PCURVE* curve, double lo, double hi, double tol, int direction);

// Makes in slot *ngco the FACE of `solid` on `surface` (sense +1) with one
// domain of four uses: the edges and senses given (copied; an edge 0 is a
// side without an edge) and, counter-clockwise, the straight (u, v) curves
// (umin, vmin) -> (umax, vmin) -> (umax, vmax) -> (umin, vmax) -> (umin,
// vmin), each a degree-1 PCURVE with its origin at the side's start corner.
// The slot gets a header of type FACE, layer 0, realm 'm', status 'y',
// visible 'y', usage 'g', and *ngco advances by one.  0, or -1 when the
// slot lies beyond the block's allocation or already holds something, or
// when a record cannot be made (nothing is then left in the slot and
// *ngco is unchanged).
int create_uv_rect_face(HEntity_definition* slots, int n_alloc, int solid, int surface,
                        const int edges[4], const int senses[4], double umin, double umax,
                        double vmin, double vmax, int* ngco);
