#pragma once
// Small readings of the swept surfaces that the pair comparisons of
// tabulated cylinders and surfaces of revolution share: their generator
// curves as arcs or lines, axes, projections and end points.

#include "geometry/constraints/pair_comparisons.h"

struct CONIC;
struct GENERATOR;
struct SREVOLUTION;
struct STRING;
struct TCYLINDER;

namespace swept {

// The held record's type, 0 for a missing generator or curve.
int generator_type(const GENERATOR* g);
const CONIC* conic_of(const GENERATOR* g);
// A circular-arc generator, or null.
const CONIC* arc_of(const GENERATOR* g);
// The two points and the unit direction of a line-string curve; false for
// another curve.
bool line_of(const STRING* s, double ends[6], double direction[3]);
bool line_of(const GENERATOR* g, double ends[6], double direction[3]);
// The surface of revolution's axis as its two points and unit direction.
bool axis_of(const SREVOLUTION* s, double ends[6], double direction[3]);
// The distance of p from the line a + t d (d unit), with its foot when
// `foot` is set.
double line_distance(const double a[3], const double d[3], const double p[3], double foot[3] = nullptr);
// |1 - |a . b|| within x for unit vectors.
bool parallel(const double a[3], const double b[3], double x);
// The offset of p from a conic's centre measured along the sum of its two
// in-plane axes, as the conic comparison measures it.
double in_plane_offset(const Conic_frame& f, const double p[3]);
// Projections onto the surfaces (closed directions checked); false when
// the inversion fails.
bool tcyl_uv(const TCYLINDER* t, const double p[3], double tol, double uv[2], double eval[9]);
bool srev_uv(const SREVOLUTION* s, const double p[3], double tol, double uv[2], double eval[9] = nullptr);
// *out = value when out is set.
void put(double* out, double value);
// A line on the debug channel when the fixer's debug switch is on.
void debug_line(const char* text);
// The generator's two end points and their parameters in the surface's
// own u (a string's segment parameter, 0 to its point count less one).
bool generator_ends(const GENERATOR* g, double ends[6], double params[2]);

}  // namespace swept
