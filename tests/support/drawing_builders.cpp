// Test-only builders of the annotation and drawing records and the shared
// drawing fixture.  Values are distinct per field so that a field read into
// the wrong place shows.

#include "tests/support/drawing_builders.h"

#include <cstdint>
#include <initializer_list>
#include <cstring>

#include "gco/model/gco_alloc.h"
#include "gco/model/gco_dispatch.h"
#include "runtime/core/progress.h"

namespace {

// Allocates annotation and drawing records from fixed values, so that two calls with the same
// arguments give records with equal contents. Small helpers make the separately allocated parts,
// such as counted lists, strings, frames and symbols, and the build_ functions hang them on a
// record, setting each count next to the array it measures. Parts come from the gco allocation
// functions because the finished record owns them. The fixture function then puts four such
// records in a block and links them by number.
int* int_list(std::initializer_list<int> values) {
  int* list = static_cast<int*>(gco_malloc(sizeof(int) * values.size()));
  int k = 0;
  for (int v : values) list[k++] = v;
  return list;
}

// Codes are stored as ints and counted by nchars. Going through unsigned char keeps codes above
// 127 positive where plain char is signed, so 0xE9 is stored as 233 and not -23. An empty text
// gives nchars 0 with an array still allocated.
Gco_char_string* char_string(const char* text) {
  Gco_char_string* s = static_cast<Gco_char_string*>(gco_calloc(1, sizeof(Gco_char_string)));
  s->nchars = static_cast<int>(std::strlen(text));
  s->gco_chars = static_cast<int*>(gco_malloc(sizeof(int) * (s->nchars + 1)));
  for (int k = 0; k < s->nchars; ++k) s->gco_chars[k] = static_cast<unsigned char>(text[k]);
  return s;
}

template <class T>
T* item() {
  return static_cast<T*>(gco_calloc(1, sizeof(T)));
}

// Gives an array of n null pointers; the caller must put an item in each place that the record's
// count covers.
template <class T>
T** slots(int n) {
  return static_cast<T**>(gco_calloc(static_cast<std::size_t>(n), sizeof(T*)));
}

Gco_dim2_frame* frame(int type, double base) {
  Gco_dim2_frame* f = item<Gco_dim2_frame>();
  f->type = type;
  f->length = base + 0.1;
  f->height = base + 0.2;
  f->end_size = base + 0.3;
  f->colour = 4;
  f->int_colour = 5;
  f->line_font = 2;
  f->line_density = 3;
  f->line_width = 0.35;
  f->ngraphics = 2;
  f->graphics = int_list({1, 0});
  return f;
}

Gco_dim2_score* score(int type) {
  Gco_dim2_score* s = item<Gco_dim2_score>();
  s->type = type;
  s->colour = 6;
  s->dist = 0.75;
  s->line_font = 1;
  s->line_density = 2;
  s->line_width = 0.18;
  s->graphics = 3;
  return s;
}

// The form goes into sub_type and decides which geometry member is filled; a form above 4 leaves
// the geometry as allocated. The display values follow from it too: form 7 gives colour 17, font
// 7, density 3 and width 7.25.
Gco_dim_graphics* graphics(int type, int form) {
  Gco_dim_graphics* g = item<Gco_dim_graphics>();
  g->type = type;
  g->sub_type = form;
  switch (form) {
    case 0:
      g->dim_graphics.dim_line = {{1.0, 2.0}, {3.0, 4.0}};
      break;
    case 1:
      g->dim_graphics.dim_arc = {{5.5, -6.25}, 7.0, 0.125, 3.0625};
      break;
    case 2:
      g->dim_graphics.dim_conic = 41;
      break;
    case 3:
      g->dim_graphics.dim_pcurve = 42;
      break;
    case 4:
      g->dim_graphics.dim_fsol = 43;
      break;
    default:
      break;
  }
  g->visible = form == 1 ? 'n' : 'y';
  g->colour = 10 + form;
  // The remainders keep the font within 0 to 8 and the density within 0 to 3 for any form that is
  // not negative.
  g->line_font = form % 9;
  g->line_density = form % 4;
  g->line_width = 0.25 + form;
  if (form == 0) {
    g->nsymbols = 2;
    g->term_symbols = int_list({0, 1});
  }
  return g;
}

// x tells the symbols apart: 1.5 gives angle 31.5 and position (1.5, -1.5), so swapped coordinates
// show by their sign.
Gco_dim2_term_symbol* symbol(int type, double x) {
  Gco_dim2_term_symbol* s = item<Gco_dim2_term_symbol>();
  s->type = type;
  s->sub_type = 3;
  s->assoc_graphics = 0;
  s->location = type == 1 ? 1 : 2;
  s->visible = 'y';
  s->length = 3.5;
  s->diam = 1.25;
  s->angle = 30.0 + x;
  s->symbol_in = 1;
  s->colour = 7;
  s->int_colour = 8;
  s->line_font = 1;
  s->line_density = 1;
  s->line_width = 0.13;
  s->position = {x, -x};
  s->ngraphics = 1;
  s->graphics = int_list({0});
  return s;
}

Gco_dim2_value* value_format(int show, char angular, const char* units) {
  Gco_dim2_value* v = item<Gco_dim2_value>();
  v->value_show = show;
  v->linear_precision = 2;
  v->toler_precision = 3;
  v->fraction_denominator = 16;
  v->angular_precision = angular;
  v->decimal_separator = ',';
  v->suppress_trailing_zeros = 'y';
  v->tolerance_show = 'y';
  v->tolerance_type = 5;
  v->tolerance_site = 2;
  // The units must fit the array inside the record, terminator included; the callers pass two
  // letters.
  std::strcpy(v->units, units);
  return v;
}

// A null chars builds the variant without a string. Frame and score are exclusive: a sub-text with
// characters gets the frame, one without gets the score, so a pair of them covers both optional
// parts present and absent.
Gco_dim2_stxt* stxt(int nline, const char* chars) {
  Gco_dim2_stxt* t = create_dimension2_stxt(0);
  t->nline = nline;
  if (chars) {
    // What the creator put in string is released before the pointer is overwritten.
    gco_free(t->string);
    t->string = char_string(chars);
  } else {
    gco_free_and_null(t->string);
  }
  t->origin_in_use = 1;
  t->origin = {2.5 + nline, -1.5};
  t->radius = 0.5;
  t->params = {3.5, 0.1, 2.1, 1.6, 0.2, 9, 12, "chars", 2, 0.3};
  if (chars) t->frame = frame(7, 10.0);
  if (!chars) t->score = score(0);
  return t;
}

}  // namespace

// Returns just what print adds: the length before the call marks where the new text starts, so
// earlier output stays out. print must not shorten the collected text below that mark, or substr
// throws.
std::string Annotation_test::dump(const std::function<void()>& print) {
  if (!progress_stream()) open_progress();
  const std::size_t before = progress_text().size();
  print();
  return progress_text().substr(before);
}

DRAWING* build_drawing() {
  const int views[] = {30, 31, 32};
  uint16_t layers[16];
  // Both bytes change with k: word 0 is 0x0080, word 1 is 0x0181 and word 15 is 0x0f8f, so swapped
  // words or bytes show. Sixteen words hold the 256 layer bits passed below.
  for (int k = 0; k < 16; ++k) layers[k] = static_cast<uint16_t>(0x0080 + k * 0x0101);
  const uint16_t entities[2] = {0xffff, 0x00f0};
  return create_drawing(DRAWING_MODE_VALUES, "SHEET 1", 7, 25.4, -1.5, -2.25, 420.0, 297.0, 0.5,
                        3, views, 256, layers, 20, entities, 1700000000, 1700000123);
}

VIEW* build_view() {
  // The matrix differs from its transpose, so rows read as columns are noticed.
  const double m[9] = {0.0, -1.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0};
  // Forty bits need three 16-bit words; the count is passed as -40, and its sign is part of the
  // data.
  const uint16_t layers[3] = {0x00ff, 0x8001, 0x1234};
  const uint16_t entities[1] = {0xa5a5};
  return create_view(VIEW_MODE_ALL, "FRONT", 3, 70, 10.0, 20.0, 110.0, 95.5, -500.0, 500.0,
                     0.5, 0.25, 60.0, 57.75, m, -40, layers, 16, entities, 1, 0.5, 12.5, -3.0, 1,
                     2, 3, 1, 0.35, 1, 4, 5, 3, 0.18, 1, 0, 1, 1, 2, 9);
}

ESPACE* build_espace() {
  const double m[9] = {0.0, 0.0, 1.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0};
  return create_espace(ESPACE_MODE_VALUES, "AXIS.1", 1.5, -2.5, 3.25, 2.0, 2.0, 0.5, m);
}

VIEW_3D* build_view_3d() {
  const double origin[3] = {10.0, 20.0, 30.0};
  const double xvec[3] = {0.0, 1.0, 0.0};
  const double yvec[3] = {0.0, 0.0, 1.0};
  return create_view_3d(VIEW_3D_MODE_ALL, "Capture.1", origin, xvec, yvec, 0, 2.5, 1, -50.0,
                        75.0, 1, 800.0, -120.0, 130.0, -90.0, 95.0);
}

Gco_char_block* build_text(const char* line1, const char* line2) {
  Gco_char_block* t = create_text(TEXT_MODE_VALUES, 2, 12.5, -4.0, 0.75, 'c', 'h', 'y', 'n', 3.5,
                                  0.5, 0.2, 2.75, 0.7853981633974483, 1.25, 0.05, 3, "SIMPLEX");
  t->string = static_cast<Gco_char_string*>(gco_calloc(2, sizeof(Gco_char_string)));
  const char* lines[2] = {line1, line2};
  for (int i = 0; i < 2; ++i) {
    Gco_char_string* s = char_string(lines[i]);
    // The struct copy hands the gco_chars array over to the record, so only the emptied shell is
    // freed. Freeing the characters as well would leave the text pointing at released memory.
    t->string[i] = *s;
    gco_free(s);
  }
  // Replaces the first character of line2, so "x" becomes the single code 200. line2 needs at
  // least one character for the code to lie within nchars.
  t->string[1].gco_chars[0] = 200;  // a symbol of the GCO character set
  const double orient[3][3] = {{0.0, 1.0, 0.0}, {-1.0, 0.0, 0.0}, {0.0, 0.0, 1.0}};
  std::memcpy(t->orient, orient, sizeof orient);
  return t;
}

X_HATCH* build_xhatch() {
  X_HATCH* h = create_xhatch(-1);
  h->hatch_type = 2;
  h->nbnds = 2;
  // The entries 2 and 1 add up to the three graphics below; keep the sum in step when adding one.
  h->nbnd_graphics = int_list({2, 1});
  h->ngraphics = 3;
  h->graphics = slots<Gco_dim_graphics>(3);
  h->graphics[0] = graphics(0, 0);
  h->graphics[1] = graphics(0, 1);
  h->graphics[2] = graphics(9, 2);
  h->nents = 3;
  h->ent_list = int_list({11, 12, 13});
  h->angle = 0.7853981633974483;
  h->offset = 2.5;
  h->tolerance = 0.01;
  h->nlines = 2;
  h->lines = slots<Gco_line2d>(2);
  for (int i = 0; i < 2; ++i) {
    h->lines[i] = item<Gco_line2d>();
    *h->lines[i] = {{1.0 * i, 2.0}, {3.0, 4.0 + i}};
  }
  return h;
}

DIMENSION* build_dimension() {
  DIMENSION* d = create_dimension(DIMENSION_MODE_VALUES, 0.5, 2, 2, 1, 1, 2, 3, 1, 2, 'y', 'y',
                                  'n', 'y', 2, 4, 'd', ',', 'y', "+/-", 'y', "MM", "INCH", 2,
                                  'n', 2.5, 6.0, 4, 12.5, 90.0, 'y');
  // The creator must already have allocated the arrays and items written from here on, so the
  // counts in its arguments have to cover each index used below.
  for (int i = 0; i < 2; ++i) {
    d->value[i] = 10.5 + i;
    d->upper_tol_value[i] = 0.1 + i;
    d->lower_tol_value[i] = -0.2 - i;
  }
  d->value_text[0] = build_text("10.5", "x");
  d->upper_tol_text[4] = build_text("+0.1", "y");
  d->prefix[1] = build_text("R", "p");
  d->text[9] = build_text("NOTE", "z");
  *d->dimline[0] = {'y', 'n', 'y', {1.0, 2.0}, {3.0, 4.0}};
  *d->dimline[1] = {'n', 'y', 'n', {5.0, 6.0}, {7.0, 8.0}};
  *d->extline[0] = {'y', 'n', 'n', {-1.0, -2.0}, {-3.0, -4.0}};
  *d->dimarc[0] = {'y', 'n', 'y', {0.5, 0.25}, 9.0, 0.1, 1.2};
  *d->datum[0] = {21, 1, 3, 2};
  *d->datum[1] = {22, 2, 5, 0};
  return d;
}

DIMENSION2* build_dimension2() {
  DIMENSION2* d = create_dimension2(-2);
  d->dim_type = 10;
  d->sub_type = 3;
  Gco_dim2_appearance* a = d->appearance;
  a->standard = 2;
  a->dual_mode_display = 1;
  a->dual_mode_position = 3;
  gco_free(a->first_value);
  a->first_value = value_format(1, 'd', "MM");
  a->dual_value = value_format(4, 'm', "IN");
  a->presentation_type = 2;
  a->folded = 1;
  a->text_pos = 1;
  a->break_pos = 0.25;
  d->picture_number = 6;
  d->value_factor = 1.0;
  d->nvals = 2;
  double* arrays[5];
  // The loop variable is a reference so that the allocated pointers land in arrays itself. Each of
  // the five becomes a separate allocation owned by its own field.
  for (double*& arr : arrays) arr = static_cast<double*>(gco_calloc(2, sizeof(double)));
  for (int i = 0; i < 2; ++i) {
    arrays[0][i] = 25.0 + i;
    arrays[1][i] = -0.05 - i;
    arrays[2][i] = 0.1 + i;
    arrays[3][i] = -0.002 - i;
    arrays[4][i] = 0.004 + i;
  }
  d->value = arrays[0];
  d->lower_tol_value = arrays[1];
  d->upper_tol_value = arrays[2];
  d->dual_lower_tol_value = arrays[3];
  d->dual_upper_tol_value = arrays[4];
  d->ntext = 1;
  d->text = slots<Gco_char_block2>(1);
  Gco_char_block2* t = create_dimension2_text(0);
  t->text_type = 1;
  t->nlines = 2;
  t->nstxt = 2;
  t->stxt = slots<Gco_dim2_stxt>(2);
  t->stxt[0] = stxt(1, "25.00");
  t->stxt[1] = stxt(2, nullptr);
  t->origin = {40.0, 50.0, 0.5};
  t->params = {'c', 'm', 'l', 'y', 'n', 'r', 0.5};
  const double orient[3][3] = {{1.0, 0.0, 0.0}, {0.0, 0.0, -1.0}, {0.0, 1.0, 0.0}};
  std::memcpy(t->orient, orient, sizeof orient);
  t->orientation_relative_to = 3;
  t->text_orientation = 2;
  t->text_to_dim_line_dist = 1.75;
  t->frame = frame(-1, 20.0);
  t->score = score(2);
  d->text[0] = t;
  d->dim_angle = 45.0;
  d->proj_angle = 30.0;
  d->associative = 'y';
  d->ngraphics = 6;
  d->graphics = slots<Gco_dim_graphics>(6);
  // Forms 0 to 4 use the same number as type; the sixth item is type 12 with form 7, which has no
  // geometry case.
  for (int form = 0; form < 6; ++form) d->graphics[form] = graphics(form == 5 ? 12 : form, form == 5 ? 7 : form);
  d->nsymbols = 2;
  d->term_symbols = slots<Gco_dim2_term_symbol>(2);
  d->term_symbols[0] = symbol(1, 1.5);
  d->term_symbols[1] = symbol(4, 2.5);
  d->ndatum = 2;
  d->datum = slots<Gco_dim_datum>(2);
  d->datum[0] = item<Gco_dim_datum>();
  *d->datum[0] = {2, 0, 8, 1};
  d->datum[1] = item<Gco_dim_datum>();
  *d->datum[1] = {3, 1, 1, 50};
  return d;
}

// The dispatch takes the address of a void pointer, so the record passes through a local one and
// the result is written back to the caller.
void release_view_3d(VIEW_3D** record) {
  void* r = *record;
  free_record_by_type(GCO_VIEW_3D, &r);
  *record = static_cast<VIEW_3D*>(r);
}

// The block must be empty, because the order of the add calls has to give the slots 0 to 3 named
// in Drawing_fixture_ids.
void add_drawing_fixture(Test_block& block) {
  using Ids = Drawing_fixture_ids;
  const int views[] = {Ids::view_he_id};
  DRAWING* drawing = create_drawing(DRAWING_MODE_VALUES, "SHEET 1", Ids::drawing_number, 1.0, 0.0,
                                    0.0, 420.0, 297.0, 1.0, 1, views, 0, nullptr, 0, nullptr,
                                    1700000000, 1700000000);
  Slot_spec where;
  where.he_id = Ids::drawing_he_id;
  block.add(GCO_DRAWING, drawing, where);

  VIEW* view = build_view();
  // Set again from the shared ids, so the links hold whatever numbers build_view uses.
  view->number = Ids::view_number;
  view->drawing_id = Ids::drawing_he_id;
  where.he_id = Ids::view_he_id;
  where.realm = 'd';
  const int v = block.add(GCO_VIEW, view, where);
  // realm_id takes the owner's number, not its he_id: the view gets 7 and not 70, and the text and
  // dimension below get 3 and not 30.
  block[v].header->realm_id = Ids::drawing_number;

  where.realm = 'v';
  where.he_id = 101;
  const int t = block.add(GCO_TEXT, build_text("VIEW A", "SCALE 1:2"), where);
  block[t].header->realm_id = Ids::view_number;
  where.he_id = 102;
  const int d = block.add(GCO_DIMENSION2, build_dimension2(), where);
  block[d].header->realm_id = Ids::view_number;
}
