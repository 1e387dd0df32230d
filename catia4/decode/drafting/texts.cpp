#include "catia4/decode/drafting/texts.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "catia4/decode/colours_axes.h"
#include "catia4/decode/drafting/arrows_areas.h"
#include "catia4/file/ebcdic.h"
#include "catia4/file/element_entry.h"
#include "catia4/file/element_record.h"
#include "catia4/file/element_size.h"
#include "catia4/file/index_helpers.h"
#include "catia4/file/numbers.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/text_hatch.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegrees = 57.29577791868205;

// The element's text record: the cursor's words for a text held by it, else
// its kind-2 record.
bool text_record(int element, std::vector<unsigned char>& out) {
  int held_bytes = 0, held_subtype = 0;
  const unsigned char* held = element_cursor_record(99, held_bytes, held_subtype);
  if (held != nullptr) {
    out.assign(held, held + held_bytes);
    return true;
  }
  int bytes = 0, err = 0;
  unsigned char* p = read_element_words(record_of_element(element), 2, 1, bytes, err);
  if (p == nullptr) return false;
  out.assign(p, p + bytes);
  std::free(p);
  return true;
}

double f32(const std::vector<unsigned char>& r, size_t at) { return read_model_float(r.data() + at); }
uint32_t u32(const std::vector<unsigned char>& r, size_t at) {
  return (uint32_t{r[at]} << 24) | (uint32_t{r[at + 1]} << 16) | (uint32_t{r[at + 2]} << 8) | r[at + 3];
}

// The angle turned so that the text reads from left to right.
double readable_angle(double a) {
  if (std::fabs(360 - a) < 1) return 0;
  if (a > 360) a -= 360;
  else if (a < 0) a += 360;
  if (a > 90 && a < 180) a += 180;
  else if (a >= 180 && a < 270) a -= 180;
  return a;
}

char justification(int code) { return code == 2 ? 'c' : code == 3 ? 'r' : 'l'; }
char vjustification(int code) { return code == 2 ? 'm' : code == 3 ? 't' : 'b'; }

}  // namespace

bool append_text(DIMENSION2* d, Gco_char_block2* t) {
  Gco_char_block2** list =
      static_cast<Gco_char_block2**>(gco_realloc(d->text, static_cast<size_t>(d->ntext + 1) * sizeof(Gco_char_block2*)));
  if (list == nullptr) return false;
  d->text = list;
  d->text[d->ntext++] = t;
  return true;
}

bool append_stxt(Gco_char_block2* t, Gco_dim2_stxt* s) {
  Gco_dim2_stxt** list =
      static_cast<Gco_dim2_stxt**>(gco_realloc(t->stxt, static_cast<size_t>(t->nstxt + 1) * sizeof(Gco_dim2_stxt*)));
  if (list == nullptr) return false;
  t->stxt = list;
  t->stxt[t->nstxt++] = s;
  return true;
}

// The characters of a piece as GCO character codes in the font's map, into
// the sub-text's string; false when memory runs out.
bool piece_string(const std::string& chars, const char* font_name, int& divisor, Gco_char_string* s) {
  std::vector<unsigned char> c(chars.begin(), chars.end());
  divisor = 1;
  if (std::strncmp(font_name, "KANK", 4) == 0 || std::strncmp(font_name, "KANJ", 4) == 0) {
    if (!c.empty()) convert_v4_double_byte_text(c.data(), static_cast<int>(c.size()));
    divisor = 2;
  } else if (model_form_is_mvs() && !c.empty()) {
    ebcdic_ascii_convert(c.data(), static_cast<int>(c.size()), 0);
  }
  if (s == nullptr || c.empty()) return s != nullptr;
  s->gco_chars = static_cast<int*>(gco_calloc(c.size(), sizeof(int)));
  if (s->gco_chars == nullptr) return false;
  map_font_chars(FONT_MAP_CATIA_CHARSET, reinterpret_cast<const char*>(c.data()), static_cast<int>(c.size()), -1,
                 font_name, s->gco_chars);
  s->nchars = static_cast<int>(c.size());
  return true;
}

namespace {

int dr_cat_text(int model, int element, double view_angle, int colour, DIMENSION2* d) {
  Gco_char_block2* t = create_dimension2_text(0);
  if (t == nullptr) {
    log_warning("Warning: mallocing memory for text\n");
    return -1;
  }
  char names[16];
  std::memset(names, ' ', sizeof names);
  double symbol_angle = 0, symbol_length = 0;
  if (debug_at(4)) log_debug("Debug: calling cinrgc - mnum %d\n", model);
  if (cinrgc(model, names, symbol_angle, symbol_length) != 0) std::memset(names, ' ', sizeof names);
  char font[4][5];
  for (int k = 0; k < 4; ++k) {
    std::memcpy(font[k], names + 4 * k, 4);
    font[k][4] = '\0';
    if (debug_at(4)) log_debug("Debug: font name %d is %s\n", k + 1, font[k]);
  }
  Catia4_text_data g{};
  int error = 0;
  cirdtg(model, element, g, error);
  const int n = error == 0 ? g.nstext : 0;
  if (debug_at(4)) log_debug("Debug: returned nstext %d\n", n);
  if (n <= 0) {
    free_dimension2_text(&t);
    return -1;
  }
  const double units = run_settings.units;
  int line_index = -1, previous_line = -1;
  double hx = 0, hy = 0;
  bool first = true;
  for (int l = 1; l <= n; ++l) {
    Catia4_subtext p;
    // A piece that cannot be read is left out.
    if (cirdts(model, element, l, p) != 0) continue;
    Gco_dim2_stxt* s = create_dimension2_stxt(0);
    if (s == nullptr) break;
    const double A = readable_angle(p.angle);
    const double a = A * kPi / 180;
    s->params.height = p.height;
    s->params.width = p.width;
    s->params.slant = p.slant * kPi / 180;
    s->params.line_spacing = p.height != 0 ? g.xlinsp / p.height + 1 : 1;
    s->params.inter_char_spacing = p.spacing;
    s->params.colour = colour;
    s->params.font_id = -1;
    s->params.text_density = 0;
    s->params.text_width = 0.2 / units;
    const char* name = p.font >= 1 && p.font <= 4 ? font[p.font - 1] : "    ";
    std::strncpy(s->params.font_name, name, sizeof s->params.font_name - 1);
    const int step = first ? line_index + 1 : line_index + std::abs(p.line - previous_line);
    if (p.line != previous_line) {
      const double w = step * s->params.line_spacing * p.height;
      hx = std::sin(a) * w;
      hy = std::cos(a) * w;
      line_index = step;
    }
    s->origin_in_use = 1;
    s->origin = Gco_xy{p.origin[0] + hx, p.origin[1] - hy};
    s->nline = p.line;
    int divisor = 1;
    piece_string(p.chars, name, divisor, s->string);
    if (first) {
      t->origin = Gco_xyz{s->origin.x, s->origin.y, 0};
      t->params.base_angle = a;
      first = false;
    }
    hx += std::cos(a) * static_cast<double>(p.chars.size()) * p.width / divisor;
    hy += std::sin(a) * static_cast<double>(p.chars.size()) * p.width / divisor;
    previous_line = p.line;
    if (!append_stxt(t, s)) {
      free_dimension2_text(&t);
      return -1;
    }
  }
  t->text_type = 0;
  t->nlines = line_index + 1;
  t->params.justification = justification(g.iusth);
  t->params.vjustification = vjustification(g.iustv);
  t->params.horiz_just = 'l';
  t->params.proportional = 'n';
  t->params.mirror = 'n';
  t->params.direction = 'l';
  if (g.istand == 1) t->params.base_angle -= view_angle * kPi / 180;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) t->orient[i][j] = i == j ? 1 : 0;
  t->orientation_relative_to = 1;
  t->text_orientation = 3;
  if (!append_text(d, t)) {
    free_dimension2_text(&t);
    return -1;
  }
  if (d->ntext == 1) d->dim_angle = t->params.base_angle * 180 / kPi;
  return 0;
}

Gco_dim2_term_symbol* open_arrow(int colour, double angle, double x, double y) {
  Gco_dim2_term_symbol* t = static_cast<Gco_dim2_term_symbol*>(gco_calloc(1, sizeof(Gco_dim2_term_symbol)));
  if (t == nullptr) return nullptr;
  const double units = run_settings.units;
  t->type = 1;
  t->sub_type = 1;
  t->location = 1;
  t->visible = 'y';
  t->length = 3 / units;
  t->diam = 2 / units;
  t->angle = angle;
  t->colour = colour;
  t->line_font = 1;
  t->line_width = 0.2;
  t->position = Gco_xy{x, y};
  return t;
}

int dr_cat_note(int model, int element, double view_angle, double view_scale, int colour, DIMENSION2* d) {
  if (debug_at(20)) log_debug("Debug: in dr_cat_note \n");
  const int rc = dr_cat_text(model, element, view_angle, colour, d);
  if (rc != 0) return rc;
  double left[2], right[2], ends[510][2];
  int nl = 0, nr = 0;
  const int status = read_note_leaders(model, element, view_scale, left, right, nl, nr, ends);
  if (status != 0) {
    log_error("Error: %d reading note geometry \n", status);
    return status;
  }
  if (nl + nr <= 0) return 0;
  auto line = [&](const double a[2], const double b[2]) {
    const double pts[6] = {a[0], a[1], b[0], b[1], 0, 0};
    return dr_cat_dim_grapics(2, 0.2, colour, 1, 1, pts, d->ngraphics, d->graphics);
  };
  line(left, right);
  auto chain = [&](const double anchor[2], int from, int count) {
    const double* prev = anchor;
    int g = -1;
    for (int j = from; j < from + count; ++j) {
      g = line(prev, ends[j]);
      if (j == from + count - 1) {
        const double angle = std::atan2(ends[j][1] - prev[1], ends[j][0] - prev[0]) * 180 / kPi + 180;
        add_term_symbol(d, open_arrow(colour, angle, ends[j][0], ends[j][1]), g);
      }
      prev = ends[j];
    }
  };
  if (nl > 0) chain(left, 0, nl);
  if (nr > 0) chain(right, nl, nr);
  return 0;
}

}  // namespace

int cirdts(int, int element, int l, Catia4_subtext& p) {
  p = Catia4_subtext{};
  std::vector<unsigned char> r;
  if (!text_record(element, r) || r.size() < 40) return 1994;
  if (r[5] > 1) return 1994;
  const size_t s = r[1], nl = r[6], nr = r[7];
  const size_t h = r[5] == 1 ? nl + nr : 0;
  const size_t line_at = 8 * (static_cast<size_t>(l) + nl + nr) + 32;
  if (l < 1 || line_at + 4 > r.size() || r.size() < 16) return 1994;
  p.line = static_cast<int>(u32(r, line_at));
  if (r[26] == 2 || r[26] == 5 || r[26] == 8) p.line = static_cast<int>((r[24] << 8) | r[25]) - p.line;
  p.angle = f32(r, 16) * kDegrees;
  p.origin[0] = f32(r, 8);
  p.origin[1] = f32(r, 12);
  size_t at = 41 + 8 * (s + h);
  for (size_t k = 1; k <= s; ++k) {
    if (at >= r.size()) return 1994;
    const size_t n = r[at];
    if (at + 1 + n > r.size()) return 1994;
    if (k == static_cast<size_t>(l)) p.chars.assign(r.begin() + static_cast<long>(at + 1), r.begin() + static_cast<long>(at + 1 + n));
    at += n + 2;
  }
  size_t word = (at + 7) / 8 * 8;
  if (r[5] == 1) {
    if (word + 4 > r.size()) return 1994;
    const size_t c = u32(r, word);
    word += 4 * (c / 2 * 2 + 2);
  }
  p.font = word + 2 <= r.size() ? r[word + 1] : 0;
  const size_t tail = r.size() - 16;
  p.spacing = f32(r, tail);
  p.slant = f32(r, tail + 4);
  p.height = f32(r, tail + 8);
  p.width = f32(r, tail + 12);
  return 0;
}

int cinrgc(int, char names[16], double& symbol_angle, double& symbol_length) {
  int data = 0;
  if (find_typed_index_entry(1, data) != 0) return 1994;
  int bytes = 0, err = 0;
  unsigned char* r = read_element_words(data, 2, 1, bytes, err);
  if (r == nullptr || bytes < 96) {
    std::free(r);
    return 1994;
  }
  unsigned char text[16];
  std::memcpy(text, r + 80, 16);
  if (model_form_is_mvs()) ebcdic_ascii_convert(text, 16, 0);
  std::memcpy(names, text, 16);
  symbol_angle = read_model_float(r) * 180 / 3.1415927410125732;
  symbol_length = read_model_float(r + 4);
  std::free(r);
  return 0;
}

int read_note_leaders(int, int element, double view_scale, double left[2], double right[2], int& nl, int& nr,
                      double ends[][2]) {
  std::vector<unsigned char> r;
  if (!text_record(element, r) || r.size() < 40) return 1994;
  nl = r[6];
  nr = r[7];
  const size_t pairs = static_cast<size_t>(nl + nr);
  if (48 + 8 * pairs > r.size()) return 1994;
  const double s = view_scale != 0 ? 1 / view_scale : 1;
  static const double kAnchor[9][2] = {{0, 0}, {0.5, 0}, {1, 0}, {0, 0.5}, {0.5, 0.5}, {1, 0.5}, {0, 1}, {0.5, 1}, {1, 1}};
  const int code = r[24] <= 8 ? r[24] : 0;
  const double c = kAnchor[code][0], dd = kAnchor[code][1];
  const double th = f32(r, 16), x0 = f32(r, 8), y0 = f32(r, 12), e = f32(r, 28), o = f32(r, 32), D = f32(r, 36);
  const double f = f32(r, r.size() - 8);
  const double A = f32(r, 44 + 8 * pairs);
  left[0] = x0 - (std::cos(th) * o + std::sin(th) * (f * dd + e)) * s;
  left[1] = y0 + (std::sin(th) * A - std::cos(th) * (f * c + e)) * s;
  right[0] = x0 + (std::cos(th) * D + std::sin(th) * (f * dd + e)) * s;
  right[1] = left[1] + D * s * std::sin(th);
  for (size_t j = 0; j < pairs; ++j) {
    const double alpha = f32(r, 40 + 8 * j), length = f32(r, 44 + 8 * j);
    const double* anchor = static_cast<int>(j) < nl ? left : right;
    ends[j][0] = anchor[0] + length * s * std::cos(alpha + th);
    ends[j][1] = anchor[1] + length * s * std::sin(alpha + th);
  }
  return 0;
}

int dr_cat_text_element(int model, int element, int layer, char usage, double view_angle, double view_scale,
                        int colour, int& count, HEntity_definition* slots, int plane) {
  Catia4_text_data g{};
  int error = 0;
  cirdtg(model, element, g, error);
  if (error != 0) {
    log_error("Error: in cirdtg reading text general data\n");
    return -1;
  }
  DIMENSION2* d = create_dimension2(-1);
  if (d == nullptr) return -1;
  d->dim_type = 9;
  d->sub_type = 0;
  d->picture_number = plane;
  d->nvals = 0;
  d->associative = 'n';
  int rc = -1;
  switch (g.ityptx) {
    case 0:
      if (debug_at(4)) log_debug("Debug: NOTE text processed\n");
      rc = dr_cat_note(model, element, view_angle, view_scale, colour, d);
      break;
    case 1:
      if (debug_at(4)) log_debug("Debug: Text processed\n");
      rc = dr_cat_text(model, element, view_angle, colour, d);
      break;
    case 2: log_warning("Warning: v3 G.D.&T. FEATURE text not processed\n"); break;
    case 3: log_warning("Warning: v3 DATUM TARGET text not processed\n"); break;
    case 4: log_warning("Warning: v3 TEXT FIELD not processed\n"); break;
    case 5: log_warning("Warning: v3 TEXT NODE not processed\n"); break;
    default: log_error("Error: unrecognised text type %d jent %d\n", g.ityptx, element); break;
  }
  if (rc != 0) {
    free_dimension2(&d);
    return rc;
  }
  HEntity_definition& s = slots[count];
  s.header = create_entity_header(600, GCO_DIMENSION2, layer, 'v', 'y', 'y', usage);
  if (s.header == nullptr) {
    free_dimension2(&d);
    return -1;
  }
  s.header->realm_id = plane;
  s.entity = d;
  s.he_id = element;
  s.tg_id = 0;
  ++count;
  return 0;
}
