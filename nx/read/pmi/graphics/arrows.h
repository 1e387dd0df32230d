#pragma once
// NX arrows drawn as graphics of the dim2: the outline of a triangle, a
// cross or a dot and, for filled arrows, a hatch of nested outlines, so
// that an arrow looks the same in a target without terminator symbols.
// Every item is a symbol graphic (type 3): lines sub-type 0, arcs
// sub-type 1, visible, width -1, no symbols; its colour that of integer
// preference 53, font and density preferences 54 and 55, but for the
// closing line of a closed triangle (preference 47's colour, font 1,
// density 1).  Integer preference 32 says which arrows are shown (1 both,
// 2 the first, 3 the second, other none), 29 whether a cross is drawn (16).
// The fill count is VXL_ARROW_FILL_FAC, 10 when it is not set.  NX gives
// an arrow's direction in radians, its included angle in degrees.

#include "gco/records/dimension2.h"
#include "platform/nxopen/api/uf_types.h"

// Draws each shown arrow (instance 1 or 2) of the object; the others are
// skipped with a debug line.  The result of the last arrow drawn, 0 when
// none.
int dr_ug_dim2_arrows(tag_t tag, DIMENSION2* dim2, const int* mpi, const double* mpr);

// Draws the arrow of the data block: NX's status when it cannot give the
// arrow (reported; nothing drawn), else the result of the fill (0 when
// the arrow is not filled).
int dr_ug_dim2_arrow(DIMENSION2* dim2, const int ann_data[10], const int* mpi, const double* mpr);

// The fill of a triangle with tip `origin` and corners p[0], p[2] (p[1]
// their middle): n triangles shrinking towards the centre.  The fill of a
// dot: n circles about the centre, radius k r / (n + 1).  0, or -1 when
// memory or a fill string fails (the lines made so far stay).
int fill_triangle_arrow(DIMENSION2* dim2, const double origin[2], const double p[3][2], const int* mpi);
int fill_circle_arrow(DIMENSION2* dim2, const double centre[2], double radius, const int* mpi);
