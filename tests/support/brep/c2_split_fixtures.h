#pragma once
// Fixtures of the splits of NURBS geometry at its break knots (interior
// knots where the geometry is at most C1): curves and surfaces whose poles
// lie over their Greville points (x = u, y = v) at uneven heights, so that
// a knot of the degree's multiplicity less one is a true break, and sheets
// of psurface faces crossed by such knots.

#include <vector>

#include "tests/support/brep_fixtures.h"

struct PCURVE;
struct PSURFACE;

// The height of pole (i, j) of the fixtures' curves and surfaces.
double c2_pole_height(int i, int j);

// A pcurve of form 'n' of the degree and stored knots (poles + degree - 1
// values) over the Greville points of its knots: x = u, y 0, z the uneven
// heights of row 0.
PCURVE* c2_test_pcurve(int degree, const std::vector<double>& stored_knots);
// The same for a psurface: x = u, y = v, z the heights.
PSURFACE* c2_test_psurface(int degree_u, int degree_v, const std::vector<double>& stored_u,
                           const std::vector<double>& stored_v);

// The stored u knots of the bicubic fixtures: 0 0 0 0.5 1 1 1.5 2 2 2
// (eight columns), a double knot at 1 between simple ones.
std::vector<double> c2_double_knot_u();

// An OPENSOL of one face on the bicubic psurface of c2_double_knot_u in u
// and one span [0, 1] in v, the face its whole range: vertices 0 (0, 0), 1
// (2, 0), 2 (2, 1), 3 (0, 1) in (u, v); edges the boundary's iso curves as
// cubic PCURVEs (0 bottom from 0 to 1 and 2 top from 3 to 2, with the
// surface's u knots; 1 right from 1 to 2, 3 left from 0 to 3); the loop 0
// +1, 1 +1, 2 -1, 3 -1 with straight (u, v) curves.
Brep_fixture_ids add_double_knot_sheet(Test_block& block);

// An OPENSOL of two shells on the flat bilinear psurface of the corner
// sheets ((u, v, 0), knots 0 to 4 in u and 0 to 2 in v): shell 0 the convex
// quadrilateral (0.5, 0.4), (2.6, 0.6), (2.4, 1.6), (0.6, 1.4), crossed by
// the knots u = 1, u = 2 and v = 1; shell 1 the square [3.2, 3.8] x [1.2,
// 1.8] inside one cell, on its own surface.  faces: the quadrilateral, the
// square.
Brep_fixture_ids add_convex_two_shell_sheet(Test_block& block);

// Two OPENSOLs, each of one face inside one cell of the same flat bilinear
// psurface slot: face 0 [1.2, 1.8] x [0.2, 0.8], face 1 [2.2, 2.8] x [0.2,
// 0.8].  solid is the first one's; faces and surfaces list both (the
// surface twice).
Brep_fixture_ids add_two_cells_on_one_psurface(Test_block& block);

// An OPENSOL of one face on a single-span bilinear psurface over [0, 4] x
// [0, 2] ((u, v, 0)) whose bottom edge, from (1, 0.5) to (3, 0.5), runs
// along a straight degree-1 PCURVE of poles at u = 1, 1.6, 2.2, 3 (knots 0,
// 0.4, 1.5, 2: two break knots, where its speed changes); the square's
// other edges are straight lines to (3, 1.5) and (1, 1.5).  The loop runs
// counter-clockwise with its straight (u, v) curves.
Brep_fixture_ids add_broken_edge_sheet(Test_block& block);
