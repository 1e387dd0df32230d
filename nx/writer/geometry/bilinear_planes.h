#pragma once
// Bilinear face surfaces as planes ("ug_plane_create"): the base surface of
// a face that is a 2 x 2 psurface becomes a plane when it is planar, and
// the face's curve list is rebuilt on it; a face whose curves cannot be
// rebuilt keeps its psurface.

#include "gco/model/gco_block.h"

// 0.
int psurfaces_to_planes(GCO_block_struct& block, double units);
