#pragma once
// The operands of a CSG solid described before the solid is built (their
// planes, points, axes, radii and vectors) and the descriptions written back
// into the operands after harmonisation, every change reported on the info
// channel.
//
// Described and written back so far: PLANE entities, sphere, block,
// cylinder, cone, torus and plane primitives (the block, sphere and torus
// only take part in the harmonisation; they are written back unchanged).
// Swept, pyramid, project, offset and volume primitives and B-rep operands
// are left as they are.

#include "geometry/primitives/csg_operand_description.h"

struct GCO_block_struct;

// Fills descriptions[index] with the geometry of the operand `operand_id`
// by its entity type: a PLANE one plane (normal unit(u x v), through its
// origin); a sphere primitive its centre; a block its six faces' planes and
// its three edge vectors; a cylinder, cone or torus its axis (start point,
// unit direction to the end point) and its radii.  Other entities and
// primitives: nothing, 0.  -1 when a plane normal cannot be formed (the
// description then holds what was made before).
int describe_csg_operand(GCO_block_struct* block, int operand_id,
                         Csg_operand_description* descriptions, int index);

// Writes descriptions[index] back into the operand: a PLANE or plane
// primitive takes the frame of the description's plane (its u turned into
// the plane, v = n x u), a cylinder or cone its axis (the old length along
// the new direction from the new start point) and radii.  0; -1 when a
// plane's frame cannot be formed; for a primitive type outside 1 to 15
// "unknown type %d  %d\n" on the error channel and 0.
int apply_csg_operand_description(GCO_block_struct* block, int operand_id,
                                  Csg_operand_description* descriptions, int index);
