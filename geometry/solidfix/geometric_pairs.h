#pragma once
// Comparisons of two surfaces that meet at an edge: whether two psurfaces
// are the same surface, and how the boundaries on which an edge lies on
// each of two psurfaces relate to each other.

struct PSURFACE;

// 10 when both psurfaces have the same counts and degrees, every knot
// agrees within 1e-6 of its knot range, every pole within x and the
// origins within x; else 0.
int psurfs_identical(const PSURFACE* first, const PSURFACE* partner, double x);

// How the side of form g (FORM_*) of `first` meets the side of form f of
// `partner`:
//  10 the surfaces are identical (psurfs_identical);
//   4 one form is 0 and the other a boundary (1 to 4), or one a boundary
//     and the other an interior line (5, 6);
//   1 both boundaries run between the same two corners (either way round,
//     corner distances below x) with the same pole count and degree, every
//     interior pole within x of its partner and knot vectors that map
//     linearly onto each other (within 0.001 of the knot range);
//   2 the same corners but different counts or degrees, or knots that do
//     not map linearly;
//   0 the same corners but an interior pole pair farther apart than x;
//   3 no pairing of the corners, but a corner of one within x of a corner
//     of the other; 4 no corner near.
// Two forms of 0, or a 0 beside an interior line, answer 0, and so do two
// interior lines (they name no pole row to compare).
int compare_psurf_edges(const PSURFACE* first, const PSURFACE* partner, int g, int f, double x);

// 1 when the boundary of form1 of `first` and that of form2 of `partner`
// coincide within the tolerance (compare_psurf_edges answers 1); else 0.
int match_psurface_boundaries(const PSURFACE* first, const PSURFACE* partner, int form1, int form2,
                              double tolerance);
