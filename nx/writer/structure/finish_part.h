#pragma once
// The tidying of the top part before it is saved: datum planes, axes and
// sketches blanked ("smart"), NX groups from the GCO "SET" attribute,
// out-of-date drawings brought up to date, and the default model view.

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

int blank_datums_and_sketches();
// The status of the last NX call.
int create_groups_from_set_attribute(GCO_block_struct& block, int count);
// -1 when the part has no drawings (or they cannot be listed), 0 when none
// was out of date, 1 when one was updated.
int update_out_of_date_drawings(tag_t part);
// The status of the last call: modelling state, the view made the work
// view and fitted.
int set_default_model_view(const char* view_name);
