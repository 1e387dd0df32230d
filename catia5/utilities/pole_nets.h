#pragma once
// Operations on B-spline pole nets and knot vectors of the CATIA V5 legs:
// a periodic direction opened into explicit wrap-around poles and knots (the
// form the PCURVE and PSURFACE records hold), and the test for a boundary
// span of a weighted psurface collapsed to a point.
//
// A pole net is rows of poles one after another, four doubles per pole (x,
// y, z, weight).  The knot vector of a periodic direction of n poles holds
// n + 1 knots k0 ... kn; its period is kn - k0.

#include <vector>

struct PSURFACE;

// Opens the periodic direction along the rows: each of the nrows rows of
// *ncols poles gets its first a poles again at its end, and the knots
// become k(n - a) - T ... k(n - 1) - T, k0 ... kn, k1 + T ... ka + T (n + 1
// + 2a knots, T the period).  The arrays must have room for nrows (n + a)
// poles and n + 1 + 2a knots.  *ncols becomes n + a.
void unwrap_periodic_in_rows(double* poles, double* knots, int nrows, int* ncols, int a);
// Opens the periodic direction across the rows: the first b rows of ncols
// poles are copied behind the last of the *nrows rows, and the knot vector
// across the rows (*nrows + 1 knots) grows by b knots in front and b at the
// end as above.  *nrows becomes *nrows + b.
void unwrap_periodic_in_columns(double* poles, double* knots, int* nrows, int ncols, int b);
// 1 in result when a run of degree + 1 poles at a boundary of a surface of
// form 'n' meets in one point within the tolerance (each of x, y and z):
// down the first and the last column from either end when the surface has
// more than degree_v + 1 rows, then along the first and the last row from
// either end when it has more than degree_u + 1 poles per row; else 0 (any
// other form gives 0).  The first run that meets ends the test.
void psurface_degenerate_boundary(const PSURFACE* surface, double tolerance, int& result);

// The same two openings on growing arrays, for a surface of nrows rows of
// ncols poles that is periodic along its rows (u, degree the u degree) or
// across them (v): the poles and the knots of that direction grow as the
// unwrapping needs, and the count of that direction grows by the degree.
// The knots of the direction come in as its n + 1 periodic knots and leave
// as the n + 1 + 2 degree knots of the opened vector.
void extend_periodic_surface_u(std::vector<double>& poles, std::vector<double>& uknots, int nrows, int& ncols,
                               int degree);
void extend_periodic_surface_v(std::vector<double>& poles, std::vector<double>& vknots, int& nrows, int ncols,
                               int degree);
// The flag of psurface_degenerate_boundary at the tolerance.
void is_psurface_partially_degenerate(const PSURFACE* surface, double tolerance, int* flag);
