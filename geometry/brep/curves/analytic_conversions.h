#pragma once
// Surfaces moved between the analytic forms and surfaces of revolution: a
// surface of revolution recognised as a sphere, torus, cylinder or cone, a
// flat tabulated cylinder as a plane, the analytic surfaces as surfaces of
// revolution of a straight or circular profile, the snap of a straight
// generator onto its axis, and the signed area of a profile.  The new
// records are the caller's; the given ones are not changed unless a line
// says so.

struct CONE;
struct CYLINDER;
struct PCURVE;
struct PLANE;
struct SREVOLUTION;
struct TCYLINDER;
struct TORUS;
using SPHERE = CYLINDER;

// Recognises the surface of revolution as an analytic surface within tol:
// an arc generator gives a SPHERE (centre on the axis) or a TORUS, a
// straight generator a CYLINDER (constant radius) or a CONE.  *record
// receives the new record, *type its type code (0 until one is made) and
// *sense +1 when the new surface's normal agrees with the old one's, else
// -1.  0, or -1 for a generator of another kind, an axis that cannot be
// normalised, an arc whose plane does not hold the axis, a straight
// generator shorter than tol or with both ends on the axis, or a line
// closer than 0.495 pi to perpendicular to the axis.
int srev_to_analytic(const SREVOLUTION* srevolution, double tol, void** record, int* type,
                     int* sense);

// A tabulated cylinder whose generator and directrix are straight, as the
// plane through the generator: normal unit(G x R), origin the generator's
// start, u along G.  0, or -1.
int surface_to_plane(const TCYLINDER* tcylinder, PLANE** plane);

// The analytic surfaces as full turns (0 to 2 pi) about their centre line:
// a cone or cylinder of a straight profile, a sphere or torus of an arc.
// cone_to_srev sets a radius below 1e-4 of a cone that narrows (negative
// angle) to exactly 0.  torus_to_srev refuses radii that give no real
// angle range of the arc (a minor radius that is not positive, or a
// negative major radius longer than it).  0, or -1.
int cone_to_srev(CONE* cone, SREVOLUTION** srevolution);
int cylinder_to_srev(const CYLINDER* cylinder, SREVOLUTION** srevolution);
int sphere_to_srev(const SPHERE* sphere, SREVOLUTION** srevolution);
int torus_to_srev(const TORUS* torus, SREVOLUTION** srevolution);

// Moves the end of a straight generator that lies nearer the meeting point
// of the generator line and the axis line onto that point.  0, or -1 for a
// generator that is not a straight string or lines that do not meet.
int snap_srev_generator_to_axis(SREVOLUTION* srevolution);

// Twice the signed area between the profile and its x axis, the sum over
// consecutive points of (x_i - x_{i-1})(y_i + y_{i-1}): over the poles of an
// untrimmed polynomial pcurve, else over five points evaluated evenly over
// its range.  0, or -1 when that evaluation fails.
int profile_signed_area(PCURVE* profile, double* area);
