#pragma once
// Faces on closed surfaces made ready for the kernel: their (u, v) curves
// are moved by whole periods so that every loop runs on and lies in the
// surface's range, and then the surface is trimmed to the part of the
// period the face covers, or, for a face that covers (almost) the whole
// period, a seam edge that a loop uses twice is taken out.  What is left
// bounding nothing goes too: a vertex loop at the pole or apex a seam ran
// to, and the two one-edge loops of a closed edge the face holds on both
// sides (the other seam of a torus), with that edge and its vertex; a
// seamed sphere or torus face then has no loops and covers its surface
// whole, as the kernel's own sphere and torus do.  The face's (u, v) curves
// are freed at the end (the caller makes them again for the trimmed
// surface).

#include "gco/model/gco_block.h"

struct FACE;

// Both give 0 (also when nothing was done: no loops, no closure found,
// open in both directions) or -1 after a failed rebuild of the face's
// curves ("Error in processing closed face surface %d edges\n", the
// surface id), a failed trim or a failed seam removal ("Error in removal
// of seam edge\n").  process_closed_face leaves psurface faces alone and
// rebuilds the curves when the face's first one is missing;
// process_closed_psurface_face rebuilds them when any is missing.
int process_closed_face(GCO_block_struct* block, int face);
int process_closed_psurface_face(GCO_block_struct* block, int face);

// Moves the face's (u, v) curves by whole periods of the closed directions
// (flags 1) of the range box (umin, vmin, umax, vmax): each loop chained
// so that every curve starts where the one before it ends, loops wholly a
// period outside the range brought in, and of loops wrapping round the
// surface the one that runs backwards put one period above the other.
// Always 0.
int align_closed_face_cycles(FACE* face, int uclosed, int vclosed, const double box[4]);
