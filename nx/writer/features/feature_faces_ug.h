#pragma once
// The faces of NX bodies that stand for a primitive's reference faces:
// each GCO reference face is known by the centre of its box, and the NX
// faces whose box centres lie nearest to those centres are taken, one for
// each distinct centre.

#include <vector>

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

// The faces of the bodies nearest to the reference faces of the
// primitive's feature information (its face list, else its second face
// list): `face_lists` one new list per body (the caller deletes them).
// *status: 0; 1 a face taken lies farther than 10 mm from every centre; 2
// fewer faces than distinct centres; 3 the faces lie on more than one
// body.  Returns NX's status of deleting the working list.
int select_feature_faces(GCO_block_struct* block, int count, int primitive_id, int body_count, const tag_t* bodies,
                         int* status, std::vector<uf_list_p_t>& face_lists);
