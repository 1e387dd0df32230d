#pragma once
// The drafting fonts of the CATIA V4 reader: texts name their font by a
// graphism id, looked up in 52 built-in fonts that a font file can extend or
// replace.
#include <string>

// The font of a graphism id: the 8-character name when `which` is 8, else
// the 4-character short name; its kind and three factors.  An unknown id
// gives the first font.  False when the table holds no font at all.
bool get_graphism(int id, int which, std::string& name, int& kind, float factors[3]);

// Frees the table; the next look-up loads it again.
void free_catia_fonts();
