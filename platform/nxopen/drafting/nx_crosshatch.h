#pragma once
// How the store keeps a crosshatch (uf_drafting_xhatch.h), for the
// annotation readers and the part file (not for callers).  Its properties
// after the common two:
//   l<m>   the boundary curves, boundary after boundary
//   i      the number of boundaries b, their b member counts, material,
//          colour, density, the axis left out of its plane coordinates
//          (0 x, 1 y, 2 z)
//   l0/l1  the view it was made in (none: 0 given)
//   r3     angle (degrees), distance, tolerance
//   i<h>   the segment count of each hatch line (each at least 1)
//   r<4s>  the segments, x1 y1 x2 y2 each, in its plane coordinates
#include <vector>

#include "platform/store/store.h"

enum { xh_curves = 2, xh_ints = 3, xh_view = 4, xh_reals = 5, xh_counts = 6, xh_segments = 7, xh_properties = 8 };

// The hatch lines of a stored crosshatch, each its segments: 0, or
// UF_ERR_BAD_VALUE for a record that does not hold together.
int nx_crosshatch_lines(const Store_object& o, std::vector<std::vector<double>>& lines);
// Where a stored crosshatch lies: the start of its first boundary curve,
// and the axis its plane coordinates leave out.  0, or the status.
struct Nx_part;
int nx_crosshatch_origin(const Nx_part& part, const Store_object& o, double origin[3], int* axis);
// The preferences a stored crosshatch was made with (material, colour,
// density, angle, distance, tolerance) in place of those entries of the
// given preference arrays (uf_drafting.h); a record that does not hold
// together leaves them.
void nx_crosshatch_preferences(const Store_object& o, int mpi[100], double mpr[70]);
// The part file's check of a crosshatch: 0 or the status.
int nx_check_crosshatch(const Store& store, const Store_object& o);
