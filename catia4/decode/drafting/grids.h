#pragma once
// Point grids and line grids of a draft: one POINT per grid point, one
// two-point STRING per grid line, on the grid's background plane.
#include <vector>

#include "gco/model/gco_block.h"

// Grids of more entities than this are refused.
constexpr long long MAX_GRID_ENTITIES = 1000000;

// The grid element's data record (model form, `words` doublewords) into
// entities behind the block's last slot (the block grows as needed).  0 when
// every entity was made; -1 for a record shorter than 7 words, a plane
// without view or drawing, a grid above the cap, or a failed entity; the
// error of entity_bpln when its plane cannot be found.
int dr_cat_dpg(int model, int element, int words, const double* data, int layer, GCO_block_struct& block,
               std::vector<int>& drawings);
int dr_cat_dlg(int model, int element, int words, const double* data, int layer, GCO_block_struct& block,
               std::vector<int>& drawings);
