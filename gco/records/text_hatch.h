#pragma once
// The TEXT record (type 4, also the text item of a DIMENSION) and the
// X_HATCH record (type 38), with the two character conversions used when
// texts are read and written: 16-bit text to UTF-8 and the font character
// maps of CATIA V4 texts.

#include <cstdint>

#include "gco/file/gco_stream.h"
#include "gco/records/annotation_types.h"
#include "gco/records/dimension2.h"

struct Gco_text_params {
  char justification;
  char vjustification;
  char proportional;
  char mirror;
  double height;
  double thickness;
  double slant;
  double width;
  double base_angle;  // radians
  double line_spacing;
  double inter_char_spacing;
};

// TEXT: a block of text lines.
struct Gco_char_block {
  int record_type;  // 4
  int nlines;
  Gco_char_string* string;  // owned, nlines lines
  Gco_xyz origin;
  Gco_text_params params;
  double orient[3][3];
  int font_id;
  char font_name[20];  // at most 19 characters
};

struct X_HATCH {
  int record_type;  // 38
  int hatch_type;
  int nbnds;
  int* nbnd_graphics;  // owned, nbnds element counts
  int ngraphics;
  Gco_dim_graphics** graphics;  // owned, ngraphics items
  int nents;
  int* ent_list;  // owned, nents gco ids
  double angle;
  double offset;
  double tolerance;
  int nlines;
  Gco_line2d** lines;  // owned, nlines hatch lines
};

constexpr int TEXT_MODE_VALUES = 500;

// create_text(-1) defaults, (0) empty, (500, nlines, x, y, z, justification,
// vjustification, proportional, mirror, height, thickness, slant, width,
// base_angle, line_spacing, inter_char_spacing, font_id, font_name): the
// values, with no lines and the identity orientation.  Characters are passed
// as ints, doubles as doubles, the font name as a const char*.
Gco_char_block* create_text(int mode, ...);
Gco_char_block* copy_text(Gco_char_block** source);
void free_text(Gco_char_block** record);
int print_text(const Gco_char_block* record);
int put_text(gco_stream* stream, const Gco_char_block* record, int* status);
// The text without its record version (also the texts of a DIMENSION).
int put_text_body(gco_stream* stream, const Gco_char_block* record, int* status);
int get_text(gco_stream* stream, Gco_char_block** record);
int get_text_body(gco_stream* stream, Gco_char_block** record);

// create_xhatch(-1) hatch_type 1, (0) hatch_type -1; nothing else set.
X_HATCH* create_xhatch(int mode);
X_HATCH* copy_xhatch(X_HATCH** source);
void free_xhatch(X_HATCH** record);
int print_xhatch(const X_HATCH* record);
int put_xhatch(gco_stream* stream, const X_HATCH* record, int* status);
int get_xhatch(gco_stream* stream, X_HATCH** record);

// Converts a zero-terminated array of UTF-16 code units to UTF-8 in the
// caller's buffer (*output, at least three bytes per code unit plus one).
// A surrogate pair becomes one four-byte character; a surrogate half without
// its partner becomes U+FFFD.  The output is zero-terminated; the result is
// the number of bytes before the zero.  A null input nulls *output and
// gives 0.
int check_unicode_char(const uint16_t* input, char** output);

// Table kinds of map_font_chars.
constexpr int FONT_MAP_CATIA_FONT = 4;      // CATIA V4 fonts, by number
constexpr int FONT_MAP_CATIA_CHARSET = 6;   // CATIA V4 character sets, by name
constexpr int FONT_MAP_PDGS = 44;
constexpr int FONT_MAP_CS = 35;

// Maps `count` characters through the font character map of the given kind,
// found by `number` when it is 1 or more, else by `name`; every character is
// first stored as its byte value.  0 when a map was found, -1 otherwise.
int map_font_chars(int kind, const char* chars, int count, int number,
                   const char* name, int* output);

// The character byte that a font character map of the given kind gives the
// GCO character `code`: the maps are taken by `number` when it is 1 or more,
// else by `name` (exactly), in table order.  The first slot above 0 holding
// the code ends the search; a match in slot 0 stands only when no later
// slot holds the code.  0 with *slot set when a slot holds it, else -1 with
// *slot 0.
int find_charset_slot(int kind, int* slot, int number, const char* name, int code);

// The numbers and names of the font character maps of the given kind, in
// table order: *numbers and *names receive new arrays of that many entries
// (gco_malloc; every name a gco_strdup copy), which the caller frees.  The
// count; 0 (both arrays null) when the table holds no map of the kind; -1,
// with nothing allocated and both arrays null, when memory runs short.
int list_charsets(int kind, int** numbers, char*** names);
