#pragma once
// The surface of one part of a face split along an iso line: a copy of the
// B-spline surface with the poles that lie wholly beyond the part's box
// dropped, cut to the box.

struct PSURFACE;

// A new psurface for the box [ulo, uhi] x [vlo, vhi]: in each direction the
// leading and trailing poles whose knot spans lie beyond the box are
// dropped (never at the first or last interior knot, and one span beyond
// the box is kept), and the copy is cut exactly to the box in each
// direction that lost poles.  A surface of another form than 'n', a box
// that drops nothing, an inverted box or a failed cut give a whole copy.
// Null for a record that is no psurface (error 1, "BAD OBJECT TYPE") or a
// failed allocation.
PSURFACE* copy_partial_psurface(PSURFACE* psurface, double ulo, double uhi, double vlo, double vhi);
