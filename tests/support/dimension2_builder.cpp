// Test-only builder of DIMENSION2 annotations.
#include "tests/support/dimension2_builder.h"

#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "gco/model/gco_alloc.h"

namespace {

constexpr double PI = 3.141592653589793;

template <class T>
int append(T*** array, int* count, T* item) {
  const int n = *count;
  *array = static_cast<T**>(gco_realloc(*array, sizeof(T*) * (n + 1)));
  if (!*array) throw std::bad_alloc();
  (*array)[n] = item;
  *count = n + 1;
  return n;
}

void append_index(int** list, int* count, int value) {
  const int n = *count;
  *list = static_cast<int*>(gco_realloc(*list, sizeof(int) * (n + 1)));
  if (!*list) throw std::bad_alloc();
  (*list)[n] = value;
  *count = n + 1;
}

template <class T>
T* zeroed() {
  T* made = static_cast<T*>(gco_calloc(1, sizeof(T)));
  if (!made) throw std::bad_alloc();
  return made;
}

Gco_dim2_stxt* stxt_with(int nline, const Dim2_style& style) {
  Gco_dim2_stxt* s = create_dimension2_stxt(0);
  if (!s) throw std::bad_alloc();
  s->nline = nline;
  s->origin_in_use = 0;
  Gco_dim2_stxt_params& p = s->params;
  p.height = style.height;
  p.width = style.width;
  p.line_spacing = style.line_spacing;
  p.inter_char_spacing = style.inter_char_spacing;
  p.colour = style.colour;
  p.font_id = style.font_id;
  std::strncpy(p.font_name, style.font_name, sizeof p.font_name - 1);
  p.text_density = 1;
  return s;
}

Gco_dim_graphics* graphics_with(int type, int sub_type, const Dim2_style& style) {
  Gco_dim_graphics* g = zeroed<Gco_dim_graphics>();
  g->type = type;
  g->sub_type = sub_type;
  g->visible = 'y';
  g->colour = style.colour;
  g->line_font = 1;
  g->line_density = 1;
  g->line_width = 0.25;
  return g;
}

DIMENSION2* new_dimension(int dim_type, int sub_type, bool appearance) {
  DIMENSION2* dim = create_dimension2(0);
  if (!dim) throw std::bad_alloc();
  dim->dim_type = dim_type;
  dim->sub_type = sub_type;
  dim->value_factor = 1.0;
  if (appearance) dim->appearance = dim2_appearance();
  return dim;
}

DIMENSION2* linear() {
  DIMENSION2* dim = new_dimension(0, 0, true);
  set_dim2_value(dim, 25.4, 0.0, 0.0);
  add_dim2_text(dim, dim2_text_of(1, {dim2_stxt_of("25.4", 1)}, {8.0, 2.0, 0.0}));
  const int line = add_dim2_line(dim, 0, {0.0, 0.0}, {25.4, 0.0});
  add_dim2_arrow(dim, line, {0.0, 0.0}, 0.0, 1);
  add_dim2_arrow(dim, line, {25.4, 0.0}, 180.0, 2);
  add_dim2_line(dim, 1, {0.0, -5.0}, {0.0, 2.0});
  add_dim2_line(dim, 1, {25.4, -5.0}, {25.4, 2.0});
  return dim;
}

DIMENSION2* radius() {
  DIMENSION2* dim = new_dimension(1, 0, true);
  set_dim2_value(dim, 5.0, 0.0, 0.0);
  add_dim2_text(dim, dim2_text_of(1, {dim2_stxt_of("R5", 1)}, {4.0, 4.0, 0.0}));
  const double r = 5.0 / std::sqrt(2.0);
  const int line = add_dim2_line(dim, 0, {0.0, 0.0}, {r, r});
  add_dim2_arrow(dim, line, {r, r}, 225.0, 2);
  add_dim2_arc(dim, 1, {0.0, 0.0}, 5.0, 0.0, PI / 2.0);
  return dim;
}

DIMENSION2* angular() {
  DIMENSION2* dim = new_dimension(2, 0, true);
  std::strcpy(dim->appearance->first_value->units, "DEGREES");
  set_dim2_value(dim, PI / 4.0, 0.0, 0.0);
  add_dim2_text(dim, dim2_text_of(1, {dim2_stxt_codes({'4', '5', 130}, 1)}, {21.0, 8.0, 0.0}));
  const int arc = add_dim2_arc(dim, 0, {0.0, 0.0}, 20.0, 0.0, PI / 4.0);
  const double d = 20.0 / std::sqrt(2.0);
  add_dim2_arrow(dim, arc, {20.0, 0.0}, 90.0, 1);
  add_dim2_arrow(dim, arc, {d, d}, 315.0, 2);
  add_dim2_line(dim, 1, {0.0, 0.0}, {25.0, 0.0});
  add_dim2_line(dim, 1, {0.0, 0.0}, {25.0 / std::sqrt(2.0), 25.0 / std::sqrt(2.0)});
  return dim;
}

DIMENSION2* label() {
  DIMENSION2* dim = new_dimension(9, 0, true);
  add_dim2_text(dim, dim2_text_of(0, {dim2_stxt_of("LABEL", 1)}, {0.0, 0.0, 0.0}));
  const int leader = add_dim2_line(dim, 2, {0.0, 0.0}, {5.0, 5.0});
  add_dim2_arrow(dim, leader, {5.0, 5.0}, 225.0, 2);
  return dim;
}

DIMENSION2* roughness() {
  DIMENSION2* dim = new_dimension(14, 0, true);
  add_dim2_text(dim, dim2_text_of(0, {dim2_stxt_of("3.2", 1), dim2_stxt_of("Ra", 2)},
                                  {2.0, 5.0, 0.0}));
  add_dim2_line(dim, 10, {0.0, 0.0}, {-3.0, 5.0});
  add_dim2_line(dim, 10, {0.0, 0.0}, {6.0, 10.0});
  return dim;
}

// One row of a feature-control frame: its sub-texts, each in a composite
// frame.
std::vector<Gco_dim2_stxt*> frame_row(const std::vector<std::vector<int>>& cells, int nline) {
  std::vector<Gco_dim2_stxt*> row;
  for (const std::vector<int>& cell : cells) {
    Gco_dim2_stxt* s = dim2_stxt_codes(cell, nline);
    s->frame = dim2_frame_of(20, 3.0);
    row.push_back(s);
  }
  return row;
}

DIMENSION2* gdt_frame() {
  DIMENSION2* dim = new_dimension(10, 0, true);
  set_dim2_value(dim, 0.1, 0.0, 0.0);
  add_dim2_text(dim, dim2_text_of(1, frame_row({{157}, {'0', '.', '1'}, {'A'}}, 1), {0.0, 0.0, 0.0}));
  add_dim2_text(dim, dim2_text_of(10, frame_row({{'0', '.', '0', '5'}, {'A'}}, 1), {0.0, -6.0, 0.0}));
  const int leader = add_dim2_line(dim, 2, {0.0, -1.0}, {-10.0, -10.0});
  add_dim2_arrow(dim, leader, {-10.0, -10.0}, 42.0, 2);
  return dim;
}

DIMENSION2* note() {
  DIMENSION2* dim = new_dimension(9, 0, true);
  Dim2_style style;
  style.height = style.width = 2.0;
  add_dim2_text(dim, dim2_text_of(0, {dim2_stxt_of("FIRST LINE", 1, style),
                                      dim2_stxt_of("SECOND", 2, style)},
                                  {0.0, 0.0, 0.0}));
  return dim;
}

std::vector<int> codes_of(const std::string& text) {
  std::vector<int> codes;
  for (unsigned char c : text) codes.push_back(c);
  return codes;
}

// A text of one absolute sub-text at (x, y).
Gco_char_block2* placed_text(int text_type, const std::vector<int>& codes, double x, double y) {
  Gco_char_block2* t = dim2_text_of(text_type, {dim2_placed_stxt(codes, {x, y})}, {x, y, 0.0});
  return t;
}

void frame_lines(DIMENSION2* dim, const std::vector<std::array<double, 4>>& lines) {
  for (const auto& l : lines) add_dim2_line(dim, 4, {l[0], l[1]}, {l[2], l[3]});
}

std::vector<int> all_graphics(const DIMENSION2* dim) {
  std::vector<int> all;
  for (int i = 0; i < dim->ngraphics; ++i) all.push_back(i);
  return all;
}

constexpr int position_symbol = 157;

DIMENSION2* single_fcf(double x, double y, bool gdt_second) {
  DIMENSION2* dim = new_dimension(10, 0, true);
  frame_lines(dim, {{x, y, x, y + 6},
                    {x + 8, y, x + 8, y + 6},
                    {x + 20, y, x + 20, y + 6},
                    {x + 26, y, x + 26, y + 6},
                    {x, y + 6, x + 26, y + 6},
                    {x, y, x + 26, y}});
  Gco_char_block2* symbol = placed_text(1, {position_symbol}, x + 2, y + 1.5);
  Gco_char_block2* value = placed_text(1, codes_of("0.1"), x + 10, y + 1.5);
  if (gdt_second) {
    add_dim2_text(dim, value);
    add_dim2_text(dim, symbol);
  } else {
    add_dim2_text(dim, symbol);
    add_dim2_text(dim, value);
  }
  add_dim2_text(dim, placed_text(1, codes_of("A"), x + 22, y + 1.5));
  dim->text[0]->frame = dim2_graphics_frame(all_graphics(dim));
  return dim;
}

DIMENSION2* composite_fcf(double x, double y, bool short_lead) {
  DIMENSION2* dim = new_dimension(10, 0, true);
  if (short_lead) frame_lines(dim, {{x, y + 6, x, y + 12}});
  frame_lines(dim, {{x, y, x, y + 12},
                    {x + 8, y, x + 8, y + 12},
                    {x + 20, y + 6, x + 20, y + 12},
                    {x + 26, y + 6, x + 26, y + 12},
                    {x + 20, y, x + 20, y + 6},
                    {x + 26, y, x + 26, y + 6},
                    {x, y + 12, x + 26, y + 12},
                    {x + 8, y + 6, x + 26, y + 6},
                    {x, y, x + 26, y}});
  add_dim2_text(dim, placed_text(1, {position_symbol}, x + 2, y + 4));
  add_dim2_text(dim, placed_text(1, codes_of("0.1"), x + 10, y + 7.5));
  add_dim2_text(dim, placed_text(1, codes_of("A"), x + 22, y + 7.5));
  add_dim2_text(dim, placed_text(1, codes_of("0.05"), x + 10, y + 1.5));
  add_dim2_text(dim, placed_text(1, codes_of("A"), x + 22, y + 1.5));
  dim->text[0]->frame = dim2_graphics_frame(all_graphics(dim));
  return dim;
}

DIMENSION2* framed_note(double x, double y, bool one_text) {
  DIMENSION2* dim = new_dimension(9, 0, true);
  for (double side : {x, x + 20})
    frame_lines(dim, {{side, y + 12, side, y + 18}, {side, y + 6, side, y + 12}, {side, y, side, y + 6}});
  for (double level : {y, y + 6, y + 12, y + 18}) frame_lines(dim, {{x, level, x + 20, level}});
  if (one_text) {
    add_dim2_text(dim, dim2_text_of(1,
                                    {dim2_placed_stxt(codes_of("FIRST"), {x + 2, y + 13.5}),
                                     dim2_placed_stxt(codes_of("SECOND"), {x + 2, y + 7.5}),
                                     dim2_placed_stxt(codes_of("THIRD"), {x + 2, y + 1.5})},
                                    {x + 2, y + 13.5, 0.0}));
  } else {
    add_dim2_text(dim, placed_text(1, codes_of("FIRST"), x + 2, y + 13.5));
    add_dim2_text(dim, placed_text(1, codes_of("SECOND"), x + 2, y + 7.5));
    add_dim2_text(dim, placed_text(1, codes_of("THIRD"), x + 2, y + 1.5));
  }
  dim->text[0]->frame = dim2_graphics_frame(all_graphics(dim));
  return dim;
}

DIMENSION2* framed_value(double x, double y) {
  DIMENSION2* dim = new_dimension(9, 0, true);
  frame_lines(dim, {{x + 10, y, x + 10, y + 6}, {x + 22, y, x + 22, y + 6}, {x + 10, y + 6, x + 22, y + 6},
                    {x + 10, y, x + 22, y}});
  add_dim2_text(dim, placed_text(0, codes_of("DIA"), x, y + 1.5));
  add_dim2_text(dim, placed_text(0, codes_of("25"), x + 12, y + 1.5));
  add_dim2_text(dim, placed_text(0, codes_of("REF"), x + 26, y + 1.5));
  dim->text[1]->frame = dim2_graphics_frame(all_graphics(dim));
  return dim;
}

}  // namespace

const char* framed_shape_name(Framed_shape shape) {
  switch (shape) {
    case Framed_shape::single_fcf:
      return "single_fcf";
    case Framed_shape::composite_fcf:
      return "composite_fcf";
    case Framed_shape::composite_short_lead:
      return "composite_short_lead";
    case Framed_shape::framed_note:
      return "framed_note";
    case Framed_shape::framed_value:
      return "framed_value";
    case Framed_shape::gdt_after_value:
      return "gdt_after_value";
    case Framed_shape::framed_lines:
      return "framed_lines";
  }
  return "?";
}

DIMENSION2* build_framed_dimension2(Framed_shape shape, double x0, double y0) {
  switch (shape) {
    case Framed_shape::single_fcf:
      return single_fcf(x0, y0, false);
    case Framed_shape::composite_fcf:
      return composite_fcf(x0, y0, false);
    case Framed_shape::composite_short_lead:
      return composite_fcf(x0, y0, true);
    case Framed_shape::framed_note:
      return framed_note(x0, y0, false);
    case Framed_shape::framed_value:
      return framed_value(x0, y0);
    case Framed_shape::gdt_after_value:
      return single_fcf(x0, y0, true);
    case Framed_shape::framed_lines:
      return framed_note(x0, y0, true);
  }
  return nullptr;
}

Gco_dim2_frame* dim2_graphics_frame(const std::vector<int>& graphics) {
  Gco_dim2_frame* f = dim2_frame_of(-1, 0.0);
  if (!graphics.empty()) {
    f->graphics = static_cast<int*>(gco_calloc(graphics.size(), sizeof(int)));
    if (!f->graphics) throw std::bad_alloc();
    std::memcpy(f->graphics, graphics.data(), graphics.size() * sizeof(int));
    f->ngraphics = static_cast<int>(graphics.size());
  }
  return f;
}

Gco_dim2_stxt* dim2_placed_stxt(const std::vector<int>& codes, Gco_xy origin, const Dim2_style& style) {
  Gco_dim2_stxt* s = dim2_stxt_codes(codes, 1, style);
  s->origin_in_use = 1;
  s->origin = origin;
  return s;
}

const char* dim2_shape_name(Dim2_shape shape) {
  switch (shape) {
    case Dim2_shape::linear:
      return "linear";
    case Dim2_shape::radius:
      return "radius";
    case Dim2_shape::angular:
      return "angular";
    case Dim2_shape::label:
      return "label";
    case Dim2_shape::roughness:
      return "roughness";
    case Dim2_shape::gdt_frame:
      return "gdt_frame";
    case Dim2_shape::note:
      return "note";
  }
  return "?";
}

Gco_dim2_stxt* dim2_stxt_codes(const std::vector<int>& codes, int nline, const Dim2_style& style) {
  Gco_dim2_stxt* s = stxt_with(nline, style);
  if (!codes.empty()) {
    s->string->gco_chars = static_cast<int*>(gco_calloc(codes.size() + 1, sizeof(int)));
    if (!s->string->gco_chars) throw std::bad_alloc();
    std::memcpy(s->string->gco_chars, codes.data(), codes.size() * sizeof(int));
    s->string->nchars = static_cast<int>(codes.size());
  }
  return s;
}

Gco_dim2_stxt* dim2_stxt_of(const std::string& text, int nline, const Dim2_style& style) {
  std::vector<int> codes;
  for (unsigned char c : text) codes.push_back(c);
  return dim2_stxt_codes(codes, nline, style);
}

Gco_dim2_stxt* dim2_utf8_stxt(const std::string& bytes, int nline, Dim2_style style) {
  style.font_id = -2;
  Gco_dim2_stxt* s = stxt_with(nline, style);
  // The bytes packed and NUL-terminated, in room for nchars + 1 elements.
  s->string->gco_chars = static_cast<int*>(gco_calloc(bytes.size() + 1, sizeof(int)));
  if (!s->string->gco_chars) throw std::bad_alloc();
  std::memcpy(s->string->gco_chars, bytes.data(), bytes.size());
  s->string->nchars = static_cast<int>(bytes.size());
  return s;
}

Gco_char_block2* dim2_text_of(int text_type, const std::vector<Gco_dim2_stxt*>& stxts,
                              Gco_xyz origin) {
  Gco_char_block2* t = create_dimension2_text(0);
  if (!t) throw std::bad_alloc();
  t->text_type = text_type;
  for (Gco_dim2_stxt* s : stxts) {
    append(&t->stxt, &t->nstxt, s);
    if (s->nline > t->nlines) t->nlines = s->nline;
  }
  t->origin = origin;
  t->params = {'l', 'b', 'l', 'n', 'n', 'l', 0.0};
  for (int i = 0; i < 3; ++i) t->orient[i][i] = 1.0;
  t->orientation_relative_to = 3;
  t->text_orientation = 3;
  t->text_to_dim_line_dist = 1.0;
  return t;
}

Gco_dim2_frame* dim2_frame_of(int type, double length, const Dim2_style& style) {
  Gco_dim2_frame* f = zeroed<Gco_dim2_frame>();
  f->type = type;
  f->length = length;
  f->height = length;
  f->end_size = 0.0;
  f->colour = f->int_colour = style.colour;
  f->line_font = 1;
  f->line_density = 1;
  f->line_width = 0.25;
  return f;
}

int add_dim2_text(DIMENSION2* dim, Gco_char_block2* text) {
  return append(&dim->text, &dim->ntext, text);
}

int add_dim2_line(DIMENSION2* dim, int type, Gco_xy start, Gco_xy end, const Dim2_style& style) {
  Gco_dim_graphics* g = graphics_with(type, 0, style);
  g->dim_graphics.dim_line = {start, end};
  return append(&dim->graphics, &dim->ngraphics, g);
}

int add_dim2_arc(DIMENSION2* dim, int type, Gco_xy centre, double radius, double start_angle,
                 double end_angle, const Dim2_style& style) {
  Gco_dim_graphics* g = graphics_with(type, 1, style);
  g->dim_graphics.dim_arc = {centre, radius, start_angle, end_angle};
  return append(&dim->graphics, &dim->ngraphics, g);
}

int add_dim2_arrow(DIMENSION2* dim, int graphics, Gco_xy position, double angle, int location,
                   const Dim2_style& style) {
  Gco_dim2_term_symbol* s = zeroed<Gco_dim2_term_symbol>();
  s->type = 1;
  s->sub_type = 2;
  s->assoc_graphics = graphics;
  s->location = location;
  s->visible = 'y';
  s->length = s->diam = style.height / 3.0;
  s->angle = angle;
  s->symbol_in = 0;
  s->colour = s->int_colour = style.colour;
  s->line_font = 1;
  s->line_density = 1;
  s->line_width = -1.0;
  s->position = position;
  const int index = append(&dim->term_symbols, &dim->nsymbols, s);
  Gco_dim_graphics* g = dim->graphics[graphics];
  append_index(&g->term_symbols, &g->nsymbols, index);
  return index;
}

void set_dim2_value(DIMENSION2* dim, double value, double lower, double upper) {
  gco_free(dim->value);
  gco_free(dim->lower_tol_value);
  gco_free(dim->upper_tol_value);
  dim->nvals = 1;
  dim->value = static_cast<double*>(gco_malloc(sizeof(double)));
  dim->lower_tol_value = static_cast<double*>(gco_malloc(sizeof(double)));
  dim->upper_tol_value = static_cast<double*>(gco_malloc(sizeof(double)));
  if (!dim->value || !dim->lower_tol_value || !dim->upper_tol_value) throw std::bad_alloc();
  dim->value[0] = value;
  dim->lower_tol_value[0] = lower;
  dim->upper_tol_value[0] = upper;
}

Gco_dim2_appearance* dim2_appearance() {
  Gco_dim2_appearance* a = zeroed<Gco_dim2_appearance>();
  a->first_value = zeroed<Gco_dim2_value>();
  Gco_dim2_value& v = *a->first_value;
  v.value_show = 1;
  v.linear_precision = 1;
  v.toler_precision = 2;
  v.angular_precision = 'd';
  v.decimal_separator = '.';
  v.suppress_trailing_zeros = 'y';
  v.tolerance_show = 'n';
  v.tolerance_type = 0;
  v.tolerance_site = 2;
  std::strcpy(v.units, "MM");
  return a;
}

DIMENSION2* build_dimension2_shape(Dim2_shape shape) {
  switch (shape) {
    case Dim2_shape::linear:
      return linear();
    case Dim2_shape::radius:
      return radius();
    case Dim2_shape::angular:
      return angular();
    case Dim2_shape::label:
      return label();
    case Dim2_shape::roughness:
      return roughness();
    case Dim2_shape::gdt_frame:
      return gdt_frame();
    case Dim2_shape::note:
      return note();
  }
  return nullptr;
}

DIMENSION2* build_raw_composite_frame(int second) {
  DIMENSION2* dim = new_dimension(10, 0, true);
  set_dim2_value(dim, 0.1, 0.0, 0.0);
  add_dim2_text(dim, dim2_text_of(1,
                                  {dim2_stxt_codes({157}, 1), dim2_stxt_of("0.1", 1),
                                   dim2_stxt_of("A", 1), dim2_stxt_codes({second}, 2),
                                   dim2_stxt_of("0.05", 2), dim2_stxt_of("A", 2)},
                                  {0.0, 0.0, 0.0}));
  dim->text[0]->frame = dim2_frame_of(20, 12.0);
  return dim;
}

int add_dimension2(Test_block& block, DIMENSION2* dim) { return block.add(GCO_DIMENSION2, dim); }

void add_gdt_extents(Test_block& block, int id, const std::vector<double>& corners) {
  if (corners.size() != 8) throw std::invalid_argument("GDT extents need eight values");
  block.add_reals(id, 444445, "GDT_EXTENTS",
                  {corners[0], corners[1], corners[2], corners[3], corners[4], corners[5],
                   corners[6], corners[7]},
                  'k');
}

void add_all_dimension2_shapes(Test_block& block) {
  for (Dim2_shape shape : all_dim2_shapes) add_dimension2(block, build_dimension2_shape(shape));
}
