#pragma once
// Tabulated cylinders recognised in psurfaces whose rows (or columns) of
// poles are one polyline shifted along one straight direction, and the
// smoothing of generator joints whose pole is collinear with its
// neighbours.  The psurface is never changed; the new record is the
// caller's.

struct PCURVE;
struct PSURFACE;
struct TCYLINDER;

// A TCYLINDER with bounds 0 and L, the directrix from the origin to L times
// the unit sweep direction, and the profile (the iso curve at the start of
// the sweep) as a STRING when straight, a CONIC when an arc (both at 0.1
// tolerance), else a PCURVE.  Sweeps along v are tried first, then along u
// (the profile reversed).  0, or -1 with *tcylinder unset.
int psurface_to_tcylinder(const PSURFACE* psurface, TCYLINDER** tcylinder, double tolerance);

// Joints of full multiplicity (form 'n', degree 2 or more) whose pole lies
// within the tolerance of the line through its neighbours, between them,
// lose that pole and one multiplicity; the knots after the joint are
// rescaled so that the curve keeps its shape within the tolerance.
// Always 0.
int relax_collinear_joints(PCURVE* pcurve, double tolerance);
