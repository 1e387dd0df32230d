#pragma once
// The links of one face checked against its edges and their vertices, and
// the distance of two faces along their common edges.

#include "gco/model/gco_block.h"

// 0 when every edge use of the face's loops names an EDGE that lists the
// face, whose two vertices are VERTEX slots that list the edge, and each
// edge starts (by its direction in the face) where the edge before it in
// the loop ends; -1 otherwise, and for a slot that is not a FACE.  Each
// fault but a loop that does not join head to tail writes its line on the
// error channel; the entry numbers in them count the uses over all loops.
int check_face_links(GCO_block_struct* block, int face);
