#pragma once
// The rounded offset of a convex solid.  Conventions as in
// kernel_session.h.

// A new solid body of every point within the distance (metres, above the
// resolution, below 1000) of the solid body: each face moved out along
// its normal by the distance, each edge's faces joined by the cylinder
// of the distance about it, each vertex's by the sphere about it (Open
// CASCADE's BRepOffsetAPI_MakeOffsetShape, joined by arcs).  The body
// stays; the new one's faces keep no attributes.  Only a convex body has
// such an offset of planes, cylinders and spheres alone: the caller
// gives one.  Refused, nothing made: KERNEL_WRONG_CLASS for a body other
// than a solid, KERNEL_BAD_VALUE for a distance out of range,
// KERNEL_BLEND_FAILED when Open CASCADE cannot make the offset or it does
// not read back as one valid solid.
void ROUNOF(const int* body, const double* distance, int* solid, int* ifail);
