#pragma once
// A CATIA V5 group feature (geometrical set, body, user feature ...) as one
// GCO group entity: a GROUP listing its members, or, with "group_struct",
// a DETAIL of the members placed by an identity DITTO that stands for it.

#include <cstdio>

#include "catia5/read/state/group_list.h"
#include "gco/model/gco_block.h"
#include "platform/caa/core/caa_string.h"

class catia5_read_args;

// Finds the group of the feature in `groups` (by name and alias; by alias
// twice for a model-based leaf node) or makes it in the next slot and
// registers it, then gathers its members: without a parent the entities
// from `first_id` on that carry its name (the solids of a body when
// "top_group_per_body" is given, the matching wireframe and surface
// entities otherwise); with a parent it joins the parent (a part's root
// takes the parent in).  The id that stands for the group, the one found
// for a group met again, or -1 for a "Solid" feature.
int VXC_add_group_to_gco_block(std::FILE* progress, catia5_read_args& args, CATUnicodeString name,
                               CATUnicodeString alias, int show, GCO_block_struct* block, int first_id,
                               int parent_id, int member_source, VXC_Catia5_groups& groups, CATUnicodeString type,
                               CATUnicodeString super_type);
// The group without a parent, then every top-level entity made from
// `first_id` on moved into it.
int add_group_to_group(std::FILE* progress, catia5_read_args& args, CATUnicodeString name, CATUnicodeString alias,
                       int show, int first_id, GCO_block_struct* block, VXC_Catia5_groups& groups,
                       CATUnicodeString type, CATUnicodeString super_type);
