#pragma once
// Surface-finish symbols: a roughness DIMENSION2 (dim_type 14) rendered as
// its tick (or closed triangle) with the optional circles and top bar as
// line graphics of type 3 ("symbol"), its texts placed at fixed positions
// around the symbol and stroked; and, before the fonts are loaded, the
// tolerance of a material-removal-required symbol turned into text.

#include "gco/model/gco_block.h"

struct DIMENSION2;
struct Gco_char_block2;

constexpr int ROUGHNESS_DIM_TYPE = 14;
constexpr int SYMBOL_GRAPHICS = 3;

// The symbol kind (0 to 11) of the roughness dimension's sub_type, or -1.
int sfinish_symbol_kind(const DIMENSION2* dim);
// Renders one roughness dimension and puts the rendered copy in its slot:
// 0, or -1 (the dimension stays).
int stroke_dim2_sfinish(HEntity_definition* slots, int id);
// add_sfinish_tolerance_text on every model roughness DIMENSION2 in use.
void prepare_sfinish_texts(GCO_block_struct* block);
// The tolerance of a material-removal-required symbol as text: 1, or -1
// for no roughness dimension, no kind or an invalid tolerance type.
int add_sfinish_tolerance_text(DIMENSION2* dim);
// Places and strokes the sub-texts of text 0 into `out`.
void create_sfinish_texts(DIMENSION2* dim, const ATTRIBUTES* attributes, DIMENSION2* out);
// Appends n - 1 lines of type 3 between consecutive points (x, y pairs).
void add_polyline_graphics(DIMENSION2* out, const double* points, int n);
// out = (character count x w, h).
void text_extent(const Gco_char_block2* text, int stxt, double w, double h, double out[2]);
