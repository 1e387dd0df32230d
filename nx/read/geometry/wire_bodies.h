#pragma once
// Wire and minimum kernel bodies read into top-level GCO geometry: each
// edge of a wire body a PCURVE (a CONIC for a circle, a STRING for a line
// where the curve allows), the vertex of a minimum body a POINT.  Headers
// have usage 'n'; a kernel colour of the edge or vertex becomes "COLOUR".
// Entities are appended from *used on (the block's num_ents follows it).

#include "gco/model/gco_block.h"

// The single shell of a wire body's region: a shell without faces goes to
// RD_wire_shell; a shell with one face is read through that face's loops.
// 0 / -1.
int rd_wire_face(int body, int shell, GCO_block_struct* block, int* used);
// The edges of a wire shell as curves: 0, or -1 when no edge could be read
// (the curves made are released).  An edge that cannot be read is named on
// the error channel, sets the run status and is left out; the shell keeps
// the others.
int RD_wire_shell(int body, int shell, GCO_block_struct* block, int* used);
// The one vertex of a minimum body's shell as a POINT: 0 / -1.
int RD_minimal_shell(int body, int shell, GCO_block_struct* block, int* used);
// A kernel point as a POINT (usage 'n', he_id its identifier): 0 / -1.
int rd_point(int point, GCO_block_struct* block, int* used);
