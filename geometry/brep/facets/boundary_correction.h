#pragma once
// The last step of a solid's facetting preparation on the B-rep side: every
// face's (u, v) boundary made free of crossings before its facet grid is
// traced, surfaces of revolution first checked for edge strings too coarse
// for them.

#include "gco/model/gco_block.h"

struct face_fsurf;
struct ogl_edge;
struct ogl_fsurf;

// For each face row: up to 20 passes over its boundary polygons (each loop
// against itself and against the later loops).  The first crossing of
// segments whose four end points differ goes to the T-junction repair
// once, then to the refinement of the two edges that carry it; a face of
// one loop without crossings that does not run counter-clockwise gets the
// T-junction repair (a failure warns "Warning for face with incorrect
// rotation\n" ...).  A face still crossing after its last pass, or whose
// edges cannot be refined any more, writes "  Error in creating
// non-overlapping boundary for face" " on surface with %s %d\n", the point
// in space and "Solid not processed\n", and makes the result -1; the other
// faces are still processed.  0 or -1.
int correct_face_edges(GCO_block_struct* block, face_fsurf* faces, int nfaces, ogl_edge* edges,
                       int nedges, ogl_fsurf* pool);
