#pragma once
// The conic of an edge between a plane and a right circular cylinder or
// cone recomputed from the two surfaces: the exact section (a circle or an
// ellipse) in the orientation of a reference conic, trimmed to the edge's
// vertices.  A CONIC's axes are the columns of its orient (first axis,
// second axis, normal), as the record keeps them.

#include "gco/model/gco_block.h"
#include "geometry/solidfix/fix_records.h"

// An edge between a PLANE and an SREVOLUTION of a straight generator that
// is a cylinder or a cone (within 5e-5), its curve a CONIC: the curve
// becomes the section, its orientation taken after the old conic's; t is
// the edge fixes' tolerance (an ellipse whose axes differ by no more than
// t becomes an arc).  0 (the conic recomputed; also for a plane that cuts
// the surface in a parabola or along a ruling, when the edge keeps its
// curve), -1 (the curve unchanged: a failed precondition or a hyperbola).
int recalc_edge_conic_srev(GCO_block_struct* block, double t, EDGE_CHECK_REC edge, VERTEX_CHECK_REC* vertices);

// The same for a PLANE and a TCYLINDER whose generator is a circular arc
// swept along its normal; the edge's curve a CONIC, or a PCURVE that is an
// arc within 0.01 (then replaced by the new CONIC).  The old and the new
// conic are dumped while the fix debug flag is on.
int recalc_edge_conic(GCO_block_struct* block, double t, EDGE_CHECK_REC edge, VERTEX_CHECK_REC* vertices);
