#pragma once
// Test-only consistency check of B-rep topology in a block: the links
// between solids, faces, edges and vertices must name each other, and the
// vertices must lie at the ends of their edge curves.

#include <string>
#include <vector>

struct GCO_block_struct;

struct Brep_check_options {
  bool closed = true;      // every edge used by two faces (a closed shell)
  double tolerance = 1e-9; // vertex to curve-end distance
};

// The problems found in the BREPSOL or OPENSOL of slot `solid_id`, one
// line each; empty when the topology is consistent:
// - every face of the shells is a FACE whose solid is `solid_id`;
// - every edge a face uses is an EDGE that names that face among its
//   nface faces, and every face an edge names uses it (a seam: twice);
// - with `closed`, every edge has two faces; otherwise at least one;
// - every edge's two vertices are VERTEXes that list the edge (once per
//   end), every edge a vertex lists names the vertex at an end;
// - the edge curve starts at its first vertex and ends at its second;
// - within each domain of a face, each use ends (by its direction) where
//   the next edge use starts; uses without an edge (id 0) are skipped.
std::vector<std::string> check_brep_topology(GCO_block_struct* block, int solid_id,
                                             const Brep_check_options& options = {});

