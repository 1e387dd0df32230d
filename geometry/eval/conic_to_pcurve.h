#pragma once
// CONIC records as new PCURVE records (form 'n', trim flag 0): exactly as a
// rational quadratic, or approximately as a polynomial curve of a given
// degree, of a given degree and segment count (arcs), or within a distance
// tolerance; and the straight degree-1 pcurve between two points.  The
// conic is never changed; the new record is the caller's.  Every operation
// returns 0 with the new record in *pcurve, or -1 with nothing made (also
// when the record cannot be allocated).

struct CONIC;
struct PCURVE;

// Exact: arcs and ellipses in 1 to 6 rational quadratic pieces by their
// sweep (a full turn within 2e-6 ends at exactly start + 2 pi; more fails),
// a hyperbola on one branch or a parabola in one piece.
int conic_to_pcurve(const CONIC* conic, PCURVE** pcurve);
// Exact as well, in a given number of pieces: an arc or ellipse in
// `segments` rational quadratic pieces of equal sweep, parametrised by the
// angle from its start (knots 0 to the sweep); a parabola in one piece over
// 0 to 1.  -1 for a count below 1, a sweep that is not positive, a parabola
// of focal parameter 0 or another form.
int conic_to_rational_pieces(const CONIC* conic, int segments, PCURVE** pcurve);
// Polynomial of degree p, the segment count from the sweep (or, for a
// parabola, from where its range lies).
int conic_to_pcurve_fit(const CONIC* conic, int degree, PCURVE** pcurve);
// Arcs only: degree p in n segments.
int conic_segments_to_pcurve(const CONIC* conic, int degree, int segments, PCURVE** pcurve);
// Polynomial of degree 3 to 9: the pole count per segment grows from 4
// until every segment lies within the tolerance (or 10 poles are reached).
int fit_conic_pcurve(const CONIC* conic, double tolerance, PCURVE** pcurve);
// Arcs only: degree and segment count from the table of
// arc_fit_degree_and_segments, then conic_segments_to_pcurve.
int arc_to_pcurve_tol(const CONIC* conic, double tolerance, PCURVE** pcurve);
// The degree and segment count of a polynomial arc of this radius (scaled
// by the run's unit factor when above 1e-5) and sweep within the tolerance.
// Always 0.
int arc_fit_degree_and_segments(double radius, double sweep, double tolerance, int* degree,
                                int* segments);
// Two poles relative to an origin at the start, knots 0 and 1.  0, or -1
// when the record cannot be allocated.
int line_to_pcurve(const double start[3], const double end[3], PCURVE** pcurve);
