#pragma once
// The colour, font and density of a dim2's graphics by their role, from
// the object's integer drafting preferences: 41 to 43 first extension
// lines, 44 to 46 second extension lines, 47 to 49 first dimension lines
// and leaders, 50 to 52 second dimension lines (colour number, font,
// width each).

#include "gco/records/dimension2.h"

// Graphics item `graphic` takes preferences k (colour), k + 1 (font when 2
// to 7, else 1) and k + 2 (density when 2 or 3, else 1); width -1.
void set_dim2_graphic_style(DIMENSION2* dim2, const int* mpi, int k, int graphic);

// Every graphic styled by its role: the first dimension line and the first
// leader by 47, the second dimension line by 50, the first extension line
// by 41, the second by 44, other extension lines by 41 and every other
// graphic by 47.  The indices of the first dimension line and the first
// extension line (-1 none).
void set_dim2_graphics_styles(DIMENSION2* dim2, const int* mpi, int* first_dim_line, int* first_ext_line);
