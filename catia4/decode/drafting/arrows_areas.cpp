/*
 * Builds drawing records from the raw data of draw arrows and areas: an arrow becomes a DIMENSION2
 * with one line and a terminator symbol, an area an X_HATCH with its polygon edges and hatch
 * pattern. Both readers check the word count, decode big-endian fields at fixed byte offsets and
 * append their lines through dr_cat_dim_grapics, which grows the record's own list and count. A
 * record is handed to the caller only once it is complete enough to use; on an error it is freed
 * here. add_term_symbol links a symbol to a graphic that is already in the list.
 */
#include "catia4/decode/drafting/arrows_areas.h"

#include <cmath>
#include <cstdint>

#include "catia4/file/numbers.h"
#include "catia4/file/visibility.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/text_hatch.h"
#include "geometry/surface/uv_utilities.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

const char* texture_name(int t) {
  static const char* names[] = {"Solid", "Dotted", "Dashed", "Dot dash", "Phantom", "Break"};
  return t >= 1 && t <= 6 ? names[t - 1] : "unknown";
}

const char* arrow_name(int subtype) {
  static const char* names[] = {"closed arrow",   "filled arrow",   "open arrow 1",  "open arrow 2",
                                "open arrow",     "clipped arrow",  "closed circle", "clipped circle",
                                "filled circle",  "cross circle",   "X",             "plus"};
  return subtype >= 11 && subtype <= 22 ? names[subtype - 11] : "unknown";
}

// Terminator type and sub type of an arrow subtype; sub type -1 not set.
void arrow_symbol(int subtype, int& type, int& sub_type) {
  // Subtypes 21 and 22 leave this at -1, and the caller then keeps the zero of the cleared symbol.
  sub_type = -1;
  switch (subtype) {
    case 11: type = 1, sub_type = 2; break;
    case 12: type = 1, sub_type = 3; break;
    case 13: case 14: case 15: type = 1, sub_type = 1; break;
    case 16: type = 1, sub_type = 4; break;
    case 17: type = 4, sub_type = 2; break;
    case 18: type = 4, sub_type = 4; break;
    case 19: type = 4, sub_type = 3; break;
    case 20: type = 4, sub_type = 5; break;
    case 21: type = 6; break;
    default: type = 7; break;
  }
}

const unsigned char* bytes_of(const double* words) { return reinterpret_cast<const unsigned char*>(words); }

// Big-endian and, despite the name, sign-extended: bytes FF FE give -2. The callers' tests for
// negative counts depend on that.
int u16_at(const unsigned char* b, long at) { return static_cast<int16_t>((b[at] << 8) | b[at + 1]); }

}  // namespace

// Grows the list by one pointer, then allocates the graphic itself. The returned index is what
// symbols later use to refer to the graphic, so entries must not be reordered.
int dr_cat_dim_grapics(int type, double line_width, int colour, int texture, int kind, const double points[6],
                       int& count, Gco_dim_graphics**& list) {
  Gco_dim_graphics** grown =
      static_cast<Gco_dim_graphics**>(gco_realloc(list, static_cast<size_t>(count + 1) * sizeof(Gco_dim_graphics*)));
  if (grown == nullptr) {
    log_error("Error: in dr_cat_dim_grapics allocating graphics structure\n");
    return -1;
  }
  // Stored at once, because the reallocation may have moved the block and the old pointer is then
  // invalid, even if the next allocation fails.
  list = grown;
  const int index = count++;
  list[index] = nullptr;
  Gco_dim_graphics* g = static_cast<Gco_dim_graphics*>(gco_calloc(1, sizeof(Gco_dim_graphics)));
  if (g == nullptr) {
    // No empty entry is kept: the list holds only made graphics.
    --count;
    log_error("Error: in dr_cat_dim_grapics allocating new_graphics structure\n");
    return -1;
  }
  g->type = type;
  g->visible = 'y';
  g->colour = colour;
  g->line_font = map_line_type(texture);
  g->line_density = 0;
  g->line_width = line_width;
  g->nsymbols = 0;
  g->term_symbols = nullptr;
  if (kind == 2) {
    g->sub_type = 1;
    const double p1[3] = {points[0], points[1], 0}, p2[3] = {points[2], points[3], 0};
    const double c[3] = {points[4], points[5], 0};
    double a1 = 0, a2 = 0, opposite = 0;
    point_angle_in_plane(p1, c, &a1, &opposite);
    point_angle_in_plane(p2, c, &a2, &opposite);
    // The arc runs from a1 up to a2, so an end that does not lie beyond the start gets a full
    // turn: 270 and 90 degrees become 270 and 450, a sweep of 180. Coinciding end points give a
    // full circle.
    if (a2 - a1 < 1e-5) a2 += 2 * kPi;
    Gco_arc2d& arc = g->dim_graphics.dim_arc;
    arc.origin = Gco_xy{c[0], c[1]};
    // The radius comes from the first point alone; the second contributes only its angle.
    arc.radius = std::hypot(p1[0] - c[0], p1[1] - c[1]);
    arc.start_angle = a1;
    arc.end_angle = a2;
  } else {
    g->sub_type = 0;
    g->dim_graphics.dim_line.start = Gco_xy{points[0], points[1]};
    g->dim_graphics.dim_line.end = Gco_xy{points[2], points[3]};
  }
  if (run_settings.debug_level == 10) {
    log_debug("Debug: component thickness is %2.4f\n", line_width);
    log_debug("Debug: colour code is %i\n", colour);
    log_debug("Debug: component texture is %i %s\n", texture, texture_name(texture));
    log_debug("Debug: plot type is %s\n", kind == 2 ? "circular" : "linear");
    log_debug("Debug: point 1 coordinates are x %8.4f y %8.4f\n", points[0], points[1]);
    log_debug("Debug: point 2 coordinates are x %8.4f y %8.4f\n", points[2], points[3]);
    if (kind == 2) log_debug("Debug: centre coordinates are x %8.4f y %8.4f\n", points[4], points[5]);
  }
  list[index] = g;
  return index;
}

// Takes ownership of the symbol in every case: it ends up in the record or is freed, so the caller
// must not use it after a -1. The record's list holds the pointers, while the graphic's list holds
// indices into it.
int add_term_symbol(DIMENSION2* record, Gco_dim2_term_symbol* symbol, int g) {
  if (symbol == nullptr) return -1;
  if (record == nullptr || g < 0 || g >= record->ngraphics || record->graphics[g] == nullptr) {
    gco_free(symbol);
    return -1;
  }
  Gco_dim2_term_symbol** symbols = static_cast<Gco_dim2_term_symbol**>(
      gco_realloc(record->term_symbols, static_cast<size_t>(record->nsymbols + 1) * sizeof(Gco_dim2_term_symbol*)));
  if (symbols == nullptr) {
    gco_free(symbol);
    return -1;
  }
  // Kept even if the next reallocation fails; the extra slot then lies beyond nsymbols and is not
  // counted.
  record->term_symbols = symbols;
  Gco_dim_graphics* graphic = record->graphics[g];
  int* list = static_cast<int*>(gco_realloc(graphic->term_symbols, static_cast<size_t>(graphic->nsymbols + 1) * sizeof(int)));
  if (list == nullptr) {
    gco_free(symbol);
    return -1;
  }
  graphic->term_symbols = list;
  symbol->assoc_graphics = g;
  symbols[record->nsymbols] = symbol;
  // Both counts rise only here, after both lists have room. With two symbols already in the
  // record, the new one sits at index 2 and the graphic's list receives 2.
  list[graphic->nsymbols++] = record->nsymbols++;
  return 0;
}

// Reads x, y, angle in radians, length and scale as five doubles, then two 16-bit flags. The
// subtype and word count are checked before anything is allocated, so those failures have nothing
// to free.
int dr_cat_arrow(int, int subtype, int plane, double view_scale, double, const double* words, int word_count,
                 int colour, void** record) {
  if (subtype < 11 || subtype > 22) return -1;
  if (word_count < 5 || words == nullptr) return -2;
  DIMENSION2* d = create_dimension2(0);
  if (d == nullptr) return -4;
  d->picture_number = plane;
  d->dim_type = 21;
  const unsigned char* b = bytes_of(words);
  const double x = file_real_to_native(b), y = file_real_to_native(b + 8);
  const double theta = file_real_to_native(b + 16), lambda = file_real_to_native(b + 24);
  const double sigma = file_real_to_native(b + 32);
  const double s = view_scale;
  // The symbol scale in view units; with follows_view set, the factor grow below cancels this
  // division again.
  const double m = sigma / s;
  // The two flags follow the five values; a record that ends before them
  // has both at 0.
  const bool flags = word_count * 8L >= 44;
  const int follows_view = flags ? u16_at(b, 40) : 0;
  const int keeps_start = flags ? u16_at(b, 42) : 0;
  if (run_settings.debug_level > 20) {
    log_debug("Debug: Arrow type %d %s\n", subtype, arrow_name(subtype));
    log_debug("Debug: Arrow (x,y) %g %g\n", x, y);
    log_debug("Debug: Arrow angle %g\n", theta);
    log_debug("Debug: Arrow length %g\n", lambda);
    log_debug("Debug: Arrow scale %g\n", sigma);
  }
  double start[2] = {x, y};
  double end[2] = {x + lambda * std::cos(theta), y + lambda * std::sin(theta)};
  // An arrow that does not follow the view keeps its drawn size, so its length is divided by the
  // view scale. A scale within 1e-6 of 1 changes nothing.
  if (follows_view == 0 && std::fabs(s - 1) > 1e-6) {
    const double l2 = lambda / s;
    // Decides which end stays put. With x 0, angle 0, length 10 and scale 2 the new length is 5:
    // flag 0 keeps the head and runs from 5 to 10, any other value keeps the start and runs from 0
    // to 5.
    if (keeps_start == 0) {
      start[0] = end[0] - l2 * std::cos(theta);
      start[1] = end[1] - l2 * std::sin(theta);
    } else {
      end[0] = start[0] + l2 * std::cos(theta);
      end[1] = start[1] + l2 * std::sin(theta);
    }
  }
  const double points[6] = {start[0], start[1], end[0], end[1], 0, 0};
  if (dr_cat_dim_grapics(10, 0.2, colour, 1, 1, points, d->ngraphics, d->graphics) < 0) {
    free_dimension2(&d);
    return -3;
  }
  Gco_dim2_term_symbol* t = static_cast<Gco_dim2_term_symbol*>(gco_calloc(1, sizeof(Gco_dim2_term_symbol)));
  Gco_dim2_term_symbol** list =
      t ? static_cast<Gco_dim2_term_symbol**>(gco_malloc(sizeof(Gco_dim2_term_symbol*))) : nullptr;
  // The symbol is optional: without memory for it or its list, the arrow is still returned as a
  // bare line.
  if (list == nullptr) {
    gco_free_and_null(t);
  } else {
    int type = 0, sub_type = -1;
    arrow_symbol(subtype, type, sub_type);
    t->type = type;
    if (sub_type >= 0) t->sub_type = sub_type;
    t->assoc_graphics = 0;
    t->location = 1;
    t->visible = 'y';
    const double units = run_settings.units;
    const double grow = follows_view != 0 ? s : 1.0;
    // With scale value 1, view scale 2 and units 1 the symbol is 2.5 long and 1.25 wide, or 5 and
    // 2.5 when it follows the view.
    t->length = 5 * m / units * grow;
    t->diam = 2.5 * m / units * grow;
    // Turned by half a circle, so the angle points from the head back along the shaft: an arrow at
    // 0 gives 180 degrees.
    t->angle = theta * 180 / kPi + 180;
    t->symbol_in = 0;
    t->colour = colour;
    t->int_colour = 0;
    t->line_font = 1;
    t->line_density = 0;
    t->line_width = 0.2;
    t->position = Gco_xy{end[0], end[1]};
    list[0] = t;
    d->term_symbols = list;
    d->nsymbols = 1;
  }
  if (run_settings.debug_level > 20) print_dimension2(d);
  *record = d;
  return 0;
}

void hatch_code_pattern(int code, int& hatch_type, double& angle, double& offset) {
  // A code outside both ranges below, such as 0 or 69, keeps type -1 with angle and spacing 0.
  hatch_type = -1;
  angle = 0;
  offset = 0;
  const double deg = kPi / 180;
  if (code >= 1 && code <= 40) {
    hatch_type = 1;
    // Codes 1 to 40 are four groups of ten: the group selects the angle, the place within it the
    // spacing. Code 13 is place 3 of the second group, giving -45 degrees and spacing 2; places 1,
    // 8, 9 and 10 give 0.5, 8, 10 and 20.
    const int c = (code - 1) % 10 + 1;
    const double angles[4] = {45, -45, 0, 90};
    angle = angles[(code - 1) / 10] * deg;
    offset = c == 1 ? 0.5 : c <= 7 ? c - 1 : c == 8 ? 8 : c == 9 ? 10 : 20;
    return;
  }
  struct Row {
    int code, type;
    double angle, offset;
  };
  // Angles are in degrees here and are converted when a row is taken.
  static const Row rows[] = {
      {41, 2, 0, 4.762},  {42, 17, 0, 3.175}, {43, 17, 0, 3.175}, {44, 12, 0, 6.773}, {45, 12, 0, 6.773},
      {46, 16, 0, 15.24}, {47, 16, 0, 15.24}, {48, 14, 0, 10},    {49, 14, 0, 10},    {50, 13, 0, 5},
      {51, 13, 0, 5},     {52, 17, 0, 5.588}, {53, 17, 0, 5.588}, {54, 4, 0, 8.89},   {55, 8, 0, 3.493},
      {56, 8, 0, 3.493},  {57, 11, 0, 7.62},  {58, 5, 0, 7.62},   {59, 5, 0, 7.62},   {60, 15, 60, 3.3},
      {61, 18, 0, 0},     {64, 18, 0, 0},     {65, 18, 0, 0},     {62, 7, 45, 1.5},   {63, 19, 45, 1.5},
      {66, 1, 45, 5},     {67, 1, 270, 3},    {68, 1, 45, 3},     {76, 1, 45, 3},     {70, 1, 45, 1},
      {74, 1, 45, 1},     {71, 9, 0, 1},      {72, 1, 270, 2},    {73, 1, 45, 2},     {80, 1, 45, 2},
      {75, 1, 270, 1},    {77, 1, 45, 1},     {78, 1, 45, 2},     {79, 7, 45, 3}};
  for (const Row& r : rows)
    if (r.code == code) {
      hatch_type = r.type;
      angle = r.angle * deg;
      offset = r.offset;
      return;
    }
}

// Walks the data with a running byte offset: a 32-byte head starting with the polygon count, the
// polygons, then 16 bytes holding the hatch code. Each block is checked against the length before
// it is read.
int dr_cat_area(int, int, int, double, double, const double* words, int word_count, int colour, void** record) {
  X_HATCH* h = create_xhatch(0);
  if (h == nullptr) return -1;
  const unsigned char* b = bytes_of(words);
  const long bytes = words ? word_count * 8L : 0;
  // Each failure after creation must leave through this, since it frees the record with the edges
  // made so far.
  auto fail = [&](int code) {
    free_xhatch(&h);
    return code;
  };
  // Null words count as 0 bytes and also end here, before b is read.
  if (bytes < 32) return fail(-2);
  const int p = u16_at(b, 0);
  if (run_settings.debug_level == 20) log_debug("Debug: Area %d polygons \n", p);
  if (p < 0) return fail(-2);
  h->nbnds = p;
  if (p > 0) {
    h->nbnd_graphics = static_cast<int*>(gco_calloc(static_cast<size_t>(p), sizeof(int)));
    if (h->nbnd_graphics == nullptr) return fail(-1);
  }
  long at = 32;
  for (int i = 0; i < p; ++i) {
    if (at + 24 > bytes) return fail(-2);
    const int n = u16_at(b, at);
    // A polygon takes 24 bytes with its first vertex and 16 for each further one, so a triangle
    // needs 56.
    if (n < 1 || at + 24 + 16L * (n - 1) > bytes) return fail(-2);
    double first[2] = {file_real_to_native(b + at + 8), file_real_to_native(b + at + 16)};
    at += 24;
    double prev[2] = {first[0], first[1]};
    for (int k = 1; k < n; ++k) {
      const double v[2] = {file_real_to_native(b + at), file_real_to_native(b + at + 8)};
      at += 16;
      const double pts[6] = {prev[0], prev[1], v[0], v[1], 0, 0};
      if (dr_cat_dim_grapics(10, 0.0, colour, 1, 1, pts, h->ngraphics, h->graphics) < 0) return fail(-3);
      prev[0] = v[0], prev[1] = v[1];
    }
    // The last vertex is joined back to the first, so n vertices give n edges; a single vertex
    // yields one line of zero length.
    const double closing[6] = {prev[0], prev[1], first[0], first[1], 0, 0};
    if (dr_cat_dim_grapics(10, 0.0, colour, 1, 1, closing, h->ngraphics, h->graphics) < 0) return fail(-3);
    // Edges of all polygons lie in one list, and this count is what separates them.
    h->nbnd_graphics[i] = n;
  }
  if (at + 16 > bytes) return fail(-2);
  // Read 14 bytes past the last polygon. After a single triangle the offset is 32 + 56 = 88, so
  // the code sits at byte 102 and the data must reach 104.
  hatch_code_pattern(u16_at(b, at + 14), h->hatch_type, h->angle, h->offset);
  *record = h;
  return 0;
}
