#pragma once
// Rounded (fillet) faces whose rational psurfaces have circular arcs as
// their sections in one direction, rebuilt as polynomial psurfaces: the
// arc direction from polynomial arc approximations, the other direction
// fitted through the sections.
//
// Kind of a fillet: 0 none; 1 the curves of constant v are arcs (the arcs
// run along u); 2 the curves of constant u are arcs (along v); 3 both.
// Radius trend: 1 constant within the tolerance, 2 increasing, 3
// decreasing, 0 varying without order (3 for kind 3).
//
// Debug lines with the environment variable VX_FILLET_DEBUG set.

#include <vector>

#include "gco/model/gco_block.h"

struct CONIC;
struct PSURFACE;

// The face's psurface replaced by its rebuilt fillet when the new surface
// weighs less (patch count times pole count per patch) than the old.  A
// tolerance of 0 or less is 1e-4 mm in model units.  The face's curve list
// is made anew for the new surface; when that fails the face keeps its old
// surface and curves.  1 when replaced, 0 when not (no fillet, not
// smaller), -1 when the conversion or the new curve list failed.
int replace_fillet_surface(GCO_block_struct* block, int face, double tolerance);

// 0 when the surface is a fillet (kind, radius and trend out), 1 when it
// is not, -1 when an iso curve cannot be made.
int check_fillet_psurface(PSURFACE* surface, double tolerance, int* kind, double* radius, int* trend);

// The rebuilt surface (form 'n', weights 1) for a fillet of kind 1, 2 or 3,
// sampled `multiplicity` times as densely as the first call (1 to 4; a
// failed fit tries again one step denser).  0, or -1 with *out null.
int convert_fillet_psurface(PSURFACE* surface, int kind, int multiplicity, double tolerance, PSURFACE** out);

// Releases the conversion's work data (null entries skipped) and returns
// -1, the conversion's failure result.
int free_fillet_work(double* params, double* grid, CONIC** conics, int count);

// The rows of a section grid (rows of `count` points, three doubles each)
// fitted each by one Bezier with its end points kept, the degree rising
// from `degree` up to `max_degree` until every row lies within the
// tolerance; at the highest degree points are dropped from the end.  The
// points kept (`covered`), the degree and the poles (rows x (degree + 1)
// points) out.  0, or -1 when a fit fails or too few points are left.
int fit_single_bezier_rows(const double* grid, int rows, int count, const double* params, double tolerance,
                           int max_degree, int* covered, int* degree, std::vector<double>& poles);
// The rows fitted by B-splines of `segments` spans between the breakpoints
// (segments + 1 values; inner joins of multiplicity degree - 1), the
// degree rising from its value on entry up to `max_degree` as rows need;
// a row near the tolerance first has its parameters moved towards the
// feet of its points.  0 with the degree and the poles (rows x
// (segments (degree - 1) + 2) points), or -1 with the degree reached.
int fit_rows_multi_segment(const double* grid, int rows, int count, const double* params, double tolerance,
                           int max_degree, int segments, const double* breaks, int* degree,
                           std::vector<double>& poles);

// The surface builders.  The arc direction (u for kind 1, v for kind 2)
// has degree arc_degree, arc_segments (arc_degree - 1) + 2 poles and the
// knots 0 (degree times), 1 ... segments - 1 (degree - 1 times each),
// segments (degree times); the other direction: the two end sections at
// degree 1 (linear), one Bezier of `degree` (from fitted poles), or a
// B-spline of `segments` spans between `breaks`.  Poles relative to the
// first, weights 1.  0, or -1 with *out null.
int make_linear_conic_psurface(const double* grid, int count, int arc_poles, int kind, int arc_degree,
                               int arc_segments, PSURFACE** out);
int make_conic_psurface_from_bezier(const std::vector<double>& poles, int arc_poles, int degree, int kind,
                                    int arc_degree, int arc_segments, PSURFACE** out);
int make_conic_psurface_from_bspline(const std::vector<double>& poles, int arc_poles, int degree, int segments,
                                     const double* breaks, int kind, int arc_degree, int arc_segments,
                                     PSURFACE** out);
