#pragma once
// B-rep fixtures of the preparation of psurface faces for the kernel: a
// face on a psurface with a crease (an interior knot of full multiplicity),
// a face on a psurface that pinches to a point along a knot line (a bow
// tie), and one-face sheets whose (u, v) curves miss each other at the
// corners by chosen gaps.

#include <array>
#include <vector>

#include "tests/support/brep_fixtures.h"

struct PSURFACE;

// The creased surface's point at (u, v), u 0 to 2, v 0 to 1: (u, v, 0) for
// u up to 1, (u, v, u - 1) beyond; the crease lies along u = 1.
std::array<double, 3> creased_point(double u, double v);

// The he_id and the attribute row (code 4711, "FACE NOTE", one real 2.5)
// of the creased face.
constexpr int creased_face_he_id = 8123;
constexpr int creased_face_attribute = 4711;

// An OPENSOL of one face on a PSURFACE of form 'n', cubic in u with the
// triple interior knot 1 (u knots 0 0 0 0 1 1 1 2 2 2 2, seven columns),
// linear in v (two rows), the poles evenly spaced on creased_point.  The
// face covers the whole range [0, 2] x [0, 1]: vertices 0 (0, 0), 1 (2,
// 0), 2 (2, 1), 3 (0, 1) in (u, v); edges (straight PCURVEs, the bottom
// and top of degree 1 through the crease point, knot at the crease) 0
// bottom from 0 to 1, 1 right from 1 to 2, 2 top from 3 to 2, 3 left from
// 0 to 3; the loop 0 +1, 1 +1, 2 -1, 3 -1.  The face carries its he_id and
// attribute row; its (u, v) curves are not made.
Brep_fixture_ids add_creased_psurface_sheet(Test_block& block);

// A bilinear PSURFACE of form 'n' (u 0 to 4 in four spans, v 0 to 1) whose
// pole column 2 collapses to the point (2, 0.5, 0): the surface pinches to
// that point along u = 2, a bow tie of two halves.  The other poles lie at
// (u, v, 0).
PSURFACE* bow_tie_psurface();

// An OPENSOL of one face on the bow tie whose loop is the rectangle [2.5,
// 4] x [0, 1] in (u, v), on the right half: vertices from (2.5, 0)
// counter-clockwise, straight edges, the (u, v) curves made.
Brep_fixture_ids add_bow_tie_sheet(Test_block& block);

// The surfaces a corner sheet lies on: the flat bilinear PSURFACE (u, v,
// 0) over [0, 4] x [0, 2], or a tube closed in v: v 0 to 4 round the
// square (0, 0), (1, 0), (1, 1), (0, 1) (so its v period is 4), u 0 to 2
// the height z.
enum class Corner_sheet_surface { flat, v_closed_tube };
PSURFACE* corner_sheet_surface(Corner_sheet_surface kind);

// An OPENSOL of one face on a corner sheet surface whose loop has one use
// per entry of `uses`, each (u0, v0, u1, v1): its (u, v) curve is the
// straight line from (u0, v0) to (u1, v1), so that consecutive curves meet
// or miss by what the entries say.  Vertex k lies at the surface point of
// use k's start, edge k (direction +1) runs from vertex k to vertex k + 1
// (the last one back to vertex 0) on the straight 3D line between them.
Brep_fixture_ids add_corner_sheet(Test_block& block, Corner_sheet_surface kind,
                                  const std::vector<std::array<double, 4>>& uses);

// The flat square [1, 3] x [0.5, 1.5] whose four curves each miss the next
// one's start by 1e-3 (overshooting or falling short along their line):
// the face that needs its corners joined.
Brep_fixture_ids add_gapped_square_sheet(Test_block& block);
