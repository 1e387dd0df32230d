#pragma once
// CSG solids rebuilt in NX operation by operation (the "smart" options):
// each operand made NX bodies (primitive features, sheets of surfaces,
// planes), each operation carried out on them, and the bodies of the last
// operation taken as the solid; a failed replay falls back onto the solid's
// alternative B-rep solids.  Each solid gets a row of the CSG summary and,
// with the feature audit file open, its body record completed.

#include <vector>

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

// The CSG solid `gco_id` replayed: its result bodies in *bodies; 0 or the
// failing status (-1 for a solid without operations).
int write_csg_solid_ug(HEntity_definition* slots, int count, int gco_id, std::vector<tag_t>* bodies);

// The modelling tolerances raised for feature creation (the distance to
// the part's own when below it, the angle to 0.5 degrees when below it);
// the old ones out.  The last failing status or 0.
int set_feature_tolerances(double* old_distance, double* old_angle);
// The saved tolerances set back.
int reset_feature_tolerances(double distance, double angle);

// The operation and operand side (0, 1) of the first `done` operations of
// the CSG solid where the gco id is an operand: 0, else -1 with "ERROR :
// The instanced feature (%d) cannot be located \n".
int locate_instanced_feature(HEntity_definition* slots, int id, int csg_id, int done, int* operation, int* side);
