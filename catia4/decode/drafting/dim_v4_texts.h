#pragma once
// The texts of a version 4 annotation as text items of its DIMENSION2: one
// item per text kind, each CATIA text one sub-text of the item of its kind
// (or of the kind's dual item, when the text is found on a dual line), with
// its characters, place, sizes, colour, font, frame and score.
#include "catia4/decode/drafting/annotation_requests.h"
#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"

// The texts 1 ... `texts` of the part (CATIA id) into text items of the
// record; `frames` frame records.  Failures are warned and skip the text.
void dr_cat_dim_text_items_v4(int model, int part, int texts, int frames, DIMENSION2* record,
                              HEntity_definition* slots, int colour);

// Justification, writing and angle of a text item from the text's values;
// the horizontal and vertical justification codes come back.
void dr_cat_dim_text_params_v4(int model, int part, Gco_char_block2* item, const V4_text& text, char& justification,
                               char& vjustification);

// Text i (from 1) of the part: 0, 1994 when it cannot be read, 1995 for an
// annotation type without texts.  Dimension text kinds above 100 are
// brought to 100 or below; two trailing blanks of a KAN font are cut.
int read_annotation_text_info(int model, int part, int i, V4_text& text);

// GCO text types of a CATIA text kind: primary, dual (-1 none; 0 for the
// simple text, which has no dual item either).
void v4_text_types(int kind, int& primary, int& dual);
// The text group of a GCO text type whose lines can be looked up, or -1.
int v4_text_group(int text_type);

// Looks the characters up among the lines of the group of `text_type`:
// true when a sub-text holds them exactly (the sub-text then takes its line
// number and score).  `lines` becomes the group's line count.
bool read_text_lines_v4(int model, int part, int text_type, const std::string& chars, Gco_dim2_stxt* stxt,
                        int chamfer_value, int colour, int& lines);
