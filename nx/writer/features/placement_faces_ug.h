#pragma once
// The NX faces a feature needs on the body it is added to, found
// geometrically from the GCO feature record: the planar face a boss, hole,
// slot, pocket or pad sits on, the cylindrical or conical face a groove
// cuts into, the two faces a slot's cross line meets, the faces a hollow or
// face offset acts on, and whether a chamfer's face lies the way the GCO
// geometry has it.  The lookups that take an object accept an NX feature
// (its body is used) or an NX solid body; another object gives "ERROR :
// solid tag %d is invalid for feature\n" and -1.  Each lookup logs a
// failing NX call, ends there and returns its status.

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

// The planar face nearest to the feature's position, written even when
// farther than 0.1 mm: 0, -9999 when farther, -1 for an invalid body or a
// body without a planar face (nothing written then), or an NX status.
int find_placement_face(GCO_block_struct* block, int feature_id, tag_t object, tag_t* face);

// Whether the chamfer of the feature (its NX feature in the slot's tg_id)
// lies the way the GCO faces have it, judged on the entries start_index to
// start_index + edge_count - 1 of the feature's edge and face lists: *flip
// 1 when the last entry's feature face normal is parallel to the direction
// from its GCO face to its GCO edge, -1 when it is not; 1 without looking
// when the lists are shorter than the entries asked for.  0 or the status.
int check_feature_face_flip(GCO_block_struct* block, int feature_id, int start_index, int edge_count, int* flip);

// The body's faces whose box centres lie nearest to the centres of the
// feature's reference faces (its parent faces, or the second face list
// when it has none; planes skipped, centres within 0.01 mm of a kept one
// dropped): *faces a new list (UF_MODL_delete_list) in ascending distance,
// *mismatch 1 when a face lies farther than 10 mm or fewer faces than
// centres were found.  0 or the status.
int find_feature_faces(GCO_block_struct* block, int feature_id, tag_t body, int* mismatch, uf_list_p_t* faces);

// The cylindrical or conical face nearest to the point at the groove's
// position moved across its axis by half the diameter of its reference
// surface there: 0, -1 for an invalid body, a reference surface other than
// a CYLINDER or CONE or a body without such a face, or an NX status.
int find_groove_face(GCO_block_struct* block, int feature_id, tag_t object, tag_t* face);

// The two faces nearest to the slot's middle C (its position moved back by
// half its length along its first direction) that the line through C along
// its cross direction meets: 0, -1 for an invalid body or a body of fewer
// than two faces (nothing written), or an NX status.
int find_slot_faces(GCO_block_struct* block, int feature_id, tag_t object, tag_t* face1, tag_t* face2);
