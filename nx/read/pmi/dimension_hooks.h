#pragma once
// The two steps the dimension readers hand to the drafting-aid readers'
// own routines: the styles of the graphics by their role, and the turning
// of a PMI dimension into the orientation of the view it is shown in.
//
// HOOK: both bodies stand in for the routines of the leader/style and the
// view-reorientation readers; they are the only places to connect those.

#include "gco/records/dimension2.h"
#include "platform/nxopen/uf_types.h"

// Colours, fonts and widths of the graphics by role, and the indices of
// the first dimension line and of the first extension line (-1 when none).
// Until connected it only finds the two indices and leaves the styles as
// the annotation data gave them.
void style_dim2_graphics(DIMENSION2* dim2, const int* mpi, int* first_dimension, int* first_extension);

// The view orientation of a PMI dimension shown with another orientation:
// true, with the view's matrix (nine values, rows X, Y and the normal),
// when the dimension is to be re-oriented into it.  Until connected it
// never re-orients (false).
bool dimension_view_orientation(tag_t tag, const double annotation_matrix[9], double view_matrix[9]);

// The dim2's graphics [first, end) taken from the annotation plane (the
// transposed annotation matrix) into the view's plane.  Until connected it
// leaves them as they are.
void reorient_dimension_graphics(DIMENSION2* dim2, int first, int end, const double annotation_transposed[9],
                                 const double view_matrix[9]);
