#pragma once
// The terminator symbols of a dimension in the consistency check: symbols
// that no graphics item lists are given to the line or arc they lie on,
// dimension lines and leaders without symbols get arrows, and the symbols
// of annotations that are no true dimensions are drawn inside.

struct DIMENSION2;

// Gives every symbol to the first line or arc (of a true dimension: the
// first dimension line) with an end at its position, with its location and
// angle (a symbol some graphics item lists already is not listed again);
// repairs a zero size and a colour that differs from the graphics.  The
// number of symbols assigned.
int assign_term_symbols(DIMENSION2* dim, int* counter);
// Adds arrows to a dimension that has none: true dimensions at the ends of
// their straight dimension lines (one, at the start, for dim_type 1),
// others at the ends of their straight leaders away from the text.  The
// number added, or -1 when the dimension already has symbols.
int add_dim2_term_symbols(DIMENSION2* dim, int* counter);
// The terminator-symbol step of the check for the dimension of gco id
// `gco_id`; `referenced` is the number of symbol references of its
// graphics items.
void check_dim2_term_symbols(int gco_id, DIMENSION2* dim, int referenced, int* counter);
