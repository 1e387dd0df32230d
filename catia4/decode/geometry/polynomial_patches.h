#pragma once
// Grids of polynomial surface patches in power form as the surface elements
// of a CATIA V4 model store them: halves 0 and 1 the patch counts np (outer)
// and nq (inner), from doubleword 4 the patches, each a header doubleword
// (half 0 length in doublewords, halves 1 and 2 the coefficient counts cu
// and cv) and, 5 doublewords after it, cu x cv coefficients of x, of y and
// of z, the fast index first.  The inner index varies fastest.

#include <vector>

struct PSURFACE;

// Patch counts and the largest coefficient counts; 0, or -1 when a count is
// below 1, a header or patch lies outside the record or a coefficient count
// is outside 1 to kMaxSegmentOrder.
int patch_net_shape(const double* record, int n, int* np, int* nq, int* mu, int* mv);

// Coefficients of every patch into blocks of mu x mv values (block (i, j)
// at (i + j np) mu mv), padded with zeros.  0, or -1 as patch_net_shape.
int get_patch_coefficients(const double* record, int n, int mu, int mv, int np, int nq, double* x, double* y,
                           double* z);
// The patch extraction of the surface converter: get_patch_coefficients.
int extract_patch_coefficients(const double* record, int n, int mu, int mv, int np, int nq, double* x, double* y,
                               double* z);

// Bezier net ((du + 1) x (dv + 1) points, the fast index first) of one patch
// relative to r.
void power_patch_to_bezier(const double* x, const double* y, const double* z, int du, int dv, const double r[3],
                           double* points);

// One control net of (np du + 1) x (nq dv + 1) poles (three doubles each, u
// fastest) with uniform knots of multiplicity du and dv.  0.
int patches_to_bezier_net(int np, int nq, int du, int dv, const double* x, const double* y, const double* z,
                          const double r[3], std::vector<double>& net, std::vector<double>& uknots,
                          std::vector<double>& vknots);

// Partial degeneracy of a form 'n' surface: sets pdegen to 5 when a whole
// boundary row or column collapses onto a corner, 6 when only the end of one
// does, with "Surface partial degeneracy Error\n" and the run marked as
// failed (not at debug level 200).
void check_psurface_degeneracy(PSURFACE* surface, double tolerance);
