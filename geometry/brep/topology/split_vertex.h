#pragma once
// Faces whose outer loop passes twice through one vertex so that it is
// really two domains touching at a point.
#include "gco/model/gco_block.h"

// Looks for a vertex that the face's outer loop passes twice, splitting it
// into two sub-loops that run the same way round (in the (u, v) plane of
// the face's curve list, built for the test and freed again when the face
// has none).  1 with an edge of the second sub-loop, an edge of the first
// and the vertex; 0 when there is none; -1 when the curves or the
// surface's closure cannot be had.
int find_face_split_vertex(GCO_block_struct* block, int face, int* second_edge, int* first_edge,
                           int* vertex);
