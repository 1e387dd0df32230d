#pragma once
// Version 3 drafting texts and notes: one DIMENSION2 text per element, one
// sub-text per piece of a line; a note adds its leader lines and arrows.
#include <string>

#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"

// One sub-text of a text element.
struct Catia4_subtext {
  int line = 0;
  std::string chars;
  double origin[2] = {0, 0};
  double angle = 0;  // degrees
  int font = 0;      // 1 to 4 name a font of the model
  double height = 0, width = 0, spacing = 0, slant = 0;  // slant in degrees
};

// Sub-text l (from 1) of the element: 0, or 1994 when the record is
// missing, not a text record, or too short for what it says it holds.
int cirdts(int model, int element, int l, Catia4_subtext& subtext);

// The model's four text font names (4 characters each): 0 or 1994.
int cinrgc(int model, char names[16], double& symbol_angle, double& symbol_length);

// The anchors of a note and its nl + nr leader ends (at most 2 x 255); 0,
// 1994 for a missing or short record.
int read_note_leaders(int model, int element, double view_scale, double left[2], double right[2], int& nl,
                      int& nr, double ends[][2]);

// Appends a text to the record, a sub-text to a text: false when the list
// cannot grow (nothing changed).
bool append_text(DIMENSION2* d, Gco_char_block2* t);
bool append_stxt(Gco_char_block2* t, Gco_dim2_stxt* s);

// The characters of a piece as GCO character codes in the font's map, into
// the sub-text's string: double-byte texts of the KANK and KANJ fonts
// converted (divisor 2), else EBCDIC texts of MVS models; false when memory
// runs out.
bool piece_string(const std::string& chars, const char* font_name, int& divisor, Gco_char_string* s);

// A text element into the next slot (kind 'c' of the annotation entry):
// 0, or -1 (logged).
int dr_cat_text_element(int model, int element, int layer, char usage, double view_angle, double view_scale,
                        int colour, int& count, HEntity_definition* slots, int plane);
