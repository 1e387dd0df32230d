#pragma once
// The model-space points and corner normals of a facet surface laid out in
// its surface's (u, v).

#include "gco/model/gco_block.h"

struct ogl_fsurf;

// Gives every point of the record the surface point at its (u, v) and
// every facet corner a unit normal (dP/du x dP/dv; the facet's normal where
// that vanishes), recomputing each facet's normal from its first three
// points.  A surface without creases is evaluated once per point and
// shares one normal per point; on a creased one each facet is evaluated
// just inside its own (u, v) box, a point shared by several facets taking
// the average of their corrected points.  0, or -1 when the working
// storage or an evaluation fails (the facets before keep their results).
int eval_facet_vertices(ogl_fsurf* record, GCO_block_struct* block, int surface);
