#pragma once
// The faces of a face cut along one iso line of its surface (type 1:
// u = x, type 2: v = x), once its edge curves end on the line or keep to
// one side of it: one face per loop of pieces of one part that touches the
// line, each with its own surface cut to its side, the loops that do not
// touch the line added as holes, and the whole split with its roll-back.

#include <vector>

#include "gco/model/gco_block.h"

struct FACE;
struct Split_piece;

// One part's face from the loop traced from piece `start`: *part_face 0
// gives the face being split's own id (its slot receives the new record),
// another value a new FACE slot, whose id is written back.  The part's
// surface is the face's surface cut to the part's side (its attributes
// copied, PDEGEN 6 left out); the pieces' curves are copied, their edges
// name the part's face, and each jump along the line becomes a boundary use
// (shared with the other part's edge when that was made first).  corner
// receives the lower (u, v) corner of the part's box.  New slots are taken
// at *next_free.  0, or -1 (what was made stays for the caller to drop).
int assemble_split_domain(GCO_block_struct* block, int face, int* next_free, std::vector<Split_piece>& pieces,
                          int type, double x, int start, int* part_face, const FACE* split,
                          std::vector<int>& boundary, double corner[2]);

// Every part's face from the linked piece table, then the holes; the
// curves of faces on a PSURFACE moved into their part surface's
// parameters; the old surface (when no other face lies on it) deleted and
// the old FACE record freed.  new_faces receives the ids of the faces made
// beyond the first, which keeps the face's id.  0 or -1.
int assemble_split_faces(GCO_block_struct* block, int face, int* next_free, std::vector<Split_piece>& pieces,
                         int type, double x, std::vector<int>& new_faces);

// Classifies and links the face's pieces and assembles the parts: 0 with
// no new face when no joint lies on the line, 0 with the new faces, or -1
// after "Error in face identification for edges\n", "Error in sort of iso
// split face edges\n" or an assembly error.  New slots are taken from the
// block's num_ents on.
int create_line_split_faces(GCO_block_struct* block, int face, int type, double x, double w,
                            std::vector<int>& new_faces);

// The split of one face at one iso line: its edges cut at the line, then
// its parts made into faces.  0 (also when x lies outside the face's (u, v)
// box, or nothing was split), or -1 after the error line of the step that
// failed, with every slot it changed put back and every new slot freed.
int process_split_face(GCO_block_struct* block, int face, int type, double x, std::vector<int>& new_faces);
