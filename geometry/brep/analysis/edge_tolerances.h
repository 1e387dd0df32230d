#pragma once
// Edge and vertex gaps of a B-rep solid for the tolerance check: how far
// each edge's curve and each vertex lie from the surfaces of their faces,
// how the two faces of an edge meet along it, whether the edge runs along a
// boundary or an iso-parametric line of each surface, and the length of
// each edge's curve.  The records are those of viewer_tolerances.h.
#include <vector>

#include "gco/model/gco_block.h"
#include "geometry/brep/analysis/viewer_tolerances.h"

struct PCURVE;

// Fills one edge record per listed edge: its surfaces, tangency form,
// iso-line codes and values and its three gaps (each -1 until measured).
// An edge whose measurement fails writes "Error %d in evaluation of edge
// for surfaces %d,%d curve %d\n" and keeps its -1 gaps.  0, or -1 when any
// edge failed.
int eval_solid_edge_tolerances(GCO_block_struct* block, const std::vector<int>& edges,
                               std::vector<Tol_edge_record>& records);

// Samples the curve over its spans (clipped to the range when range[1] is
// above range[0]), projects the samples onto the surfaces (surface2 -1:
// none) and gives the tangency form, the iso-line code and value on each
// surface, the face gap, the two curve-to-surface gaps and the parameter
// box of the samples on each surface (box: umin, vmin, umax, vmax of the
// first, then of the second).  A gap whose square reaches 0.01 divided by
// the unit factor writes "Found large edge tolerance (%f) for edge %d\n" on
// the debug channel.  0; 10 when a work array cannot be allocated; -1 when
// the curve cannot be evaluated or projected; 1 or 2 when a surface has no
// normal at the first or at a later sample.
int compute_edge_tolerances(GCO_block_struct* block, int curve, int surface1, int surface2,
                            const double range[2], int* tangency, int* iso1, int* iso2,
                            double* iso_value1, double* iso_value2, double* face_gap,
                            double* gap1, double* gap2, double box[8]);

// The iso-line code of a run of n curve points (3 n) with their (u, v) on
// the surface (2 n): 0 a general curve, 1 to 4 the box sides u = umin,
// u = umax, v = vmin, v = vmax, 5 and 6 a line of constant u or v inside;
// each code but 0 is verified on the surface against the tolerance.
// box: umin, vmin, umax, vmax.  Returns 0.
int classify_edge_iso_line(GCO_block_struct* block, int surface, const double* points,
                           const double* uv, int n, double tolerance, const double box[4],
                           int* code, double* value);

// The normal at sample c of a run of n samples whose own partial
// derivatives (surface data: S, Su, Sv per sample) give none: the first
// normal found walking from c towards the nearest sample that has one, or
// that sample's normal.  0, or -1 when no sample has one.
int normal_near_degenerate_point(GCO_block_struct* block, int surface, int n, int c,
                                 const double* surface_data, const double* uv, double tolerance,
                                 double normal[3]);

// Fills one vertex record per listed vertex: the distinct surfaces of the
// faces around it, the distance to each (0 when the square reaches 0.01
// divided by the unit factor, with "Found large vertex tolerance (%f) for
// vertex %d\n" on the debug channel) and the corner code on each.  0, or -1
// when a vertex has more surfaces than edges ("Error in vertex %d surface
// identification\n").
int compute_vertex_tolerances(GCO_block_struct* block, const std::vector<int>& vertices,
                              std::vector<Tol_vertex_record>& records);

// Replaces each vertex's distances by its distances to the curves of its
// linked edges.  Returns 0.
int vertex_edge_gaps(GCO_block_struct* block, std::vector<Tol_vertex_record>& vertices,
                     const std::vector<Tol_edge_record>& edges);

// The length of the edge's curve between its vertices (conics, strings and
// pcurves).  0, or -1.
int edge_curve_length(GCO_block_struct* block, int edge, double* length);

// The arc length of the pcurve between two parameters (in either order).
// 0, or -1 when it cannot be evaluated.
int pcurve_arc_length(PCURVE* curve, const double params[2], double* length);

// For each vertex record, the largest squared distance between the vertex
// and the first `count` of its surfaces (inverted at 1e-7), into its first
// distance entry; projections that fail are passed over.  Returns 0.
int vertex_face_deviations(GCO_block_struct* block, std::vector<Tol_vertex_record>& vertices);
