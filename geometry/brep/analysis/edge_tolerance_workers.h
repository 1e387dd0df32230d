#pragma once
// The workers of an edge's tolerance improvement: the exact intersection
// conic of a plane with a cylinder or cone of revolution or with a right
// tabulated cylinder over an arc in place of the edge's curve, the general
// refit of the curve as a pcurve through points moved onto both surfaces,
// and a vertex moved onto both surfaces.  Each takes the edge (or vertex),
// the two surfaces and the tolerance T and returns 0 or -1.
#include "gco/model/gco_block.h"

int plane_srev_edge_conic(GCO_block_struct* block, int edge, int surface1, int surface2, double tol);
int plane_tcyl_edge_conic(GCO_block_struct* block, int edge, int surface1, int surface2, double tol);
int refit_edge_pcurve_to_surfaces(GCO_block_struct* block, int edge, int surface1, int surface2,
                                  double tol);
int massage_vertex_to_surfaces(GCO_block_struct* block, int vertex, int surface1, int surface2,
                               double tol);
