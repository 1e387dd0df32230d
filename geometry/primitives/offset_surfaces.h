#pragma once
// The two surfaces of an offset primitive: its base surface moved along the
// base's normal (dP/du x dP/dv) by a first and a second signed distance
// (model units).  A psurface base is sampled span by span (each span a
// Bezier patch), every sample moved along its unit normal (the samples on
// either side of a span seam moved to one common point, so that the spans
// stay joined), and every span interpolated again by a Bezier patch of the
// base's degrees; the result has the base's degrees, knots, pole counts and
// flags.  A plane is offset exactly.  The base is never changed: a
// collapsed side is opened on a working copy for the sampling and collapsed
// again on the result.

struct PLANE;
struct PSURFACE;

// True when the base is whole Bezier spans: (ncols - 1) and (nrows - 1)
// whole multiples of their degrees, and (form 'n') every span end knot of
// full multiplicity.  Forms 's' and 'z' are taken with their uniform knots.
bool psurface_has_whole_bezier_spans(const PSURFACE* base);

// The first and the second offset psurface, new records of the caller.  A
// distance below 0.001 in magnitude gives a deep copy of the base for that
// surface.  0, or -1 with nothing made after "Error - offset surface is not
// made of whole Bezier spans\n", "Error - failure to evaluate surface for
// offset\n", the degenerate-normal message ("Error - failure to evaluate
// surface normal for offset -" and "surface is degenerate\n") or the
// singular span matrix report ("Offset surface primitive matrix inversion
// failed\n" with the input and output matrices).
int offset_psurface_pair(const PSURFACE* base, double d1, double d2, PSURFACE** first,
                         PSURFACE** second);

// Two new planes: each a copy of the base, moved by its distance along the
// normal (a, b, c) when the distance exceeds 0.001 in magnitude.  0.
int offset_plane_pair(const PLANE* base, double d1, double d2, PLANE** first, PLANE** second);
