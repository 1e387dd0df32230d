#pragma once
// The annotation text reader: the text of an NX dimension or drafting aid
// (its lines, with the NX control codes, and the object's drafting
// preferences) as one text of the dim2 being built, with its sub-texts:
// character codes, size, slant, font, density, frames, scores, stacked
// upper and lower parts, lines, origin, orientation and orientation rule;
// the parameters-only text of an object without text of its own; and the
// attribute references a text holds.
//
// Character codes: a plain byte is stored as a signed 8-bit value (bytes
// 128 to 255 become -128 to -1); NX symbols become the GCO symbol codes.
// In an Asian font (kanji, hiragana, Chinese, Korean) each non-empty line
// is one sub-text holding the line's raw bytes (font_id -2); every line
// keeps its own line number.

#include <string>
#include <vector>

#include "gco/records/dimension2.h"
#include "platform/nxopen/api/uf_types.h"

// Appends one text to the dim2 from the `nlines` lines of the text item
// whose data block ann_data is (UF_DRF_ask_ann_data of the object `tag`):
// kind 1 a dimension, 2 a drafting aid; form the item's NX form (a form 1
// line gives the dimension value in *value when value is set); origin the
// text's origin in the drafting plane.  0, or -1 when there is no memory
// for the text.
int dr_ug_dim2_text(DIMENSION2* dim2, int kind, tag_t tag, const int ann_data[10], int nlines, int form,
                    const double origin[3], double* value);

// Appends the parameters-only text (type 11, one space) of the object at
// the point: 0; 1 with an error line when the dim2 has texts already; -1
// without memory.
int dr_ug_dim2_params_text(DIMENSION2* dim2, const double point[3], tag_t tag);

// An attribute reference "<W!tag@title>" or "<W&!tag@title>" (any
// separator after the digits): 0 with the attribute's string in value
// (empty when the attribute has none), NX's status when the attribute
// cannot be read, -1 when the control is no reference or names no object.
int read_text_attr_ref(const std::string& control, std::string* value);

// The steps of one dr_ug_dim2_text (their state lives for that call): a
// code added to the characters of the sub-text being filled; those
// characters stored as the current sub-text's string; a new current
// sub-text; a line stored as a multibyte string; the frame-line flag of a
// line set (the flags grown to hold it).
void add_text_char(int code);
void flush_text_chars(Gco_char_block2* text);
void new_dim2_stxt(Gco_char_block2* text);
void set_stxt_multibyte(Gco_char_block2* text, const char* line, int nbytes);
void set_f_line(std::vector<int>& f_lines, int line);

// Makes the annotation walk of the drafting services hand its text items
// and placement texts to this reader.
void install_annotation_text_reader();
