#pragma once
// Curves that other records hold (STRING polylines, the curve of a
// GENERATOR, rational pcurves, uv curves on planes) as new PCURVE records.
// The input is never changed; the new record is the caller's.  A refusal
// leaves the out pointer unset.

struct GENERATOR;
struct PCURVE;
struct PLANE;
struct STRING;

// Degree 1 through the points of the first section, the parameter of a
// point its index (knots 0, 1, ... n - 1, trim flag 0).  0, or -1 for a
// string without a section of two points or more, or a failed creation.
int string_to_pcurve(const STRING* string, PCURVE** pcurve);

// The curve of a generator: a conic exactly (rational), a string by
// string_to_pcurve, a pcurve copied; a copy of form 's' or 'z' gets its
// uniform knots and becomes form 'n' (trim flag 0, extents its knot range,
// short flags cleared).  0, or -1 for another curve type or a failure.
int generator_to_pcurve(const GENERATOR* generator, PCURVE** pcurve);
// As generator_to_pcurve within a tolerance: a conic by fit_conic_pcurve, a
// rational pcurve by rational_pcurve_to_polynomial_tol; a copy keeps its
// form letter but gets its knot array.
int generator_to_pcurve_tol(const GENERATOR* generator, double tolerance, PCURVE** pcurve);
// Polynomial of the given degree: an arc first through arc_to_pcurve_tol at
// 1e-6, other conics (or a failed arc fit) by conic_to_pcurve_fit; a
// rational pcurve that is an arc within 1e-6 as that arc.  -1 for a
// rational pcurve that is no arc (its fixed-degree conversion is not
// available here).
int generator_to_polynomial_pcurve(const GENERATOR* generator, int degree, PCURVE** pcurve);

// A rational pcurve as a polynomial one within the tolerance: each knot
// span fitted by one Bezier segment of 4 to 10 poles (the same count for all
// spans), joined with continuous tangents.  0, or -1 when a fit fails.
int rational_pcurve_to_polynomial_tol(PCURVE* curve, double tolerance, PCURVE** pcurve);

// A uv pcurve (u in x, v in y of the poles plus the origin) on a plane as a
// model-space pcurve: each pole (u, v) goes to org + u uvec + v vvec, the
// first becoming the new origin.  0, or -1 when the copy cannot be made.
int plane_uv_pcurve_to_model(const PCURVE* uv_curve, const PLANE* plane, PCURVE** pcurve);
