#pragma once
// A knot inserted into a NURBS-form PSURFACE along one direction, the record
// rebuilt with the grown pole grid (the CATIA V4 write path splits patches
// at the middle of their knot spans this way).

struct PSURFACE;

// Inserts `knot` `multiplicity` times along u (insert_u_knot: one more
// column of poles per insertion) or v (insert_v_knot: one more row).  The
// record is replaced by a new one of mode 802 with the same degrees, the
// other direction's knots, origin and flags; the old one is freed.  0, or
// -1 with the record untouched when there is none, its form is not 'n',
// the multiplicity is below 1 or above the direction's degree, the knot
// lies outside the open knot range, the knot's multiplicity would exceed
// the degree, the pole count would leave the record's 16-bit range, or
// memory runs out.
int insert_u_knot(PSURFACE** psurface, double knot, int multiplicity);
int insert_v_knot(PSURFACE** psurface, double knot, int multiplicity);
