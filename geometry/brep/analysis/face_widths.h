#pragma once
// Thin-face measures of a face's edge uses, in 3D on the edges' curves: the
// corner angle at the start of each use, the width of a sliver face, the
// width of a spike between adjacent edges, and the steps through a face's
// loops they walk.  A width of twice the limit means "not thin" (a failed
// or unfinished measure gives it too).
#include "gco/model/gco_block.h"

// The previous valid entry (above 0) before position `index` of a loop of
// an edge list spanning positions first to last, stepping over at most two
// entries: 0 with its position, or -1.  `loop` names the loop for the
// caller only.
int find_previous_valid_index(const int* edges, int index, int loop, int first, int last,
                              int* previous);

// The corner angle at the start of use i of the face between its edge and
// the previous edge of the loop (pi a straight continuation, 0 a fold
// back), and the opening flag: 1 when the two edges part by more than the
// width limit within their own ranges.  0, or -1 when the use has no edge,
// no previous edge, or a curve cannot be evaluated.
int check_edge_curves_overlap(GCO_block_struct* block, int face, int use, double width,
                              double* angle, int* opening);

// The width of the face measured across its outer loop from the start use
// (-1: the use of the sharpest corner) to the opposite side.  0, or -1.
int face_sliver_width(GCO_block_struct* block, int face, int start, double width,
                      double* measured);

// The width of the spike between the edge of use i and its adjacent edges:
// the smaller over its two ends of the largest distance from its samples
// to the adjacent edge, twice the limit where no spike is found.  0, or -1
// when the use has no edge or cannot be sampled.
int edge_edge_width(GCO_block_struct* block, int face, int use, double width, double* measured);

// The edge next to `edge` at its end `vertex` in the face's loops.  0, or
// -1 when the vertex is no end of the edge or the face does not use it.
int find_edge_in_face_loops(GCO_block_struct* block, int face, int edge, int vertex,
                            int* adjacent);

// project_point_gco_curve, with the foot on a circular arc brought onto the
// arc's other half when it falls outside the arc's angles.
int project_point_curve_in_range(GCO_block_struct* block, int curve, const double point[3],
                                 double foot[3], double* param, double* distance);

// Steps back through loop `loop` from use `start` for an edge, other than
// the measuring use's and the short ones (flags), onto whose range the point
// projects nearer than *distance; stops at one nearer than the limit.  1
// with *distance and *use set, or 0.
int find_nearer_loop_edge(GCO_block_struct* block, int face, int measuring, int loop, int start,
                          const double point[3], const int* short_flags, double width,
                          double* distance, int* use);
