#pragma once
// Draw arrows into DIMENSION2 arrows, areas into X_HATCH records, and the
// one routine that appends a line or arc to the graphics of either record.
#include "gco/records/dimension2.h"

// Appends a graphic of `type` (0 dimension, 1 extension, 2 leader, 10
// added ...) of kind 1 (line from the first to the second point) or 2 (arc
// about the centre from the first to the second point) to the list.  Points:
// first (x, y), second (x, y), centre (x, y).  The new index, or -1 with the
// list and count as they were.
int dr_cat_dim_grapics(int type, double line_width, int colour, int texture, int kind, const double points[6],
                       int& count, Gco_dim_graphics**& list);

// Attaches the symbol to graphic g of the record: the symbol joins the
// record's terminator symbols and its index the graphic's list.  A symbol for
// a graphic that was not made (g < 0), or that cannot be listed, is freed.
// 0, or -1 when it was dropped.
int add_term_symbol(DIMENSION2* record, Gco_dim2_term_symbol* symbol, int g);

// A draw arrow from the element's data doublewords (model form): 0, -1
// unknown subtype, -2 fewer than 5 words, -3 the graphic failed, -4 no
// record.  The new DIMENSION2 in `record`.
int dr_cat_arrow(int model, int subtype, int plane, double view_scale, double view_angle, const double* words,
                 int word_count, int colour, void** record);

// An area element into an X_HATCH: 0, -1 no record, -2 a polygon or the
// hatch code lies beyond the words, -3 a graphic failed.  The new record in
// `record`; nothing is left there on failure.
int dr_cat_area(int model, int subtype, int plane, double view_scale, double view_angle, const double* words,
                int word_count, int colour, void** record);

// Hatch type, angle (radians) and spacing of an area's hatch code.
void hatch_code_pattern(int code, int& hatch_type, double& angle, double& offset);
