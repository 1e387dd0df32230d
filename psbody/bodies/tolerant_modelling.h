#pragma once
// Tolerant modelling: the gaps of a GCO solid measured on the GCO side and
// kept as EDGE_TOL and VERTEX_TOL rows (VERTEX_TOL_MULT a multiplier still
// to apply), then given to the kernel's edges and vertices once the body
// exists, and raised again when the kernel's check still finds vertices or
// edges off their geometry.

#include <vector>

#include "gco/model/gco_block.h"

struct FACE;
struct Tol_edge_record;
struct Tol_vertex_record;
struct Ps_topology;

// The multiplier row of a vertex still to be applied to its VERTEX_TOL.
constexpr int VERTEX_TOL_MULT_CODE = 155002;

// Measures every edge of the solid against its surfaces and every vertex
// against its surfaces and edges (surface and curve ranges widened first
// to take in the vertices) and stores EDGE_TOL = 1.1 x the edge's largest
// gap and VERTEX_TOL = 1.1 x the vertex's (with VXC_PS_EDGES set, each
// gap above 1e-9 on the error channel).  *largest gets the largest gap of
// the solid when it is larger.  The number of evaluation errors (0: all
// measured).
int compute_tolmod_tolerances(GCO_block_struct* block, int solid, double* largest);

// Every loop corner of the solid measured by check_vertex_edge_gap, then
// each VERTEX_TOL with a VERTEX_TOL_MULT multiplied by it, and the
// multiplier row taken off (a second run, or the next program of a chain,
// does not multiply again).  0, or -1 when some corner could not be
// evaluated.
int apply_vertex_tol_mult(GCO_block_struct* block, int solid);

// The gap at the corner between use `use` of the face and its next use
// `next`: where the two edges' curves (or their tangent lines) actually
// meet, away from their shared vertex; a gap between 1e-5 and 1 times 0.1
// mm that the vertex's tolerance does not cover raises VERTEX_TOL (none
// yet) or VERTEX_TOL_MULT.  0, or -1 when a curve or the vertex cannot be
// evaluated.
int check_vertex_edge_gap(GCO_block_struct* block, const FACE* face, int use, int next);

// Widens the surface ranges at each vertex a little to take it in, raises
// each vertex record's first distance to its distances from its edges'
// curves, and moves a curve's range end onto a vertex lying just beyond
// it.  Returns 0.
int extend_ranges_to_vertices(GCO_block_struct* block, std::vector<Tol_vertex_record>& vertices,
                              const std::vector<Tol_edge_record>& edges);

// The edge's EDGE_TOL (times the level's factor, at least the minimum
// kernel tolerance) given to the kernel edge, retried smaller and then
// larger while the kernel refuses; *tag becomes the edge's tag after
// SETLEN.  0, or -1 when no tolerance was accepted.
int set_ps_edge_tolerance(GCO_block_struct* block, int edge, int* tag, int level);
// The vertex's VERTEX_TOL (at least the minimum kernel tolerance) given to
// the kernel vertex when larger than its present tolerance, retried
// smaller while refused; *tag as above.  0, or -1.
int set_ps_vertex_tolerance(GCO_block_struct* block, int vertex, int* tag);

// After a check that still finds faults: for vertex-off-curve,
// vertex-off-surface and edge-off-surface faults only (any other: -1,
// nothing changed), rolls back to the mark set before the tolerances and
// applies them again at the multiplier as level; without a mark, raises
// the tolerances of the faulty entities in place by the multiplier.  The
// topology's tags are kept up to date.  0 or -1.
int retry_ps_tolerances(int tokens, int entities, int count, double multiplier, GCO_block_struct* block,
                        Ps_topology& topology);
