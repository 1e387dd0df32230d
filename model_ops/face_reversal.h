#pragma once
// The reversal of a B-rep face: the face's surface is reparameterised and
// the face, its uses and edge curves follow it.

#include "gco/model/gco_block.h"

// Reverses the parameterisation of the face's surface and turns the face
// with it: dirn, every direction, the order of the uses within each domain
// and the edge curves follow.
void reverse_face(GCO_block_struct* block, int face_id);

// The parameter box (umin, vmin, umax, vmax) of a surface before and after
// its parameterisation was reversed.
struct Surface_reversal {
  double before[4];
  double after[4];
};
// Reverses the surface's parameterisation and gives its boxes; false when
// the id names no slot of the block.
bool reverse_face_surface(GCO_block_struct* block, int surface_id, Surface_reversal* boxes);
// Turns the face with its surface, whose parameterisation has already been
// reversed as `boxes` says: what reverse_face does after reversing the
// surface.  Several faces on one surface are turned with one reversal.
void reverse_face_on_surface(GCO_block_struct* block, int face_id, const Surface_reversal& boxes);
