#pragma once
// Every face of one B-rep or open solid facetted into a single facet
// surface, face after face, at the run's facet tolerance.

#include "gco/model/gco_block.h"

struct ogl_fsurf;

// Appends the facets of every face of solid `solid` (all shells, in face
// list order) to `destination`, with its progress on the information
// channel ("Solid OGL conversion initialisation - brep solid %s %d gco id
// %d\n", per face "solid %d face [%d] gco_id %d miptr %d\n" and "face %d
// number of facets %d\n", and "brep %d fsol points total %d  facets total
// %d\n" with the solid's source id).  A face that cannot be facetted
// empties the destination ("Failure to create OGL facetted definition of
// face %d surface block %d\n"), the later faces append again.  0; -1 when
// a face cannot be extracted ("Error in face extract for ogl
// processing\n"), the facets appended before staying.
int init_solid_ogl_conversion(GCO_block_struct* block, int solid, ogl_fsurf* destination);
