#pragma once
// Sliver faces taken out of a GCO B-rep solid before it goes to the kernel:
// a face so narrow that two of its edges run along each other collapses
// into one edge shared by the faces on either side.  The topology tools of
// the collapse (an edge split at a point, two consecutive edges of a face
// merged into at most one, a two-edge face folded away, one edge taken out
// of a face's lists) serve the spike and pinch fixes too, with the small
// helpers of face loops they all walk.
//
// Starts and ends of a face's edge follow the face's direction: a positive
// direction runs the edge from vertid[0] to vertid[1].  Every edge these
// repairs delete goes with its curve when no other edge of the block uses
// that curve.

#include "gco/model/gco_block.h"

struct EDGE;
struct FACE;

// The start and end vertex of an edge as a face with that direction runs it.
int face_edge_start(const EDGE* edge, int direction);
int face_edge_end(const EDGE* edge, int direction);

// The flat index of the next (previous) entry after (before) flat index
// `index` within its domain that names an edge (id above 0), cyclic; -1
// when there is none other than the entry itself.
int next_valid_use(const FACE* face, int index);
int previous_valid_use(const FACE* face, int index);
// The domain of the flat index `index`; -1 when it lies beyond the lists.
int domain_of_index(const FACE* face, int index);
// The total of the face's edge uses over its domains.
int face_edge_total(const FACE* face);

// Deletes the curve when no EDGE of the block names it.
void delete_curve_if_unused(GCO_block_struct* block, int curve);
// Deletes the EDGE and, when no other EDGE of the block names it, its
// curve.  0, or -1 when the edge cannot be deleted.
int delete_edge_with_curve(GCO_block_struct* block, int edge);
// Deletes the VERTEX when its edge list is empty.
void delete_vertex_if_unused(GCO_block_struct* block, int vertex);
// 1 when the solid's shells list the face, else 0.
int solid_lists_face(GCO_block_struct* block, int solid, int face);

// Collapses the sliver face one step after another (calling itself after
// every step that lowered the face's edge count) at C = 1.01 x tolerance.
// 0 when it finished a collapse step (the face may be gone: the caller
// looks at its slot), -1 when it gives up: a face of more than one domain,
// one its solid does not list, a sharpest corner wider than 3 radians, far
// ends that cannot be brought within C, or a failed step.  Debug lines
// "INFO : dist (%f) > tol (%f) - attempt to split one of the edges (%d %d)"
// and "INFO : dist (%f) < tol (%f) - attempt to merge the %d edges in face
// %d".
int split_or_merge_edges(GCO_block_struct* block, int solid, int face, double tolerance);

// Folds a face of one domain of exactly two edges E1, E2 away: E2 takes
// E1's place in the other face of E1 (or, without one, gives up this
// face), E1 and the face with its surface are deleted.  A face that is the
// whole solid (its first shell holds fewer than two faces) goes with all
// its edges and the shell's count becomes 0.  Always 0 (a face of another
// shape, or whose neighbour across E1 has no domain or does not list E1,
// is left as it is).
int fold_two_edge_face(GCO_block_struct* block, int solid, int face);

// Splits the edge at the foot of the point on its curve (projected at
// 0.001 x tolerance): the second curve piece, the new edge and the new
// vertex go into the next three slots of the block, and every face of the
// edge has its (u, v) curve split and the new edge put behind the old one.
// -1, the block as it was, when the foot lies outside the edge's range or
// within the tolerance of either vertex, or a face's (u, v) parameter
// falls outside its curve's range shrunk by 1e-6 of its length, or a step
// fails.
int split_edge_at_point(GCO_block_struct* block, int edge, const double point[3], double tolerance);

// Merges two consecutive edges of the face whose far ends lie within the
// tolerance into at most one edge (the one that bounds another face stays,
// edge2 when both do), the far-end vertices joined at their midpoint.  0,
// or -1 when the two do not follow each other, do not meet, their far ends
// lie too far apart or a step fails.
int merge_face_edges(GCO_block_struct* block, int edge1, int edge2, int face, double tolerance);

// Takes the first use of the edge out of the face's lists (its (u, v)
// curve freed); a domain left empty goes.  0, or -1 when the face does not
// use the edge.
int remove_edge_from_face(FACE* face, int edge);

// Removes an edge that a loop of its face uses twice, one use right after
// the other (a seam folded onto itself), through the double-edge removal
// of the B-rep layer, and its curve with it when no other edge names it.
// 0, or -1 when it is no double edge of one loop.
int remove_folded_seam_edge(GCO_block_struct* block, int edge);
