#pragma once
// The built-in stroke fonts 1 and 9 (made by scripts/make_stroke_fonts):
// two blocks of 96 codes, 32 to 127, on a grid of 1/22 of a character, in
// the scheme of a loaded font.  Code c of block b (font 9's block second)
// draws glyph builtin_glyph_of[b * 96 + c - 32]; a glyph both fonts share is
// held once.  Glyph k (0 to builtin_glyph_count - 1) has its stroke ends at
// builtin_font_indices[
// builtin_index_start[k] .. builtin_index_start[k + 1]) (a leading 0, then
// the running point count after each stroke) and its x, y values at
// builtin_font_points[builtin_point_start[k] .. builtin_point_start[k + 1]).

constexpr int BUILTIN_FONT_GLYPHS = 96;
constexpr int BUILTIN_FONT_BLOCKS = 2;

extern const double builtin_font_points[];
extern const int builtin_font_indices[];
extern const int builtin_index_start[];  // builtin_glyph_count + 1 entries
extern const int builtin_point_start[];  // builtin_glyph_count + 1 entries
extern const int builtin_glyph_of[];     // BUILTIN_FONT_BLOCKS * 96 entries
extern const int builtin_glyph_count;
extern const int builtin_font_point_count;
extern const int builtin_font_index_count;

// The glyph of a code on built-in font `font_id` (font 9's block for
// 9, font 1's for any other id); -1 for a code outside 32 to 127.
int builtin_glyph_entry(int font_id, int code);
