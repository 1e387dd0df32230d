#pragma once
// Small bilinear psurfaces closed in one or both directions, for the
// one-face sheets and the boundary services: a square tube closed in u, a
// square ring closed in u and v, and a tube whose top row collapses to a
// point smaller than the degenerate-side length.

struct PSURFACE;

namespace closed_psurfaces {

// Four sides of 2 around the z axis (u, knots 0 to 4), from z = 0 to z = 2
// (v, knots 0 to 1).
PSURFACE* square_tube();
// The square tube's section (u) swept around a square of half-width 4 (v):
// closed in both directions, knots 0 to 4 in each.
PSURFACE* square_ring();
// The square tube with its top row shrunk to within 0.0002 of the axis.
PSURFACE* tube_with_collapsed_top();

}  // namespace closed_psurfaces
