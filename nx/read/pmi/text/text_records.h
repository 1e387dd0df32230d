#pragma once
// The small record steps the annotation text readers share: a new text on
// a dim2, a sub-text appended to or dropped from a text, a sub-text's
// string replaced, and the frame and score a control code opens.  Every
// block comes from the GCO allocation helper; a step that cannot get its
// memory says so on the error channel and changes nothing.

#include <vector>

#include "gco/records/dimension2.h"

// Appends an empty text with one empty sub-text to the dim2: the text, or
// null when there is no memory for it.
Gco_char_block2* append_dim2_text(DIMENSION2* dim2);

// Appends the sub-text to the text, which takes it over: its index, or -1
// (the sub-text freed) when there is no memory.
int append_text_stxt(Gco_char_block2* text, Gco_dim2_stxt* stxt);

// Frees and removes the last sub-text of the text.
void drop_last_stxt(Gco_char_block2* text);

// Replaces the sub-text's string by the codes: false when there is no
// memory (the string is then empty).
bool set_stxt_codes(Gco_dim2_stxt* stxt, const std::vector<int>& codes);

// A copy of the sub-text with an empty string, origin_in_use 0 and no
// score; it keeps its frame only when keep_frame is set.  Null without
// memory.
Gco_dim2_stxt* next_stxt_of(const Gco_dim2_stxt* current, bool keep_frame);

// The frame a "+" code opens (type 0 rectangular or 20 rectangular
// composite, sizes -1, both colours the sub-text's, font 1, density 1,
// width 0, no graphics) and the score an A or U code opens (type 2 over or
// 0 under, the sub-text's colour, distance 0, font 1, density 1, width 0,
// graphics -1).  Null without memory.
Gco_dim2_frame* new_stxt_frame(int type, int colour);
Gco_dim2_score* new_stxt_score(int type, int colour);
