#pragma once
// Ordering and orientation of the curves of a contour: the curves chained
// end to end, and each contour turned so that the first of a solid runs
// counter-clockwise and the others clockwise about the contour plane's
// normal.
#include <vector>

#include "gco/model/gco_block.h"

// Chains the curves whose end points (six reals per curve: start, end)
// are given: the curves (their ids and end points move together) are put
// in chain order and `orient` gets +1 (forward) or -1 (reversed) per curve,
// so that each curve in its orientation starts where the one before ends.
void chain_contour_curves(std::vector<double>& ends, std::vector<int>& ids, std::vector<int>& orient);

// A STRING's points in reverse order, a PCURVE reversed; a CONIC is left
// as it is.
void reverse_contour_curve(HEntity_definition* slots, int id);

// Turns the contour (its ids reversed in order and every curve reversed)
// when sign times its signed sweep about the plane normal is positive, so
// that with sign +1 it runs counter-clockwise, with -1 clockwise.  The
// polygon: a STRING's points, a non-rational PCURVE's poles when it has at
// least degree + 2 of them, else n + degree points evaluated over its
// range; a CONIC gives none.  An open contour (closed 0) is closed through
// the four closing points (end, its foot on the axis, the start's foot,
// start).  frame: origin, u, v, normal.  0, or -1 when a curve cannot be
// evaluated.
int orient_contour(HEntity_definition* slots, std::vector<int>& ids, int closed, const double* closing_points,
                   const double frame[12], int sign);
