#pragma once
// Facetted solids as JT shapes of a part: an FCETSOL of its own facets as
// polygon sets of triangles (every polygonal facet cut into triangles
// first), one of CGR strips as tri-strip sets, an FCETSOL2 as one tri-strip
// set per strip group (fans as strips); never more facets in one shape
// than the shape size limit ("max_shape_size", 500000 when unset).

#include "gco/model/gco_block.h"
#include "platform/jt/jtk_entities.h"

// The largest number of facets of one shape.
int jt_shape_size_limit();
// The facetted solid's shapes into the part (the solid's colour number
// from its COLOUR attribute): the number of shapes added.
int write_fcetsol(GCO_block_struct* block, int id, int* status, JtkPart* part);
int write_fcetsol2(GCO_block_struct* block, int id, int* status, JtkPart* part);
// The strip of a fan of vertices v0, v1, v2 ... : v0, v1, v0, v2, v0, v3 ...
void fan_as_strip(const int* vertices, int count, int* strip);
