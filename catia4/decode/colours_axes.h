#pragma once
// Colours and axis systems of the CATIA V4 read leg: the packed RGB value of
// a colour index from the model's colour table or the default table, the
// axis-system element as a GCO ESPACE, and the conversion of double-byte
// Japanese texts.
#include "gco/model/gco_block.h"

// The index (in-out) becomes the packed RGB value (R x 256 + G) x 256 + B.
void get_cat_colour(int model, int& colour);

// Gives the entity in `slot` the element's identifier text (trailing blanks
// cut) as its TAG, when it has one, and its colour as a COLOUR attribute of
// system 100; `colour` comes in as stored and leaves as get_cat_colour
// packs it.
void add_element_tag_and_colour(int model, int element, HEntity_definition* slots, int slot,
                                int& colour);
// R, G and B (0 to 1) of an index of the model's table; status 466 when the
// model has no usable colour table.
void get_colour_table_rgb(int index, double& r, double& g, double& b, int& status);
// R, G and B of the default table.
void default_colour_rgb(int index, double& r, double& g, double& b);
// Releases a loaded table; the next lookup tries the model again.
void free_colour_table();

// 0 made, 1000 the model's absolute axis system (skipped), -1 failed.
int read_axis_system(int model, int element, const double* data, int n, int layer, char usage,
                     HEntity_definition* slot);

// The text of the element's own text sub-record, NUL-terminated (ASCII):
// 0, or -1 when it cannot be read.
int read_axis_text(int model, int element, char* buffer, int capacity);

// Converts IBM host double-byte text to Shift-JIS in place.
void convert_v4_double_byte_text(unsigned char* text, int length);
