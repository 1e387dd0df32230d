#pragma once
// The DIMENSION2 record (type 37): dimensions, notes, GD&T frames, datum
// features and targets, balloons, roughness and weld symbols, centre lines
// and rendered annotations, with every sub-record it owns.  The graphics
// item (Gco_dim_graphics) also serves the X_HATCH record.

#include "gco/file/gco_stream.h"
#include "gco/records/annotation_types.h"

// A value format (first_value, dual_value).
struct Gco_dim2_value {
  int value_show;
  int linear_precision;
  int toler_precision;
  int fraction_denominator;
  char angular_precision;  // 'd' decimal, 'l' linear, 'm' minutes, 's' seconds
  char decimal_separator;
  char suppress_trailing_zeros;  // 'n' don't suppress
  char tolerance_show;           // 'n' don't show
  int tolerance_type;
  int tolerance_site;
  char units[8];  // at most 7 characters
};

struct Gco_dim2_appearance {
  int standard;
  int dual_mode_display;
  int dual_mode_position;
  Gco_dim2_value* first_value;  // owned, may be null
  Gco_dim2_value* dual_value;   // owned, may be null; brings the dual tolerances
  int presentation_type;
  int folded;
  int text_pos;
  double break_pos;
};

struct Gco_dim2_frame {
  int type;  // -1 use graphics, 0 rectangular ...
  double length;
  double height;
  double end_size;
  int colour;
  int int_colour;
  int line_font;
  int line_density;
  double line_width;
  int ngraphics;
  int* graphics;  // owned: indices of the record's graphics items
};

struct Gco_dim2_score {
  int type;  // -1 undefined, 0 under, 1 through, 2 over
  int colour;
  double dist;
  int line_font;
  int line_density;
  double line_width;
  int graphics;
};

struct Gco_dim2_stxt_params {
  double height;
  double slant;
  double width;
  double line_spacing;
  double inter_char_spacing;
  int colour;
  int font_id;
  char font_name[16];  // at most 15 characters
  int text_density;
  double text_width;
};

// A sub-text: one piece of a text.
struct Gco_dim2_stxt {
  int nline;
  Gco_char_string* string;  // owned, may be null
  int origin_in_use;
  Gco_xy origin;
  double radius;
  Gco_dim2_stxt_params params;
  Gco_dim2_frame* frame;  // owned, may be null
  Gco_dim2_score* score;  // owned, may be null
};

struct Gco_dim2_text_params {
  char justification;
  char vjustification;
  char horiz_just;
  char proportional;
  char mirror;
  char direction;
  double base_angle;  // radians
};

// A text of a DIMENSION2.
struct Gco_char_block2 {
  int text_type;
  int nlines;
  int nstxt;
  Gco_dim2_stxt** stxt;  // owned, nstxt sub-texts
  Gco_xyz origin;
  Gco_dim2_text_params params;
  double orient[3][3];
  int orientation_relative_to;
  int text_orientation;
  double text_to_dim_line_dist;
  Gco_dim2_frame* frame;  // owned, may be null
  Gco_dim2_score* score;  // owned, may be null
};

// The geometry of a graphics item, by its form (sub_type).
union Gco_dim_geometry {
  Gco_line2d dim_line;  // form 0
  Gco_arc2d dim_arc;    // form 1
  int dim_conic;        // form 2: gco id of a CONIC
  int dim_pcurve;       // form 3: gco id of a PCURVE
  int dim_fsol;         // form 4: gco id of a facetted solid
};

struct Gco_dim_graphics {
  int type;      // role: dimension, extension, leader ...
  int sub_type;  // form 0 line, 1 arc, 2 conic, 3 pcurve, 4 fsol
  Gco_dim_geometry dim_graphics;
  char visible;  // 'n' invisible
  int colour;
  int line_font;
  int line_density;
  double line_width;
  int nsymbols;
  int* term_symbols;  // owned: indices of the record's terminator symbols
};

struct Gco_dim2_term_symbol {
  int type;
  int sub_type;
  int assoc_graphics;
  int location;
  char visible;
  double length;
  double diam;
  double angle;  // degrees
  int symbol_in;
  int colour;
  int int_colour;
  int line_font;
  int line_density;
  double line_width;
  Gco_xy position;
  int ngraphics;
  int* graphics;  // owned: indices of the record's graphics items
};

// A datum: an entity that a dimension measures or references.
struct Gco_dim_datum {
  int he_id;
  int picture;
  int type;
  int dim_point;
};

struct DIMENSION2 {
  int record_type;  // 37
  int dim_type;
  int sub_type;
  Gco_dim2_appearance* appearance;  // owned, may be null
  int picture_number;
  int nvals;
  double value_factor;
  double* value;                 // owned, nvals
  double* lower_tol_value;       // owned, nvals
  double* upper_tol_value;       // owned, nvals
  double* dual_lower_tol_value;  // owned, nvals, only with a dual_value
  double* dual_upper_tol_value;  // owned, nvals, only with a dual_value
  int ntext;
  Gco_char_block2** text;  // owned, ntext texts
  double dim_angle;        // degrees
  double proj_angle;       // degrees
  char associative;
  int ngraphics;
  Gco_dim_graphics** graphics;  // owned, ngraphics items
  int nsymbols;
  Gco_dim2_term_symbol** term_symbols;  // owned, nsymbols symbols
  int ndatum;
  Gco_dim_datum** datum;  // owned, ndatum datums
};

// Create modes of create_dimension2: 0 empty, 1 empty with a blank
// appearance, -1 defaults, -2 defaults with a default appearance.
DIMENSION2* create_dimension2(int mode);
// An empty text or sub-text (mode 0 only).
Gco_char_block2* create_dimension2_text(int mode);
Gco_dim2_stxt* create_dimension2_stxt(int mode);

DIMENSION2* copy_dimension2(DIMENSION2** source);
Gco_dim2_appearance* copy_dim2_appearance(const Gco_dim2_appearance* source);
Gco_dim2_value* copy_dim2_value(const Gco_dim2_value* source);
Gco_char_block2* copy_dim2_text(const Gco_char_block2* source);
Gco_dim2_stxt* copy_dim2_stxt(const Gco_dim2_stxt* source);
Gco_dim2_frame* copy_dim2_frame(const Gco_dim2_frame* source);
Gco_dim2_score* copy_dim2_score(const Gco_dim2_score* source);
Gco_dim_graphics* copy_dim_graphics(const Gco_dim_graphics* source);
Gco_dim2_term_symbol* copy_dim2_term_symbol(const Gco_dim2_term_symbol* source);

void free_dimension2(DIMENSION2** record);
void free_dimension2_text(Gco_char_block2** text);
// A sub-text or a frame with what it owns; the pointer is nulled.
void free_dimension2_stxt(Gco_dim2_stxt** stxt);
void free_dimension2_frame(Gco_dim2_frame** frame);
// Frees one graphics item with its terminator-symbol list and nulls it.
void free_dim_graphics(Gco_dim_graphics** item);

int print_dimension2(const DIMENSION2* record);
int print_dimension2_text(const Gco_char_block2* text);
// The graphics lines of one item, numbered `index`, in the record dumps;
// the terminator-symbol list too when `with_symbols` is set.
void print_dim_graphics(const Gco_dim_graphics* item, int index, bool with_symbols);

int put_dimension2(gco_stream* stream, const DIMENSION2* record, int* status);
int put_dim_graphics(gco_stream* stream, const Gco_dim_graphics* item, int* status);

// Readers (the record pointer's address; the record is left in it).
int get_dimension2(gco_stream* stream, DIMENSION2** record);
int get_dim2_appearance(gco_stream* stream, Gco_dim2_appearance* appearance);
int get_dim2_value(gco_stream* stream, Gco_dim2_value* value);
int get_dim2_text(gco_stream* stream, Gco_char_block2* text);
int get_dim2_stxt(gco_stream* stream, Gco_dim2_stxt* stxt);
int get_dim2_frame(gco_stream* stream, Gco_dim2_frame* frame);
int get_dim2_score(gco_stream* stream, Gco_dim2_score* score);
int get_dim_graphics(gco_stream* stream, Gco_dim_graphics* item);
int get_dim2_term_symbol(gco_stream* stream, Gco_dim2_term_symbol* symbol);
