#pragma once
// Colours of the CATIA V4 writer: the model's colour table of 125 colours
// (the default table, the table of the start model, and the colours added
// while "override_colour" stores the table), the mapping of GCO colours
// (system and value of the COLOUR attribute) to colour numbers, the colours
// of the entities settled when a model session starts, and the layer
// filters of views.
#include "gco/model/gco_block.h"

// The table starts anew (not loaded, 5 colours in use, default codes).
void reset_colour_table();

// Colour system and value to a CATIA colour number (in/out): 0, or -1 (the
// value becomes 1 for systems 0 and 5).
int map_colour(int system, int& colour);
// A packed RGB value to the nearest colour of the table (in/out): 0, or -1
// when none was chosen.
int map_rgb_colour(int& colour);
// The colours of the block's entities at the start of a session: every
// COLOUR attribute becomes system 1 with its CATIA colour number, and the
// faces, surfaces and edge curves of solids take their solid's colour.
// Returns the sum of the attribute operations' results.
int apply_face_colours(GCO_block_struct& block, int count);
// Reads the start model's colour table once.
void load_start_colour_table();
// The fractions of colour `index` (1 to 125); status 1 for another index.
void get_table_colour(int index, double& red, double& green, double& blue, int& status);
// Stores colour `index` from percentages: status 0; 466 when the table
// cannot be used; 459, 460, 461 for a red, green or blue outside 0 to 100.
void set_table_colour(int index, double red, double green, double blue, int& status);
// The 16-bit code of colour `index` (0 to 127).
void set_colour_code(int index, int code);
int colour_code(int index);
// The number of colours in use (5 to 125) while colours may be added.
int colours_in_use();
// The word index (from 1 within the record) of the first sub-record of
// kind 17 of a data record, 0 when there is none.
int find_colour_table_subrecord(const unsigned char* record, int record_bytes);
// Copies the layer mask of a layer filter element into a view element
// (both data positions): status 0; 901 to 906 for the read or write that
// failed.  Nothing when `skip` is set.
void apply_layer_filter(int filter, int skip, int view, int& status);
// The layer filter of the model: passes the skip flag, so nothing changes.
void apply_model_layer_filter(int kind, int layer);
