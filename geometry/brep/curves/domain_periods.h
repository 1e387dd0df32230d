#pragma once
// Domains (loops) of a face's curve list on surfaces closed in u or v:
// aligning a domain's curves across the periods, whether and which way it
// wraps once around the surface, and twice its signed (u, v) area.  A
// curve's start and end are its origin plus its first and last pole; its
// second and second-to-last poles tell which way it leaves its start and
// arrives at its end.  Curves move between periods only through their
// origin.  A box is umin, vmin, umax, vmax; side codes 0 none, 1 the side
// at the minimum collapses, 2 the side at the maximum, 3 both.
//
// Twice the signed area of one (u, v) curve against the u axis (axis 1) or
// the v axis (axis 2) is sample_curve_points (geometry/eval/curve_sampling.h)
// with the axis as its mode.

#include "gco/model/gco_block.h"

struct FACE;

// Moves the curves of the domain by whole periods so that each starts where
// the one before it ends (at a collapsed side, by the way the curves leave
// and arrive there).  0 the domain does not wrap (or the surface is closed
// in neither direction), 1 it wraps once in u, 2 once in v (a vertex loop:
// 2 on a surface with collapsed u sides, else 1 with collapsed v sides);
// -1 for a domain index out of range or a domain whose first curve is
// missing.
int align_domain_pcurves_periodic(FACE* face, int domain, int uclosed, int vclosed, int udegen,
                                  int vdegen, const double box[4]);

// The sense of the wrap of the domain of the face in slot `face`: 0 none
// (or no answer), 1 in u with increasing u, -1 in u decreasing, 2 in v
// increasing, -2 in v decreasing.  A face without curves gets its list
// built for the question (make_face_curvelist_rebuild) and the curves are
// freed again when it wraps.  The alignment stays.
int domain_period_wrap_direction(GCO_block_struct* block, int face, int domain);
// The same answer from the curves the face holds, without ever building
// them: the form a face's own list build asks while it runs.
int domain_wrap_direction_of_curves(GCO_block_struct* block, int face, int domain);

// Twice the signed area of the domain against axis 1 (u) or 2 (v): the
// curves' areas with the chords between consecutive curves (and, with
// close 1, from the last curve back to the first); a counter-clockwise
// loop of area A gives -2A for axis 1 and 2A for axis 2.  0, or -1 when the
// domain index is not below ndom.
int face_domain_signed_area(const FACE* face, int domain, int close, int axis, double* area);
