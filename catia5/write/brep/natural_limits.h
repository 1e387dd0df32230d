#pragma once
// A face without loops on a surface closed in itself (a whole sphere or a
// whole ring torus, as CATIA V5 bodies give them) bounded by the natural
// limits of its surface, so that the B-rep writers find the loop they cut
// skins with: for a sphere its meridian at longitude 0 from the south pole
// to the north pole, used up and down with a use without an edge at each
// pole; for a torus its tube circle at v = 0 and its outer equator at
// u = 0, both from and to the one vertex where they cross, each used both
// ways.  The loop runs as a face of either side takes it (dirn -1: seam
// up, north pole, seam down, south pole; tube, equator, tube back, equator
// back).
//
// Each use has its straight (u, v) curve round the surface's parameter box
// (the seam's two uses on its two sides).  The new vertices, edges and
// arcs take slots from num_ents on (usage 'g', the face's layer); their
// tg_id is 0 and the edges' per-side P-curve positions are -1, still to be
// made, as the writers set them before a face is prepared.  The face
// record is changed in place.
#include "gco/model/gco_block.h"

// 1 when the face was bounded; 0 when it is no face, has loops, or lies on
// another surface (a plane, a spindle torus, a degenerate frame): nothing
// changes; -1 when the block could not take the new entities (the face is
// left without loops and the block as it was, but for grown room).
int bound_face_by_natural_limits(GCO_block_struct* block, int face_id);

