#pragma once
// Carrying entities from one GCO block into another under new gco ids: a
// whole block appended to another, copied or handed over, the members of a
// detail gathered into a block of their own, and a plain append of listed
// entities.  Every gco id that a carried record holds is rewritten through
// an id map, so that the result is a consistent block.  Also the halving of
// a curve between two slots of a block, and two attribute accessors.
//
// A slot is live when it has a header, its he_id is 0 or above and it has a
// record.  Errors go to the error channel.

#include <vector>

#include "gco/model/gco_block.h"

// Appends copies of the source's live entities, and of the topology of its
// live B-rep solids, to the target, numbered in the source's order from the
// target's num_ents on.  0, or -1 when the target cannot grow, when a
// carried slot is of a type that cannot be copied ("Error in copy block -
// unsupported type %d\n", nothing carried) or when a record cannot be copied
// (what was carried is released again).  The source is left unchanged.
int copy_gco_block(GCO_block_struct* source, GCO_block_struct* target);

// The same, but the target takes over the headers, relations, attributes and
// records of the carried slots, whose pointers in the source become null;
// the records are rewritten in place.  Every entity is checked before any is
// handed over ("Error in move block - unsupported type %d\n"), so that a
// failed move leaves every entity in the source.  0 or -1 (also for a
// source that is the target).
int move_gco_block(GCO_block_struct* source, GCO_block_struct* target);

// Fills an empty, caller-provided block with the members of the DETAIL in
// slot `detail_id` of `block` and everything they reference: slot 0 holds
// the detail's header (usage 'g') without a record, the carried entities
// follow in the source's order from 1 with usage 'n', the entities that
// carried records reference get usage 'g'.  A nested DITTO keeps its slot
// but gets no record.  0, or -1: an id met through a B-rep member's faces
// is negative (no message), a carried slot is a DETAIL, an X_HATCH or of a
// type that cannot be copied ("Error in copy detail block - unsupported
// type %d\n"), the block cannot grow ("Error - Out of Memory for detail
// processing - Aborting\n") or a record cannot be copied; the new block is
// then left empty.  The caller frees the new block.
int copy_detail_block(GCO_block_struct* block, int detail_id, GCO_block_struct* new_block);
// The same, with the slot of `block` that each slot of the new block stands
// for in `sources` (one entry per slot of the new block; slot 0 stands for
// the detail); empty when the copy fails.
int copy_detail_block(GCO_block_struct* block, int detail_id, GCO_block_struct* new_block,
                      std::vector<int>& sources);

// Appends copies of the listed entities, in list order, to the target: types
// 1 to 4, 6 to 10, 22, 28, 31 to 34, 44, 46 and 47 ("Error in copy entity
// list - unsupported type %d for this option\n" for any other, which is
// left out; negative ids are skipped).  The curves of a COMP_CRV that the
// list carries too are given their new ids; the others keep their ids when
// the target is the source block and become -1 otherwise.  0, or -1 with
// "Error - Out of Memory for gco block processing\n" when the target cannot
// grow.
int copy_entity_list(HEntity_definition* source, const int* ids, int count,
                     GCO_block_struct* target);

// The first value of the entity's NUM_ALLOC attribute (code 50704, type
// 'i') in *out; 0 when the entity has no attributes or no such item.
void get_attribute_50704(HEntity_definition* slots, int id, int* out);
// The number of values of attribute item `item` of the entity in *out, and
// 0; -1 when the entity has no attributes or the item does not exist.
int get_attribute_length(HEntity_definition* slots, int id, int item, int* out);
