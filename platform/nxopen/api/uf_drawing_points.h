#pragma once
// Small matrix services and drawing view counts that the drafting writer
// uses when it maps drawing positions into model space and back.
//
// Where a point lands: a point or line made in drawing state
// (UF_DRAW_set_display_state 2) is view dependent in the current drawing's
// sheet view and stays on the sheet; one made in modelling state (1) is a
// model object, shown by the member views like any other.

#include "platform/nxopen/api/uf_types.h"

// transpose = the transpose of the 3x3 matrix (row by row); the two may
// be the same array.  UF_ERR_NULL_ARGUMENT for a null array.
int UF_MTX3_transpose(const double matrix[9], double transpose[9]);
// product = matrix · vec (component i the dot product of row i with vec);
// product may be vec.  UF_ERR_NULL_ARGUMENT for a null array.
int UF_MTX3_vec_multiply(const double vec[3], const double matrix[9], double product[3]);
// The number of member views of the drawing (its sheet view not counted).
int UF_DRAW_ask_num_views(tag_t drawing, int* count);
// The number of member views of the drawing by its name (the sheet view not
// counted, chosen): 0, or 1 when the work part has no drawing of that name.
int uc6498(const char* drawing_name, int* view_count);
