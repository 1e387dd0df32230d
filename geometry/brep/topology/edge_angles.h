#pragma once
// The angle two edges make where they meet at a vertex.
#include "gco/model/gco_block.h"

// The angle in radians (0 to pi) between the curves of the two EDGEs at the
// VERTEX: each curve's tangent at the foot of the vertex on it (projected
// at 0.001 mm in model units), turned to point away from the vertex (the
// end of the curve's range nearer the foot is taken as the vertex's).  0
// with the angle, or -1 when a slot is not of its type, an edge has no
// curve, a projection or evaluation fails or a tangent vanishes.
int edge_angle_at_vertex(GCO_block_struct* block, int vertex, int edge1, int edge2, double* angle);
