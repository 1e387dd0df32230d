#pragma once
// The 3D texts of a CATIA V4 model: a GCO TEXT, or the one text block of a
// DIMENSION2, written as one text point element per line, placed at the
// line's position in model space, its characters in the CATIA character
// set "DSUS".
#include <vector>

#include "catia4/write/records/element_records.h"
#include "gco/model/gco_block.h"

// The byte of the "DSUS" character set that shows a GCO character code;
// '?' for a code the set does not hold.
unsigned char dsus_character(int code);

// The text items of a TEXT or DIMENSION2 slot, one per line, with their
// characters (DSUS bytes) and position blocks; `shown` goes into the
// display block of the text-angle mode.  Lines without characters are
// reported and left out (their index keeps a null item: `chars` empty).
// 0; WRITE_VALUE_REFUSED, with an error and no lines, for a position that
// is no finite number or, where the items carry the orientation, a base
// direction that is null or along the up direction.
struct Text_line {
  std::vector<unsigned char> chars;
  Point_text item{};
};
int text_lines(const HEntity_definition& slot, bool shown, std::vector<Text_line>& lines);

// One text point element per line: 0, or the first failing code; the
// element numbers in line order (0 for a line not written).
int wr_txt_catia(const HEntity_definition& slot, bool shown, std::vector<int>& elements);
