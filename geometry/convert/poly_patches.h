#pragma once
// B-spline surfaces as grids of polynomial patches in power form, the way
// the CATIA V4 model stores a surface: the surface is split into Bezier
// patches at its distinct knots and each patch is given by the coefficients
// of u^i v^j over the unit square.
//
// Pole grids come row after row: a row runs along u (ncols poles of x, y,
// z), the rows follow each other along v (nrows rows).  Knots in the
// model's convention (ncols + degree u - 1 values in u, likewise in v).
// Coefficients of a patch of degrees N x M: (N + 1)(M + 1) points of three
// values, the coefficient of u^i v^j at position j (N + 1) + i; patches
// u patch by u patch, within each all v patches in order.
#include <vector>

// A grid of patches.
struct Poly_patches {
  int nu = 0, nv = 0;                // patches along u and v
  int degree_u = 0, degree_v = 0;    // N and M
  std::vector<double> coefficients;  // nu x nv x (N + 1)(M + 1) x 3
  std::vector<double> u_breaks, v_breaks;  // nu + 1 and nv + 1 values
};

// One Bezier patch ((N + 1) poles a row along u, M + 1 rows; three values
// each) in power form into `coefficients` ((N + 1)(M + 1) x 3 values).
void bezier_patch_to_power(const double* poles, int n_degree, int m_degree, double* coefficients);

// A u knot that would be repeated beyond the degree (the start counting as
// repeated degree u times; knots closer than (last - first) 1e-7 taken as
// equal) dropped with one pole column: the second of the two columns that
// meet at it, so that the surface runs on from the first.  The poles (and
// the weights, when given) and the u knots out, and their column count.
void drop_u_knots_beyond_degree(const double* poles, const double* weights, int ncols, int nrows, int degree_u,
                                const double* uknots, std::vector<double>& poles_out,
                                std::vector<double>& weights_out, std::vector<double>& uknots_out, int& ncols_out);

// The same along v: a v knot repeated beyond the degree dropped with the
// second of the two pole rows that meet at it.
void drop_v_knots_beyond_degree(const double* poles, const double* weights, int ncols, int nrows, int degree_v,
                                const double* vknots, std::vector<double>& poles_out,
                                std::vector<double>& weights_out, std::vector<double>& vknots_out, int& nrows_out);

// The patches of a polynomial B-spline surface at its own degrees (a u or
// v knot repeated beyond the degree dropped as above).  0, or -1 for a
// surface that does not hold its poles and knots.
int surface_to_power_patches(const double* poles, int ncols, int nrows, int degree_u, int degree_v,
                             const double* uknots, const double* vknots, Poly_patches& out);
