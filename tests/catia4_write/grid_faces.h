#pragma once
// B-rep faces in the form the CATIA V4 writer takes them: faces of (u, v)
// loops on a bilinear surface of 4 x 4 patches over [0, 40] x [0, 40] in
// z = 0, (u, v) at (10 u, 10 v, 0), with their edges (on degree-1 curves),
// vertices and (u, v) edge curves; and the open solids that group them.
#include <array>
#include <vector>

#include "gco/records/pcurve.h"
#include "tests/catia4_write/write_fixture.h"

namespace c4w {

using Uv = std::array<double, 2>;

// A degree-1 curve from a to b.
PCURVE* segment(const Vec3& a, const Vec3& b);

// The grid surface (usage 's').
int add_grid_surface(Test_block& b);

struct Grid_face {
  int face = 0;
  std::vector<int> edges;  // in use order
};
// Faces from loops of (u, v) corners (the first loop the outer one,
// counter-clockwise; holes clockwise), each of the look (layer, colour).
// An edge joins two corners; two faces naming the same pair share it.
// The edges' model points are (scale u, scale v, 0): the grid surface's
// points at scale 10.
std::vector<Grid_face> add_grid_faces(Test_block& b, int surface, const std::vector<std::vector<std::vector<Uv>>>& faces,
                                      const Look& look = {}, double scale = 10);
// An OPENSOL of the shells (face slots, shell after shell) of the look;
// its faces become its members (usage 'g', their solid the open solid).
int add_open_solid(Test_block& b, const std::vector<std::vector<int>>& shells, const Look& look = {});
// The face of the (u, v) box [u0, u1] x [v0, v1], counter-clockwise.
std::vector<std::vector<Uv>> box_face(double u0, double v0, double u1, double v1);

}  // namespace c4w
