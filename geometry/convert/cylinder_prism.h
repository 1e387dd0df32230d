#pragma once
// A cylinder primitive as the linear sweep of a full circle.

struct GCO_block_struct;

// Replaces the cylinder (PRIMSOL type 3) in slot psol_id by a prism (type
// 8): a full circle of the cylinder's radius about the bottom centre,
// appended to the block, swept along the axis (origin to axis point) by
// the height; the radius is value2.  0, or -1
// with the primitive unchanged ("ERROR : in cylinder definition - zero
// height\n" or "Error creating plane for extrusion profile\n" on the error
// channel; -1 without a message for a slot that is no cylinder primitive).
int cylinder_to_prism(GCO_block_struct* block, int psol_id);
