#pragma once
// The vertex fixes of the solid fix: each vertex of a solid is moved onto
// the surfaces that meet there by one member of a family of fixes, chosen
// by the number of its surfaces, its sharp and mixed edges and how far it
// lies from its surfaces.  Most members iterate on the surfaces' tangent
// planes and write the new position only when they converge or the result
// is no worse than before.
//
// Every member takes the block, its own copy of the vertex's record, the
// edge records (`nedges` of them; the vertex's edge indexes are checked
// against it) and the fix tolerance y, and returns 0 (done or nothing to
// do) or a negative value when it cannot run (the VERTEX then unchanged).
// Their trace lines are written only while the fix debug flag is on.

#include <vector>

#include "gco/model/gco_block.h"
#include "geometry/solidfix/fix_records.h"

// The vertex's edge records in the order of its edge list (at most `limit`
// of its entries; indexes outside the `nedges` edge records skipped).
std::vector<const EDGE_CHECK_REC*> vertex_edges(GCO_block_struct* block, const VERTEX_CHECK_REC& vertex,
                                                const EDGE_CHECK_REC* edges, int nedges, int limit);

// Runs the fix chosen for each of the `nvertices` vertex records in turn.
// Returns 0.
int fix_solid_vertices(GCO_block_struct* block, double y, int nvertices, VERTEX_CHECK_REC* vertices,
                       const EDGE_CHECK_REC* edges, int nedges);

// The point on three surfaces by the tangent-plane iteration from `point`
// (at most 50 steps): 0 with the point placed, or -1 with it unchanged
// when the iteration does not converge and the point lies farther than t
// from one of the surfaces' last projected points (also when a projection
// fails at once).  Where two tangent planes are parallel the point stays
// and is accepted when it lies within t of all three surfaces.  The three
// distances to the last projected points are given back.
int vertex_on_three_surfaces(GCO_block_struct* block, int s1, int s2, int s3, double point[3],
                             double distances[3], double t);
// vertex_on_three_surfaces with t = 1e-9.
int vertex_on_three_surfaces_fine(GCO_block_struct* block, int s1, int s2, int s3, double point[3]);

// The vertex on its two surfaces: the nearest point of the line where their
// tangent planes meet, iterated (at most 10 steps); nearly tangent surfaces
// take the projection onto the one that is not a PSURFACE (the mid point of
// the two projections otherwise).  A vertex that lies within 0.5y of both
// tangent planes at once is left and *in_place set to 1.  0, or -1 when a
// projection or a normal fails (the VERTEX unchanged).
int vertex_on_two_surfaces(GCO_block_struct* block, VERTEX_CHECK_REC vertex, double y, int* in_place);

// The members by the vertex's surfaces (ns) and sharp edges (k).
// ns 3, k 3: the vertex on its three surfaces within y.
int fix_vertex_org3(GCO_block_struct* block, VERTEX_CHECK_REC vertex, const EDGE_CHECK_REC* edges,
                    int nedges, double y);
// ns 3, k 2 with one mixed edge: the fine three-surface point, else
// check_fix_vertex_org2.
int fix_vertex_org2a(GCO_block_struct* block, VERTEX_CHECK_REC vertex, const EDGE_CHECK_REC* edges,
                     int nedges, double y);
// A loose vertex on three surfaces with three sharp edges: the three-surface
// point, written only when it improves the vertex's distances (summed over
// the surfaces that end within y or were beyond it).
int fix_vertex_three_sharp(GCO_block_struct* block, VERTEX_CHECK_REC vertex, const EDGE_CHECK_REC* edges,
                           int nedges, double y);
// Four sharp edges: three of the vertex's surfaces chosen (the surfaces
// inside, psurface sides, surfaces across its edges), then as
// fix_vertex_three_sharp; -1 when no three can be chosen.
int fix_vertex_four_sharp(GCO_block_struct* block, VERTEX_CHECK_REC vertex, const EDGE_CHECK_REC* edges,
                          int nedges, double y);
// ns 4, k 3: the surfaces of the first sharp edge and the far surface of a
// later sharp edge beside it.
int fix_vertex_org3a(GCO_block_struct* block, VERTEX_CHECK_REC vertex, const EDGE_CHECK_REC* edges,
                     int nedges, double y);
// The general case: the mean of the three-surface points of the sharp
// edge triples, then a refinement kept only when it brings the vertex
// nearer its surfaces.
int fix_vertex_org5(GCO_block_struct* block, VERTEX_CHECK_REC vertex, const EDGE_CHECK_REC* edges,
                    int nedges, double y);
// No fix for three or four surfaces without sharp edges (trace line only).
int fix_vertex_org0(GCO_block_struct* block, VERTEX_CHECK_REC vertex, const EDGE_CHECK_REC* edges,
                    int nedges, double y);
// A vertex where a non-sharp edge meets sharp edges: along the non-sharp
// edge's curve onto the far surface of a sharp edge beside it.
int fix_vertex_org2(GCO_block_struct* block, VERTEX_CHECK_REC vertex, const EDGE_CHECK_REC* edges,
                    int nedges, double y);
// The damped form of fix_vertex_org2.
int fix_vertex_org2_retry(GCO_block_struct* block, VERTEX_CHECK_REC vertex, const EDGE_CHECK_REC* edges,
                          int nedges, double y);
// fix_vertex_org2, its position put back when it fails or when the largest
// or the summed distance to the vertex's surfaces grew.  0, or -1 when a
// projection fails.
int check_fix_vertex_org2(GCO_block_struct* block, VERTEX_CHECK_REC vertex, const EDGE_CHECK_REC* edges,
                          int nedges, double y);
// ns 1: the vertex joined with its edge curves and projected onto its
// surface.  -1 when the vertex has not one surface or the projection fails.
int fix_vertex_one_surface(GCO_block_struct* block, VERTEX_CHECK_REC vertex, const EDGE_CHECK_REC* edges,
                           int nedges, double y);
// Two surfaces and three edges, two of them one-face edges: the vertex
// placed and the one-face edges' curves rebuilt or reshaped, going on
// along chains of such vertices (the record at `position` gets status 4).
// 0; -1 wrong vertex kind, -2 not two one-face edges, -3 both far vertices
// done, -6 the curve intersection failed, -7 and -8 a projection or iso
// curve failed, -9 the curve range could not be set, -10 a pcurve trim
// failed; the result of a call on a far vertex is passed on.
int vertex_org_s2(GCO_block_struct* block, VERTEX_CHECK_REC* vertices, int nvertices, int position,
                  const EDGE_CHECK_REC* edges, int nedges, double y);
