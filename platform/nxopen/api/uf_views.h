#pragma once
// The modelling views of the work part: the standard views "TOP",
// "FRONT", "RIGHT", "BACK", "BOTTOM", "LEFT", "TFR-ISO" and "TFR-TRI" in
// the layout "L1", one of them the work view ("TFR-ISO" in a new part).
// A view holds its orientation (rows: the view's X, Y and Z axes in model
// space), its centre, its scale and six display settings (1 to 6, 1 to 2
// four times, 1 to 3).  An empty view name names the work view.  The
// numbered routines return 1 for a view that does not exist.

#include "platform/nxopen/api/uf_types.h"

int UF_VIEW_ask_work_view(tag_t* view);
int UF_VIEW_ask_tag_of_view_name(const char* view_name, tag_t* view);
int uc6430(const char* view_name, double center[3], double* scale);
int uc6431(const char* view_name, const double center[3], double scale);
// option 1: centre the view on the displayed objects of the part and fit
// them into a view window of 200 by 150 model units at scale 1.
int uc6432(const char* view_name, int option);
int uc6433(const char* view_name, double matrix[9]);
// option 4: values are the X axis, then the Y axis (6 doubles), made
// orthonormal; option 1: the matrix object `matrix`.
int uc6434(const char* view_name, int option, tag_t matrix, const double values[6]);
int uc6444(const char* view_name, int* s1, int* s2, int* s3, int* s4, int* s5, int* s6);
int uc6445(const char* view_name, int s1, int s2, int s3, int s4, int s5, int s6);
// Makes the view the work view: 0, or 1 when there is no such view.
int uc6449(const char* view_name);
// Saves the view (empty: the work view) under new_name: keep 1 keeps the
// view and adds a copy (with its layer mask and clipping) under the new
// name, keep 0 renames it; an empty new
// name saves it in place.  restore (0 or 1) has no effect: views keep no
// unsaved state here.  1 for no view, UF_ERR_NAME for a new name in use,
// UF_ERR_WRONG_CLASS for a drawing's view under a new name.
int uc6450(const char* view_name, const char* new_name, int keep, int restore);
// The layout and work view names, buffers of at least 31 bytes.
int uc6466(char layout_name[31], char work_view_name[31]);
// 1 modelling; 2 drawing, refused (UF_ERR_NO_DRAWING) in a part without
// drawings, opening the first drawing when none is current (objects made
// in drawing state go on the current drawing's sheet, uf_drafting.h).
int UF_DRAW_set_display_state(int state);
int UF_DRAW_ask_display_state(int* state);
