#pragma once
// The writers of DIMENSION2 texts into NX text rows: the framed writer,
// which turns the frame markers of a restructured dimension into NX frame
// codes; the plain writer, which breaks rows by position and writes stacked
// upper and lower sub-texts and frames by their frame type; and the
// main-text writer of associative dimensions, which writes every text into
// the rows of the main text and works out NX's text position code.  Rows
// are fixed rows of text_codes_ug.h; each piece goes through
// add_to_fixed_text_row_ug for the current row alone.

#include "gco/records/dimension2.h"
#include "nx/writer/drafting/look/text_codes_ug.h"

constexpr int UG_TEXT_ROWS = 10;  // rows of a dimension text or of one appended place

// The writers' state for one dimension, set by their callers before the
// first text of each dimension (the appended-text builders).
struct Ug_framed_rows_state {
  double last_line = 0;   // coordinate across the lines of the last line written
  int previous_type = 0;  // text type of the text written before
  int last_font = 0;      // font id of the last sub-text written
};
struct Ug_plain_rows_state {
  double last_x = 0, last_y = 0;  // origin of the sub-text that began the last row
  int reference_font = 0;         // a sub-text of another font ends with "<C><F>"
};
extern Ug_framed_rows_state ug_framed_rows;
extern Ug_plain_rows_state ug_plain_rows;

// Frame states of the plain writer's texts.
enum { UG_NO_FRAME = 0, UG_SINGLE_FRAME = 1, UG_COMPOSITE_FRAME = 2 };

// Writes one text with its frame markers from row *row_index on: frame
// starts, separators, new frame rows and frame ends by frame kind (1
// single, 2 composite) and the number of frame lines; *frame_open and
// *frame_lines_passed are shared by the texts of one dimension.  Stops
// when the row index reaches row_count.  Returns 0.
int wr_framed_text_rows_ug(char axis, int* row_index, int row_count, const Gco_char_block2* text, int text_index,
                           char (*rows)[UG_TEXT_ROW_SIZE], int frame_kind, int frame_lines, int* frame_open,
                           int* frame_lines_passed);

// Writes one text from row *row_index on and advances the row index past
// it; text beyond the last row is dropped with a warning.  Returns 0.
int wr_text_rows_ug(char axis, int* row_index, int row_count, const Gco_char_block2* text,
                    char (*rows)[UG_TEXT_ROW_SIZE]);

// Closes what is open at the end of *row: an open stack (either flag)
// with ">" (both flags cleared), then an open frame with "<+><&90>" (the
// frame state cleared).  piece is a working buffer of UG_TEXT_CODE_SIZE.
void close_text_sequences_ug(int* frame_state, int* upper_open, int* lower_done, char* piece,
                             char (*row)[UG_TEXT_ROW_SIZE]);

// Writes every text of the dimension into the rows of an associative
// dimension's main text, after setting the appended-text group of the
// part's drafting preferences from the first appended text: *rows_used
// rows filled, *text_pos NX's text position code (0 to 6) from the counts
// of before, after, above and below texts, with a warning for each text NX
// cannot place at that code; *last_x, *last_y the origin of the sub-text
// last written.  Returns 0.
int wr_assoc_dim_text_rows_ug(const DIMENSION2* dimension, int row_count, int* rows_used, int* text_pos,
                              char (*rows)[UG_TEXT_ROW_SIZE], double* last_x, double* last_y);

// The text position code of the counts of before, after, above and below
// texts.
int ug_text_position_code(int before, int after, int above, int below);

// The appended-text group of a preference set (mpr[40] to [43]) from a
// sub-text: its height, aspect, character gap and line spacing over the
// line space factor (1.5, or with QZD the factor the variable sets).
void put_appended_lettering(const Gco_dim2_stxt* s, const char* factor_variable, double mpr[70]);
