#pragma once
// The volume, skin and face passes of the model read: each walks the whole
// model, reads the unread elements of its kind that the masks let through
// into B-rep solids, and gives the entities made their TAG, COLOUR and
// visibility record.

#include <vector>

#include "gco/model/gco_block.h"

// 0, -1 (a reader gave -5000), or -2 (walk error).
int read_cat_volumes(int model, std::vector<int>& gco_ids, GCO_block_struct& block, std::vector<int>& drawings);
int read_cat_skins(int model, std::vector<int>& gco_ids, GCO_block_struct& block, std::vector<int>& drawings);
int read_fac_gco_block(int model, std::vector<int>& gco_ids, GCO_block_struct& block, std::vector<int>& drawings);

// The face pass of a detail's own slot array, which it never grows: 0, -1
// or -2 (every walk error).
int read_cat_faces_in_detail(int model, int limit, std::vector<int>& gco_ids, GCO_block_struct& block);
