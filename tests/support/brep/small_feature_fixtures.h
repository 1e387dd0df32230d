#pragma once
// B-rep fixtures of small features: open solids (OPENSOL) of plane faces in
// z = 0 (normal +z, u = x, v = y), straight STRING edges, every loop
// counter-clockwise seen from +z (holes clockwise) and every use with its
// (u, v) curve.  Vertex, edge and face numbers below index the fixture's
// ids.

#include <array>
#include <vector>

#include "tests/support/brep_fixtures.h"

// Plane faces of the polygon of vertices: edges between the listed vertex
// pairs, loops of edge uses (edge, sense).
Brep_fixture_ids add_plane_polygon_sheet(Test_block& block, const std::vector<std::array<double, 3>>& vertices,
                                         const std::vector<std::array<int, 2>>& edges,
                                         const std::vector<std::vector<std::vector<Curved_use>>>& faces);

// Two squares side by side, face 0 [0, 10] x [0, 10] and face 1 [10, 20] x
// [0, 10], sharing the line x = 10 cut into three edges: 1 from (10, 0) to
// (10, 5 - gap / 2), 2 the short edge of length `gap` and 3 on to (10, 10).
Brep_fixture_ids add_shared_short_edge_sheet(Test_block& block, double gap = 0.0004);

// Three faces across y: 0 [0, 10] x [-5, 0], 1 the sliver [0, 10] x [0,
// width] and 2 [0, 10] x [width, 5].  Edge 2 is shared by faces 0 and 1
// (y = 0), edge 5 by faces 1 and 2 (y = width); edges 4 and 6 are the
// sliver's ends.
Brep_fixture_ids add_sliver_sheet(Test_block& block, double width = 0.0005);

// One face: the square [0, 10] x [0, 10] and the rectangle [-5, 0] x [0,
// 6] joined along x = 0, whose loop runs down x = 0 from (0, 10) to (0, 2)
// (edge 3), back up along it to the tip (offset, 6) (edge 4, the spike),
// then out to (-5, 6) (edge 5).
Brep_fixture_ids add_spike_sheet(Test_block& block, double offset = 0.0003);

// One face whose outer loop dips from (6, 10) down to (5, gap) (vertex 4)
// and back up to (4, 10), so that it comes within `gap` of its own bottom
// edge 0 at (5, 0): two counter-clockwise parts touching there.
Brep_fixture_ids add_self_touching_sheet(Test_block& block, double gap = 0.0004);

// The square [0, 10] x [0, 10] with a triangular hole (5, gap), (3, 5),
// (7, 5) (vertices 4 to 6, edges 4 to 6) whose lowest corner comes within
// `gap` of the outer bottom edge 0.
Brep_fixture_ids add_touching_hole_sheet(Test_block& block, double gap = 0.0004);
