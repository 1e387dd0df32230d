#pragma once
// The surface-check points of a face (FACET_POINT rows: the point and its
// (u, v) on the face's surface) shared out among the faces split from it.

#include <vector>

#include "gco/model/gco_block.h"

struct PCURVE;

// The rows of the face's check points (FACET_POINT, code 241103), in
// attribute order, and one row's five values: the point and its (u, v);
// false when the row does not hold five reals.
std::vector<int> surface_check_point_rows(const GCO_block_struct* block, int face);
bool read_surface_check_point(const GCO_block_struct* block, int face, int row, double values[5]);

// With the surface-check switch on: the (u, v) of each check point of the
// face found again on its surface (cylinder angles and torus angles below
// 0 moved up a turn).  0 when the switch is off or the face has a check
// point, -1 for a slot that is no FACE or a face without check points.
int adjust_surface_check_angles(GCO_block_struct* block, int face);

// With the switch on: the check points of faces[0] (the parent) handed to
// the faces (the parent first) whose first domain holds them in the
// parameters of the parent's surface as it was (slot `surface` of
// `before`); a point on a boundary goes to every face it lies on, and a
// point that no face takes stays with the parent.  0, or -1 after "Memory
// allocation error\n".
int apportion_surface_check_data(GCO_block_struct* block, const std::vector<int>& faces, GCO_block_struct* before,
                                 int surface);

// The (u, v) polygon of the curves: each curve sampled at its knots with
// `degree` steps between distinct ones.  0, or -1 when no room can be had.
int face_boundary_polygon(int count, PCURVE* const* curves, std::vector<double>& points);

// A pooled check point: the point, its (u, v), and whether a face took it.
struct Check_point {
  double values[5] = {0, 0, 0, 0, 0};
  bool taken = false;
};

// Gives the face every pooled point inside or on the (u, v) polygon; those
// strictly inside leave the pool.  0.
int keep_face_check_points(GCO_block_struct* block, int face, std::vector<Check_point>& pool,
                           const std::vector<double>& polygon);
