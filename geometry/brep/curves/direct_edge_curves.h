#pragma once
// (u, v) curves of edges that need no fit: the edge curve mapped into the
// frame of a PLANE, the iso line from a collapsed side (pole or apex) to
// the far end of an edge that starts or ends there, a sampled run that
// stays on one iso line as a straight line, and the polyline through the
// projected samples of an edge curve.  Also where a collapsed corner of the
// surface lies on an edge curve, and the clipping of break values to a
// trim range.
//
// The builders take the block, the face surface's id, the edge curve's id
// (a CONIC, STRING or PCURVE) and the use's direction (<= 0 against the
// curve); the new (u, v) PCURVE (u in x, v in y) is the caller's, and the
// end points (six doubles: the use's start point, then its end point) are
// those of the use.  Side codes as get_gco_surface_uv_range gives them.

#include "gco/model/gco_block.h"

struct PCURVE;

// On a PLANE: the edge curve as a pcurve (a conic or string converted) cut
// to its trim range, in the plane's (org, uvec, vvec) frame; reversed for a
// negative direction.  0, or -1 (after "Error in creation of edge curve "
// and "- unsupported curve type %d\n" on the error channel for a curve of
// another type).
int edge_curve_to_pcurve(GCO_block_struct* block, int surface, int curve, int direction,
                         double ends[6], PCURVE** out);

// The iso line from the collapsed side of the surface (u sides when udegen
// is not 0, else v sides) to the far end of an edge curve whose start or
// end lies within tol of the corner S(umin, vmin) or S(umax, vmax), or
// from side to side for a curve from one collapsed side to the other; the
// line must stay within tol of the curve.  0, or -1 when it does not apply
// or fails (nothing made).
int make_pole_iso_pcurve(GCO_block_struct* block, int surface, int curve, int udegen, int vdegen,
                         double tol, int direction, double ends[6], PCURVE** out);

// The run's straight iso line, when it is one: constant u or v over the
// whole run, or fixed at the value of its second or second-last sample
// (the closer of the two candidates when both fit).  feet are the run's foot
// points (three doubles each), uv its (u, v).  0, or -1 (nothing made).
int try_iso_line_pcurve(GCO_block_struct* block, int surface, int curve, const double* feet,
                        const double* uv, int count, double tol, PCURVE** out);

// The degree-1 (u, v) curve through the edge curve's samples at quarter
// steps of its break intervals (a pcurve's distinct knots within its trim
// range, else whole-number steps of its parameter range), projected onto
// the surface, made continuous across seams and settled at collapsed
// sides; knots 0, 1, 2 ... one per sample.  0, or -1 when the curve has no
// range or its samples cannot be evaluated or projected.
int fit_edge_polyline_pcurve(GCO_block_struct* block, int surface, int curve, int direction,
                             double ends[6], PCURVE** out);

// Whether a collapsed corner of the surface (S(umin, vmin) for codes 1 or
// 3, then S(umax, vmax) for codes 2 or 3) lies on the edge curve inside its
// range near one of its ends (within the first or last sixth of the
// range); *found 1 with the range from that point to the far end.  The
// length tolerance is 0.1 mm in model units, or tol outside the usual
// units.  0, or -1 when the curve or the corners cannot be evaluated.
int edge_curve_pole_range(GCO_block_struct* block, int surface, int curve, int udegen, int vdegen,
                          double tol, int* found, double range[2]);

// Cuts the ascending break values to the trim range t0 < t1: the first
// value becomes t0 with the values up to it dropped, and the list ends with
// t1 after the values below it.
void clip_break_values_to_trim(const double trim[2], int* count, double* values);
