#pragma once
// Consistency check of the B-rep entities of a block: edges and faces name
// each other, every vertex lists the edges that end at it, each face loop
// is closed in (u, v), and every vertex lies on the ends of its edges'
// curves.  Each fault is one line of the result; an empty list is a sound
// solid.
#include <string>
#include <vector>

#include "gco/model/gco_block.h"

// The faults of the BREPSOL or OPENSOL in slot `solid`; `uv_tol` bounds the
// gaps of a (u, v) loop, `tol` a vertex's distance from its curve ends.
std::vector<std::string> check_brep_consistency(GCO_block_struct* block, int solid, double tol = 1e-6,
                                                double uv_tol = 1e-6);
// The same for one FACE, without a solid.
std::vector<std::string> check_face_consistency(GCO_block_struct* block, int face, double tol = 1e-6,
                                                double uv_tol = 1e-6);
// The faults joined one per line, for test messages.
std::string join_faults(const std::vector<std::string>& faults);
