#pragma once
// The vocabulary of the NX text rows of dimensions, labels and appended
// texts: the NX form of one GCO character code, the control-code prefix
// that carries a sub-text's size, gap, line spacing, slant, font and
// density against the drafting preferences, the limit codes of tolerance
// limits, the fixed and growable row buffers with their limits and
// warnings, and the count of new lines between two sub-texts.

#include "gco/records/dimension2.h"

constexpr int UG_TEXT_PIECE_SIZE = 9;    // the NX form of one character and its end
constexpr int UG_TEXT_CODE_SIZE = 24;    // one control code and its end
constexpr int UG_TEXT_PREFIX_SIZE = 6 * (UG_TEXT_CODE_SIZE - 1) + 1;  // six codes and the end
constexpr int UG_TEXT_ROW_SIZE = 133;    // a fixed row: 132 characters and the end
constexpr int UG_TEXT_MOST = 600;        // characters of a whole text over its rows

// The NX form of a GCO character code into piece (UG_TEXT_PIECE_SIZE
// bytes): 0 where NX takes the character, through a control sequence or
// unchanged; -1 where a substitute or the replacement character
// (VX_DEFAULT_CHAR) was written.  Codes 201 to 254 are national characters,
// taken as they are only under the "qzd" option.
int gco_char_to_ug_text(int code, char* piece);

// The control-code prefix of one sub-text (font, density, line spacing,
// gap, size, slant, each only where it differs from the drafting
// preference) into piece (UG_TEXT_PREFIX_SIZE bytes), measured against the
// appended-text preferences when appended is non-zero, else against the
// drafting-aid text preferences; the preferences are read afresh.
void ug_text_control_codes(const Gco_dim2_stxt* stxt, int appended, char* piece);

// The size and position codes of a tolerance limit: "<C1.500><H>" for text
// type 22 (upper limit), "<C1.500><L>" for 23 (lower limit), else empty;
// piece holds UG_TEXT_CODE_SIZE bytes.
void limit_text_codes_ug(int text_type, char* piece);

// Appends piece to rows[index] of nrows fixed rows: 0 appended, 1 no such
// row, 2 the rows up to the index would pass UG_TEXT_MOST characters, 3 the
// row would pass 132 characters; a piece refused is never split.  Each
// refusal is warned of.
int add_to_fixed_text_row_ug(char (*rows)[UG_TEXT_ROW_SIZE], int nrows, const char* piece, int index);

// Appends piece to rows[index] of nrows growable rows (malloc'ed, a null
// row counting as empty; the caller frees them): 0 appended, 1 no such row
// (warned of), -1 out of memory (the row unchanged).
int add_to_text_row_ug(char** rows, int nrows, const char* piece, int index);

// The number of new lines between the last line written (at coordinate
// last_line across the lines) and the sub-text stxt of text, with
// current_row the row being written: 0 for text at an angle (axis 'n'),
// else by the sub-text's line number or its distance on axis 'x' or 'y'.
int count_text_new_lines(const Gco_dim2_stxt* stxt, int current_row, const Gco_char_block2* text, double last_line,
                         char axis);
