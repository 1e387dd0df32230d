#pragma once
// Psurface operations of the edge fixes: a side's iso curve fitted onto
// the neighbouring surface between the edge's vertices, the side of a
// neighbouring psurface made identical to the side carrying the edge, the
// linear direction of a psurface raised in degree, and a surface trimmed
// to an iso line with the cut moved onto a nearby knot.

#include "gco/model/gco_block.h"

struct PCURVE;
struct PSURFACE;

// Fits the iso curve (changed in place) onto the surface `surface` with
// its ends on the start and end points, which are first placed on the
// surface (both changed) at tolerance t.  On success the fitted poles
// (absolute x, y, z), their weights and count and the knots the fit added
// with their count are handed back in arrays of the allocation helper
// (gco_free releases them).  0; -1 when an end point cannot be placed (the
// curve unchanged) or the fit fails (its ends and the points moved).
int fit_iso_curve_to_surface(PCURVE* curve, double start[3], double end[3], GCO_block_struct* block,
                             int surface, double t, double** poles, double** weights, int* npoles,
                             double** added_knots, int* nadded);

// Makes the side of `form2` of psurface `second` the side of `form1` of
// psurface `first` when both run between the same corners (within 0.01,
// either way round) with the same degree and pole count: its interior
// knots take the first side's spacing over its own range, its interior
// poles the first side's.  0, or -1 (nothing changed).
int match_psurf_edges(GCO_block_struct* block, int first, int form1, int second, int form2);

// A new NURBS psurface with every direction of degree 1 raised to degree
// k by dividing each span into k equal steps (old knots repeated k times).
// 0, or -1 when neither direction has degree 1 or the record cannot be
// made; the old record is never changed.
int raise_linear_psurface_degree(const PSURFACE* psurface, int k, PSURFACE** out);

// Moves the value onto a distinct knot of direction 1 (u) or 2 (v) that
// lies within the fraction f of the neighbouring knot span.  1 after a
// move, else 0.
int snap_to_psurface_knot(const PSURFACE* psurface, double* value, int direction, double f);

// Sets the range of the surface `id` in direction 1 (u) or 2 (v) to [low,
// high]; for a psurface the end that moves (1 low, 2 high) is first cut
// at a knot within 0.001 of its span when that narrows the range, and the
// range asked for is kept within the surface's box.  The
// result of the range setting; 0 without action for another direction.
int trim_surface_to_knot(GCO_block_struct* block, int id, int direction, int end, double low,
                         double high);
