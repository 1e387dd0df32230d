#pragma once
// Holes, bosses, slots, grooves, pockets and pads of a CSG history placed
// on the NX body they are added to.  Each creator takes the feature
// primitive (PRIMSOL of type 16 to 21) with its origin O, direction N
// (its feature information's location and first direction) and X (the
// second direction: a slot's direction, the X side of a pocket or pad),
// finds its placement face on the body, or makes a fixed datum plane at O
// square to N when there is none (one warning line), and makes the NX
// feature with its dimensions as expression strings.  Each writes the
// feature made (NULL_TAG when none) and returns 0 or a status; a kind the
// layer does not evaluate answers UF_MODL_ERR_NOT_EVALUATED.

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

int create_boss_ug(GCO_block_struct* block, int feature_id, tag_t body, tag_t* feature);
// Simple, countersunk (2), counterbored (3), or counterbored then
// countersunk (4, the second hole on a datum plane at the counterbore's
// floor; its status is returned).  A through hole takes the first face
// matching its reference faces that is not the placement face, else the
// depth 5000 mm.
int create_hole_ug(GCO_block_struct* block, int feature_id, tag_t body, tag_t* feature);
// Rectangular; ball (2) and U (3) grooves.
int create_groove_ug(GCO_block_struct* block, int feature_id, tag_t body, tag_t* feature);
// Rectangular; ball (2), U (3), T (4) and dove-tail (5) slots.  A through
// slot runs between the two faces its cross line meets.
int create_slot_ug(GCO_block_struct* block, int feature_id, tag_t body, tag_t* feature);
// Rectangular; cylindrical (2) pockets.
int create_pocket_ug(GCO_block_struct* block, int feature_id, tag_t body, tag_t* feature);
int create_pad_ug(GCO_block_struct* block, int feature_id, tag_t body, tag_t* feature);
