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
