#pragma once
// Consistency check of the B-rep entities of a block: faces, edges and
// vertices name each other, every face loop runs on (its uses end where the
// next begins, by vertices and in (u, v)), and every vertex lies on the ends
// of its edges' curves.  Each fault is one line of the result; an empty
// list is a sound solid.
#include <string>
#include <vector>

#include "gco/model/gco_block.h"

struct Brep_check_options {
  double tolerance = 1e-6;     // a vertex's distance from its curve ends
  double uv_tolerance = 1e-6;  // the gaps of a (u, v) loop
  bool closed = false;         // every edge used by two faces (a closed shell)
  bool uv_loops = true;        // every use has a (u, v) curve and the loops close in (u, v)
  // A loop on a surface closed in u or v may close across the seam: its
  // last use may end a whole number of periods (not 0) from where its first
  // starts, in one closed direction, as a loop that runs once round the
  // surface does.
  bool wrapping_loops = false;
};

// The faults of the BREPSOL or OPENSOL in slot `solid`:
// - every face of its shells is a FACE that names the solid;
// - every edge a face uses is an EDGE that names that face, and every face
//   an edge names is one of the solid's and uses it (a seam: twice);
// - with `closed`, every edge has two faces, otherwise at least one;
// - each edge's vertices are VERTEXes that list it (twice when both ends
//   are one vertex) at its curve's ends, and every edge a vertex lists ends
//   there;
// - within each loop, each use ends (by its direction) at the vertex where
//   the next use with an edge starts; uses without an edge (id 0) and
//   vertex loops (minus a VERTEX id) are skipped; with `uv_loops` the
//   loop's (u, v) curves also join up.
std::vector<std::string> check_brep_consistency(GCO_block_struct* block, int solid,
                                                const Brep_check_options& options);
std::vector<std::string> check_brep_consistency(GCO_block_struct* block, int solid,
                                                double tol = 1e-6, double uv_tol = 1e-6);
// The face rules above for one FACE, without a solid.
std::vector<std::string> check_face_consistency(GCO_block_struct* block, int face,
                                                double tol = 1e-6, double uv_tol = 1e-6);
// The faults joined one per line, for test messages.
std::string join_faults(const std::vector<std::string>& faults);
