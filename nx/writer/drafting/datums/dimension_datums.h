#pragma once
// The faces a DIMENSION2 refers to through its relations record, made
// datums of the dimension before the drafting writer writes it.

#include "gco/model/gco_block.h"

// Each relation of code 1022 whose gco id is not yet the he_id of one of
// the dimension's datums becomes a new datum {that id, picture 0, type 9
// (face), dim_point 0}, in relation order; a dimension of dim_type 0 with
// exactly two datums keeps its datums.  The relations record is freed and
// the slot's pointer cleared either way.  0, or -1 when the datum list
// cannot be grown (the relations record is then kept).  A slot without a
// DIMENSION2 or without relations is left alone (0).
int add_face_datums_from_relations(HEntity_definition* slots, int gco_id);

// The slot of the entity a datum names (its he_id): the entity at that gco
// id, else, for a datum outside the block, the first slot whose source id
// (he_id) it is; -1 for a drawing position (-1) or no entity.  (A block
// whose source ids are its gco ids names the same slot both ways.)
int datum_entity_slot(const HEntity_definition* slots, int count, int datum_he_id);
