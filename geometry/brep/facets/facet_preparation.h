#pragma once
// A B-rep solid of the block brought into the state its facetting needs, in
// the block itself: vertices checked against their curves, edges through
// surface poles split, every face with a complete (u, v) curve list and its
// ruled, cylinder, cone, sphere and torus surfaces converted to psurfaces
// and surfaces of revolution.  New entities go at the block's end, which
// grows as needed.

#include "gco/model/gco_block.h"

// Prepares the BREPSOL or OPENSOL in slot `solid`:
// - a block from read leg 5, 6, 8, 9 or 10 holding fewer than five times
//   num_ents slots grows by the difference first;
// - every VERTEX of the solid (he_id not negative) is checked against its
//   edges' curves at 1e-4;
// - each face in shell order: six slots of room, edges split at surface
//   poles ("Error processing degenerate face\n" ends it), a curve list
//   whose later curves are missing completed, a face without one given its
//   list at a tenth of the facet tolerance (at least 5e-5; at most 1e-4 mm
//   in model units on a surface with a collapsed side), else rebuilt from
//   its edges' samples with "Warning - Using Simplified Edge Curves" and
//   " For Face id - %d\n" on the warning channel, then its surface
//   converted (convert_face_analytic_surface).
// A block that cannot grow writes "Error in gco_block increase for %d
// entities\n" (the count asked for) and ends it.  0 when every step
// succeeded; -1 after a failed step (a failed curve list or conversion is
// reported and the faces after it still prepared); a slot that holds no
// solid in use changes nothing but the vertices and growth.
int prepare_solid_for_facets(GCO_block_struct* block, int solid);
