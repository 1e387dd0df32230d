#pragma once
// One kernel solid body made from a GCO B-rep solid in one piece: a copy
// of the solid prepared and measured on the GCO side, the whole topology
// made in one call, every face, edge and vertex given its geometry and
// attributes, the tolerances applied and, with "check", the body checked.
// The writers fall back to sheet bodies when this fails.

#include "gco/model/gco_block.h"

// The BREPSOL in slot `solid` as one kernel solid: 0 with its tag in
// *body, or -1 with no body left behind (nothing the build made stays in
// the kernel).  The caller's block is not changed, except when the solid
// cannot be copied, then the preparation works on it in place.
int primitive_brep_to_ps_body(GCO_block_struct* block, int solid, int* body);
