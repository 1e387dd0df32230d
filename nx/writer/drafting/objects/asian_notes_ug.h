#pragma once
// Japanese and Chinese texts of DIMENSION2 entities as UTF-8 NX notes:
// Kanji texts (sub-texts in a font whose name begins "KAN", two Shift_JIS
// bytes a character) in the font "kanji"; CADDS Chinese texts (fonts whose
// name begins "chinese", one column code a character of font number 96 to
// 127) in "chinesef"; a Chinese text mixing in other sub-texts as one note
// per sub-text.  The note font and the UTF-8 text mode hold only while a
// writer runs: every way out sets them back.

#include <cstdint>

#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"
#include "platform/nxopen/api/uf_types.h"

constexpr int UG_KANJI_BLOCK_MOST = 512;    // characters converted per Kanji text block
constexpr int UG_CHINESE_BLOCK_MOST = 132;  // characters per Chinese text block (per sub-text, mixed)

// The writers: the DIMENSION2 of gco id gco_id on its drawing (the
// DRAWING's gco id) or in the model (-1); 0 with tag the last note made,
// or -1 (reported).
int create_kanji_note_ug(HEntity_definition* slots, int count, int gco_id, int drawing, tag_t& tag);
int create_chinese_note_ug(HEntity_definition* slots, int count, int gco_id, int drawing, tag_t& tag);
int create_chinese_text_note_ug(HEntity_definition* slots, int count, int gco_id, int drawing, tag_t& tag);
int create_mixed_chinese_notes_ug(HEntity_definition* slots, int count, int gco_id, int drawing, tag_t& tag);
// One note of sub-text `stxt_index` of the block in the font "qzd_latin",
// named "ENT<tag>".
int create_non_chinese_note_ug(HEntity_definition* slots, int count, int gco_id, int drawing,
                               const Gco_char_block2* block, int stxt_index, tag_t& tag);

// The Unicode code point of a Shift_JIS character (lead byte 0 for a
// single byte): 0, or 1 with the error line when the table has none.
int sjis_to_unicode(int lead, int trail, uint16_t* unicode);
// The Unicode code point of a column of a CADDS Chinese font (negative
// values are first raised by 256): 0, or 1 with the error line.
int cadds_chinese_to_unicode(int font, int column, uint16_t* unicode);
// Whole line pitches between the reference (rx, ry) and the sub-text's
// origin along the direction ('y', 'x', 'n' the distance); the reference
// then moves to the origin (its y, its x, or both).
int count_chinese_new_lines(char direction, const Gco_dim2_stxt* stxt, double& rx, double& ry);
