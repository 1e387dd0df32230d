#pragma once
// The links of one face checked against its edges and their vertices, and
// the distance of two faces along their common edges.

#include "gco/model/gco_block.h"

// 0 when every edge use of the face's loops names an EDGE that lists the
// face, whose two vertices are VERTEX slots that list the edge, and each
// edge starts (by its direction in the face) where the edge before it in
// the loop ends; -1 otherwise, and for a slot that is not a FACE.  Each
// fault but a loop that does not join head to tail writes its line on the
// error channel; the entry numbers in them count the uses over all loops.
int check_face_links(GCO_block_struct* block, int face);

// The report, on the info channel, of how far apart two faces are along
// their common edges: the edges both use (faces of one solid), or edges
// whose end vertices lie within the tolerance of each other, in the same
// or the crosswise order (faces of two solids), each pair measured by
// edge_pair_distance with `npoints` samples (at least 9).  *result is the
// largest distance found, 0 without a common edge.
void face_to_face_distance(GCO_block_struct* block, int face1, int face2, int npoints,
                           double tolerance, double* result);

// The largest distance between the points of two faces along one common
// edge: use `index1` of face 1 and use `index2` of face 2, their (u, v)
// curves sampled at n parameters spread over their ranges and mapped onto
// the faces' surfaces, the samples of the second curve slid along it to
// face those of the first, in up to four passes each narrowing onto the
// worst sample by half; `opposite` 1 when the second edge runs the other
// way round.  The pair's lines go on the info channel.  0 with *result, or
// -1 when a curve is missing or cannot be evaluated, or room cannot be had
// ("Memory allocation error" on the error channel).
int edge_pair_distance(GCO_block_struct* block, int face1, int face2, int index1, int index2,
                       int opposite, int npoints, double tolerance, double* result);
