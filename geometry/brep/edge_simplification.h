#pragma once
// Edge-level services of the preparation of B-rep solids for a kernel and
// of the model analysis: the tolerance of an edge and its improvement, the
// simplification of edge pcurves into lines and arcs, and whether a shell
// of a solid points outwards.
#include "gco/model/gco_block.h"

// Whether shell `shell` of the BREPSOL points outwards, by the vote of its
// extreme vertices in x, y and z (the face normal at each, along that
// axis).  0 with *vote +1 (outwards) or -1 (inwards); -1 with *vote 0 when
// the vote is even, the slot is not a closed BREPSOL or the shell index is
// out of range.
int shell_orientation_vote(GCO_block_struct* block, int solid, int shell, int* vote);
