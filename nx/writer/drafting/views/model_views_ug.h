#pragma once
// GCO model views (VIEW_3D) as NX modelling views: a standard name mapped
// to NX's view of that name, any other view shaped in the scratch work
// view "Dummy" (origin, axes, fit or scale, depth clipping), saved under
// its name ("imp-" before a standard name, at most 29 characters) with its
// layer mask, then given its origin, scale and zoom.

#include <vector>

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

// The NX tag of the model view, or -1.  created becomes 1 when the view
// was made or claimed now, 0 when the entity had one.
int create_dummy_view(GCO_block_struct& block, int gco_id, int& created);
// 0, or -1 when attribute 30312 is present and is not "View".  The view's
// camera (named by its listing) takes the zoom and the two camera points
// of the attributes and is applied to the work view.  An NX
// exception is printed on standard error and on the error channel with
// result -1.
int apply_view_camera(tag_t& view, GCO_block_struct& block, int gco_id);
// The model-view creation's camera step: apply_view_camera's result.
int call_model_view_camera_ug(tag_t& view, GCO_block_struct& block, int gco_id);
// The layer list of the VIEW_3D's first code-20141222 attribute (empty
// when it has none or no values).
std::vector<int> view_3d_layer_list(GCO_block_struct& block, int gco_id);
