#pragma once
// The stage of the solid sewing that merges open edges of different faces
// running between the same two vertices: the edges that really coincide
// (ends within tol with agreeing tangents, sampled deviation below tol)
// become one edge of two faces, the first of each pair kept on one curve
// for both, the second deleted and its face's loop pointed at the first.
//
// A group is n edge ids, each with its direction relative to the first
// (+1 when its vertex pair equals the first edge's, -1 when swapped).
// Results: 0 (merged, or nothing to merge), SEW_NO_MATCH (the edges do not
// coincide or the topology does not fit, with nothing changed), or
// SEW_NO_MEMORY, SEW_CURVE_FAILED, SEW_TOO_MANY_BODIES.

#include "gco/model/gco_block.h"

// 1 when the two edges coincide (*distance their largest sampled
// deviation), 0 when they do not, SEW_NO_MATCH when their vertex pairs
// differ or their ends lie apart or turn opposite ways, SEW_CURVE_FAILED
// when an end cannot be projected or evaluated, or what the sampling
// returns.
int check_edge_pair_merge(GCO_block_struct* block, const int group[2], double tol, double* distance);

// Merges the absorbed edge group[1] into the kept edge group[0] (distance:
// their measured deviation): the absorbed edge's face gets the kept edge,
// the kept edge gets one curve for both (the simpler within 0.1 tol, else
// one rebuilt between the surfaces), the absorbed edge and its curve are
// freed and the end vertices list the kept edge only.  Every condition is
// tested before anything changes: 0, SEW_NO_MATCH or SEW_NO_MEMORY with
// the block as it was.
int merge_edge_pair(GCO_block_struct* block, const int group[2], const int directions[2], double distance,
                    double tol);

// For n >= 3 edges between two distinct vertices: each pair whose end
// tangents agree and whose deviation is below tol is merged; a set of more
// than two coinciding edges goes to pair_edge_group.
int merge_edge_group(GCO_block_struct* block, const int* group, const int* directions, int n, double tol);

// For n >= 2 closed edges at one vertex, either way round; more than two
// coinciding give SEW_NO_MATCH.
int merge_closed_edge_group(GCO_block_struct* block, const int* group, int n, double tol);

// For n > 2 coinciding edges: pairs by their directions into their faces,
// each edge merged with the remaining one whose direction agrees best; an
// odd edge stays open.
int pair_edge_group(GCO_block_struct* block, const int* group, const int* directions, int n, double tol);
