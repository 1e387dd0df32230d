#pragma once
// Solid bodies made whole.  Conventions as in kernel_session.h.

// A solid cylinder standing on the base point along the axis (made unit;
// KERNEL_DEGENERATE at or below the resolution), of the radius and the
// height (each above the resolution, else KERNEL_DEGENERATE): three faces
// (the base and top planes and the side), two circular edges, each with one
// vertex at the circle's start.  Geometry outside the modelling box:
// KERNEL_OUTSIDE_BOX.  Nothing is left of a failed call.
void CRCYSO(const double base[3], const double axis[3], const double* radius, const double* height, int* body,
            int* ifail);

// Sweeps a sheet body of one face on a plane along the vector into a solid
// prism, in place: the face stays as the base, turned to face away from
// the sweep; a top face on the plane moved by the vector, with a moved
// copy of each edge and vertex; for each edge a side face on the surface
// swept from its curve along the vector, joined to its neighbours by a
// line edge from each vertex (a loop of one closed edge, such as a circle,
// gives a side face of two loops, without a seam).  The body becomes a
// solid (5601) and keeps its tag; *swept is 0 (no entity is made apart
// from the body).  Refused, nothing changed: KERNEL_WRONG_CLASS for a body
// other than a sheet; KERNEL_NOT_OFFERED for more than one face, a face on
// another surface, a vertex loop or an edge whose geometry is on its fins
// (or an SP curve); KERNEL_BODY_INCOMPLETE for missing geometry;
// KERNEL_DEGENERATE for a vector whose part along the plane's normal is at
// or below the resolution; KERNEL_OUTSIDE_BOX when moved geometry leaves
// the box.
void SWEENT(const int* body, const double vector[3], int* swept, int* ifail);
