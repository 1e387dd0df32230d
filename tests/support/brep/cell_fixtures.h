#pragma once
// Faces on closed surfaces whose edge curves are already cut at the seam
// and middle lines of their boxes, as the cell split takes them: each loop
// a (u, v) polyline of iso segments, each segment one edge (its 3D curve
// the surface's iso curve over the segment), with its straight (u, v) edge
// curve.  Ends that are one 3D point (across a seam) are one vertex.

#include <array>
#include <vector>

#include "tests/support/block_builder.h"

struct Cell_face_fixture {
  int solid = -1;    // an OPENSOL of one shell
  int face = -1;
  int surface = -1;
  int closed_u = 0, closed_v = 0;
  double box[6] = {0, 0, 0, 0, 0, 0};  // umin, vmin, umid, vmid, umax, vmax
  std::vector<int> edges;               // one per segment, loop after loop
  std::vector<int> vertices;
};

// The cut face: `loops` are (u, v) polylines (a closed loop repeats its
// first point; a loop round the surface ends one period from its start);
// every second segment's edge runs against its use (direction -1).  With
// empty_first the face's first domain holds no use.  The loops listed in
// vertex_loops lie along a collapsed side: their segments are vertex-loop
// uses of the one vertex there.  The surface record
// (type `type`) passes to the block; the box is the surface's (u, v) range
// with its middles.
Cell_face_fixture add_cell_face(Test_block& block, int type, void* surface, int dirn,
                                const std::vector<std::vector<std::array<double, 2>>>& loops,
                                bool empty_first = false, const std::vector<size_t>& vertex_loops = {});

// A cylinder of radius 2 about z (u the height, v the angle; dirn -1) and a
// torus of radii 5 and 1.5 about z (u round the tube, v round the axis).
void* cell_cylinder();
void* cell_torus();
// A cone over the circle of radius 2 in z = 0 narrowing to its apex at
// height 4 (u from the base circle to the apex, v the angle; dirn -1).
void* cell_cone();
// A bilinear PSURFACE closed in u round the square (0, 0), (1, 0), (1, 1),
// (0, 1) (u 0 to 4), v 0 to 2 the height z.
void* cell_tube_psurface();

// A closed polygon of iso segments given by its corners counter-clockwise,
// cut where the lines `us` (u values) and `vs` (v values) cross it, and run
// clockwise (a hole).
std::vector<std::array<double, 2>> clockwise_polygon(const std::vector<std::array<double, 2>>& corners,
                                                     const std::vector<double>& us, const std::vector<double>& vs);

// What validation does after a split: the new faces appended to the shell
// and every face, and the vertices of their edges, named by the solid.
void link_cell_faces(Test_block& block, int solid, const std::vector<int>& new_faces);
