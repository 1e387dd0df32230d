#pragma once
// Small numeric routines on 3D vectors and 3x3 matrices.  Their tolerances
// and failure results are part of their contract: callers branch on them.

// |v|.
double vector_length(const double v[3]);
// a . b.
double vector_dot(const double a[3], const double b[3]);
// out = a x b, not normalised; out may be a or b.
void vector_cross(const double a[3], const double b[3], double out[3]);
// The same product under the name the solid builders use: out = a x b, no
// normalisation and no tolerance.
inline void cross_product(const double a[3], const double b[3], double out[3]) { vector_cross(a, b, out); }
// out = a + b component by component; out may be a or b.
void vec_add(const double a[3], const double b[3], double out[3]);
// Copies the three components of src into dst.
void vec_copy(const double src[3], double dst[3]);
// Multiplies each component of v by the factor, in place.
void scale_vector(double v[3], double factor);

// Scales v to unit length in place and returns 0; returns -1 and leaves v
// unchanged when its squared length is below 1e-10 or a component is
// infinite or NaN (a vector too long to square is still normalised).  A vector that is unit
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

// c = a b for 3x3 matrices stored row by row; c may be a or b.
void mat3_multiply(const double a[9], const double b[9], double c[9]);
// out = M p for a 3x3 matrix stored row by row (row i of out is row i of M
// dotted with p); out may be p itself.
void mat3_mul_point(const double m[9], const double p[3], double out[3]);
// The matrix product out = a b of two 3x3 matrices stored row by row
// (out[i][j] = sum over k of a[i][k] b[k][j]); out may be a or b.
void mat3_mul_vector(const double a[9], const double b[9], double out[9]);

// c = a - b (c may be a or b).
void vec_sub(const double a[3], const double b[3], double c[3]);
// Exchanges two doubles.
void swap_doubles(double* a, double* b);

// |a - b|.
double point_distance(const double a[3], const double b[3]);

// The point of the line A + t d1 nearest the line P2 + s d2, in the frame
// of the two directions (n = unit(d1 x d2), u = unit(n x d1), w = unit(u x
// n), each by cross_product_tol at 1e-6; near-parallel directions are solved
// in the coordinate plane of the largest component of d1 x d2): 1 with t1,
// t2 and the point P1 + t1 d1, or 0 for parallel or degenerate lines.
int intersect_lines_3d(const double p1[3], const double d1[3], const double p2[3],
                       const double d2[3], double* t1, double* t2, double point[3]);

// The foot of P on the infinite line through A and B (dim 2 or 3
// components), its line parameter t (0 at A, 1 at B, not clamped) and the
// distance, which is also returned.  A line shorter than sqrt(1e-13) is
// taken as the nearer of its points (B on a tie).
double point_line_deviation(const double* a, const double* b, const double* p, int dim,
                            double* foot, double* t, double* distance);
// The same for the line A + t D (t in units of D).
double point_ray_deviation(const double* a, const double* d, const double* p, int dim,
                           double* foot, double* t, double* distance);

// The foot of p in the plane through o with unit normal n.
void point_plane_foot(const double o[3], const double n[3], const double p[3], double foot[3]);
// The foot of p on the line through a with unit direction d; *s, when
// given, its parameter along d.
void point_line_foot(const double a[3], const double d[3], const double p[3], double foot[3],
                     double* s = nullptr);

// |v|, also stored in *out.
double vector_norm(const double v[3], double* out);
// |a - b|, also stored in *out.
double distance_to_point(const double a[3], const double b[3], double* out);
// a . b stored in *out.
void dot_product(const double a[3], const double b[3], double* out);

// The point where the line P + s d meets the plane through Q with normal
// n: 0, or -1 when d or n is shorter than 1e-4 (squared length below 1e-8)
// or the line runs parallel to the plane (|unit(n) . unit(d)| below 1e-8).
int intersect_line_plane(const double p[3], const double d[3], const double q[3],
                         const double n[3], double point[3]);
// The lines P1 + t1 d1 and P2 + t2 d2 in x and y: 1 with t1, t2 and the
// point (x and y written, z left alone), or 0 when a direction is shorter
// than 1e-6 or the lines are parallel (sine of their angle below 1e-4).
int intersect_lines_2d(const double p1[3], const double d1[3], const double p2[3],
                       const double d2[3], double* t1, double* t2, double point[3]);

// Ascending in place by adjacent exchanges, stopping after a pass without
// one.
void sort_doubles(double* values, int count);
