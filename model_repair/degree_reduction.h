#pragma once
// Psurface degree reduction: a psurface of form 'n' of degree above 3 in a
// direction, or rational, is replaced in place by a non-rational psurface
// of degree at most 3, built from cubic (or lower) iso curves of the input
// at chosen breakpoints, interior poles from the input's twist vectors and
// a final knot removal within the tolerance.  With the environment switch
// "DEG_RED_PSURF" set, the derivative report is written for the input and
// for the result, and the two are compared along the diagonal.
//
// Also its pieces: the breakpoints at which cubic spans of every pole row
// stay within the tolerance, the cubic spans of one iso curve from its
// derivatives, and the interior poles of the new patches.

#include <vector>

#include "geometry/convert/poly_segments.h"

struct PCURVE;
struct PSURFACE;

// Replaces the surface by one of degree at most 3, non-rational, within the
// tolerance where the breakpoints allow it.  The out-flag is set to 0, and
// to 1 when the new surface lies farther than the tolerance from the input
// at a point of the diagonal or a patch centre.  0 when replaced or left
// as it is (degrees 3 or lower, not rational); -1 with the surface unchanged
// when an iso curve, a derivative, the interior poles or the knot removal
// fail, or the iso curves do not split into one piece per breakpoint pair.
int reduce_psurface_degree(PSURFACE* surface, double tolerance, int* out_flag);

// Derivative data of an iso curve at the breakpoints of its direction:
// nine doubles (point, first and second derivative, origin included) per
// breakpoint, two (left side, then right side) at a breakpoint that the
// knot map puts on an interior input knot.  poles (with the origin added,
// three doubles each) and weights are the curve's.  0, or -1 after "Error
// obtaining derivative data\n" on the error channel.
int iso_curve_derivative_data(PCURVE* iso, const double* poles, const double* weights, const double* breaks,
                              int nbreaks, const int* knot_map, int nspans, const int* mults,
                              std::vector<double>& data);
// The cubic spans of the iso curve from its derivative data: P0, P1, P2 of
// every span and the last point (3 x (nbreaks - 1) + 1 points of three
// doubles) into row.
void iso_curve_cubic_spans(const std::vector<double>& data, const double* breaks, int nbreaks, const int* knot_map,
                           int nspans, double* row);

// The breakpoints of one direction from the power-basis segments of every
// row (all with the same segment count and degree): each segment cut where
// a cubic no longer follows some row within the tolerance; knot_map gets,
// per interior segment boundary, the index of its breakpoint.  0, or -1
// when the rows disagree or have no segment.
int choose_row_breakpoints(const std::vector<Poly_segments>& rows, double tolerance, std::vector<double>& breakpoints,
                           std::vector<int>& knot_map);

// The interior poles of every new patch from the twists of the input
// surface (homogeneous net by column without the origin, full knot vectors,
// their multiplicities with the ends counted in full), the grid being N
// rows of M points (three doubles each) of degrees du and dv (2 or 3, not
// both 2) over the new breakpoints.  0, or -1 when a knot map entry is out
// of range (the grid untouched).
int set_psurface_interior_poles(const double* net, int ncols, int nrows, int degree_u, int degree_v,
                                const double* uknots, int nuspans, const int* umults, const double* vknots,
                                int nvspans, const int* vmults, int rational, std::vector<double>& grid,
                                const double* ubreaks, int nubreaks, int du, const double* vbreaks, int nvbreaks,
                                int dv, const int* umap, const int* vmap);
// The twist (mixed second derivative) of the input surface from the basis
// tables of the span pair (full-vector span indices).
void eval_psurface_twist(const double* net, int nrows, int degree_u, int degree_v, int uspan, int vspan,
                         const double* utable, const double* vtable, int rational, double twist[3]);
// The interior poles of one patch (first row, first column of the grid of
// M points a row) from its corner twists T(a, b) (twists[2 b + a]).
void set_patch_interior_poles(std::vector<double>& grid, int ncolumns, int row, int column,
                              const double twists[4][3], double hu, double hv, int du, int dv);
