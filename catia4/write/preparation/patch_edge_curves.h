#pragma once
// The (u, v) boundary curves of a face rebuilt for a surface in patch form
// (a grid of polynomial patches): the curve becomes piecewise Bezier with
// every segment inside one patch, its points near a patch boundary exactly
// on it, its points in patch coordinates (integer part the patch index,
// fraction the position inside the patch); optionally its joints are fitted
// to the edge's 3D curve, and segments shorter than the model tolerance on
// the surface are taken out.
//
// A patch table gives, per direction, the knot values of the surface at
// its patch boundaries (ascending) and the patch coordinate of each
// (0, 1, 2 ... at the boundaries).  The distance tolerance T is the model
// dimension x 1e-7; the model dimension used by the steps is T x 1e7.
// Lu and Lv are the model lengths of the surface across u and v (0 when
// not known).

#include <vector>

#include "gco/model/gco_block.h"

struct PCURVE;

struct Patch_table {
  int count = 0;
  const double* values = nullptr;  // knot values, ascending
  const double* coords = nullptr;  // their patch coordinates
};

// The patch boundaries of one direction built from a table: b0 the first
// value, bi (0 < i < N) the value of the first entry whose coordinate lies
// within 1e-4 of i, bN the last value, N the last coordinate as an integer;
// e holds the boundaries' patch coordinates.
struct Patch_boundaries {
  int n = 0;  // N, the number of patches
  std::vector<double> b;
  std::vector<double> e;
};
Patch_boundaries patch_boundaries(const Patch_table& table);

// The boundary tolerances of one direction (N + 1 values) for points in the
// units of `values` (b or e), with the model dimension, the surface length
// L of the direction (both lengths positive or the scale is D x 1e-8) and
// the span the scale is taken over.  Capped by VXC_CAT_PTOL when it holds a
// number strictly between 1.1e-4 and 1.
std::vector<double> boundary_tolerances(const std::vector<double>& values, double model_dimension, double length,
                                        bool lengths_known, double span);

// The results of the entry operations.
constexpr int EDGE_FIX_DONE = 0;
constexpr int EDGE_FIX_SMALL_SEGMENT = -1;  // a segment too small to remove, or joints not evaluable
constexpr int EDGE_FIX_SMALL_EDGE = -2;     // the only segment left is too small
constexpr int EDGE_FIX_NO_MEMORY = 1;
// A Bezier segment above degree 49 (the crossing search holds at most 50
// control points): the curve is left as it is, no new curve.
constexpr int EDGE_FIX_DEGREE_TOO_HIGH = 2;

// The rebuild with the joints fitted to the edge's 3D curve (gco id
// `curve`) on the face's surface (gco id `surface`, in patch form, its
// parameters the patch coordinates).  `edge_flag` 1 when the use has an
// EDGE of its own (the small-segment removal runs only then).  The new
// curve in *out (untouched when fewer than two poles remain); the input's
// extents are narrowed to the knot range.  `edge` and `face` name the use
// for the caller only.
int fix_edge_catia(GCO_block_struct* block, int surface, int curve, int edge, int face, PCURVE* uv,
                   const Patch_table& u_table, const Patch_table& v_table, int edge_flag, double tolerance,
                   double lu, double lv, PCURVE** out);

// The same without the fitting; the copy of the surface's slot is all the
// small-segment removal needs.
int fix_edge_uv_catia(const HEntity_definition& surface_slot, PCURVE* uv, const Patch_table& u_table,
                      const Patch_table& v_table, int edge_flag, double tolerance, double lu, double lv,
                      PCURVE** out);

// The steps, on working arrays: points two numbers each, (u, v); weights
// one per point; knots in the stored form (count + degree - 1 values).

// Snaps joints within tolerance of a boundary onto it, with the inner points
// of the segments beside them (surface parameters).
void snap_patch_boundaries(std::vector<double>& points, int count, int degree, const Patch_boundaries& u,
                           const Patch_boundaries& v, double model_dimension, double lu, double lv);

// The curve parameters in [start, end] of the Bezier segment (degree + 1
// points) where it crosses an interior boundary.
void find_patch_crossings(const double* segment, const double* weights, int degree, int rational, double start,
                          double end, const Patch_boundaries& u, const Patch_boundaries& v,
                          double model_dimension, double lu, double lv, std::vector<double>& params);

// The parameters in [0, 1] where coordinate `direction` (1 u, 2 v) of the
// Bezier segment reaches `target`, by recursive splitting (no roots below a
// tolerance of 1e-11 or beyond depth 20).  Degree at most 49.
void bezier_crossings(const double* segment, const double* weights, int degree, int rational, double target,
                      double tolerance, int depth, int direction, std::vector<double>& roots);

// Every point's u and v replaced by its patch coordinate.
void to_patch_coordinates(std::vector<double>& points, int count, const Patch_table& u, const Patch_table& v);

// Joint fitting to the 3D curve (patch coordinates); the count may fall.
void fit_edge_joints(GCO_block_struct* block, int surface, int curve, std::vector<double>& points,
                     std::vector<double>& weights, std::vector<double>& knots, int* count, int degree,
                     const Patch_boundaries& u, const Patch_boundaries& v, double model_dimension, double lu,
                     double lv);

// Segments whose joints' surface points lie closer than the tolerance taken
// out where a neighbour in the same patch takes them over.  0, -1 (a segment
// too small that cannot go, or the joints cannot be evaluated), -2 (the
// only segment is too small).
int remove_small_segments(std::vector<double>& points, std::vector<double>& weights, int* count,
                          std::vector<double>& knots, int degree, int rational,
                          const HEntity_definition& surface_slot, double tolerance);
