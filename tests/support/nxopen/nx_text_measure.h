#pragma once
// The length of text lines as the NX layer's renderer draws them, from the
// stroke font's width tables: what the text boxes of drafting objects are
// measured against.

#include <string>
#include <vector>

// The drawn length of the longest line in characters `width` wide (the
// character size times the aspect ratio) of the font: each character's
// advance plus its spacing times the gap factor, the last one's ink only
// (its advance less its gap); a user-defined symbol a full cell.  The lines
// read as the session's text mode says (UTF-8, or the locale's bytes); a
// line that does not read counts 0.
double nx_drawn_lines_length(const std::vector<std::string>& lines, double width, double gap_factor,
                             const char* font = "blockfont");
