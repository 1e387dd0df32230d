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
// the four closing points, given as (S, its foot on the axis, E, its foot)
// and run from the last curve's end: E, E's foot, S's foot, S.  frame: origin, u, v, normal.  0, or -1 when a curve cannot be
// evaluated.
int orient_contour(HEntity_definition* slots, std::vector<int>& ids, int closed, const double* closing_points,
                   const double frame[12], int sign);

struct GCO_block_struct;
struct PCURVE;
struct STRING;

// The gap tolerance b of contours: 0.1 mm in model units (0.1 when the
// unit factor is 0.1 or less).
double contour_gap_tolerance();

// A CONIC slot's record replaced by an exact rational quadratic PCURVE (the
// slot's type becomes PCURVE): an arc of sweep s in 1 + trunc(trunc(s -
// 0.01) * 1.5 / pi) pieces, an ellipse in 1 + trunc(3 trunc(s - 0.01) / pi),
// knots from 0 to s; a parabola in one piece over 0 to 1; a hyperbola as
// the polynomial fit of degree 11.  Another record is left alone (0).  0, or
// -1 with the conic kept when a hyperbola cannot be fitted or a sweep gives
// no pieces, not positive or beyond a full turn ("Error: conic sweep %g
// gives no curve segments").
int convert_conic_slot_to_pcurve(HEntity_definition* slots, int id);
// A STRING slot's record of one section of two points replaced by the
// straight PCURVE between them; a longer string stays (0).  0, or -1 with
// the string kept.
int string_to_line_pcurve(HEntity_definition* slots, int id);
// The curve fitted to new end points and moved onto the plane (frame:
// origin, u, v, normal).  A STRING of more than one section is left alone;
// a point that lay farther than 0.1 from the plane is warned of.
void fit_string_to_plane(STRING* string, const double start[3], const double end[3], const double frame[12]);
void fit_pcurve_to_plane(PCURVE* curve, const double start[3], const double end[3], const double frame[12]);

// Brings the curves of one contour into one form, places them by traspa
// and then trasfc, drops curves shorter than 0.1 b (never the only one),
// chains and orients them end to end, closes gaps up to b (squared
// distance) at their midpoints and fits the curves into the placed plane, whose frame goes to
// `frame` (origin, u, v, normal).  `ids` keeps the curves kept, in chain
// order.  0, or -1 ("Error: gap in contour - non joined elements\n" for a
// wider gap; the called operations report their own failures).
int prepare_contour(GCO_block_struct* block, std::vector<int>& ids, int closed, const double plane_record[9],
                    const double traspa[12], const double trasfc[12], double frame[12]);
