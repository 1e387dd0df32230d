#pragma once
// The layout of framed texts: the texts of a working copy of a DIMENSION2
// whose frames are markers (see frame_restructure_ug.h) are written into
// text rows with NX frame codes, and every row gets an origin.
//   "<&70><+>" opens a single frame, "<&60><+>" a composite one; "<+>"
//   separates cells; "<+><&80>" starts a new frame row ("<&80>" after a
//   row ending "<+>"); "<+><&90>" ends the frame ("<&90>" likewise).
// Axis: 'y' for horizontal text, 'x' for text at 90 degrees, 'n' for any
// other angle; along the line means x for 'y' and y for 'x'.

#include "gco/records/dimension2.h"
#include "nx/writer/drafting/look/text_codes_ug.h"

constexpr int FRAME_TEXT_ROWS = 100;     // rows the layout writes at most
constexpr int FRAME_TEXT_ORIGINS = 200;  // origin triples the caller prepares

// Growable rows: rows holds FRAME_TEXT_ROWS row pointers (null or
// malloc'ed, the caller frees them), origins FRAME_TEXT_ORIGINS triples.
// 0 with the index of the last row written in *last_row; -1 when a row
// append fails or the first text is unusable (no sub-text, or a first
// sub-text with a relative origin), with an error message.  A framed row's
// origin takes the start along the line of the frame graphic it opens on.
// A dimension without texts: last row 0 and 0.
int process_frame_text2_ug(const DIMENSION2* dim, char axis, int frame_kind, int frame_lines, char** rows,
                           int* last_row, double (*origins)[3]);

// The same with FRAME_TEXT_ROWS fixed rows of UG_TEXT_ROW_SIZE characters;
// a framed row's origin takes the corner (along and across) of the frame
// graphic it opens on.
int process_label_frame_text_ug(const DIMENSION2* dim, char axis, int frame_kind, int frame_lines,
                                char (*rows)[UG_TEXT_ROW_SIZE], int* last_row, double (*origins)[3]);
