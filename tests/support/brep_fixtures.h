#pragma once
// Shared B-rep fixtures built into a test block the way a read leg builds
// them: a closed cube BREPSOL (six planes, twelve straight edges, eight
// vertices, each face one domain of four uses with (u, v) edge curves) and
// an OPENSOL sheet of one square face.  The solid's slot has usage 'n',
// every slot of its topology and geometry usage 'g'.

#include <vector>

#include "tests/support/block_builder.h"

// The ids of the entities of a fixture, in the block they were built in.
struct Brep_fixture_ids {
  int solid;
  std::vector<int> faces;     // in faceid order
  std::vector<int> surfaces;  // the plane of each face
  std::vector<int> edges;
  std::vector<int> curves;    // the line of each edge
  std::vector<int> vertices;
};

// The ids of a B-rep of the counts laid out from slot `base`: the solid,
// then the surfaces and the faces (nfaces each), the curves and the edges
// (nedges each) and the vertices.
Brep_fixture_ids brep_fixture_layout(int base, int nfaces, int nedges, int nverts);

// A cube from (0, 0, 0) to (size, size, size): faces -z, +z, -y, +y, -x,
// +x with outward normals and counter-clockwise loops seen from outside;
// vertex k at (k & 1, k >> 1 & 1, k >> 2 & 1) times size; every edge has
// two faces.
Brep_fixture_ids add_cube_brep(Test_block& block, double size = 10.0);

// A square sheet of side `size` in the xy plane, normal +z: an OPENSOL
// (complet 1) of one shell of one face whose four edges have one face each.
Brep_fixture_ids add_square_sheet(Test_block& block, double size = 10.0);
