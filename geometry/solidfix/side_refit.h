#pragma once
// The refit of a psurface side to the neighbouring surface of an edge that
// lies on it: the side's degree raised to 3, knots put in near the edge's
// ends, its poles moved by the vertices' offsets from the neighbour and
// the side fitted onto the neighbour by the massage-point fit; the edge
// then takes the new side's iso curve and its vertices are placed on it.

#include "gco/model/gco_block.h"
#include "geometry/solidfix/fix_records.h"

// The refit of the side of `form` (1 to 4) of the psurface `psurface` to
// the surface `other`, for the edge of `edge` (its vertex indexes into
// `vertices`); x is the heal tolerance, `level` the retry level (0 from
// every caller; at most two retries follow while a vertex lies farther
// than x from the new curve).  0 done; -1 when a step fails; otherwise the
// non-zero result of the massage-point fit.  The psurface may be replaced
// by a new record in its slot.
int fix_psurf_edge_to_surface(GCO_block_struct* block, double x, int psurface, int form, int other,
                              EDGE_CHECK_REC edge, VERTEX_CHECK_REC* vertices, int level);
