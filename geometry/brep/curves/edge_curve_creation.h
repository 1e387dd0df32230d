#pragma once
// The (u, v) curve of one edge use on a face's surface, by the type of the
// edge's curve: the fitting drivers (edge_curve_fitting.h) for conics and
// pcurves, the fit of a (u, v) run through a string's samples, the
// polyline where a pcurve cannot be fitted, and the fit of a pcurve whose
// ends are first snapped onto collapsed corners of the surface.
//
// The creators take the block, the face surface's id, the edge curve's id
// (a CONIC, STRING or PCURVE) and the use's direction (<= 0 against the
// curve); the new (u, v) PCURVE is the caller's, in the direction of the
// use, and ends[6] the use's start and end points.

#include "gco/model/gco_block.h"

struct PCURVE;

// CONIC: fit_edge_curve_default; STRING: fit_edge_curve, else
// fit_edge_curve_default; PCURVE: fit_edge_pcurve_default, else the
// polyline (fit_edge_polyline_pcurve, with "  - Alternate method OK,
// ignore last error(s)\n" on the info channel when it serves).  0, or
// non-zero; -1 after "Error in creation of edge curve " and "- unsupported
// curve type %d\n" on the error channel for an id that names no curve of
// those types (type 0 for a slot without an entity or an id outside the
// block).
int create_edge_curve(GCO_block_struct* block, int surface, int curve, int direction, double ends[6],
                      PCURVE** out);
// The same at the caller's tolerance: CONIC fit_edge_curve_general,
// STRING fit_edge_curve else fit_edge_curve_general, PCURVE
// fit_edge_pcurve_general (no polyline).
int create_edge_curve_simple(GCO_block_struct* block, int surface, int curve, int direction, double tol,
                             double ends[6], PCURVE** out);
// The same at a point tolerance and a fitting tolerance: a PCURVE edge
// first by create_edge_curve_at_poles (its ends snapped onto collapsed
// corners within the point tolerance), then as create_edge_curve_simple
// at the fitting tolerance.  0, or non-zero.
int create_edge_curve_tol(GCO_block_struct* block, int surface, int curve, int direction, double point_tol,
                          double fit_tol, double ends[6], PCURVE** out);
// For a PCURVE edge on a surface with a collapsed side only: the part of
// the curve from a collapsed corner it passes near one end
// (edge_curve_pole_range at `tol`), else the whole curve, with each end
// that lies within `snap` of the corner S(umin, vmin) or S(umax, vmax)
// (and nearer than a tenth of the curve's length and a fifth of its end
// pole step) moved onto it, fitted by fit_edge_curve_general at `tol`.
// The edge's slot holds the moved copy for the time of the fit only.  0,
// or -1 when it does not apply (no end near a corner) or fails.
int create_edge_curve_at_poles(GCO_block_struct* block, int surface, int curve, int direction, double snap,
                               double tol, double ends[6], PCURVE** out);
// A STRING edge: the string sampled at 21, then 51, 101 ... 451 points
// (only its two ends when they meet within 1e-6), put onto the surface,
// made continuous across seams, its ends on collapsed sides settled (or,
// without a collapsed side, its ends where a boundary shrinks to a point:
// settle_run_ends_at_collapsed_points) and
// samples within 1e-5 of the box snapped onto its sides, and fitted as one
// (u, v) cubic (fit_uv_run_pcurve, groups of 20 points, then 10); the
// first fit with fewer poles than half the samples is taken.  0, or -1
// when none is or a step fails.
int fit_edge_curve(GCO_block_struct* block, int surface, int curve, int direction, double ends[6],
                   PCURVE** out);
// Frees (gco_free) and nulls each of the four that is not null.
void free_string_fit_buffers(double** a, double** b, double** c, double** d);
