#pragma once
// Background planes of drafting elements: the plane an element lies on, the
// drawing or view of a plane in the GCO block, and the transform from plane
// coordinates into model space.
#include "catia4/file/element_planes.h"
#include "gco/model/gco_block.h"


// 1 for plane 0, for the number of the block's first DRAWING, or for the
// number of a VIEW below `count`; else 0.
int drawing_view_exists(int plane, const HEntity_definition* slots, int count);

// 1 when a DRAWING below `count` carries the plane number, else 0.
int is_drawing_plane(const HEntity_definition* slots, int count, int plane);

// Origin and axes of a plane of the current workspace: 0, 1994 when the
// plane record cannot be read, 1998 when no memory is left for it.  A plane
// whose values do not lie in the record takes the record's first plane.
void gcrbpl(int model, int plane, double origin[3], double axis1[3], double axis2[3], int& error);

// Rows axis1, axis2, axis1 x axis2 and the origin: plane coordinates to
// model space.  The identity and the error of gcrbpl when the plane cannot
// be read.
int get_bpln_transform(int model, int plane, double transform[4][3]);
