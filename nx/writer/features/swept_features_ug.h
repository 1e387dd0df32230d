#pragma once
// Swept primitives of a CSG history as NX features: the vase as
// revolutions of its contour (one per contour domain), the offset
// primitive as a thickened sheet, the pipe as a tube along its guide
// curves and the guided sweep as a free-form sweep or a sweep along its
// guide.  Each has its fall-back: the vase the GCO to Parasolid program;
// the thickened sheet and the tube a failure status that sends the
// primitive writer to the kernel's offset or pipe solid; the sweep a
// retry along the guide and without its sketch.

#include <vector>

#include "gco/model/gco_block.h"
#include "nx/writer/features/csg_primitives.h"
#include "platform/nxopen/api/uf_types.h"

// The vase `id`, operand `operand` of the row: its solid features (or the
// fall-back's body) in *tags.  0 or a non-zero status.
int create_vase_ug(HEntity_definition* slots, int* count, int id, const Csg_operation_row& row, int operand,
                   std::vector<tag_t>* tags);
// The offset primitive `id` as a thickened sheet feature: 0 or NX's status.
int create_thickened_sheet_ug(HEntity_definition* slots, int* count, int id, tag_t* feature);
// The pipe `id` as a tube feature: 0 with the feature (none when NX made
// several), -1 for a sheet result, or NX's status.
int create_tube_ug(HEntity_definition* slots, int* count, int id, tag_t* feature);
// The guided sweep `id`: its solid features in *tags; 0, -1 or NX's
// status.
int create_guided_sweep_ug(HEntity_definition* slots, int* count, int id, const Csg_operation_row& row, int operand,
                           std::vector<tag_t>* tags);

// The NX curves of a contour domain's curves on the contour plane: the
// slots' tags when every curve has one, else create_contour_curves_ug.
// 0, or -1.
int swept_contour_curves_ug(HEntity_definition* slots, int count, const std::vector<int>& ids, const double plane[9],
                            std::vector<tag_t>* tags);
