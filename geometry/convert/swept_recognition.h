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

struct SREVOLUTION;

// A SREVOLUTION when every iso curve in one direction is a circular arc
// about one common axis (centres within the tolerance of the axis line,
// normals within it of the axis direction) with one common sweep (within
// 1e-6): the axis from the arcs' centre along their normal, start angle 0,
// end angle the sweep, and the profile (the iso curve across the arcs at
// their start) as a STRING, CONIC or PCURVE.  Arcs along v are tried
// first, then along u (the profile reversed).  0, or -1 with *srevolution
// unset; a straight profile perpendicular to the axis is refused.
int psurface_to_srevolution(const PSURFACE* psurface, SREVOLUTION** srevolution,
                            double tolerance);

// Makes a candidate axis (point, unit direction) pass through the collapsed
// boundaries of the psurface (flags as psurface_degeneracy_tol gives them,
// box its parameter extents): only end boundaries collapsing move the point
// to the high corner's foot construction, a collapsing start boundary
// moves it to the low corner (and, when an end collapses too, turns the
// direction onto the line through both corners).  0, or -1 when a
// collapsed boundary lies off the axis.
int check_psurface_revolution_axis(const PSURFACE* psurface, double tolerance, int uflag,
                                   int vflag, double point[3], double direction[3],
                                   const double box[4]);
