#pragma once
// Where two edges of a face cross or come close: a tree of bounding boxes
// over each edge curve's parameter range (conics, strings and pcurves), a
// search over pairs of trees that descends only where boxes overlap and
// solves for the closest approach of two curve pieces, and the test of a
// face's edge pairs that records its crossings as FACE_SELF_INTERSECT rows
// and its narrow places as FACE_MIN_WIDTH rows.
#include <vector>

#include "gco/model/gco_block.h"

struct PCURVE;
struct Curve_boxes;

// What a segment's search found: kind 1 the curves meet, 2 they come
// within the tolerance, 3 they do so at the end of a segment.
struct Curve_box_result {
  int kind = 0;
  double point[3] = {0, 0, 0};  // on this tree's curve
  double other[3] = {0, 0, 0};  // on the other curve
  double distance = 0;
  int reported = -1;  // the curve id it was recorded with
  double param = 0, other_param = 0;
};

// One piece of a curve's parameter range with its end points and
// derivatives and the box that encloses it.
struct Curve_box_segment {
  int level = 1;
  double t0 = 0, t1 = 0;
  int span = -1;
  double p0[3] = {0, 0, 0}, d0[3] = {0, 0, 0}, p1[3] = {0, 0, 0}, d1[3] = {0, 0, 0};
  double box[6] = {0, 0, 0, 0, 0, 0};  // min x, y, z, max x, y, z
  Curve_boxes* children = nullptr;     // five pieces once subdivided
  Curve_box_result* result = nullptr;
};

struct Curve_boxes {
  void* curve = nullptr;
  int type = 0;
  std::vector<Curve_box_segment> segments;
};

// The tree of a CONIC (about one segment per radian), STRING (one per
// span) or PCURVE (one per knot span, or about eight per millimetre of a
// curve of more than 200 distinct knots).  0, or -1 (no tree) for another
// type or a failed evaluation.
int build_curve_boxes(void* curve, int type, Curve_boxes** tree);
int free_curve_boxes(Curve_boxes* tree);
// Splits a top segment into five children (once).  0, or -1.
int subdivide_curve_box(Curve_boxes* tree, int segment);

// Searches every segment of A without a result against B within the two
// parameter ranges, storing what it finds on A's segments.
int intersect_curve_boxes(Curve_boxes* a, Curve_boxes* b, const double range_a[2],
                          const double range_b[2], double tolerance);
int intersect_box_with_curve_boxes(Curve_boxes* a, int segment, Curve_boxes* b,
                                   const double range_a[2], const double range_b[2],
                                   double tolerance);
// -1 when the boxes overlap within the margin and both segments meet their
// ranges, else 0.
int curve_boxes_overlap(const Curve_box_segment& a, const Curve_box_segment& b,
                        const double range_a[2], const double range_b[2], double margin);
// 1 when segment a may reach its closest approach to b inside them both.
int boxes_may_approach(const Curve_box_segment& a, const Curve_box_segment& b);
// The closest approach of two segments: kind 0 when nothing was found.  0,
// or -1 when an evaluation failed.
int closest_approach_of_boxes(Curve_boxes* a, int sa, Curve_boxes* b, int sb,
                              const double range_a[2], const double range_b[2], double tolerance,
                              double* param_a, double* param_b, double point_a[3],
                              double point_b[3], double* distance, int* kind);
// The foot of the point on the pcurve near the start parameter (Newton
// steps, then the general near projection).  0, or the result of
// project_point_to_pcurve_near.
int eval_pcurve_near_point(PCURVE* curve, const double point[3], int n, double tolerance,
                           double foot[3], double* param, double* distance);

// The crossings and narrow places between the face's edges, one tree per
// real edge use in loop order, at the tolerance: pairs that share a vertex
// are searched only beyond where they part.  Rows FACE_SELF_INTERSECT and
// FACE_MIN_WIDTH on the face.  0.
int face_self_intersections(GCO_block_struct* block, int face, const std::vector<Curve_boxes*>& trees,
                            double tolerance);
// Where two curves that share an end part by more than the tolerance:
// kind 1 apart already, 2 apart at the returned parameters, 3 the first
// stays within the tolerance of the other all along.  0, or -1.
int check_shared_vertex_approach(Curve_boxes* a, Curve_boxes* b, int end_a, int end_b,
                                 double tolerance, const double range_a[2],
                                 const double range_b[2], double* param_a, double* param_b,
                                 int* kind);
