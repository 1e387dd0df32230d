#pragma once
// The UNTIL operations of CSG solids rewritten for a feature-based target:
// a cylinder subtracted until a plane square to its axis becomes a HOLE
// primitive and the subtraction a HOLE FEATURE operation; any other limited
// cylinder becomes the prism of its circle; a prism limited by faces takes
// the UNTIL's place in the operation that uses it.  The primitives change in
// place in the block and the operation lists of the CSGSOLs shrink.
//
// The limits of a primitive are the faces of its feature information
// (nfaces, face_ids): PLANE entities or FACEs, a FACE standing for its
// surface.  With the debug flag 1 every step is written on the debug
// channel as a "<FEAT> : " line, with time stamps on the info channel.

struct GCO_block_struct;

// convert_csg_untils for every CSGSOL slot of the block with an he_id of 0
// or more.  0, or the first failure of those calls.
int search_csg_untils(GCO_block_struct* block, int debug);

// The UNTIL operations of the CSGSOL in slot `csg_id`, walked in order.
// An UNTIL (code 20) of a primitive g (operand 1 above 0) that is not the
// last operation is looked at; the walk stops at the first one whose
// result no later operation uses.  Its consumer is the first later
// operation that uses its result.
// - A Cylinder with one or two plane limits among which a FACE, one of the
//   planes square to its axis, whose result is the subtracted operand of a
//   SUBTRACT consumer: g becomes a HOLE (type 16) from the axis end nearer
//   that plane towards the other end, and the consumer the HOLE FEATURE
//   (100) of its first operand and g; the UNTIL goes.
// - Any other Cylinder with limits becomes a Prism (cylinder_to_prism; its
//   failure is the result and the cylinder stays).
// - A Prism with a FACE among its limits takes the UNTIL's place in the
//   consumer; the UNTIL goes.
// An operation that goes takes its status with it; later references to
// later operations move down by one.  0, or the failure of the block
// growth (room for two new slots per operation is made first: "ERROR :
// unable to extend storage - no memory\n" on the error channel, nothing
// changed), or the first failure of cylinder_to_prism or of a HOLE record
// (the walk goes on past a failed primitive).
int convert_csg_untils(GCO_block_struct* block, int csg_id, int debug);
