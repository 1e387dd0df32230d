#pragma once
// The group structure of the block after a feature was read: one group per
// ancestor of the feature in the feature tree (made once per read),
// nested as the fathers are, or the name of the feature's top-level set.

#include <cstdio>

#include "catia5/read/state/group_list.h"
#include "gco/model/gco_block.h"
#include "platform/caa/core/caa_string.h"
#include "platform/caa/features/caa_spec.h"

class catia5_read_args;

// Files the entities made for `feature` from `first_id` on into the groups
// of its ancestors, making each group not yet made and nesting it in its
// father's; a group met again takes the new chain and ends the walk.  A
// context text decorates the names of aliased levels and is their
// "CONTEXT".  The last group made or met, the feature's own registered
// group when the walk made none below the part, or -1.  `error` is not
// touched.
int RD_group_CATIA5(std::FILE* progress, catia5_read_args& args, CATISpecObject* feature, int first_id,
                    GCO_block_struct* block, VXC_Catia5_groups& groups, CATUnicodeString context, int* error);
// "SET" := the alias (or name) of the top-level set or body that holds the
// feature, on every entity from `first_id` on.
void RD_group_name_CATIA5(std::FILE* progress, catia5_read_args& args, CATISpecObject* feature, int first_id,
                          GCO_block_struct* block, VXC_Catia5_groups& groups, int* error);
