#pragma once
// Evaluation of the curve entities of a block by type (CONIC, STRING,
// PCURVE, COMP_CRV), the string and composite-curve evaluators, and the
// per-type services around evaluation: ranges, closure, end points and
// moving them, cutting a curve to a sub-range, and the comparison of two
// pcurves.
//
// Parameters are natural when the mode is 0 (conic angle, string segment
// index plus fraction, pcurve knot parameter, composite member index plus
// the member's normalised parameter) and normalised (0 to 1 over the
// curve's range) when it is 1; a conic reads any non-zero mode as
// normalised.  Derivatives are with respect to the natural parameter.
// Entities are addressed by block and gco id; an id outside the block or a
// slot without a record is refused (-1).

struct CONIC;
struct GCO_block_struct;
struct PCURVE;
struct STRING;

// Points and first derivatives, six doubles per parameter: CONIC by
// eval_conic_points, STRING by eval_string_points, PCURVE by
// eval_pcurve_points (by its form), COMP_CRV by eval_comp_crv_point_derivs.
// 0, or -1 for another type, a conic of another form letter, or a failed
// pcurve or composite evaluation (the earlier outputs stay written).
int eval_curve_points(GCO_block_struct* block, int id, int n, const double* params, int mode,
                      double* out);
// The same for a curve record with its type code (CONIC, STRING, PCURVE;
// -1 for another type, composite curves included).
int eval_curve_points(void* curve, int type, int n, const double* params, int mode, double* out);
// Points only, three doubles per parameter, by the same dispatch (eval_conic,
// eval_string_at_params, eval_pcurve, eval_comp_crv_points).  0 or -1 as
// eval_curve_points.
int eval_gco_curve(GCO_block_struct* block, int id, int n, const double* params, int mode,
                   double* out);
// The start point then the end point of the curve (out[6]); a pcurve is
// bounded by its trim range.  0, or -1 as eval_curve_points.
int eval_gco_curve_ends(GCO_block_struct* block, int id, double out[6]);

// A string as its first section: x = u (m - 1) in mode 1; segment 0 below
// x = 1, the last segment from m - 2 on, so that parameters outside the
// range extrapolate the end segments.  A section of fewer than two points
// gives its point (or nothing) and a zero derivative.
void eval_string_at_params(const STRING* string, int n, const double* params, int mode,
                           double* out);
void eval_string_points(const STRING* string, int n, const double* params, int mode,
                        double* out);
// The two points of a one-section, two-point string (out_points[6]) and its
// unit direction.  -1 for another shape (no message), or with "ERROR: string
// length too small (< 0. 0000000001) - not processed\n" on the error channel
// when its squared length is below 1e-10.
int string_line_direction(const STRING* string, double out_points[6], double direction[3]);

// A composite curve at member index plus local parameter (x = u ncurves in
// mode 1): a reversed member is evaluated at 1 minus the local parameter,
// every member in normalised mode.  -1 for an empty composite, a parameter
// below -1 (below -1 / ncurves normalised), members nested deeper than 32
// composites, or a failing member.
int eval_comp_crv_points(GCO_block_struct* block, int id, int n, const double* params, int mode,
                         double* out);
int eval_comp_crv_point_derivs(GCO_block_struct* block, int id, int n, const double* params,
                               int mode, double* out);
// The composite's start point (its first member's start, or end when that
// member is reversed) and end point (likewise the last member's).  0 or -1.
int comp_crv_ends(GCO_block_struct* block, int id, double out[6]);

// The parameter range: CONIC its angles, STRING 0 to 1, PCURVE
// get_pcurve_extents.  0; -1 for another type with "Error in definition of
// curve extents" and "- unsupported curve type %d\n" on the error channel.
int get_curve_extents(GCO_block_struct* block, int id, double* start, double* end);
// The same for a curve record with its type code, without messages.
int get_curve_extents(const void* curve, int type, double* start, double* end);
// The trim range when the trim flag is set, else the first and last knot.
void get_pcurve_extents(const PCURVE* curve, double* start, double* end);

// Closure: *closed 1 when closed, and the range.  -1 for a type other than
// CONIC, STRING and PCURVE, with "Error in checking of curve for closed
// condition\n" on the error channel.
int check_curve_closed(GCO_block_struct* block, int id, int* closed, double range[2]);
// An arc or ellipse whose angle range is a full turn within 1e-5; returns
// the flag.
int check_conic_closed(const CONIC* conic, int* closed, double range[2]);
// A pcurve of three or more poles whose ends meet within 0.001 (0.0001 ...
// over four passes) while some other point or pole lies farther off.
void check_pcurve_closed(PCURVE* curve, int* closed, double range[2]);

// The pcurve's first and last point: at the trim range for a trimmed form
// 'n', else the first and last pole plus the origin.  0; -1 for another form.
int get_pcurve_end_points(PCURVE* curve, double out[6]);
// Moves the first (which 0) or last (1) pole to the point (less the origin),
// keeping its weight, and the matching sample of the evaluation cache (the
// cache is dropped when that evaluation fails).  0; -1 for another which.
int set_pcurve_end_point(PCURVE* curve, const double point[3], int which);
// By type: a conic through set_conic_end_point, a string's first or last
// point, a pcurve through set_pcurve_end_point.  0; -1 for another type or
// which, or the conic's refusal.
int set_curve_end_point(GCO_block_struct* block, int id, const double point[3], int which);
// Moves the start (which 0) or end (1) of a conic.  An arc becomes the arc
// through the other end, its middle and the point (theta and hminor kept);
// another form only accepts its own end point (within 1e-7 squared).  0, -1,
// or the three-point arc's refusal.
int set_conic_end_point(CONIC* conic, const double point[3], int which);
// The arc from P0 through Pm to P1 (nine doubles) as a new CONIC (form 'a',
// start angle 0 at P0, counter-clockwise about the plane's normal), or -1
// (nothing made) when the points are collinear or coincident within 1e-7.
int arc_from_three_points(const double points[9], CONIC** arc);

// Cuts the curve to the range: CONIC its angles; PCURVE its extents with the
// trim flag, cut by trim_pcurve (its result is returned); STRING (start and
// end normalised on its first section) the polyline between the two points,
// with the vertices inside kept.  -1 for another type, or a string range
// that is empty or backwards.
int set_curve_range(GCO_block_struct* block, int id, double start, double end);
// Cuts the start (which 0) when the parameter lies in the first half of the
// range, or the end (which 1) when it lies in the second half.  0 when
// nothing is cut, else set_curve_range's result; -1 when the range cannot
// be found.
int trim_curve_end(GCO_block_struct* block, int id, int which, double param);

// 0 different, 1 equal, 2 the same shape with another parameter offset,
// trim or origin, within the tolerance.
int pcurves_equal(const PCURVE* a, const PCURVE* b, double tolerance);

// The arc a pcurve of degree 2 or more is within the tolerance: through
// its points at 0, 0.5 and 1 (0, 0.5 and 0.75 for a closed curve, which
// becomes a full circle), every sample checked against the radius.  0 with
// the new CONIC, or -1.
int pcurve_to_arc(PCURVE* curve, double tolerance, CONIC** arc);
// The two-point STRING of a pcurve whose inner poles lie on the segment of
// its end poles within the tolerance.  0, or -1.
int pcurve_is_straight(PCURVE* curve, double tolerance, STRING** string);
