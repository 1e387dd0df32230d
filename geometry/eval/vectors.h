#pragma once
// Small numeric routines on 3D vectors and 3x3 matrices.  Their tolerances
// and failure results are part of their contract: callers branch on them.

// |v|.
double vector_length(const double v[3]);
// a . b.
double vector_dot(const double a[3], const double b[3]);
// out = a x b, not normalised; out may be a or b.
void vector_cross(const double a[3], const double b[3], double out[3]);

// Scales v to unit length in place and returns 0; returns -1 and leaves v
// unchanged when its squared length is below 1e-10.  A vector that is unit
// already (is_unit_vector) is left as it is, bit for bit, so normalising
// twice gives what normalising once gave.
int normalise_vector(double v[3]);

// True when v has unit length within rounding (|v.v - 1| at most
// UNIT_ROUNDING), as every result of normalise_vector and
// cross_product_tol has.
constexpr double UNIT_ROUNDING = 64 * 2.220446049250313e-16;
bool is_unit_vector(const double v[3]);
// True when a and b are unit vectors and perpendicular within rounding
// (|a.b| at most UNIT_ROUNDING): an axis pair that needs no repair.
bool is_orthonormal_pair(const double a[3], const double b[3]);

// out = unit(a x b) and 0.  -1 with out untouched when |a| or |b| is below
// tol; -1 with out holding the unnormalised a x b when the sine of the angle
// between a and b, |a x b| / (|a| |b|), is below tol.
int cross_product_tol(const double a[3], const double b[3], double out[3], double tol);

// out = M p for a 3x3 matrix stored row by row (row i of out is row i of M
// dotted with p); out may be p itself.
void mat3_mul_point(const double m[9], const double p[3], double out[3]);
