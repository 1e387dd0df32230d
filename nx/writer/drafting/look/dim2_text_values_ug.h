#pragma once
// The value, tolerances and sub-type of a DIMENSION2 read from its texts
// and graphics when the record carries them only as text: the working copy
// the point-associative attempt takes, the tolerance type and values of
// the tolerance texts, the numeric test of a text, and the reading of the
// value of an NX dimension text.
//
// Number characters of a GCO text are '+', ',', '-', '.', the digits and
// ':'; a ',' always reads as '.'; code 132 is the plus-minus sign.

#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"

// Fills *working (owned by the caller; null or an earlier copy on entry)
// from the entity of gco id index: a copy with the value, tolerance values
// and type and decimal places read from the "Dimension value" and
// tolerance texts when the record has no values, and for a linear
// dimension of no horizontal or vertical sub-type the sub-type its first
// line graphic gives.  0 when a working copy exists on return, -1 when the
// value text cannot be read (*working is then unchanged).
int prepare_dim2_from_text(HEntity_definition* slots, int count, int index, DIMENSION2** working);

// The tolerance type of the tolerance texts (0, 5, 6, 7 or 8); sets the
// tolerance values and the tolerance decimal places of dim on the way.
int tol_type_from_text(DIMENSION2* dim);

// The number of the first sub-text of a tolerance text and its decimal
// places: 0, or -1 when the text holds no number.
int tol_value_from_text(const Gco_char_block2* text, double* value, int* decimals);

// The sign of a tolerance text: -1 no sub-texts, 0 invalid, 1 minus,
// 2 plus or unsigned, 3 plus-minus.
int tol_text_sign_class(const Gco_char_block2* text);

// 1 when every character of every sub-text is a digit or ':', a '+' or '-'
// before the first digit, a space, or the one ',' or '.' of the whole
// text (also for a text without sub-texts); else 0.
int is_numeric_dim_text(const Gco_char_block2* text);

// The value of an NX dimension text ("10.5", "10-10.4", "10.0/10.1"):
// the first number, or the mean of the first two numbers where they read
// as a range or limits ("10-10.4" reads 10.2, "10.0/10.1" 10.05, "10 20"
// 10); a ',' reads as '.'; the text itself is left as it is.  0 when
// *value was set, -1 when nothing read as a number (*value kept).
int parse_dim_text_value(const char* text, double* value);
