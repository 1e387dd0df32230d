#pragma once
// Single Bezier segments on the parameter interval [0, 1]: de Casteljau
// evaluation, homogeneous (rational) polygons, the power basis and planar
// rational curves; the least-squares fit of one segment with fixed end
// points and tangents; and the small dense solvers the fits stand on.
//
// A control polygon is degree + 1 points of dim doubles, one after the
// other; a homogeneous polygon carries dim + 1 doubles per point (the last
// the weight, the others already multiplied by it).

// Point then first derivative (2 dim doubles) at t.
void de_casteljau(const double* polygon, int degree, int dim, double t, double* out);
// The point (dim doubles) of a homogeneous polygon: the reduced numbers
// divided by the weight when |weight| > 1e-4, else as they are.  0.
int eval_homogeneous_bezier(const double* polygon, int dim, int degree, double t, double* out);
// The coefficients a_0 .. a_n (dim doubles each) of C(t) = sum a_i t^i.
void bezier_to_power_basis(const double* polygon, int degree, int dim, double* coefficients);
// x, y, dx/dt, dy/dt of a planar rational polygon of (X, Y, W) triples
// (X, Y multiplied by W).  0, or 1 with "eval_2d_bezier limitation - degree
// %d requested, limit 20 \n" on the screen channel for a degree above 20.
int eval_2d_bezier(const double* polygon, int degree, double t, double out[4]);

// One Bezier segment of pole_count poles through m points at parameters in
// [0, 1]: P0 and Pp the end points, P1 and Pp-1 from the end derivatives
// (with respect to the segment parameter), the inner poles by least squares
// on the interior points.  0; -1 for fewer than 4 poles, fewer points than
// poles (beyond 4 poles) or singular normal equations.
int fit_bezier_segment(const double* points, int m, const double* params, const double* start_d,
                       const double* end_d, int dim, int pole_count, double* poles);
// The largest distance between a point and the segment at its parameter.
int bezier_fit_error(const double* points, int m, const double* params, int dim, int pole_count,
                     const double* poles, double* deviation);

// Solves the n x (n + 1) augmented system (row-major, overwritten) by
// Gaussian elimination with row pivoting.  0, or -1 when it is singular (no
// pivot of magnitude 1e-11 or more is left).
int solve_linear_system(double* augmented, int n, double* solution);
// The inverse of the n x n matrix (row-major) by Gauss-Jordan elimination
// with row pivoting.  0, or -1 when it is singular as above.
int invert_square_matrix(const double* matrix, int n, double* inverse);
