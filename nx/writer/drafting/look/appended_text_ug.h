#pragma once
// The appended text of a created NX dimension: whatever a DIMENSION2 says
// around its value goes to NX in up to four places, each a set of rows
// placed before, after, above or below the value.  The builders sort the
// texts into the places, write their rows (text_rows_ug.h), set the
// dimension's appended-text preferences from the first appended text and
// hand the rows to NX.
//
// Places (NX location, text types): before (0; 4 prefix, 6 before, 16
// dual before), after (1; 5 suffix, 7 after, 17 dual after), above (2; 9,
// 19), below (3; 10, 20).  Upper and lower limits (22, 23) count as after
// texts for the preferences but are never written.  A place's slot is the
// order in which places were first written.
//
// Settings: VXL_APP_LINE_SPACE_FAC (with "qzd": the divisor of a text's
// line spacing for the preferences, 1.5 otherwise), VX_DEFAULT_FRAME_FONT_ID
// (with "qzd": the frame font of the framed builder).

#include "gco/records/dimension2.h"
#include "platform/nxopen/api/uf_types.h"

// Appended text from a dimension copy that carries frame markers (frame
// kind 1 single or 2 composite, the number of frame lines): 0, or -99 when
// the text is neither horizontal nor vertical (nothing set).
int set_framed_appended_text_ug(tag_t dimension_tag, const DIMENSION2* copy, int frame_kind, int frame_lines);

// Appended text of a dimension, after classify_appended_texts has sorted
// and merged its texts in place: 0.
int set_appended_text_ug(tag_t dimension_tag, DIMENSION2* dimension);

// Retypes the texts by where they lie against the first value text (on
// its line: before or after it, a lone diameter sign before it fake (11);
// lower: below) and merges neighbours: each before text absorbs the later
// before texts, each after text the later after texts, each below text the
// later below texts on its line, nearest first.  0, or -1 when memory ran
// out in a merge (what was merged so far stays).
int classify_appended_texts(DIMENSION2* dimension);

// 1 when the text or one of its sub-texts has a frame, else 0.
int dim2_text_has_frame(const Gco_char_block2* text);

// Puts the content of text b into text a: a takes b's sub-texts after its
// own, or, when each has one sub-text alike in height and width (within
// 10 %) and font name, b's characters are appended to a's.  b is left for
// the caller to remove (its sub-texts moved out, or its characters
// copied).  0, or -1 when memory runs out (both unchanged).
int merge_dimension2_texts(Gco_char_block2* a, Gco_char_block2* b);
