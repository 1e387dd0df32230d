#pragma once
// Vertex loops at the collapsed sides of a face's surface (the apex of a
// cone, the poles of a sphere, a collapsed row of a psurface): the face's
// loops are first repaired along those sides, then the sides that the face
// covers are told from the loops that wrap once round the closed direction,
// or from the loops' areas, and each gets a vertex loop: a new VERTEX at the
// side's point and a domain of its own whose one use is that vertex with
// the side line as its (u, v) curve.  A side code is 1 the side at the
// minimum collapses, 2 the one at the maximum, 3 both.

#include "gco/model/gco_block.h"

struct FACE;

// The u sides (u = umin, u = umax) of the face's surface.  A new vertex
// loop's VERTEX (of the face's solid, no edges, header of type VERTEX on
// layer 1, he_id 0) takes the slot *next_free, which grows by one for each;
// the new domains come first, the high side's before the low side's.  0,
// or -1 after its line on the error channel (the side repairs made before
// stay).
int process_degenerate_surface_edges(int side, FACE* face, GCO_block_struct* block, int* next_free);
// The same for the v sides (v = vmin, v = vmax).
int process_degenerate_surface_edges_alt(int side, FACE* face, GCO_block_struct* block, int* next_free);
