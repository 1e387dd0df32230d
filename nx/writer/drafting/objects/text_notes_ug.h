#pragma once
// GCO TEXT entities as NX notes: plain texts through the legacy note
// routine, Japanese texts in a Kanji font (font name beginning "KAN")
// through the legacy Kanji routine; each note in the text's own plane,
// coloured from the COLOUR attribute and named from the TAG attribute; a
// text too long for one note is written as several.

#include "gco/model/gco_block.h"
#include "gco/records/text_hatch.h"
#include "platform/nxopen/api/uf_types.h"

// Limits of one note made from a TEXT.
constexpr int UG_TEXT_NOTE_LINES = 100;
constexpr int UG_TEXT_NOTE_CHARS = 600;        // a plain text's characters
constexpr int UG_KANJI_NOTE_BYTES = 1300;      // a Kanji text's codes (650 characters)
constexpr int UG_TEXT_LINE_CHARS = 132;        // a plain line
constexpr int UG_KANJI_LINE_BYTES = 264;       // a Kanji line's codes (132 characters)
constexpr int UG_KANJI_CONVERTED_LINES = 50;   // the lines of a Kanji text converted
constexpr int UG_KANJI_LIST_MOST = 1000;       // entries of one Kanji note's list

// Writes the TEXT of gco id gco_id: 0 (tag the last note made, NULL_TAG
// for a text without lines) or -1 (reported; notes made stay).
int wr_text_ug(HEntity_definition* slots, int count, int gco_id, tag_t& tag);

// Replaces a Shift_JIS byte pair (the low byte of each int) in place by its
// JIS X 0208 row and cell numbers.
void sjis_to_kuten(int& first, int& second);

// The legacy drafting parameters of a plain TEXT note: entity site, the
// font at font_entry, size, aspect ratio, gap and line spacing from
// size_entry on, text angle and slant.  0, or -1 with the error flag.
int set_text_drafting_params_ug(const Gco_char_block* text, int font_entry, int size_entry);
