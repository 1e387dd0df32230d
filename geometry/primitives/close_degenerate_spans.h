#pragma once
// Collapsed boundary spans of the surface of a close primitive spread out
// before its solid is built: a Bezier span whose poles along the first or
// last row (or column) all lie at one point has its inner poles moved a
// short way along the boundary, so that the boundary edge there has a
// length again.

struct PSURFACE;

// For a surface of form 'n': at every interior u knot of full multiplicity
// (the u degree), in the first and the last row, a span whose poles b+1 to
// b+p all lie within `tolerance` of its first pole b in each coordinate is
// spread (spread_collapsed_poles, direction 1); then the same with the v
// knots along the first and last pole columns (direction 2).  1 when a
// span was spread, 0 when none needed it (or the form is another), -1 at
// the first spread that fails.
int fix_close_degenerate_segments(PSURFACE* surface, double tolerance);

// Spreads the collapsed span whose first pole is n, along row `index`
// (direction 1) or pole column `index` (direction 2): poles before the
// span's middle move back towards pole n - 1, those after it forward
// towards the first pole past the span that lies farther than the
// tolerance, each step 2 x tolerance or the gap shared out when the gap is
// short.  -1 (nothing moved) when n is below 3, pole n - 1 lies within the
// tolerance of pole n, or no pole past the span lies farther.
int spread_collapsed_poles(PSURFACE* surface, double tolerance, int direction, int index, int n);
