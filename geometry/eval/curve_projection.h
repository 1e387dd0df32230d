#pragma once
// The point of a curve nearest a given point: the foot, its parameter in
// the curve's natural convention (conic angle, or length for a parabola;
// string running segment index plus fraction; pcurve knot parameter) and
// the distance.  Every iteration drives g(t) = (P - C(t)) . C'(t) to zero.
// Failures are results (-1), without messages.

struct CONIC;
struct GCO_block_struct;
struct PCURVE;
struct STRING;

// The nearest point of the segment AB (dim coordinates), t clamped to 0..1.
void project_point_to_segment(const double* a, const double* b, const double* p, int dim,
                              double* foot, double* t, double* distance);

// Arcs in closed form: the angle of P in the arc's plane, fitted into the
// arc's range with an angular slack (or the opposite point of the circle).
// 0, or -1 when the point lies off the range and away from the circle.
int project_point_arc(const CONIC* arc, const double point[3], double foot[3], double* param,
                      double* distance);

// Ellipses, hyperbolas and parabolas: nine samples over the (slightly
// widened) range pick a bracketing interval, then a safeguarded secant
// iteration.  An ellipse estimate more than half a turn off the range
// restarts a quarter turn beside the bracket (full ellipse) or solves again
// over the whole turn centred on the range (partial ellipse; the foot may
// then lie off the range).  0, or -1 when no interval brackets a foot or 50
// steps do not converge (within 1e-8).
int project_point_to_conic(const CONIC* conic, const double point[3], double foot[3],
                           double* param, double* distance);
// The same with the caller's tolerance: converged when the point moves less
// than 0.01 tol.  0, or -1 (also without convergence in 50 steps).
int project_point_to_conic_iter(const CONIC* conic, const double point[3], double tol,
                                double foot[3], double* param, double* distance);
// 'a' by project_point_arc, 'e', 'h', 'p' by project_point_to_conic_iter;
// -1 for another form.
int project_point_to_conic_near(const CONIC* conic, const double point[3], double tol,
                                double foot[3], double* param, double* distance);
// 'a' by project_point_arc, 'e', 'h', 'p' by project_point_to_conic.
int project_point_to_conic_form(const CONIC* conic, const double point[3], double foot[3],
                                double* param, double* distance);

// Over every segment of every section; -1 when no segment qualifies.
int project_point_to_string(const STRING* string, const double point[3], double foot[3],
                            double* param, double* distance);

// The span search over the pcurve's evaluation cache (built when missing):
// *span 0 foot at the start, n (the sample count) at a sample or the end, n
// - 1 the last sample nearest, 1 .. n - 1 the foot in that span, -1 none.
// 0, or -1 when the cache cannot be built.
int project_point_to_pcurve_spans(PCURVE* curve, const double point[3], double tol,
                                  double foot[3], double* param, double* distance, int* span);
// Refines the foot inside cache span `span`; *distance is the best so far
// and the outputs change only when the refinement does at least as well.
// 0, or -1 when an evaluation fails.
int refine_pcurve_projection_in_span(PCURVE* curve, const double point[3], int span,
                                     double foot[3], double* param, double* distance);
// Brings a parameter below the trim start of a closed trimmed pcurve into
// the trim range by one period (when the result lies within the range
// widened by 1e-4 of its length).
void wrap_param_into_trim_range(PCURVE* curve, double* param);
// The span search, then on the bracketing interval: two short Newton
// searches when the tangent turns by more than a right angle there, a
// search along the samples and steps outward when the foot lies beyond it,
// and a safeguarded Newton and secant iteration (at most 50 steps) with
// damping against an end that never moves and late probes of the far side.
// 0, or -1 on an evaluation failure, without a bracket, or without
// convergence.
int project_point_to_pcurve_near(PCURVE* curve, const double point[3], double tol,
                                 double foot[3], double* param, double* distance);
// project_point_to_pcurve_near on a curve whose cache is built afresh
// (an old one is discarded), with the same result bit for bit, computing
// only the cache samples that the search reads: an interval of the curve
// whose poles lie farther from the point than the span search's best foot
// is passed over once that foot is near.  The curve is left without a
// cache.
int project_point_to_new_pcurve_near(PCURVE* curve, const double point[3], double tol,
                                     double foot[3], double* param, double* distance);
// The projection refined from project_point_to_pcurve_near's foot by at
// most 25 Newton steps on the parameter (kept within the curve's range),
// ending when a step moves the foot by less than tol.  0 with the
// parameter and the refined foot, or -1 when a projection or evaluation
// fails.
int project_point_to_pcurve_iter(PCURVE* curve, const double point[3], double tol, double foot[3],
                                 double* param);
// project_point_to_pcurve_near with tolerance 1e-6.
int project_point_to_pcurve(PCURVE* curve, const double point[3], double foot[3], double* param,
                            double* distance);

// By record type (2 CONIC, 3 STRING, 6 PCURVE); -1 for another type.
int project_point_to_curve(void* curve, int type, const double point[3], double foot[3],
                           double* param, double* distance);
int project_point_to_curve_near(void* curve, int type, const double point[3], double tol,
                                double foot[3], double* param, double* distance);

// The curve entity of a block: arcs by project_point_arc, other conics by
// project_point_to_conic (the tol variant: project_point_to_conic_near),
// strings by project_point_to_string, pcurves by
// project_point_to_pcurve_near with 1e-6 (or tol).  -1 for another type.
int project_point_gco_curve(GCO_block_struct* block, int id, const double point[3],
                            double closest[3], double* param, double* distance);
int project_point_gco_curve_tol(GCO_block_struct* block, int id, const double point[3],
                                double tol, double closest[3], double* param, double* distance);

// Lengthens the pcurve in the slot past the end (or before the start) that
// the point lies beyond, by half a knot span at a time (three tries, the
// step growing by half each time, never beyond three end spans), until the
// point projects onto it; the extended copy then replaces the record.  0
// with the parameter and distance of the projection, or -1 (the record
// unchanged) for another type, a point beside the curve or a failed try.
int extend_pcurve_to_point(GCO_block_struct* block, int id, const double point[3],
                           double* param, double* distance);

// The parameter range of an EDGE's curve between its two vertices: each
// vertex projected onto the curve (project_point_gco_curve).  On an arc or
// ellipse the end runs past the start (adding 2 pi), so an edge from a
// vertex back to itself covers the whole turn.  0, or -1 for a slot that
// is no EDGE, missing vertices, a failed projection, or an end not after
// the start on another curve.
int edge_param_range(GCO_block_struct* block, int edge_id, double range[2]);
