#pragma once
// Test-only builder of the DIMENSION2 annotations the PMI preparation and
// stroking take: a horizontal linear dimension, a radius, an angular
// dimension, a label on a leader, a roughness symbol, a composite GD&T
// frame and a two-line note.  Each comes in the shape a careful reader
// writes it, which the consistency check passes without a repair; the
// pieces (texts, sub-texts, lines, arcs, arrows) are there for tests that
// build their own or plant a defect.

#include <string>
#include <vector>

#include "gco/records/dimension2.h"
#include "tests/support/block_builder.h"

enum class Dim2_shape { linear, radius, angular, label, roughness, gdt_frame, note };
constexpr Dim2_shape all_dim2_shapes[] = {Dim2_shape::linear,    Dim2_shape::radius,
                                          Dim2_shape::angular,   Dim2_shape::label,
                                          Dim2_shape::roughness, Dim2_shape::gdt_frame,
                                          Dim2_shape::note};
const char* dim2_shape_name(Dim2_shape shape);

// The character parameters of the builder's sub-texts.
struct Dim2_style {
  double height = 3.0;
  double width = 3.0;
  double line_spacing = 1.5;
  double inter_char_spacing = 1.2;
  int colour = 0x0000FF;
  int font_id = 0;
  const char* font_name = "Arial";
};

// A sub-text on line `nline`, relative to its text: the characters of an
// ASCII text, a list of GCO character codes, or UTF-8 bytes (font_id -2).
Gco_dim2_stxt* dim2_stxt_of(const std::string& text, int nline, const Dim2_style& style = {});
Gco_dim2_stxt* dim2_stxt_codes(const std::vector<int>& codes, int nline,
                               const Dim2_style& style = {});
Gco_dim2_stxt* dim2_utf8_stxt(const std::string& bytes, int nline, Dim2_style style = {});
// A text of the type at the origin with the sub-texts (its line count the
// last sub-text's line), justified 'l', 'b', 'l', 'n', 'n', 'l', with the
// identity orientation, placed "by angle" (text_orientation 3) relative to
// the dimension line.
Gco_char_block2* dim2_text_of(int text_type, const std::vector<Gco_dim2_stxt*>& stxts,
                              Gco_xyz origin);
// A frame record of the type and length with the style's colour.
Gco_dim2_frame* dim2_frame_of(int type, double length, const Dim2_style& style = {});

// Appends to the record; each returns the index of what it appended.
int add_dim2_text(DIMENSION2* dim, Gco_char_block2* text);
int add_dim2_line(DIMENSION2* dim, int type, Gco_xy start, Gco_xy end,
                  const Dim2_style& style = {});
int add_dim2_arc(DIMENSION2* dim, int type, Gco_xy centre, double radius, double start_angle,
                 double end_angle, const Dim2_style& style = {});
// A closed arrow at `position` pointing at `angle` degrees, listed by
// graphics item `graphics`.
int add_dim2_arrow(DIMENSION2* dim, int graphics, Gco_xy position, double angle, int location,
                   const Dim2_style& style = {});
// One value with its tolerances.
void set_dim2_value(DIMENSION2* dim, double value, double lower, double upper);
// The appearance of the builder (ISO, decimal values with a precision of
// 1 and tolerances of 2, '.', trailing zeros suppressed, no tolerance
// shown, units "MM").
Gco_dim2_appearance* dim2_appearance();

// The annotation of the shape.
DIMENSION2* build_dimension2_shape(Dim2_shape shape);
// A composite feature-control frame as a reader may deliver it: one value
// text of two lines carrying a rectangular composite text frame without
// graphics, the characteristic symbol and a tolerance on each line;
// `second` is the characteristic code of the second line.
DIMENSION2* build_raw_composite_frame(int second);

// Framed annotations as a reader of drawn frames delivers them: every
// text absolute and horizontal, the frames as lines (graphics type 4) and
// the first text carrying a use-graphics frame (type -1) that lists them.
// The frame starts at (x0, y0), its cells 6 high:
//  - single_fcf: one row of three cells (the position symbol, "0.1", "A");
//  - composite_fcf: the symbol over two rows ("0.1" "A" above, "0.05" "A"
//    below), the symbol's two sides long separators;
//  - composite_short_lead: the same with a short separator drawn first on
//    the leading edge of the upper row;
//  - framed_note: three lines of text, each row boxed on its own;
//  - framed_value: "25" boxed between "DIA" before and "REF" after it;
//  - gdt_after_value: single_fcf with "0.1" first and the symbol second;
//  - framed_lines: framed_note as one text of three sub-texts.
enum class Framed_shape {
  single_fcf,
  composite_fcf,
  composite_short_lead,
  framed_note,
  framed_value,
  gdt_after_value,
  framed_lines
};
constexpr Framed_shape all_framed_shapes[] = {Framed_shape::single_fcf,  Framed_shape::composite_fcf,
                                              Framed_shape::composite_short_lead, Framed_shape::framed_note,
                                              Framed_shape::framed_value, Framed_shape::gdt_after_value,
                                              Framed_shape::framed_lines};
const char* framed_shape_name(Framed_shape shape);
DIMENSION2* build_framed_dimension2(Framed_shape shape, double x0 = 10, double y0 = 20);
// A use-graphics frame (type -1) listing the graphics items.
Gco_dim2_frame* dim2_graphics_frame(const std::vector<int>& graphics);
// An absolute sub-text (origin_in_use 1) of the codes at the origin.
Gco_dim2_stxt* dim2_placed_stxt(const std::vector<int>& codes, Gco_xy origin, const Dim2_style& style = {});

// Appends the record as a model-realm DIMENSION2 slot; its id.
int add_dimension2(Test_block& block, DIMENSION2* dim);
// The GDT_EXTENTS attribute (code 444445, eight reals: p0, p1, p2, p3).
void add_gdt_extents(Test_block& block, int id, const std::vector<double>& corners);
// A block with one slot of every shape, in the order of all_dim2_shapes.
void add_all_dimension2_shapes(Test_block& block);
