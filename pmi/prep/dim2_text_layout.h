#pragma once
// The layout steps of the consistency check: the texts of a DIMENSION2
// placed relative to each other and to its extents rectangle (the line
// spacing of the value text, the line totals of the text roles, value,
// prefix, suffix, tolerance, above and below texts inside the GDT extents,
// roughness origins, origins against the extents, overlapping texts, the
// height of a single multi-line text).  They read the roles and extents of
// the check's state and the per-text summaries.

#include "pmi/prep/dim2_check_state.h"

// The value text's line spacing against the height of the GDT extents.
void check_value_line_spacing(int gco_id, DIMENSION2* dim, int* counter);
// The line totals of the text roles against the line-bearing texts, and
// the value text's line spacing from the extents height.
void check_dim2_line_totals(int gco_id, DIMENSION2* dim, tparam* array, int* counter);
// Places the value text and the texts around it inside the GDT extents
// (prefix widths use VX_PREFIX_FAC, default 1.05).
void place_dim2_texts_in_extents(int gco_id, DIMENSION2* dim, tparam* array);
// The origins of a roughness symbol's texts inside the extents.
void place_roughness_texts(int gco_id, DIMENSION2* dim, tparam* array, int* counter);
// Text origins against the supplied extents, and texts lying on each other.
void check_dim2_text_origins(int gco_id, DIMENSION2* dim, tparam* array, int* counter);
// The height of a single multi-line text against the extents height.
void fit_single_text_height(int gco_id, DIMENSION2* dim, tparam* array, int* counter);

// The line spacing that fills `height` with `lines` lines of height h: 1
// plus the gap between the lines in units of h.
double line_spacing_for_height(double height, int lines, double h);
