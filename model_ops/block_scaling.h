#pragma once
// Scaling of a whole GCO block by one factor (to millimetres, say): every
// entity in use, the members of groups and details whatever their usage,
// the translations of dittos and the mass properties of details.

#include "gco/model/gco_block.h"

// The sum of the results of the group-member passes and of the entity
// transforms: 0 on success.  Group members are set to normal usage for the
// pass and back to subordinate afterwards, so each is scaled once.
int scale_gco_block(GCO_block_struct* block, double factor);
