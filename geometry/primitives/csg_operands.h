#pragma once
// The operands of a CSG solid described before the solid is built (their
// planes, points, axes, radii and vectors) and the descriptions written back
// into the operands after harmonisation, every change reported on the info
// channel.
//
// Operands: PLANE entities, B-rep solids (BREPSOL, OPENSOL, and the Volume
// primitive through its solid) and the primitives.  The sphere, block and
// torus only take part: they are written back unchanged.

#include "geometry/primitives/csg_operand_description.h"

struct GCO_block_struct;

// Fills descriptions[index] with the geometry of the operand `operand_id`
// by its entity type: a PLANE one plane (normal unit(u x v), through its
// origin); a B-rep solid its planar faces; a sphere primitive its centre; a
// block its six faces' planes and its three edge vectors; a cylinder, cone
// or torus its axis (start point, unit direction to the end point) and its
// radii; a vase its profile plane, axis and profile radii; a prism its
// contour plane, limit planes, the planes swept by its straight contour
// curves, the axes of its arcs (when swept along the contour's normal) and
// its sweep direction; a pyramid its base plane; a plane primitive its
// plane; a project primitive its plane and direction.  A prism's or
// pyramid's contour origin lying farther from the contour's centre than
// five times its size is moved to the centre.  Other entities and
// primitives: nothing, 0.  -1 when a plane normal cannot be formed (the
// description then holds what was made before).
int describe_csg_operand(GCO_block_struct* block, int operand_id,
                         Csg_operand_description* descriptions, int index);

// Writes descriptions[index] back into the operand: a PLANE, a B-rep
// solid's planar faces, a plane primitive and the planes of vases, prisms,
// pyramids and projections take the frames of their description planes
// (the old u turned into the plane, v = n x u); axes and vectors keep their
// old lengths along the described directions; a prism's limit distances
// follow its limit planes; contour curves are moved into a changed contour
// plane; the free-form surface of a projection or offset is cleaned of pole
// noise (snap_psurface_poles at 1e-6), the degenerate sides of a B-rep
// solid's free-form faces are made exact.  Every change is reported on the
// info channel.  0; -1 when the frame of a PLANE, plane primitive or B-rep
// face cannot be formed; for a primitive type outside 1 to 15 "unknown type
// %d  %d\n" on the error channel and 0.
int apply_csg_operand_description(GCO_block_struct* block, int operand_id,
                                  Csg_operand_description* descriptions, int index);

// The planar faces of the B-rep solid `solid_id`, in face-list order, as
// description planes of descriptions[index] (normal unit(u x v), offset,
// origin).  A face without all its (u, v) curves gets its curve list made
// (make_face_curvelist).  A face with (u, v) curves whose plane origin
// lies farther than five times its (u, v) box diagonal from the box's
// centre has the origin moved there (the face's curves follow and its list
// is made again).  0, or -1 when a normal cannot be formed.
int measure_brep_operand_planes(GCO_block_struct* block, int solid_id,
                                Csg_operand_description* descriptions, int index);

struct PSURFACE;

// Cleans the pole net of near-equal coordinates within t, x, y and z
// apart: corners first (towards 0 and towards each other), then runs along
// the first row and the first column from both ends, then the runs of every
// further row and column from their first pole.
void snap_psurface_poles(PSURFACE* surface, double t);
