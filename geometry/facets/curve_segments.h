#pragma once
// How many segments a curve needs for its chords to stay within a length
// tolerance, and where along its parameter the segment ends lie.  Conics
// get closed-form counts; a pcurve gets a cumulative segment-count
// distribution along its parameter from the curvature and tangent turning
// at five samples per knot span, smoothed so that the density never drops
// abruptly.
//
// A count distribution is three parallel arrays indexed 0 .. n: the
// cumulative (real) segment count from the start of the range, the curve
// parameter, and a free flag (1 a point smoothing may shift, 0 a fixed
// point).  Points lie at the start, the quarters and the end of every knot
// span that takes part.  A caller gives the arrays room for
// facet_distribution_capacity(curve) entries.
//
// The parameter range of a pcurve: its extents for form 'n' with the trim
// flag 1, else its first and last knot; 0 to npoints - degree for forms
// 's' and 'z' (whose knots are degree zeros, then 1, 2 ..., then degree
// copies of npoints - degree).

struct CONIC;
struct PCURVE;

// Room for a distribution of the pcurve: 4 x (npoints + degree - 1).
int facet_distribution_capacity(const PCURVE* curve);

// Segment count by type at the chord tolerance: CONIC by its form (arc,
// ellipse, parabola, hyperbola), STRING 1, PCURVE pcurve_facet_segments
// (at the run's facet tolerance, whatever `tol` is); 0 for another type or
// form, or a tolerance that gives no count; -1 when a pcurve's
// distribution fails.
int curve_facet_segments(void* curve, int type, double tol);
// The conic member of curve_facet_segments.
int conic_facet_segments(const CONIC* conic, double tol);

// The count distribution of the pcurve at the run's facet tolerance:
// counts, parameters and flags into the caller's arrays, the number of
// points after entry 0 into *n.  0, or -1 when an evaluation fails or the
// curve cannot be read.
int nurbs_facet_segments(PCURVE* curve, double* counts, double* params, int* flags, int* n);
// ceil(total - 0.01) of the pcurve's distribution; -1 on failure.
int pcurve_facet_segments(PCURVE* curve);

// Rescales a distribution of `spans` knot spans (4 spans + 1 entries) in
// place so that its last count is `target`, span by span; a span ending in
// a fixed point (not the last span) is grown to a whole count.
void stretch_count_distribution(int spans, double target, double* counts, double* params,
                                const int* flags);
// The m + 1 parameters at the whole counts 0 .. m of a distribution of
// n + 1 entries: out[0] the first parameter, out[i] where the count is i
// (linear between the bracketing samples, searched forward only), out[m]
// the last parameter.
void params_at_whole_counts(int n, const double* counts, const double* params, int m,
                            double* out);

// n + 1 points (x, y, z) and parameters normalised to 0 .. 1 along the
// curve for n segments: a conic at i / n of its angles, a string on the
// line from the first to the second point of its first section, a pcurve
// by pcurve_distributed_points.  0, -1 when evaluation fails, 1 for
// another type.
int curve_distributed_points(void* curve, int type, int n, double* points, double* params);
// The pcurve member: its distribution stretched to n segments, the
// parameters at the whole counts, the curve there.
int pcurve_distributed_points(PCURVE* curve, int n, double* points, double* params);

// Points of the pcurve at parameters of its range as above (three doubles
// each).  0 or -1.
int eval_pcurve_in_range(PCURVE* curve, int count, const double* params, double* points);

// The curve's parameter range: a conic's angles, a pcurve's range as
// above, 0 and 1 for any other type.
void curve_record_range(const void* curve, int type, double* start, double* end);
