#pragma once
// A grid of polynomial patches in power basis as one B-spline surface whose
// knots carry only the multiplicity that the continuity measured at each
// patch joint needs; the poles come from local interpolation of samples of
// the patches.
//
// Coefficient layout: three arrays (x, y, z) hold the nu x nv patches one
// after the other, the patch of v index r and u index c at position
// r nu + c; within a patch the coefficient of u^i v^j sits at j (pu + 1) + i.
// Each patch's local parameters run from 0 to 1.
//
// Knot vectors follow the model's stored convention (no extra end knots):
// a chain of s segments of degree p with inner joint orders c_k stores b_0
// p times, each inner break point b_k p - c_k times and b_s p times.

// The surface as B-spline data: the first pole as *origin, every pole
// relative to it (three doubles, u running fastest, row by row in v), the
// pole counts and the knot vectors.  The arrays are allocated here
// (gco_malloc) for the caller.  0, or -1 on a failed matrix inversion or an
// undefined pole (nothing allocated then).
int patch_surface_to_bspline(int nu, int nv, int pu, int pv, const double* x, const double* y,
                             const double* z, double origin[3], double tolerance, int* u_poles,
                             int* v_poles, double** poles, double** u_knots, double** v_knots);

// The iso curves of the grid as chains of power-basis segments, three
// arrays of count x segments x order coefficients.  Direction 1: curves
// along u at local v = j / pv (j < pv) of every patch row and v = 1 of the
// last (nv pv + 1 curves of nu segments of degree pu); direction 2 the same
// along v.  The out arrays must hold the curves.
void extract_patch_iso_coeffs(int direction, int nu, int nv, int u_order, int v_order,
                              const double* x, const double* y, const double* z, double* iso_x,
                              double* iso_y, double* iso_z, int* count);

// The break points (segments + 1 values) and the continuity order of every
// inner joint (segments - 1 values) measured over the iso curves within the
// tolerance.  Always 0.
int detect_patch_continuity(int count, int segments, int degree, const double* iso_x,
                            const double* iso_y, const double* iso_z, double tolerance,
                            double* breaks, int* orders);

// The knot vector of the chain and its sample parameters (degree + 1 per
// segment: local j / p on segment 0, k + 0.1 / p then k + j / p on segment
// k), local and global.  The out arrays must hold 2 p + (s - 1) p knots and
// s (p + 1) parameters.
void build_continuity_knots(int segments, int degree, const int* orders, const double* breaks,
                            double* knots, int* knot_count, double* local_params,
                            double* global_params);

// Per segment the inverse of its (p + 1) x (p + 1) local interpolation
// matrix, the matrix's column sums (the pole weights) and its first pole.
// 0, or -1 with two warning lines when a matrix is singular.
int optimise_continuity(int segments, int degree, int knot_count, const double* knots,
                        const double* params, double* inverses, double* column_sums,
                        int* first_poles);

// The patch points at every pair of local sample parameters: u_count x
// v_count points (three doubles each, u fastest).
void eval_patch_grid(int nu, int nv, int u_order, int v_order, int u_count,
                     const double* u_local, int v_count, const double* v_local, const double* x,
                     const double* y, const double* z, double* points);

// Poles from samples, row by row: each segment interpolates its order
// samples by its window of poles and every pole is the weighted mean of
// the estimates.  fit_poles_u fits rows of samples (u fastest) into rows
// of poles; fit_poles_v columns.  0, or -1 after "Pole not defined %d\n"
// (info channel for u, error channel for v) for a pole of total weight
// below 0.001.
int fit_poles_u(int segments, int order, const double* inverses, const double* column_sums,
                const int* first_poles, int rows, int pole_count, const double* samples,
                double* poles);
int fit_poles_v(int segments, int order, const double* inverses, const double* column_sums,
                const int* first_poles, int columns, int pole_count, const double* samples,
                double* poles);
