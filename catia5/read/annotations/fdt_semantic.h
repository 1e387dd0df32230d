#pragma once
// What the semantic per-kind steps of the annotation reader share: text
// blocks appended to a DIMENSION2, the characters of a sub-text in either
// form, the value texts of a dimension (precision, units, trailing zeros,
// angles in degrees, minutes and seconds) and the closing of an annotation
// entity.
#include <cstdio>
#include <string>

#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"

class catia5_read_args;

// Appends a block of one sub-text holding `text` at slot `index` of the
// record (the slot must exist): 1, the index grown by 1; for a null or empty
// text an info line, `ntext` lowered by 1 and -1.  With `utf8` the block
// takes the first block's origin and orientation and the sub-text holds the
// UTF-8 bytes (font -2); `nchars` counts bytes in both forms.
int add_dimension2_text(DIMENSION2* record, int& index, int text_type, const char* text, int utf8);

// The characters of a sub-text: one code per byte (each byte as a signed
// value) and a final 0, or the UTF-8 bytes packed with their NUL (font -2);
// `nchars` is the byte count.  Replaces what the sub-text held.
void fdt_set_8bit_chars(Gco_dim2_stxt* stxt, const std::string& bytes);
void fdt_set_utf8_chars(Gco_dim2_stxt* stxt, const std::string& bytes);
// GCO codes as they are, and a final 0.
void fdt_set_codes(Gco_dim2_stxt* stxt, const int* codes, int count);
// The bytes a sub-text holds in either form (for reports and tests).
std::string fdt_stxt_bytes(const Gco_dim2_stxt* stxt);

// The display precision of a precision step: the first n in 1 .. 8 with
// 10^n * step exactly 1; else 3 for degrees (unit code 10), 0 otherwise.  A
// step of 0 or less counts as 0.1.
int fdt_display_precision(double step, int unit);
// The unit text and factor of a unit code at the model scale; `known` false
// for a code outside the table (factor 1, no text).
struct Fdt_unit {
  const char* units = "";
  double factor = 1.0;
  bool known = false;
};
Fdt_unit fdt_unit_of(int code, double model_scale);
// A printed value without its trailing zeros: cut at the separator (the
// last '.', else the last ',') when only zeros follow it, else the zeros at
// the end removed; a text without a separator stays.
std::string fdt_trim_zeros(const std::string& text);
// The text with "." replaced by the separator, or when there is none, ","
// replaced by it; a separator of 0 leaves the text.
std::string fdt_with_separator(const std::string& text, char separator);
// The text of an angular value v in degrees: `form` 2 degrees and decimal
// minutes, 1 degrees, minutes and decimal seconds, other the decimal text
// given (`decimal`) with the degree sign.  Minutes and seconds are rounded
// to the precision before they are split, so 29.999999999999996 degrees
// shows 30 degrees 0.0 minutes rather than 29 degrees 60.0.
std::string fdt_angle_text(double v, int form, int precision, const std::string& decimal, char separator);

// The closing of an annotation entity at the next free slot: header of a
// DIMENSION2 (mode 600, layer 0, 'm', 'y', 'y', 'n'), he_id 1, the data
// tag of `tag_object`, the eight extents under `extents_name` (code 444445;
// with `check_box` a box of one point gives the two-line warning and no
// attribute), num_ents grown by 1.  The gco id.
int fdt_close_annotation(catia5_read_args& args, GCO_block_struct* block, void* tag_object, DIMENSION2* record,
                         const double extents[8], const char* extents_name, bool check_box);

// The centre of a datum target's circle: two text heights `h` beyond the
// end of the record's last graphic along it when that is a line, else the
// plane's origin.
Gco_xy fdt_target_centre(const DIMENSION2* record, double h);
