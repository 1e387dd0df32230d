#pragma once
// A surface closed in one or both parameter directions as a one-face open
// solid (OPENSOL) with its edges and vertices.

#include "gco/model/gco_block.h"

// Builds the OPENSOL of one face covering the whole parameter box (umin,
// vmin, umax, vmax) of the surface entity `surface_id`, closed in its first
// (closed1) or second (closed2) parameter or both, as the closure test
// gives them.  The sides of the box are the surface's boundary iso curves;
// a side shorter than 0.001 is a point, not an edge; the sides that closure
// makes coincide share one seam edge used twice by the face.
//
// New entities take the slots from *next_free on (curves, edges, vertices,
// the solid, the face), growing the block when it lacks room; *next_free
// and num_ents advance past them, and the solid's id is stored in
// *solid_id.  Every new slot takes the surface's he_id; the solid gets
// copies of the surface's attributes and relations, and the surface's
// usage becomes 'g'.  0, or -1 when the flags do not add up to 1 or 2, the
// surface cannot give its sides, or a record cannot be made: what the call
// had made is then removed and the block's entities, num_ents and
// *next_free are as they were.
int create_brep_topology(GCO_block_struct* block, int surface_id, int closed1, int closed2,
                         const double box[4], int* solid_id, int* next_free);
