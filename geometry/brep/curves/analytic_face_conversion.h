#pragma once
// Faces on cones, cylinders, spheres, tori and ruled surfaces moved onto
// surfaces of revolution and psurfaces, for the targets that take no
// analytic forms.  Each worker takes the block, the face's gco id and its
// surface's gco id, converts the surface record in its slot (the slot keeps
// its id, only its type and record change), trims the new surface to the
// part of its parameters that the face's (u, v) edge curves use and keeps
// those curves on the new parameters.  A use without a (u, v) curve is
// passed over.  0, or -1 when the conversion fails, the face and surface
// then as they were.

#include "gco/model/gco_block.h"

// Cone and cylinder: a surface of revolution of a straight generator cut to
// the face's u range (along the generator), the curves' u mapped onto 0 to
// 1, the turn cut to the face's v range when it spans less than 6 radians.
// The cone's vertex-loop uses keep their curves; a face with an apex loop
// gets its generator's nearer end snapped onto the apex and its curve list
// built again (whose result is then the worker's).  A face whose u range is
// not above 1e-5 is refused.
int cone_face_to_srev(GCO_block_struct* block, int face, int surface);
int cylinder_face_to_srev(GCO_block_struct* block, int face, int surface);

// Sphere and torus: a surface of revolution of an arc generator, whose turn
// and arc are cut to the face's v and u ranges only when the first domain
// runs counter-clockwise (negative sum of its edges' signed areas) and the
// ranges are short of the whole (v below 6; u below 3 on a sphere, 6 on a
// torus).  The curves keep their parameters.  On a torus the domains'
// curves are first aligned across its periods, domain 0 first and the
// others only when domain 0 wraps; a further domain that wraps adds its
// first curve's area once per use to the sum.
int sphere_face_to_srev(GCO_block_struct* block, int face, int surface);
int torus_face_to_srev(GCO_block_struct* block, int face, int surface);

// Ruled surface: the psurface between its two curves, every (u, v) curve
// scaled from the ruled surface's range onto the psurface's.
int rsurface_face_to_psurface(GCO_block_struct* block, int face, int surface);

// The face's surface converted by its type (ruled surface, cylinder, cone,
// sphere, torus) with the worker above; other types stay as they are.  A
// failure writes "Error in conversion of rsurface to psurf\n" (or "... of
// cylinder to srev\n", "cone", "sphere", "torus") on the error channel.
// 0, or -1 after such a line (or for a slot that holds no FACE).
int convert_face_analytic_surface(GCO_block_struct* block, int face);

// Every face of the BREPSOL or OPENSOL in slot `solid` in shell order: 0,
// or -1 when a face's conversion failed (the others still converted) or the
// slot holds no solid.
int convert_analytic_surfaces(GCO_block_struct* block, int solid);
