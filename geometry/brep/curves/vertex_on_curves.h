#pragma once
// A vertex re-fitted to the curves of its edges.
#include "gco/model/gco_block.h"

// Projects the vertex onto the curve of each of its edges; when every curve
// passes within 0.9 x `tol`, trims each at its foot at the vertex's end (a
// curve's start or end moves only when the foot lies in that half of its
// range; an edge closed on the vertex keeps its range's length, once).
// Otherwise estimates where the curves meet from pairs of edges of one face
// and tries three positions (the centre of the feet's box, the mean of the
// pair estimates and the centre of its feet' box): the vertex moves to the
// first that brings no curve further away than before, the curves are
// trimmed there and its VERTEX_TOL attribute (code 5002, when it has one) is
// raised to the distance left; with none it stays, trimmed at its feet.
// No pair estimate: 0, nothing changed.  The sum of the trims' results; -1
// when the slot is not a VERTEX, an edge or its curve is missing, or a
// projection fails.
int check_vertex_on_curves(GCO_block_struct* block, int vertex, double tol);
