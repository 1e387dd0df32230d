// Character stroking of dimension texts.
#include "pmi/stroke/dim2_char_stroke.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "pmi/prep/dim2_chars.h"
#include "pmi/stroke/tess/stroke_fonts.h"
#include "runtime/core/progress.h"

namespace {

// The copy comes from malloc because the records release their strings with std::free. Null means
// either no source or no memory; callers tell the two apart by looking at the source pointer.
char* copy_text(const char* text) {
  if (!text) return nullptr;
  const std::size_t n = std::strlen(text);
  char* out = static_cast<char*>(std::malloc(n + 1));
  if (out) std::memcpy(out, text, n + 1);
  return out;
}

// Copies bytes, so T must be trivially copyable; any pointers inside the elements would be shared
// with the source. An empty or missing array gives null, which is no failure.
template <typename T>
T* copy_array(const T* from, int n) {
  if (!from || n <= 0) return nullptr;
  T* out = static_cast<T*>(std::malloc(sizeof(T) * n));
  if (out) std::memcpy(out, from, sizeof(T) * n);
  return out;
}

void free_texts(PMIAttrText* texts, int n) {
  for (int i = 0; texts && i < n; ++i) {
    std::free(texts[i].string);
    std::free(texts[i].ends);
    std::free(texts[i].segments);
    std::free(texts[i].vertices);
  }
  std::free(texts);
}

// The style of the stroked lines: the dimension's first graphics item's,
// or the sub-text's colour and density, font 1 and width -1.
struct Line_style {
  char visible;
  int colour;
  int line_font;
  int line_density;
  double line_width;
};

Line_style line_style(const DIMENSION2* dim, const Gco_dim2_stxt* s) {
  if (dim->graphics && dim->ngraphics > 0 && dim->graphics[0]) {
    const Gco_dim_graphics* g = dim->graphics[0];
    return {g->visible, g->colour, g->line_font, g->line_density, g->line_width};
  }
  return {'y', s->params.colour, 1, s->params.text_density, -1.0};
}

// The limits start inverted so that the first point sets all four. A character without points
// keeps them, which makes its width negative; layout_stxt then falls back to its minimum advance.
struct Extents {
  double min_x = 1e20, min_y = 1e20, max_x = -1e20, max_y = -1e20;
};

// Appends a line graphics item; false when memory runs out.
bool append_line(DIMENSION2* out, const Line_style& style, double x0, double y0, double x1, double y1) {
  auto* item = static_cast<Gco_dim_graphics*>(gco_calloc(1, sizeof(Gco_dim_graphics)));
  if (!item) return false;
  // The item is allocated before the array grows, and out->graphics and ngraphics change only when
  // both succeeded, so a failure leaves the dimension as it was.
  auto** grown = static_cast<Gco_dim_graphics**>(
      gco_realloc(out->graphics, sizeof(Gco_dim_graphics*) * static_cast<std::size_t>(out->ngraphics + 1)));
  if (!grown) {
    gco_free(item);
    return false;
  }
  out->graphics = grown;
  item->type = RENDERED_TEXT_GRAPHICS;
  item->sub_type = 0;
  item->dim_graphics.dim_line.start = {x0, y0};
  item->dim_graphics.dim_line.end = {x1, y1};
  item->visible = style.visible;
  item->colour = style.colour;
  item->line_font = style.line_font;
  item->line_density = style.line_density;
  item->line_width = style.line_width;
  out->graphics[out->ngraphics++] = item;
  return true;
}

// Removes items from the end until `count` are left, which takes back the lines of a character
// that must be drawn again. Without an output dimension it does nothing.
void drop_graphics_from(DIMENSION2* out, int count) {
  while (out && out->ngraphics > count) free_dim_graphics(&out->graphics[--out->ngraphics]);
}

// Strokes one character text at pen P: its graphics into `out` (when
// given), its extents of the mapped points.
int stroke_one(const char* chars, int font, const Gco_dim2_stxt* s, const Gco_char_block2* text, double a,
               const double P[3], DIMENSION2* out, const Line_style& style, Extents* e) {
  const double(*m)[3] = text->orient;
  double O[3], x_axis[3], y_axis[3];
  // Each component of the 3D origin is the product of one row of the orientation with the pen
  // position.
  for (int r = 0; r < 3; ++r) O[r] = P[0] * m[r][0] + P[1] * m[r][1] + P[2] * m[r][2];
  for (int k = 0; k < 3; ++k) {
    x_axis[k] = m[0][k];
    y_axis[k] = m[1][k];
  }
  // The base angle is in radians and turns both axes within their plane: at a quarter turn x_axis
  // becomes row 1 and y_axis the negated row 0. Angles up to 0.00001 leave the axes unturned.
  if (std::fabs(a) > 0.00001) {
    const double c = std::cos(a), sn = std::sin(a);
    for (int k = 0; k < 3; ++k) {
      const double x = c * m[0][k] + sn * m[1][k], y = -sn * m[0][k] + c * m[1][k];
      x_axis[k] = x;
      y_axis[k] = y;
    }
  }
  log_debug("INFO : Origin for str '%s' is (%f %f)\n", chars, P[0], P[1]);
  // The note takes a pointer to writable characters, so it points into this local string, which
  // has to live until the note has been stroked.
  std::string copy = chars;
  PMIAttrNote note{};
  note.kind = 1;
  note.has_frame = 1;
  // The frame is passed as three points, the origin and the tips of the two axes;
  // tessellate_pmi_note subtracts the origin again to get the directions.
  for (int k = 0; k < 3; ++k) {
    note.frame_origin[k] = static_cast<float>(O[k]);
    note.frame_x_point[k] = static_cast<float>(O[k] + x_axis[k]);
    note.frame_y_point[k] = static_cast<float>(O[k] + y_axis[k]);
  }
  note.values_per_vertex = 2;
  note.height = static_cast<float>(s->params.height);
  // A width of 3 and a height of 4 give the factor 0.75; a zero height would divide by zero, so it
  // counts as 1.
  note.width_factor = s->params.height != 0.0 ? static_cast<float>(s->params.width / s->params.height) : 1.0f;
  note.line_spacing = 1.4f;
  note.justification = -1;
  note.text = copy.data();
  PMIAttrGeneric* record = nullptr;
  stroke_pmi_note(note, font, &record);
  // The record holds its own copies of the arrays, so those of the note can go at once. The text
  // pointer is not among the things released, as it belongs to `copy`.
  clear_pmi_attr_head(&note);
  if (!record) return -1;
  record->display_code = 99;
  const int npoints = record->nends > 0 ? record->ends[record->nends - 1] : 0;
  log_debug("There are %d stroked points\n", npoints);
  int result = 0;
  // Each entry of ends is the index where a polyline starts and the one before it stops. With ends
  // 0, 3, 5 the points 0 to 2 give two lines and the points 3 and 4 give one; nothing joins 2 to
  // 3.
  for (int k = 0; k + 1 < record->nends && result == 0; ++k) {
    double last_x = 0, last_y = 0;
    for (int p = record->ends[k]; p < record->ends[k + 1]; ++p) {
      const float* v = record->vertices + 3 * p;
      // Back into the dimension's plane with the matrix columns.
      const double x = v[0] * m[0][0] + v[1] * m[1][0] + v[2] * m[2][0];
      const double y = v[0] * m[0][1] + v[1] * m[1][1] + v[2] * m[2][1];
      if (x < e->min_x) e->min_x = x;
      if (x > e->max_x) e->max_x = x;
      if (y < e->min_y) e->min_y = y;
      if (y > e->max_y) e->max_y = y;
      // The first point of a polyline only sets the start of the next line. Without `out` the
      // points still widen the extents, which is all that measuring needs.
      if (p > record->ends[k] && out && !append_line(out, style, last_x, last_y, x, y)) result = -1;
      last_x = x;
      last_y = y;
    }
  }
  free_pmi_attr_generic(record);
  return result;
}

// The one layout behind both stroking and measuring; a null `out` means measure only. P is the
// pen, moved along the base angle after each character, and D is the right edge of the last one,
// against which the next is tested for overlap.
int layout_stxt(const DIMENSION2* dim, DIMENSION2* out, Gco_xyz origin, const Gco_char_block2* text, int i, int j,
                double* max_x, double* max_y, double* min_x, double* min_y) {
  if (!dim || !text || !text->stxt || j < 0 || j >= text->nstxt || !text->stxt[j]) return -1;
  const Gco_dim2_stxt* s = text->stxt[j];
  const double w = s->params.width, h = s->params.height;
  const double spacing = s->params.inter_char_spacing;
  // A spacing above 1 is read as a full pitch, of which the part beyond the character is the gap;
  // up to 1 it is the gap itself. With w 2, a spacing of 1.5 gives 1.0 and 0.4 gives 0.8, while 0
  // gives 0.4, which the lower limit of 0.3 w then raises to 0.6.
  double c = spacing > 1.0 ? (spacing - 1.0) * w : spacing > 0.0 ? spacing * w : 0.2 * w;
  log_debug("INFO : inter char offset = %f\n", c);
  if (c < 0.3 * w) {
    log_debug("INFO : Adjusting inter char offset from %f to %f\n", c, 0.3 * w);
    c = 0.3 * w;
  }
  const double a = text->params.base_angle;
  log_debug("INFO : Base_angle = %f, inter char offset = %f\n", a, c);
  (void)h;

  int font = s->params.font_id;
  std::vector<unsigned char> bytes;
  bool utf8 = false;
  if (font == UTF8_FONT_ID) {
    // This id only says that the text is UTF-8, so the real font comes from the sub-text's font
    // name, or from the default when the name yields none.
    font = font_id_of_name(s);
    if (font == STROKE_FONT_NONE) {
      char name[FONT_NAME_MAX + 1];
      get_default_font(name, &font);
    }
    if (font != UTF8_FONT_ID) log_debug("INFO : text[%d]->stxt[%d] font changed to %d\n", i, j, font);
    int length = 0;
    const unsigned char* b = stxt_utf8_bytes(s, &length);
    // A UTF-8 sub-text without bytes is reported as -1, whereas one without GCO characters leaves
    // the list empty and ends with 0.
    if (!b) {
      log_debug("     : - no text in text[%d]->stxt[%d], skipping\n", i, j);
      return -1;
    }
    bytes.assign(b, b + length);
    // Only font ids below -1 keep the bytes as UTF-8 sequences; with any other font the same bytes
    // are taken one by one as GCO character codes.
    utf8 = font < -1;
  } else if (s->string && s->string->gco_chars) {
    // The mask brings signed symbol codes back to 0 to 255, so a stored -125 is read as 131.
    for (int k = 0; k < s->string->nchars; ++k) bytes.push_back(static_cast<unsigned char>(s->string->gco_chars[k] & 0xFF));
  }
  const bool mapped = stroke_font_state().map.count > 0;
  const Line_style style = line_style(dim, s);
  double P[3] = {origin.x, origin.y, origin.z};
  double D = origin.x;
  const double ca = std::cos(a), sa = std::sin(a);
  bool first = true, previous_pushed = false;
  for (std::size_t k = 0; k < bytes.size();) {
    std::string chars;
    std::size_t step = 1;
    if (utf8) {
      step = static_cast<std::size_t>(utf8_sequence_length(bytes.data() + k, static_cast<int>(bytes.size() - k)));
      // No usable sequence at this position: the rest is dropped, and what was laid out so far
      // stays and counts as success.
      if (step == 0) break;
      chars.assign(reinterpret_cast<const char*>(bytes.data() + k), step);
    } else if (bytes[k] == 32) {
      // A blank in a text that is not UTF-8 draws nothing: it moves the pen by one character width
      // without the gap, and D follows the pen so that the next character is tested against the
      // end of the blank. The caller's extents do not change.
      P[0] += w * ca;
      P[1] += w * sa;
      D = P[0];
      k += 1;
      continue;
    } else if (mapped) {
      chars.assign(1, static_cast<char>(bytes[k]));
    } else {
      char symbol[SYMBOL_TEXT_MAX];
      // A code without any symbol text is skipped and takes no room on the line.
      if (gco_char_to_symbol_text(bytes[k], symbol) != 0) {
        k += 1;
        continue;
      }
      chars = symbol;
    }
    // Remembers how many graphics there were before this character, so that a first attempt in the
    // wrong place can be taken back.
    const int mark = out ? out->ngraphics : 0;
    Extents e;
    if (stroke_one(chars.c_str(), font, s, text, a, P, out, style, &e) != 0) return -1;
    bool pushed = false;
    // A character starting less than half a gap after the previous one is moved and stroked again.
    // With D 10, c 1 and min_x 10.2, the limit is 10.5 and the move 1.8, which at base angle 0
    // puts its left edge at 12, two gaps after D. The first character is exempt, and so is one
    // that follows a moved character.
    if (!first && !previous_pushed && e.min_x < D + c / 2.0) {
      drop_graphics_from(out, mark);
      const double move = D - e.min_x + 2.0 * c;
      P[0] += move * ca;
      P[1] += move * sa;
      log_debug("INFO : Last char overlap (or too close) with current, origin adjusted to (%f %f)\n", P[0], P[1]);
      // stroke_one only widens the extents, so those of the discarded attempt must be cleared or
      // they would be mixed with the new ones.
      e = Extents{};
      if (stroke_one(chars.c_str(), font, s, text, a, P, out, style, &e) != 0) return -1;
      pushed = true;
    }
    double n = e.max_x - e.min_x + c;
    // Narrow characters, and those without points, still advance by half a width plus the gap:
    // with w 2 and c 0.6, an ink width of 0.1 gives 0.7, below 1, so the pen moves 1.6.
    if (w / 2.0 > n) n = w / 2.0 + c;
    P[0] += n * ca;
    P[1] += n * sa;
    log_debug("INFO : min_x, min_y = (%f %f), max_x, max_y = (%f %f)\n", e.min_x, e.min_y, e.max_x, e.max_y);
    // The caller's limits are only widened and not reset here, so they need starting values before
    // the first call and can gather several sub-texts.
    if (e.max_x > *max_x) *max_x = e.max_x;
    if (e.max_y > *max_y) *max_y = e.max_y;
    if (e.min_x < *min_x) *min_x = e.min_x;
    if (e.min_y < *min_y) *min_y = e.min_y;
    D = e.max_x;
    first = false;
    previous_pushed = pushed;
    k += step;
  }
  return 0;
}

}  // namespace

// Turns a GCO character code into text for the stroker, with markup in angle brackets where
// another font or a circle is needed. Negative codes are the signed form of the upper half: -125
// becomes 131.
int gco_char_to_symbol_text(int code, char out[SYMBOL_TEXT_MAX]) {
  if (code < 0) code += 256;
  auto set = [&](const char* text) {
    std::snprintf(out, SYMBOL_TEXT_MAX, "%s", text);
    return 0;
  };
  // The font number goes in as a raw byte, not as a digit: 131 becomes '<', 'F', the byte 1, '>'
  // and '|'.
  auto font_char = [&](int font, char c) {
    const char text[] = {'<', 'F', static_cast<char>(font), '>', c, '\0'};
    return set(text);
  };
  if (code == 10) return set("\n");
  // Must come before the printable range, which would otherwise pass the bar through unchanged.
  if (code == 124) return set("!");
  if (code >= 32 && code <= 127) {
    const char text[] = {static_cast<char>(code), '\0'};
    return set(text);
  }
  struct Row {
    int code;
    int font;
    char c;
  };
  static constexpr Row rows[] = {
      {130, 1, '`'}, {131, 1, '|'}, {132, 1, '\\'}, {165, 6, 'D'}, {134, 8, 'c'}, {136, 8, '|'}, {138, 8, 'd'},
      {149, 8, 'e'}, {133, 9, 'w'}, {135, 9, 'q'},  {137, 9, 'v'},  {139, 9, 'x'}, {143, 9, 'y'}, {144, 9, 'z'},
      {150, 9, 'o'}, {151, 9, 'u'}, {152, 9, 'c'},  {153, 9, 'e'},  {154, 9, 'g'}, {155, 9, 'k'}, {156, 9, 'd'},
      {157, 9, 'a'}, {158, 9, 'b'}, {159, 9, 'f'},  {160, 9, 'j'},  {161, 9, 'r'}, {162, 9, 'i'}, {163, 9, 'h'},
      {164, 9, 't'}};
  for (const Row& r : rows)
    if (r.code == code) return font_char(r.font, r.c);
  // This symbol is put together from two characters, each with its own font prefix.
  if (code == 145) {
    const char text[] = {'<', 'F', 8, '>', 's', '<', 'F', 8, '>', 'r', '\0'};
    return set(text);
  }
  struct Circled {
    int code;
    char c;
  };
  static constexpr Circled circled[] = {{167, 'M'}, {168, 'S'}, {169, 'L'}, {170, 'P'},
                                        {174, 'T'}, {175, 'F'}, {176, 'E'}, {188, 'U'}};
  for (const Circled& r : circled)
    if (r.code == code) {
      const char text[] = {'<', 'c', '>', '<', 'F', 9, '>', r.c, '\0'};
      return set(text);
    }
  if (code == 173) {
    const char text[] = {'<', 'F', 9, '>', '<', 's', '>', 'S', '\0'};
    return set(text);
  }
  if (code == 187) return set("(c)");
  // These codes are accepted and drawn as a question mark. Codes matched nowhere also leave "?" in
  // the buffer but return -1, on which layout_stxt skips them.
  if (code == 128 || code == 129 || (code >= 140 && code <= 142) || (code >= 146 && code <= 148) || code == 166 ||
      code == 171 || code == 172 || (code >= 177 && code <= 186))
    return set("?");
  set("?");
  return -1;
}

PMIAttrGeneric* create_pmi_attr_generic(const char* type_name, const char* class_name, short code1, short code2,
                                        int display_code) {
  // Zeroed memory lets free_pmi_attr_generic take a half-built record, as happens below when one
  // of the names cannot be copied.
  auto* record = static_cast<PMIAttrGeneric*>(std::calloc(1, sizeof(PMIAttrGeneric)));
  if (!record) return nullptr;
  record->type_name = copy_text(type_name);
  record->class_name = copy_text(class_name);
  record->code1 = code1;
  record->code2 = code2;
  record->display_code = display_code;
  if ((type_name && !record->type_name) || (class_name && !record->class_name)) {
    free_pmi_attr_generic(record);
    return nullptr;
  }
  return record;
}

// Frees the owned arrays and resets their pointers and counts, so a second call finds nothing left
// to free. Kind, frame points and values_per_vertex keep their values.
void clear_pmi_attr_head(PMIAttrHead* head) {
  if (!head) return;
  std::free(head->label);
  free_texts(head->texts, head->ntexts);
  std::free(head->segments);
  std::free(head->ends);
  std::free(head->vertices);
  head->label = nullptr;
  head->texts = nullptr;
  head->ntexts = 0;
  head->segments = nullptr;
  head->nsegments = 0;
  head->ends = nullptr;
  head->nends = 0;
  head->vertices = nullptr;
}

int copy_pmi_attr_generic(const PMIAttrHead* from, PMIAttrHead* to) {
  // Copying onto itself is refused because the target is emptied first, which would destroy the
  // source.
  if (!from || !to || from == to) return -1;
  clear_pmi_attr_head(to);
  to->label = copy_text(from->label);
  to->kind = from->kind;
  to->has_frame = from->has_frame;
  std::memcpy(to->frame_origin, from->frame_origin, sizeof to->frame_origin);
  std::memcpy(to->frame_x_point, from->frame_x_point, sizeof to->frame_x_point);
  std::memcpy(to->frame_y_point, from->frame_y_point, sizeof to->frame_y_point);
  to->values_per_vertex = from->values_per_vertex;
  to->nends = from->nends;
  to->nsegments = from->nsegments;
  to->ends = copy_array(from->ends, from->nends);
  to->segments = copy_array(from->segments, from->nsegments);
  // The last end is the total number of points, so ends 0, 3, 5 with three values per vertex mean
  // 15 floats.
  const int nvalues = from->nends > 0 && from->ends ? from->ends[from->nends - 1] * from->values_per_vertex : 0;
  to->vertices = copy_array(from->vertices, nvalues);
  // A null copy is an error only where the source had something to copy.
  bool ok = (!from->label || to->label) && (from->nends <= 0 || !from->ends || to->ends) &&
            (from->nsegments <= 0 || !from->segments || to->segments) && (nvalues <= 0 || !from->vertices || to->vertices);
  if (ok && from->ntexts > 0 && from->texts) {
    to->texts = static_cast<PMIAttrText*>(std::calloc(from->ntexts, sizeof(PMIAttrText)));
    ok = to->texts != nullptr;
    for (int t = 0; ok && t < from->ntexts; ++t) {
      const PMIAttrText& f = from->texts[t];
      PMIAttrText& c = to->texts[t];
      // The assignment also copies the source's pointers, so all four are replaced by own copies
      // before success is tested. Otherwise the cleanup below would free memory of the source.
      c = f;
      c.string = copy_text(f.string);
      c.ends = copy_array(f.ends, f.nends);
      c.segments = copy_array(f.segments, f.nsegments);
      const int n = f.nends > 0 && f.ends ? f.ends[f.nends - 1] * f.values_per_vertex : 0;
      c.vertices = copy_array(f.vertices, n);
      // Counts the entry even if one of its copies failed, so that the cleanup also releases the
      // parts that succeeded.
      to->ntexts = t + 1;
      ok = (!f.string || c.string) && (f.nends <= 0 || !f.ends || c.ends) &&
           (f.nsegments <= 0 || !f.segments || c.segments) && (n <= 0 || !f.vertices || c.vertices);
    }
  }
  if (!ok) {
    clear_pmi_attr_head(to);
    return -1;
  }
  return 0;
}

// Releases the shared head first, then the names, the attribute pairs and the record itself, which
// must therefore come from the malloc family, as create_pmi_attr_generic provides.
void free_pmi_attr_generic(PMIAttrGeneric* record) {
  if (!record) return;
  clear_pmi_attr_head(record);
  std::free(record->type_name);
  std::free(record->class_name);
  for (int i = 0; record->attributes && i < record->nattributes; ++i) {
    std::free(record->attributes[i].name);
    std::free(record->attributes[i].value);
  }
  std::free(record->attributes);
  std::free(record);
}

int tessellate_pmi_note(PMITessNoteFrame_GCO& frame, PMIAttrNote& note, PMIAttrGeneric* record) {
  // A note that already has text entries is left alone, and the record gets nothing copied into
  // it.
  if (note.ntexts > 0) return 0;
  Generic_Short_Buffer ends;
  Generic_Float_Buffer points;
  // Polylines already in the note go into the buffers first, so createPolylines receives them
  // together with the frame.
  for (int k = 0; note.ends && k < note.nends; ++k) ends.addTo(note.ends[k]);
  const int old_values = note.nends > 0 && note.ends ? note.ends[note.nends - 1] * note.values_per_vertex : 0;
  for (int k = 0; note.vertices && k < old_values; ++k) points.addTo(note.vertices[k]);
  frame.createPolylines(ends, points);

  const int nends = ends.getCount();
  const int npoints = nends > 0 ? ends.getValue(nends - 1) : 0;
  // At least one element is requested, so that a null result means lack of memory and not an empty
  // note.
  short* new_ends = static_cast<short*>(std::malloc(sizeof(short) * (nends > 0 ? nends : 1)));
  short* segments = static_cast<short*>(std::malloc(sizeof(short) * 2));
  float* vertices = static_cast<float*>(std::malloc(sizeof(float) * 3 * (npoints > 0 ? npoints : 1)));
  // All three arrays are obtained before the note is touched, so on failure it keeps its old
  // polylines.
  if (!new_ends || !segments || !vertices) {
    std::free(new_ends);
    std::free(segments);
    std::free(vertices);
    return -1;
  }
  for (int k = 0; k < nends; ++k) new_ends[k] = static_cast<short>(ends.getValue(k));
  float X[3], Y[3];
  for (int k = 0; k < 3; ++k) {
    // The axes are the tips minus the origin and need not have unit length; their length scales
    // the points.
    X[k] = note.frame_x_point[k] - note.frame_origin[k];
    Y[k] = note.frame_y_point[k] - note.frame_origin[k];
  }
  for (int p = 0; p < npoints; ++p) {
    const float x = points.getValue(2u * p), y = points.getValue(2u * p + 1);
    // With the origin (10, 0, 0) and unit axes along x and y, the plane point (2, 3) becomes (12,
    // 3, 0).
    for (int k = 0; k < 3; ++k) vertices[3 * p + k] = note.frame_origin[k] + x * X[k] + y * Y[k];
  }
  segments[0] = static_cast<short>(nends);
  segments[1] = 8;
  // The old arrays can go now, since their contents were taken into the buffers above.
  std::free(note.ends);
  std::free(note.segments);
  std::free(note.vertices);
  note.ends = new_ends;
  note.nends = nends;
  note.segments = segments;
  note.nsegments = 2;
  note.vertices = vertices;
  // The buffers hold pairs, but the stored vertices are now triples; readers of the note or record
  // must step by three.
  note.values_per_vertex = 3;
  return record ? copy_pmi_attr_generic(&note, record) : 0;
}

int stroke_pmi_note(PMIAttrNote& note, int font_id, PMIAttrGeneric** record_out) {
  if (!record_out) return -1;
  *record_out = create_pmi_attr_generic("Generic Note", "PMI", 256, 1, 40);
  if (!*record_out) return -1;
  PMITessNoteFrame_GCO frame(note);
  frame.font_id_ = font_id;
  // Height and width factor are set on the record afterwards because copy_pmi_attr_generic does
  // not carry them. Once created, the record is handed out even when this step fails, so the
  // caller has to free it whatever the result.
  const int result = tessellate_pmi_note(frame, note, *record_out);
  (*record_out)->height = note.height;
  (*record_out)->width_factor = note.width_factor;
  return result;
}

int stroke_stxt_chars(const DIMENSION2* dim, DIMENSION2* out, const ATTRIBUTES* /*attributes*/, Gco_xyz origin,
                      const Gco_char_block2* text, int i, int j, double* max_x, double* max_y, double* min_x,
                      double* min_y) {
  // Without this test a null output would turn the call into a mere measurement that reports
  // success.
  if (!out) return -1;
  return layout_stxt(dim, out, origin, text, i, j, max_x, max_y, min_x, min_y);
}

// Runs the same layout as stroking, including the moves of overlapping characters, so the extents
// match what stroke_stxt_chars would draw from the same input.
int measure_stxt_chars(const DIMENSION2* dim, const ATTRIBUTES* /*attributes*/, Gco_xyz origin,
                       const Gco_char_block2* text, int i, int j, double* max_x, double* max_y, double* min_x,
                       double* min_y) {
  return layout_stxt(dim, nullptr, origin, text, i, j, max_x, max_y, min_x, min_y);
}
