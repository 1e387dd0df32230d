#pragma once
// The point routines of the constraint fixer's solvers: where a curve
// crosses a surface near a point, a vertex placed on its fixing curve and
// surface, and the strict equality of two conics.

#include "gco/model/gco_block.h"
#include "geometry/constraints/constraint_records.h"
#include "geometry/solidfix/fix_records.h"

struct CONIC;

// Moves `point` to where the curve crosses the surface (both gco ids)
// near it: from its foot on the curve, at most 50 steps of the curve's
// tangent line cut with the surface's tangent plane at the point's
// projection.  0 when a step moves the point by less than t; -1 when a
// projection, evaluation or cut fails or 50 steps do not converge (the
// point then as the last completed step left it).
int intersect_curve_surface_near(GCO_block_struct* block, int curve, int surface, double point[3], double t);

// The fix of a vertex constraint of kind 1: the vertex (face_id, its
// vertex-table index) moved onto the edge curve (value1) where it crosses
// the surface (value2).  0 with the VERTEX moved and its record's ctype 2,
// ctype_curve and ctype_surface set; -1 with the vertex and its record
// unchanged.
int place_vertex_curve_surface(GCO_block_struct* block, SURF_CONSTRAINT constraint, VERTEX_CHECK_REC* vertices);

// 1 when the two conics have the same form, hmajor (and hminor but for
// arcs), centre, normal with its sense, in-plane axes and start and end
// angles, each within x; else 0.
int conics_equal(const CONIC* a, const CONIC* b, double x);
