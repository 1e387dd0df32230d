#pragma once
// The curve-level tools of cutting a face's (u, v) edge curves along one
// iso line of its surface (type 1: u = x, type 2: v = x): snapping poles
// onto the line, the crossing test, the Bezier form of an edge curve, the
// crossing search on one Bezier segment, the clamping of unsplit pieces to
// their side, and the count of crossings a split may need slots for.

#include <vector>

#include "gco/model/gco_block.h"

struct FACE;
struct PCURVE;

// Moves the poles within r of the line onto it where the curve meets the
// line there more than it runs across it; a run of following poles that
// approach the line further goes with the pole.
void snap_pcurve_to_iso(PCURVE* curve, double x, double r, int type);

// *crosses 1 when the control polygon reaches both sides of the line (or
// comes back onto it) after the leading poles that lie on it.
void pcurve_crosses_iso(const PCURVE* curve, double x, int type, int* crosses);

// The curve as *segments polynomial Bezier segments of one degree
// (pcurve_to_bezier_segments, tolerance 1e-5): `control` segments x
// (degree + 1) points (u, v, w) with the curve's origin added, `params` the
// segment ends.  0 or -1.
int pcurve_bezier_segments(const PCURVE* curve, std::vector<double>& control, std::vector<double>& params,
                           int* segments, int* degree);

// The parameters in [0, 1] at which the line coordinate of the polynomial
// Bezier segment (degree + 1 points of three numbers) equals x, found by
// subdivision at the first control polygon leg that crosses the line by
// more than tol; appended to `params`.  `weights` and `rational` are for
// rational segments (null and 0 here).  The number found.
int find_iso_crossing_params(const double* control, const double* weights, int degree, int rational,
                             double x, double tol, int type, std::vector<double>& params);

// Keeps the unsplit pieces of uses first .. first + added of the face on
// their side of the line: a piece mainly below it has its poles more than
// w above the line set to x + 0.9 w, any other piece its poles more than w
// below set to x - 0.9 w.
void clamp_split_pieces(FACE* face, int first, int added, int type, double x, double w);

// Five times the number of control polygon crossings of the line by the
// face's (u, v) edge curves (with one more per curve whose poles' range
// reaches the line): the slots a split at the line may take.  0 for a face
// without edge uses or another type, -1 for a face without edge curve list.
int count_iso_line_crossings(GCO_block_struct* block, int face, int type, double x);
