#pragma once
// The stroke pass of the PMI preparation: every model-realm DIMENSION2 of
// the block is replaced by its rendered copy (sub_type 99) whose dimension
// lines and leaders carry their terminator symbols stroked, and whose
// texts are laid out in their frames and stroked into line graphics of
// type 12 (frames type 4), turned back to the dimension's angle.  Texts in
// frames are first fitted to the frame boxes the read leg supplied.

#include "gco/model/gco_block.h"

struct DIMENSION2;

// The pass over the block: 1 when the block holds a model DIMENSION2 with
// stroke-font text and the engine ran, else 0.  Names the font mapping
// file when none is named yet and releases the font tables at the end.
int run_stroke_engine(GCO_block_struct* block);

// Loads the fonts and strokes every model DIMENSION2 in use.  0.
int stroke_dim2_entities(GCO_block_struct* block);
// Fits and strokes one dimension and puts the rendered copy in its slot:
// 0, or -1 when the slot holds no DIMENSION2.
int stroke_dim2(HEntity_definition* slots, int id);
// Appends the dimension lines and leaders of `dim`, then its other
// graphics, to the rendered copy `dim2s`, each followed by its terminator
// symbols stroked.
void stroke_copy_dim2_graphics(const DIMENSION2* dim, DIMENSION2* dim2s);
// The last step of a rendered copy: its graphics and symbols turned back
// by `angle` when the dimension was turned level, and every text origin
// set to 0 (the strokes carry the positions).
void finish_rendered_dim2(DIMENSION2* out, bool turn_back, double angle);
// Copies the datums of `dim` when `dim2s` has none.
void copy_dim2_datums(const DIMENSION2* dim, DIMENSION2* dim2s);
// Adds dx to the x of every absolute sub-text of text[line]; adds dy to
// the y of such sub-texts of every text (first 0 or below) or of
// text[line] alone.
void shift_text_line_x(DIMENSION2* dim, int line, double dx);
void shift_text_origins_y(DIMENSION2* dim, int first, int line, double dy);
// 1 with the four rotated corners and the angle (code 444446, 'd', exactly
// nine values), else 0.
int get_rotated_dim_extents(const ATTRIBUTES* attributes, double values[9]);
