#pragma once
// The walk over the members of a detail or group that counts them by kind
// for the detail summary of the entity listing.

#include "gco/model/gco_block.h"
#include "gco/records/group_counts.h"

// Clears every counter and the ditto list.
void init_entity_walk(Group_kind_counts* counts);

// Counts each member of the DETAIL or GROUP in slot `index`, in member
// order; nothing for another type or a slot without its record.
void apply_to_group_members(HEntity_definition* slots, int index, Group_kind_counts* counts);
