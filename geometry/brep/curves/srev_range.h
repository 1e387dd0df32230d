#pragma once
// The parameter box of a surface of revolution with the ends of its
// generator that lie almost on the axis moved exactly onto it.

struct SREVOLUTION;

// Box (umin, vmin, umax, vmax: the generator's range and the angles) and
// collapsed sides of the surface of revolution within tol.  An end of the
// generator closer than tol to the axis gives udegen 1 (first end) or 2
// (last end, added); when it is farther than tol x 1e-4 it is moved onto
// the axis (a conic's end angle, a string's end point, a pcurve's end pole)
// provided the meeting point lies within a tenth of the range of that end,
// and the box is read again.  0, or negative when an evaluation fails or a
// meeting point lies too far from its end (the last end is then left
// alone).  A meeting point that cannot be found leaves the generator as it
// is.
int srev_uv_range_tol(SREVOLUTION* srevolution, double tol, int* udegen, int* vdegen,
                      double box[4]);
