#pragma once
// Degenerate sides of a PSURFACE net: sides that collapse to one point (a
// pole) are made exactly one point, and side codes that name real curves
// are dropped.  Side codes: 0 none, 1 the low side, 2 the high side, 3
// both; the u sides are the first and last pole of every row, the v sides
// the first and last row.

struct PSURFACE;

// Every pole of the sides named by the codes takes the mean of their poles
// (x, y, z; weights kept).  With both codes set the two sides share one
// point; a pair with a code 3 then changes nothing.  A code 3 on a
// direction of two linear columns (rows) changes nothing.
void collapse_psurface_edge(PSURFACE* surface, int u_code, int v_code);

// Drops from the codes each side that is a real curve: one running the same
// way as its neighbouring column (row) without turning back.
void refine_degenerate_side_codes(PSURFACE* surface, int& u_code, int& v_code);
