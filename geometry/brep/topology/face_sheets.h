#pragma once
// A B-rep solid taken apart into one open solid per face, each face with
// edges and vertices of its own, so that the faces can be sewn again one by
// one.

#include "gco/model/gco_block.h"

// Splits the BREPSOL or OPENSOL in slot `solid` into one OPENSOL of one
// shell per face: the solid keeps its first face (and becomes an OPENSOL),
// every later face gets a new OPENSOL (with the face's he_id, the solid's
// layer).  An edge shared by two faces is copied with a copy of its curve,
// and the first face to reach it takes the copy; every vertex is copied so
// that each corner of a face loop has a vertex of its own that joins the
// two edges of the corner, then fitted to their curves (0.1 micrometre).
// While it runs each slot's tg_id is a link (a face to its new solid, an
// edge and a curve to their copies, a vertex to its chain of copies); the
// links stay after a split.  New slots are taken from num_ents on, which
// counts them.  0; -1 for another entity type; -2 when a face fails
// check_face_links; -3 when the block cannot grow ("Error in processing -
// insufficient memory") or a record cannot be copied; -4 when a curve
// cannot be copied.  A failure puts the tg_ids back; the slots it took stay
// counted in num_ents.
int split_solid_faces(GCO_block_struct* block, int solid);

// split_solid_faces, and on failure every entity added since the call is
// freed and num_ents put back: the block is as it was.  Its result.
int split_solid_into_face_sheets(GCO_block_struct* block, int solid);
