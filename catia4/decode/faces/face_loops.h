#pragma once
// Loops of a CATIA V4 face: each loop of two or more edges becomes a closed
// chain in the (u, v) space of the face's surface, every edge with the
// direction in which the loop runs along its model-space curve, the end
// poles of neighbouring (u, v) curves snapped together, a straight (u, v)
// segment inserted where the loop runs along a collapsed side, and the
// whole loop oriented by its area.
#include "gco/model/gco_block.h"

struct FACE;
struct PCURVE;

// Closes loop `loop` of the face under construction, whose position arrays
// have room for `capacity` uses in all.  orientation: in 0 for an outer loop
// (weighted area not positive), +1 for an inner loop (not negative); out -1
// when the directions were all negated (the caller reverses the order of
// the loop's positions).  0 or -1.
int close_face_loop(FACE* face, int loop, int capacity, int& orientation, GCO_block_struct& block);

// Start and end point (u, v, 0) of an edge's (u, v) curve after turning it
// to run along its model-space curve (curve ids carried by the record).
int uv_curve_end_points(PCURVE* curve, GCO_block_struct& block, double ends[6]);
// Pairings of end-point records (start x, y, z then end x, y, z).
int match_curve_ends(const double a[6], const double b[6], double tol, int& dir_a, int& dir_b);
int match_next_curve_end(const double p[3], const double b[6], double tol, int& dir_b);
int match_curve_ends_via_third(const double a[6], const double b[6], const double c[6], double tol, int& dir_a,
                               int& dir_b);
// Moves the joint poles of two (u, v) curves onto one point.
void snap_curve_ends(const double a_uv[6], const double b_uv[6], PCURVE* a, PCURVE* b, int dir_a, int dir_b);

// Inserts after position k of lists that start at a loop's first position
// a straight (u, v) segment from A to B: edge 0, direction +1, and the
// surface id of the curve at k.  counts[0] (the loop's count) grows by one;
// the lists must have room for one more entry.  0, or -1 when the segment
// cannot be made.
int insert_gap_segment(int* counts, int ncounts, PCURVE** curves, int* edgeptr, int* direction, int k,
                       const double a[2], const double b[2]);
// The gap line builder of the edge loops: insert_gap_segment.
int insert_line_pcurve(int* counts, int ncounts, PCURVE** curves, int* edgeptr, int* direction, int k,
                       const double a[2], const double b[2]);
