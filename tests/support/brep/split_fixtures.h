#pragma once
// B-rep fixtures for face splits along iso lines, with the (u, v) edge
// curves that the splits cut.

#include <array>
#include <vector>

#include "tests/support/brep_fixtures.h"

// The sheet's surface point at (u, v): (u, v, 0.1 u v).
std::array<double, 3> split_sheet_point(double u, double v);

// An OPENSOL of two faces, each on its own copy of a bilinear PSURFACE
// (z = 0.1 u v; u 0 to 4 in four spans, v 0 to 2 in two): face 0 the
// rectangle [0, 3] x [0, 2], face 1 [3, 4] x [0, 2].  Vertices at the
// corners: 0 (0, 0), 1 (3, 0), 2 (3, 2), 3 (0, 2), 4 (4, 0), 5 (4, 2).
// Edges (straight degree-1 PCURVEs): 0 from 0 to 1, 1 from 1 to 2 (shared:
// face 0 +1, face 1 -1), 2 from 2 to 3, 3 from 3 to 0, 4 from 1 to 4, 5
// from 4 to 5, 6 from 5 to 2.  Loops: face 0 edges 0, 1, 2, 3; face 1
// edges 4, 5, 6, 1 (reversed).  Every use has its straight (u, v) curve.
Brep_fixture_ids add_split_sheet(Test_block& block);
