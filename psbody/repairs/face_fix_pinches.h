#pragma once
// Faces whose boundary crosses or touches itself, mended before the solid
// goes to the kernel: the crossing or touching point becomes a vertex on
// both edges, then a loop that touches itself is split into two faces (or
// a face and a loop) and two loops that touch are joined into one.  The
// places come from the face's FACE_SELF_INTERSECT and FACE_MIN_WIDTH rows,
// measured again after every fix.

#include <vector>

#include "gco/model/gco_block.h"

struct PCURVE;

// One end of a fix: the edge ending at the point and the edge starting
// there in one loop (one edge for both when the point lies within the
// tolerance of both its ends), and the vertex at the point.
struct Pinch_corner {
  int ending = 0, starting = 0;
  int vertex = 0;
  int domain = -1;
  bool tiny = false;
};

// Mends the face's crossings, then its pinch points, then those of the
// faces its splits added after it in the solid's face list ("#AMSG00 Face %d
// has self intersect at %f, %f, %f", "#AMSG00 Face %d has pinch point at
// %f, %f, %f", the "New face" forms, and "#AMSG00 Solid %d Face %d fixed
// at ..." or "... fix failed at ..." for each).  A face without (u, v)
// curves gets simple ones for the while.  0 (also when single fixes
// failed), or -1 when the face is not in its solid's face list or its
// curves cannot be made ("Failure to create simple face edge curves -
// cannot proceed").
int fix_face_self_intersections(GCO_block_struct* block, int face, double tolerance);

// Replaces the face's FACE_SELF_INTERSECT and FACE_MIN_WIDTH rows by a new
// measurement of its edge curves.  0, or -1 when a curve cannot be wrapped.
int check_face_self_intersections(GCO_block_struct* block, int face, double tolerance);

// Moves the point onto the intersection of the two curves near it when
// that lies inside both curves' ranges (1e-6 mm in model units); ids that
// name no curves leave it.  Always 0.
int refine_intersection_point(GCO_block_struct* block, int id1, int id2, double point[3]);

// Makes the point a corner on each of the two edges (or curves) of the
// face and splits or joins its loops there.  0 or -1.
int fix_face_pinch(GCO_block_struct* block, int face, int id1, int id2, const double point[3], double tolerance);

// 1 when the face edge at flat index `position` runs back along the next
// edge of its loop (more than half its samples project inside the next
// edge, none farther than the tolerance), else 0.
int is_edge_spike(GCO_block_struct* block, int face, int position, double tolerance);

// The loop splits and the loop join at two corners of the face.  0 or -1.
int split_outer_loop_face(GCO_block_struct* block, int solid, int face, const Pinch_corner& first,
                          const Pinch_corner& second, double tolerance);
int split_inner_loop_face(GCO_block_struct* block, int solid, int face, const Pinch_corner& first,
                          const Pinch_corner& second, double tolerance);
int join_face_loops(GCO_block_struct* block, int face, const Pinch_corner& first, const Pinch_corner& second,
                    double tolerance);

// 0 when the (u, v) point lies inside the closed polygon of n points (u, v
// pairs, the last joined to the first) run counter-clockwise, -1 otherwise
// (also on it, outside its box, for fewer than two points and for a
// clockwise polygon).
int point_in_uv_polygon_ccw(int n, const double* points, const double point[2]);

// The (u, v) polyline through a run of n (u, v) edge curves in order.  0
// with the points as (u, v) pairs, or -1 when a curve is missing or cannot
// be evaluated.
int uv_polyline_of_loop(int n, PCURVE* const* curves, int* count, std::vector<double>& points);
