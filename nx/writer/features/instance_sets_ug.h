#pragma once
// Instance sets of a CSG history: an INSTANCE operation repeats the
// features an earlier operand of the same solid made, about an axis
// (circular) or along the two axes of a plane (linear), as one NX instance
// set feature whose body becomes the operation's second operand.

#include <string>

#include "gco/model/gco_block.h"
#include "nx/writer/features/csg_primitives.h"
#include "platform/nxopen/api/uf_types.h"

// The instance primitive of the row's second operand applied to the
// features: the instance set's name and body out, the set added to the
// row's second feature list.  0, -1 for an unknown instance type, or the
// failing NX status.
int create_instance_set_ug(HEntity_definition* slots, int count, Csg_operation_row& row, uf_list_p_t features,
                           std::string& feature_name, tag_t* body);

// A circular set about the axis through the primitive's origin along its
// first vector (a fixed datum axis of length 10 made there and added to
// the features); a linear set along its two vectors under a WCS turned to
// them for the call.  0 or NX's status.
int create_circular_iset_ug(HEntity_definition* slots, int count, int id, uf_list_p_t features, tag_t* feature);
int create_linear_iset_ug(HEntity_definition* slots, int count, int id, uf_list_p_t features, tag_t* feature);
