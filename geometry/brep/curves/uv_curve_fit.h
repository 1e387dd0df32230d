#pragma once
// A (u, v) curve lying on a surface as a model-space cubic pcurve: the
// surface sampled along the curve span by span, each span's samples fitted
// by one high-order Bezier (refined by re-parametrisation), break points
// chosen where that Bezier stops being close to a cubic, a least-squares
// cubic B-spline on those breaks, and the spans joined with the joint knot
// reduced where the joint is smooth.  The same pipeline fits a run of
// (u, v) points as one (u, v) cubic.  Also the three break-point and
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
// The same for a set of polynomial segments over one common parameter
// interval [0, 1]: `segments` sets of power coefficients of degree `degree`
// (for each power its dim values, set after set).  A break falls where the
// terms of degree 4 and above of some segment, re-expanded at the last
// break, exceed the tolerance in length; the last two pieces are evened out
// as above.  At most 101 breaks, the first 0 and the last 1; segments of
// degree 3 or less give just 0 and 1.
void choose_fit_breakpoints(const double* coefficients, int segments, int degree, double tolerance,
                            int* count, double* breaks, int dim);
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

// The (u, v) cubic (form 'n', poles (u, v, 0) with weight 1, origin 0,
// untrimmed over 0 to its last knot) through a run of n (u, v) points:
// the straight line from the first to the last point when the run is
// straight within 1e-5; otherwise groups of G + 1 points (consecutive
// groups sharing one; the last group also takes the points that a run of
// other than G k + 1 points leaves over), each fitted by a Bezier of order
// G - 2 (10 from G = 12 on) refined while its parameters move by more than
// 1e-4, broken where it departs from its cubic part by 2e-4, as a
// least-squares cubic on those breaks, and joined with the joint knot
// reduced where the joint is smooth within 1e-8.  0, or -1 (nothing made)
// when a group needs more than G - 3 breaks or a fit fails.
int fit_uv_run_pcurve(const double* uv, int n, int G, PCURVE** out);

// Frees (gco_free) and nulls each array given that is not null.
void free_fit_arrays(double** a, double** b = nullptr, double** c = nullptr, double** d = nullptr,
                     double** e = nullptr, double** f = nullptr);
