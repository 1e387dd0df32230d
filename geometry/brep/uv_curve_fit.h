#pragma once
// A (u, v) curve lying on a surface as a model-space cubic pcurve: the
// surface sampled along the curve span by span, each span's samples fitted
// by one high-order Bezier (refined by re-parametrisation), break points
// chosen where that Bezier stops being close to a cubic, a least-squares
// cubic B-spline on those breaks, and the spans joined with the joint knot
// reduced where the joint is smooth.  Also the three break-point and
// parameter routines of that pipeline.

struct HEntity_definition;
struct PCURVE;

// Chord-and-bulge parameters of n points of dimension d: p[0] = 0, each
// step the chord plus the distances of its two end points from the chords
// of their neighbours (the end steps counting their single bulge twice).
void fit_point_params(int n, const double* points, int d, double* params);

// Break points in [0, 1] on the grid of hundredths (the first 0, the last
// 1) where the Bezier of k control points (dimension d) departs from its
// cubic Taylor part by more than 2 e.
void choose_fit_breakpoints(const double* bezier, int k, double e, int d, int* count,
                            double* breaks);
// Thins and moves the breaks so that each interval holds one of the
// interior data parameters q_1 .. q_(n - 2), and at most n - 2 breaks
// remain.
void adjust_fit_breakpoints(int* count, double* breaks, int n, const double* params);
// The stored knot vector of the breaks: the first and last end_multiplicity
// times, each interior one inner_multiplicity times.  *knots is allocated
// here (gco_malloc) for the caller; count 0 and null when that fails.
void build_fit_knot_vector(int count, const double* breaks, int end_multiplicity,
                           int inner_multiplicity, int* knot_count, double** knots);

// The model-space cubic pcurve (form 'n', poles relative to its first
// point, the origin) of the (u, v) curve on the surface of the slot, within
// the tolerance.  0 made; 1 when every sample lies within the tolerance of
// the first (nothing made); -1 with "Error in calculation of edge curve u,v
// data\n" (the uv curve cannot be evaluated), "Error in calculation of edge
// curve point data\n" (the surface cannot), "Error in calculation of edge
// curve base data\n" (no Bezier fits a span) on the error channel, or
// silently when the B-spline fit or the record creation fails.
int calc_edge_curve_uv_data(PCURVE* uv_curve, const HEntity_definition* surface, double tolerance,
                            PCURVE** out);
