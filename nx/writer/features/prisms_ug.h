#pragma once
// Prisms (linear sweeps) written to NX as one extrusion per contour
// domain.  Plain lengths are extruded as they are; limit surfaces and
// limit planes are reached by a long extrusion split afterwards by NX
// planes or B-surfaces; a prism combined with another operand whose
// reference faces are found on that operand's bodies is extruded up to
// those faces and carries the boolean itself.  A prism NX cannot extrude
// is written as a B-rep through the GCO to Parasolid program.

#include <vector>

#include "gco/model/gco_block.h"
#include "nx/writer/features/csg_primitives.h"
#include "platform/nxopen/api/uf_types.h"

// The limits of a prism's extrusion: the NX objects that trim it (0 none),
// which side of each is kept (+1 the side its normal points to), and the
// extrusion's start and end along the sweep direction.
struct Prism_limits {
  tag_t objects[2] = {NULL_TAG, NULL_TAG};
  int directions[2] = {1, 1};
  double limits[2] = {0, 0};
  // How far the analysis moved the contour along the sweep direction (the
  // record's lengths are measured from where it was).
  double shift = 0;
};

// Limit mode 1: the limit faces or surfaces of the feature information
// made NX planes or B-surfaces, and the extrusion's range about them.  0
// or NX's status.
int analyse_prism_trim_limits(GCO_block_struct* block, int primitive_id, Prism_limits& out);
// Other limit modes: NX planes on the two limit planes where the sweep
// line meets them, and a range 5000 mm beyond both.  0 or NX's status.
int create_prism_limit_planes(GCO_block_struct* block, int primitive_id, Prism_limits& out);

// The prism `primitive_id`, operand `operand` of the row: its extrusion
// features in `results` (or the one body of the B-rep route).  The row's
// code becomes 0 while the extrusion carries the boolean.  0 or a
// non-zero status.
int create_prism_ug(GCO_block_struct* block, int* count, int primitive_id, Csg_operation_row& row, int operand,
                    std::vector<tag_t>& results);
