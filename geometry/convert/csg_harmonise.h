#pragma once
// Harmonisation of the directions of the operands of one CSG solid:
// directions that are nearly parallel become exactly parallel (one
// direction per cluster, each member that direction or its negative),
// clusters whose directions are nearly perpendicular become exactly
// perpendicular, and directions within 1e-10 of a coordinate axis become
// that axis.

#include "geometry/primitives/csg_operand_description.h"

// Over all directions of all descriptions in order (for each operand its
// plane normals, then its axis directions, then its vectors):
// 1. parallel clusters: each direction not yet clustered represents a new
//    cluster; every later direction d with |R . d -| 1| below 1e-7 joins it
//    with the sign of R . d, refining R (an axis-aligned member replaces a
//    free R, free members are averaged in, an axis-aligned R stays); the
//    later directions are swept twice;
// 2. perpendicular pairs: each representative with every later one whose
//    dot product with it is below 1e-4 in size: the one that is not
//    axis-aligned (the later one first) is turned exactly perpendicular;
// 3. every direction becomes its sign times its cluster's direction.
// Plane offsets and points, axis points and radii are not changed.  0.
int harmonise_operand_directions(Csg_operand_description* descriptions, int count);

struct GCO_block_struct;

// The CSGSOL `csg_id`: describes every operand reference of its operations
// (first operand then second, an operand used twice described twice),
// writes the banner lines, harmonises the directions and writes each
// description back.  The result of the last write-back (0 on success; 0
// for a solid without operands); -1 for a slot that holds no CSGSOL.
int prepare_csg_operands(int csg_id, GCO_block_struct* block);
