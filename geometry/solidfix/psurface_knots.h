#pragma once
// Knot insertion and degree elevation of a psurface along one direction,
// as the side refits of the solid fix change a psurface before they move
// the poles of one of its sides.

struct PSURFACE;

// Raises the degree in direction 1 (u: every row as a curve of ncols
// poles) or any other direction (v: every column of nrows poles) by
// `increment`, in place: each distinct knot of that direction gains the
// increment in multiplicity.  0; -1 (the surface unchanged) when the
// surface has no knots in that direction, the increment is below 1 or a
// row cannot be raised.
int increase_psurface_degree(PSURFACE* psurface, int direction, int increment);

// Insert each of `count` knots with its multiplicity along u (or v) into
// a NURBS psurface ('n'): on success *psurface names a new record with the
// grown pole net and knot vector (same degrees, origin and flags) and the
// old record has been freed.  -1 (nothing changed) for another form, a
// multiplicity above the degree of that direction or a failed insertion.
int insert_psurface_u_knots(PSURFACE** psurface, const double* knots, const int* multiplicities,
                            int count);
int insert_psurface_v_knots(PSURFACE** psurface, const double* knots, const int* multiplicities,
                            int count);

// Inserts the knots once each along u (direction 1) or v (any other) into
// the record itself: its pole net, row table, knot vector and pole count
// in that direction are replaced by the grown ones; weights are kept on a
// rational surface (rational 1) and set to 1 otherwise.  0, or -1 (nothing
// changed) when the surface has no knots there or an insertion fails.
int insert_psurface_knots_in_place(PSURFACE* psurface, int direction, const double* knots, int count);
