#pragma once
// A DIMENSION2 that is only text as NX notes: each text block one note of
// rows of NX text (control codes for size, font and spacing; box frames
// around the block or its sub-texts; under and over scores; line breaks by
// line number, or by the distance between sub-texts when they are placed
// by position), a sub-text placed absolutely a note of its own.  Every note
// made in the run is numbered by one counter, so that note names carry a
// number unique in the run.

#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"
#include "platform/nxopen/api/uf_types.h"

// Writes the text DIMENSION2 of gco id gco_id, on its drawing (drawing the
// DRAWING's gco id) or in the model (-1): 0 (tag the last note made), or
// -1 when NX refused the work coordinate system or no note could be made
// (reported, error flag).
int create_dim2_note_ug(HEntity_definition* slots, int count, int gco_id, int drawing, tag_t& tag);

// One note of `nrows` rows (a null row is empty) at (x - drawing_x,
// y - drawing_y, z): counted, taken out of its view dependency in the
// model (drawing < 0), coloured and named from the entity's attributes
// read by the last create_dim2_note_ug.  0, or -1 (reported, error flag;
// tag NULL_TAG when no note was made).
int create_note_from_rows_ug(const Gco_char_block2* block, char* const* rows, int nrows, double x, double y, double z,
                             double drawing_x, double drawing_y, int drawing, tag_t& tag);

// The new lines between the reference position (rx, ry) and the sub-text's
// origin along the stacking direction ('y', 'x', or 'n' the distance):
// whole line pitches, 0 or more.
int count_note_new_lines(char direction, const Gco_dim2_stxt* stxt, double rx, double ry);

// The notes the run has made through create_note_from_rows_ug; set (the
// tests start it afresh).
int dim2_note_count();
void set_dim2_note_count(int count);
