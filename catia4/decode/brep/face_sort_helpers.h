#pragma once
// Helpers of the face sorts: whether two curve entities are one curve, the
// placing of a merged vertex on the ends of its edge curves, and the
// orientation walk over the faces of one shell.

#include "gco/model/gco_block.h"

// 1 when the two slots hold the same curve (same type; conics and strings
// within 1e-7 in every value, pcurves within 0.1 mm), else 0.
int gco_curves_equal(GCO_block_struct& block, int id1, int id2);

// Moves the ends of the vertex's edge curves onto the mean of those ends;
// a curve that cannot be evaluated, or an edge that does not name the
// vertex, leaves everything as it was.
void place_vertex(GCO_block_struct& block, int vertex);

// Walks the faces that share edges from the start face, breadth first, and
// gives each the direction that makes every shared edge run in opposite
// senses in its two faces; 0, or -1 at the first inconsistency (a warning
// only at debug level 100).  No more than `count` faces are queued.
int check_face_sort_topology(int count, int start, GCO_block_struct& block, int highest);
