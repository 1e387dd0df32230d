#pragma once
// Lengths and centres of gravity of the curve entities of a block: the
// length by entity type (CONIC, STRING, PCURVE, COMP_CRV) with one worker
// per type, the arc-length estimate of one curve piece from its end points
// and tangents, and the centre of gravity of a line or arc as a wire.

struct CONIC;
struct HEntity_definition;
struct PCURVE;
struct STRING;

// The length of the curve in the slot: 0, the pcurve or composite worker's
// result, or -1 for a slot that holds no curve.
int curve_length(HEntity_definition* slots, int index, double* length);

// An arc: (end_angle - start_angle) hmajor; the other forms the sum of the
// arc-length estimates over int((end - start) 10) + 2 equally spaced
// samples.  Nothing is written for another form letter.
void conic_length(const CONIC* conic, double* length);
// The sum of the distances between consecutive points of the first section.
void string_length(const STRING* string, double* length);
// The curve's range (its trim range when the trim flag is 1, else the whole
// knot range) measured by arc-length estimates over degree + 1 steps per
// span between distinct knots: 0, or -1 when the evaluation fails.
int pcurve_length(PCURVE* curve, double* length);
// The sum of the members' lengths: 0, or -1 (nothing written) when the
// member list is empty or a member's length fails; a composite curve met
// again among its own members fails.
int comp_crv_length(HEntity_definition* slots, int id, double* length);

// The length of a curve piece between two samples (point, then first
// derivative, three doubles each) from its chord and the angles of its end
// tangents to the chord.  Returns the number of usable tangents (0 to 2);
// a chord below 1e-6 gives the length 0 and 0.
int arc_length_estimate(const double a[6], const double b[6], double* length);

// The centre of gravity of a line or arc as a wire: for an arc CONIC the
// centre moved by 2 r sin(D/2) / D along the middle angle (D the angle
// range, r hmajor) with z of the vertex, in the conic's own frame; for a
// STRING its point at the normalised parameter 0.5.  0; -1 with "INFO :
// conic type '%d' not supported\n" on the error channel for another conic
// form; 0 without writing for any other type.
int curve_centroid(HEntity_definition* slots, int index, double centre[3]);

// The length along the first section of a string between the string
// parameters p0 <= p1: the chord when the string has two points, p1 <= 1 or
// p0 >= count - 1, or no vertex lies strictly between them; else the legs
// from the point at p0 through the vertices between to the point at p1.
void string_length_between_params(const STRING* string, double p0, double p1, double* length);
