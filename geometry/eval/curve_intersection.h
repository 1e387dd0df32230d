#pragma once
// Intersections of curves given as records with their type codes (2 CONIC,
// 3 STRING as the line through its two points, 6 PCURVE): the convergence
// of a point onto a curve and a line, all intersections of a curve with a
// line or with another curve by sampling, and the refinement of one
// intersection from a start point.  Parameters come back in each curve's
// natural convention (a string's from 0 at its first point to 1 at its
// second).  Result lists are allocated here (gco_malloc) and owned by the
// caller; both are null when the count is 0.

struct CONIC;
struct PCURVE;
struct STRING;

// Moves X onto the curve where it meets the line O + s D (D a unit
// vector): projections onto the curve (tolerance / 10) alternate with the
// intersection of the curve's tangent line and the line, at most ten times.
// 0 with X and the curve parameter once the projection moves X by less
// than the tolerance; -1 when a step fails, the tangent runs parallel to
// the line, or ten passes do not converge.
int converge_point_on_curve(void* curve, int type, const double origin[3],
                            const double direction[3], double point[3], double tolerance,
                            double* param);

// Every intersection of the curve with a two-point string, from samples of
// the curve (its own parameters): the sample intervals where the curve
// crosses or nears the line are refined from both ends; duplicates within
// the tolerance and points outside either range are dropped.  0, or -1 when
// the samples cannot be evaluated or projected.
int intersect_curve_with_line(void* curve, int type, const STRING* line, double tolerance,
                              int nsamples, const double* samples, int* count,
                              double** curve_params, double** line_params);

// All intersections of two curves within the tolerance, A's parameters
// first.  0; -1 for another type or when a worker fails.
int intersect_curves(void* a, int type_a, void* b, int type_b, double tolerance, int* count,
                     double** params_a, double** params_b);
int intersect_with_conic(void* a, int type_a, CONIC* b, double tolerance, int* count,
                         double** params_a, double** params_b);
int intersect_with_string(void* a, int type_a, STRING* b, double tolerance, int* count,
                          double** params_a, double** params_b);
int intersect_with_pcurve(void* a, int type_a, PCURVE* b, double tolerance, int* count,
                          double** params_a, double** params_b);
int intersect_conic_string(const STRING* string, CONIC* conic, double tolerance, int* count,
                           double** conic_params, double** string_params);
int intersect_pcurve_string(PCURVE* pcurve, const STRING* string, double tolerance, int* count,
                            double** pcurve_params, double** string_params);
// Count 0 or 1; -1 when the lines cannot be intersected.
int intersect_string_string(const STRING* a, const STRING* b, int* count, double** params_a,
                            double** params_b);

// The sampling intersector: curve 1 at the sample parameters, each sample
// projected onto curve 2, the intervals where curve 2 passes refined from
// both samples.  0, or -1 when an evaluation, a range or an allocation
// fails.
int intersect_curves_by_sampling(void* curve1, int type1, void* curve2, int type2,
                                 double tolerance, int nsamples, const double* samples,
                                 int* count, double** params1, double** params2);
int intersect_conic_conic(CONIC* a, CONIC* b, double tolerance, int* count, double** params_a,
                          double** params_b);
int intersect_pcurve_conic(PCURVE* pcurve, CONIC* conic, double tolerance, int* count,
                           double** pcurve_params, double** conic_params);
int intersect_pcurve_pcurve(PCURVE* a, PCURVE* b, double tolerance, int* count,
                            double** params_a, double** params_b);

// One intersection of A and B from the start point (in and out), by B's
// type; the parameter is A's.  0, or -1 for another type of B, a failed
// projection or convergence, or a point still moving after 25 passes.
int intersect_curve_by_type(void* a, int type_a, void* b, int type_b, double point[3],
                            double tolerance, double* param_a);
int intersect_conic_with_curve(void* a, int type_a, const CONIC* b, double point[3],
                               double tolerance, double* param_a);
int intersect_string_with_curve(void* a, int type_a, const STRING* b, double point[3],
                                double tolerance, double* param_a);
int intersect_pcurve_with_curve(void* a, int type_a, PCURVE* b, double point[3],
                                double tolerance, double* param_a);
