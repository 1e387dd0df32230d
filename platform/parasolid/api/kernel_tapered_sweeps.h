#pragma once
// Tapered sweeps of planar sheets into solids.  Conventions as in
// kernel_session.h; KERNEL_BLEND_FAILED as in kernel_blends.h.

#include "platform/parasolid/api/kernel_blends.h"

// A new solid body from a sheet body of one face on a plane (the back of a
// scribed face goes) with one loop, swept along the direction (made unit)
// from the distance `from` to `to` (metres, from below to) with its walls
// meeting the direction at the angle (radians, below a quarter turn in
// size), leaning in as they go along it (below 0 they lean out), and
// passing through the loop itself: its plane is the neutral one.  The two
// ends are planes.  Square to the plane, the loop moved to each distance s
// is offset in its plane by s tan(angle) towards its inside.  A loop that
// runs smoothly (each edge leaves along the tangent the one before it
// arrives with) gives one wall per edge between its curve offset to both
// ends, ruled along the wall's steepest lines: a line's wall a plane, an
// arc's a cone, another curve's a ruled B-surface between its offsets
// fitted to 0.1 nm (each ruling joins the points of one parameter, so that
// the wall is the surface of constant slope through the curve to that).
// A loop with corners keeps them sharp: at each distance neighbouring
// edges' offsets are cut back, or run on (a line as its line, an arc as its
// circle, another curve along its tangent line at the end, its wall going
// on tangent to itself as a plane), to where they meet, and the walls are
// lofted through nine such sections (arcs fitted to 0.1 nm by polynomial
// splines), within some 1e-8 of the volume of the walls of constant slope.
// Slanted to the plane, the ends are the plane moved by `from` and `to`
// along the direction, and each wall is tangent at every point of the loop
// to the cone there about the direction whose lines meet it at the angle:
// a line's wall is the plane through it that meets the direction at the
// angle, as for a polygon, and the section on the plane moved by s is the
// loop moved by s along the direction and offset by s times the cones'
// elliptic section, not a circle.  It is made as the square sweep of the
// loop under the affine map that keeps the plane and takes the cones into
// upright round ones (an arc becomes an elliptic arc, running on as its
// ellipse), its sections mapped back: the walls of lines planes, the
// others B-surfaces.  The sheet stays.
// Refused, nothing made: KERNEL_NULL_ARGUMENT; KERNEL_WRONG_CLASS for a
// body other than a sheet; KERNEL_NOT_OFFERED for more than one face or
// loop, a face not on a plane, a corner that turns back on itself, an edge
// of a loop with corners that is neither a line, an arc nor a bounded open
// curve (slanted: of a smooth loop too), or such a curve cut back to
// nothing; KERNEL_BAD_VALUE for a direction of no length, or in the plane,
// or slanted so far that the wall of a line along the slant could not meet
// it at the angle (the slant and the angle together a quarter turn or
// more), values that are not finite, from not below to, an angle out of
// range, an offset that reaches a curve's centre of curvature (an arc's
// centre), neighbouring offsets that do not meet or an edge whose offset
// vanishes or turns round; KERNEL_BLEND_FAILED when Open CASCADE cannot
// make the solid or it does not read back.
void TAPSWE(const int* sheet, const double direction[3], const double* from, const double* to, const double* angle,
            int* solid, int* ifail);
