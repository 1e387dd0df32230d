#pragma once
// The edge fixes of the solid fix: each edge whose curve lies off one of
// its surfaces, whose surfaces part along it or whose vertices lie off its
// curve is repaired by the fix of its edge type (tangent, nearly tangent,
// sharp, mixed, one face) and forms; a psurface that carries the edge on
// one of its sides is the surface that changes.  Edges whose reference
// surfaces are themselves to change are fixed after the edges that change
// them, and every repaired edge has its curve's ends attached to its
// vertices.
//
// The fixes take a copy of the edge's record and the whole vertex record
// array and change the block only; t is the edge fixes' tolerance, 95
// percent of the fix tolerance.  Debug lines are written only while the
// fix debug flag is on.

#include <vector>

#include "gco/model/gco_block.h"
#include "geometry/solidfix/fix_records.h"

// Per edge: the free surface (a psurface carrying the edge on a side, to
// be changed) and one or two reference surfaces (kept); -1 when absent.
struct Edge_surface_triple {
  int free_surface = -1;
  int reference[2] = {-1, -1};
};

// Fixes every edge of the records once, dependent edges first, at 0.95 y.
// 0, or -1 when the fix of some edge (with its dependents) failed.
int fix_solid_edges(GCO_block_struct* block, double y, int nedges, VERTEX_CHECK_REC* vertices,
                    EDGE_CHECK_REC* edges);

// The triples of all edges.
std::vector<Edge_surface_triple> pair_edge_surfaces(GCO_block_struct* block, int nedges, const EDGE_CHECK_REC* edges);

// Of two psurfaces carrying a sharp edge on their sides (in: surface 1 and
// surface 2), the one whose side the edge covers the larger share of
// becomes *free, the other *reference; surface 1 on equal shares.
// `tolerance` is that of the vertex projections onto the sides.
void choose_free_psurface(GCO_block_struct* block, EDGE_CHECK_REC edge, int* free, int* reference,
                          double tolerance);

// The edge at `position`, its dependents first (the path holds the edges
// being fixed above it, `depth` of them).  The edge's result, 0 success.
int fix_edge_by_type(GCO_block_struct* block, double t, int nedges, VERTEX_CHECK_REC* vertices,
                     EDGE_CHECK_REC* edges, int position, std::vector<char>& done, std::vector<int>& path,
                     int depth, const std::vector<Edge_surface_triple>& triples);

// -1 when a vertex of the edge lies farther than t from its curve, else 0.
int check_edge_vertices_on_curve(GCO_block_struct* block, EDGE_CHECK_REC edge, VERTEX_CHECK_REC* vertices,
                                 double t);

// The fixes by edge type: sharp (2), mixed (3), tangent or nearly tangent
// (0, 1).  0 success.
int fix_edge_type2(GCO_block_struct* block, double t, EDGE_CHECK_REC edge, VERTEX_CHECK_REC* vertices);
int fix_edge_type3(GCO_block_struct* block, double t, EDGE_CHECK_REC edge, VERTEX_CHECK_REC* vertices);
int fix_edge_type0(GCO_block_struct* block, double t, EDGE_CHECK_REC edge, VERTEX_CHECK_REC* vertices);

// The edge's curve fitted onto both its surfaces: a plane section conic
// recomputed, else the curve made a PCURVE, trimmed to the edge and
// refitted by the massage-point fit.  0 success.
int refit_edge_to_surfaces(GCO_block_struct* block, double t, EDGE_CHECK_REC edge, VERTEX_CHECK_REC* vertices);

// A tangent edge along a constant-parameter line near the box's end of a
// surface: the surface cut at the line, the edge then fixed as one on
// that side.  -1 when no surface could be cut.
int fix_edge_type0_tsur(GCO_block_struct* block, double t, EDGE_CHECK_REC edge, VERTEX_CHECK_REC* vertices);
