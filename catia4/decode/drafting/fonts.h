#pragma once
// The drafting fonts of the CATIA V4 reader: texts name their font by a
// graphism id, looked up in 52 built-in fonts that a font file can extend or
// replace.
#include <cstddef>
#include <string>

// The font of a graphism id: the 8-character name when `which` is 8, else
// the 4-character short name; its kind and three factors.  An unknown id
// gives the first font.  False when the table holds no font at all.
bool get_graphism(int id, int which, std::string& name, int& kind, float factors[3]);

// One font of the table, as the table holds it.
struct Catia_font {
  int number = 0;         // the graphism id
  std::string name;       // 8 characters
  int font_id = 1;
  int kind = 1;
  float factors[3] = {1, 1, 1};
};
// The font at a place of the table (from 0, in table order; loaded when
// needed): false past its end.
bool catia_font_entry(std::size_t index, Catia_font& font);

// Frees the table; the next look-up loads it again.
void free_catia_fonts();
