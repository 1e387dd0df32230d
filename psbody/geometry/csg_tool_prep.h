#pragma once
// CSG tools made a little larger before the booleans: every operand that
// lies in the tool of a subtraction grows by a small distance (cylinders,
// prisms, vases and planes), and the psurfaces that split are extended
// beyond their open sides by the same distance, so that no tool face
// coincides exactly with a face it cuts.  The records change in place;
// nothing is made in the kernel.

#include <array>
#include <vector>

#include "gco/model/gco_block.h"

struct CSGSOL;
struct PROT;
struct PLSWP;
struct PRSWP;

// Runs the preparation over the operations of the CSGSOL `csg` with the
// distance `tolerance` (a negative one selects the kernel scale times
// 1e-6).  0.
int prepare_csg_tools(GCO_block_struct* block, int csg, double tolerance);

// Marks both operands of operation `operation` (counted from 1) and,
// through its negative operands, those of the operations whose results it
// uses.  marks holds one pair per operation.
void mark_tool_operands(std::vector<std::array<bool, 2>>& marks, const CSGSOL* csg, int operation);

// A cylinder x longer at both ends and x thicker in radius (nothing for
// one whose axis points coincide).  0.
int grow_cylinder_primitive(PROT* cylinder, double x);
// A prism x longer at both ends.  0.
int grow_prism_primitive(PLSWP* prism, double x);
// A vase of an angular range below 3 radians shifted outwards so that its
// side faces lie beyond the ones it coincides with.  0.
int grow_vase_primitive(GCO_block_struct* block, PRSWP* vase, double x);

// The PLANE `plane` moved by (1 - 2 s) x against its normal u x v.  0, or
// -1 (the plane unchanged) when the normal cannot be formed.
int offset_plane_operand(GCO_block_struct* block, int plane, int s, double x);

// The open sides of the PSURFACE `surface` moved outwards by x: the poles of
// the first and last row (open in v) and column (open in u) away from
// their neighbours.  0.
int extend_psurface_boundary(GCO_block_struct* block, int surface, double x);
