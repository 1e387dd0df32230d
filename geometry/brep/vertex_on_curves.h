#pragma once
// A vertex re-fitted to the curves of its edges.
#include "gco/model/gco_block.h"

// Projects the vertex onto the curve of each of its edges and trims each
// curve at its foot at the vertex's end (a curve's start or end moves only
// when the foot lies in that half of its range; an edge closed on the
// vertex keeps its range's length, once).  When a curve lies further than
// 0.9 x `tol` the vertex stays where it is and its VERTEX_TOL attribute
// (code 5002, when it has one) is raised to the largest distance.  The sum
// of the trims' results; -1 when the slot is not a VERTEX, an edge or its
// curve is missing, or a projection fails.
int check_vertex_on_curves(GCO_block_struct* block, int vertex, double tol);
