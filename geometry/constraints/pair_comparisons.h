#pragma once
// Geometric comparisons of two surfaces that meet at a tangent edge (and
// of their curves): small codes naming the configuration found, 0 for no
// usable relation, with the parameter of the touching line or circle on
// each surface where one is defined.  They change nothing.

struct CONIC;
struct PCURVE;
struct PLANE;
struct SREVOLUTION;
struct STRING;
struct TCYLINDER;

// A conic's frame in model space: centre, first and second in-plane axes
// and normal (the columns of its orientation).
struct Conic_frame {
  double centre[3], first[3], second[3], normal[3];
};
Conic_frame conic_frame(const CONIC* c);

// True when the points agree within x coordinate by coordinate.
bool points_within(const double a[3], const double b[3], double x);

// Two strings: 0 when their section or point counts differ.  Two line
// strings: 1 the same ends within x, 2 collinear (the first's start on the
// second), 3 parallel and apart, 0 not parallel.  Other strings: 1 every
// point within x, else 0.
int compare_strings(const STRING* s1, const STRING* s2, double x);

// Two conics: 0 for other forms, radii, or normals that are not parallel;
// 1 the same conic, 2 the same conic with another extent, sense or frame,
// 3 and 4 the same two cases moved along the normal.
int compare_conics(const CONIC* c1, const CONIC* c2, double x);

// 0 when the generator is a line string parallel to the axis, with its
// distance from the axis in *radius; -1 otherwise.
int srev_is_cylinder(const SREVOLUTION* srev, double x, double* radius);

// 0 when two surfaces of revolution on comparable axes have the same
// meridian profile (two arcs, two lines or two pcurves); -1 otherwise.
int srev_profiles_match(const SREVOLUTION* first, const SREVOLUTION* partner, double x);

// 0 when two pcurve generators have the same pole count and degree, every
// pair of poles (origins added) the same station along the axis and the
// same distance from it, the same weights and equally spaced knots, each
// within x; -1 otherwise.
int pcurve_profiles_match(const PCURVE* g1, const PCURVE* g2, const STRING* axis, double x);

// Two surfaces of revolution: 1 identical, 2 the same surface over other
// angles, 3 the same axis with related generators, 14 the same axis and
// meridian profile, 4 parallel axes otherwise; on axes that are not
// parallel, the code of compare_srev_arc_line (0, 5, 6 or 7) with its
// parameters in *p and *q.
int compare_srevs(const SREVOLUTION* first, const SREVOLUTION* partner, double x, double* p, double* q);

// A plane touching a surface of revolution: 1 along a ruling of a line
// generator (*param its angle), 2 along a parallel circle of an arc
// generator (*param its generator parameter), else 0.
int compare_plane_srev(const SREVOLUTION* srev, const PLANE* plane, double x, double* param);

// A tabulated cylinder whose direction lies in a plane (|direction . n|
// below 0.001, or below 0.005 with both edge vertices, moved to the mean
// ruling, still within x of the plane): 1 with the mean generator
// parameter of the two vertices (`ends`, six doubles) in *param; 0
// otherwise; -1 when the direction or the plane's normal cannot be made.
int compare_tcyl_plane(const TCYLINDER* tcyl, const PLANE* plane, double x, const double ends[6], double* param);
