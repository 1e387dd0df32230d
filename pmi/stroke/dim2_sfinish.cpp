// Surface-finish symbols.
#include "pmi/stroke/dim2_sfinish.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "pmi/prep/dim2_chars.h"
#include "pmi/prep/dim2_rotation.h"
#include "pmi/stroke/dim2_char_stroke.h"
#include "pmi/stroke/stroke_engine.h"
#include "runtime/core/progress.h"

namespace {

// The type in the slot's header is tested before the cast, so an entity of another kind yields
// null rather than a misread record.
DIMENSION2* slot_dim(const HEntity_definition& slot) {
  if (!slot.header || gco_dispatch_type(slot.header->entity_type) != GCO_DIMENSION2) return nullptr;
  return static_cast<DIMENSION2*>(slot.entity);
}

// Looks in the first text block alone. An absent block or an index outside 0..nstxt-1 gives null,
// which lets callers ask for optional sub-texts such as 7 and 8 without testing nstxt first.
Gco_dim2_stxt* stxt_of(const DIMENSION2* dim, int i) {
  if (!dim || dim->ntext <= 0 || !dim->text || !dim->text[0]) return nullptr;
  const Gco_char_block2* t = dim->text[0];
  return t->stxt && i >= 0 && i < t->nstxt ? t->stxt[i] : nullptr;
}

int stxt_count(const DIMENSION2* dim, int i) { return stxt_of(dim, i) ? count_stxt_chars(-1, dim, 0, i) : 0; }

// Replaces a sub-text's characters by the GCO codes of the text.
bool set_text(Gco_dim2_stxt* s, const std::string& text) {
  // A sub-text may arrive without a string record, so one is made here and stays attached to the
  // sub-text.
  if (!s->string) {
    s->string = static_cast<Gco_char_string*>(gco_calloc(1, sizeof(Gco_char_string)));
    if (!s->string) return false;
  }
  // The extra element keeps the request above zero bytes for an empty text; nchars does not count
  // it. The old codes are released only after this succeeds, so a failed allocation leaves them in
  // place.
  int* codes = static_cast<int*>(gco_malloc(sizeof(int) * (text.size() + 1)));
  if (!codes) return false;
  // Going through unsigned char keeps codes above 127 positive where char is signed: 132 is stored
  // as 132, not -124.
  for (std::size_t k = 0; k < text.size(); ++k) codes[k] = static_cast<unsigned char>(text[k]);
  gco_free(s->string->gco_chars);
  s->string->gco_chars = codes;
  s->string->nchars = static_cast<int>(text.size());
  return true;
}

// Reverse of set_text. Each code is narrowed to one byte, so codes above 255 do not survive the
// round trip. A missing sub-text or string gives an empty result.
std::string chars_of(const Gco_dim2_stxt* s) {
  std::string out;
  for (int k = 0; s && s->string && s->string->gco_chars && k < s->string->nchars; ++k)
    out += static_cast<char>(s->string->gco_chars[k]);
  return out;
}

std::string fixed(double v, int precision, bool sign) {
  char format[16];
  std::snprintf(format, sizeof format, sign ? "%%+.%df" : "%%.%df", precision < 0 ? 0 : precision);
  char text[64];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

// The trailing zeros of the decimals removed; the point stays.
std::string stripped(std::string text) {
  // Without a point the zeros are significant, so "100" is returned as it is, while "1.50" becomes
  // "1.5" and "2.00" becomes "2.".
  if (text.find('.') == std::string::npos) return text;
  while (!text.empty() && text.back() == '0') text.pop_back();
  return text;
}

// Appends a copy of the model sub-text with new characters at 0.7 of its size. The block owns the
// copy once it is in the array; on failure the copy is released and nstxt is unchanged.
bool append_stxt_copy(Gco_char_block2* t, const Gco_dim2_stxt* model, const std::string& text) {
  Gco_dim2_stxt* s = copy_dim2_stxt(model);
  if (!s) return false;
  // Both dimensions come from the model's height, so the model's own width has no influence on the
  // small text.
  s->params.height = s->params.width = 0.7 * model->params.height;
  auto** grown = static_cast<Gco_dim2_stxt**>(gco_realloc(t->stxt, sizeof(Gco_dim2_stxt*) * static_cast<std::size_t>(t->nstxt + 1)));
  if (!grown || !set_text(s, text)) {
    // A successful realloc has already given up the old array, so the new pointer must be kept
    // even when setting the text failed.
    if (grown) t->stxt = grown;
    free_dimension2_stxt(&s);
    return false;
  }
  t->stxt = grown;
  t->stxt[t->nstxt++] = s;
  return true;
}

}  // namespace

// Maps the two decimal digits of sub_type to a kind from 0 to 11, or -1. Tens 1, 2, 3, 0 select
// groups 0 to 3, and units 1 to 3 the variant within the group: 12 gives 0 * 3 + 1 = 1, and 2
// gives 3 * 3 + 1 = 10.
int sfinish_symbol_kind(const DIMENSION2* dim) {
  if (!dim || dim->sub_type < 0) return -1;
  const int t = (dim->sub_type / 10) % 10, u = dim->sub_type % 10;
  if (dim->sub_type >= 40 || u < 1 || u > 3) return -1;
  const int column = t == 0 ? 3 : t - 1;
  return column * 3 + (u - 1);
}

// Turns n points (x, y pairs) into n - 1 separate line items. Their look is taken from the copy's
// first graphic, or failing that from sub-text 0, so whatever is already in the copy decides how
// the symbol is drawn.
void add_polyline_graphics(DIMENSION2* out, const double* points, int n) {
  if (!out || n < 2) return;
  char visible = 'y';
  int colour = 0, density = 1, font = 1;
  double width = -1.0;
  if (out->ngraphics > 0 && out->graphics && out->graphics[0]) {
    const Gco_dim_graphics* g = out->graphics[0];
    colour = g->colour;
    density = g->line_density;
    font = g->line_font;
    width = g->line_width;
  } else if (const Gco_dim2_stxt* s = stxt_of(out, 0)) {
    colour = s->params.colour;
    density = s->params.text_density;
  }
  auto** grown = static_cast<Gco_dim_graphics**>(
      gco_realloc(out->graphics, sizeof(Gco_dim_graphics*) * static_cast<std::size_t>(out->ngraphics + n - 1)));
  if (!grown) return;
  out->graphics = grown;
  for (int k = 0; k + 1 < n; ++k) {
    auto* item = static_cast<Gco_dim_graphics*>(gco_calloc(1, sizeof(Gco_dim_graphics)));
    if (!item) return;
    item->type = SYMBOL_GRAPHICS;
    item->sub_type = 0;
    item->dim_graphics.dim_line.start = {points[2 * k], points[2 * k + 1]};
    item->dim_graphics.dim_line.end = {points[2 * k + 2], points[2 * k + 3]};
    item->visible = visible;
    item->colour = colour;
    item->line_font = font;
    item->line_density = density;
    item->line_width = width;
    // The count rises only with a finished item, so running out of memory midway leaves a shorter
    // but consistent list.
    out->graphics[out->ngraphics++] = item;
  }
}

// Estimates one line of text at a fixed advance: 3 characters of width 2 give 6 by h. A missing
// sub-text has width 0 but still height h.
void text_extent(const Gco_char_block2* text, int stxt, double w, double h, double out[2]) {
  int n = 0;
  if (text && text->stxt && stxt >= 0 && stxt < text->nstxt && text->stxt[stxt] && text->stxt[stxt]->string)
    n = text->stxt[stxt]->string->nchars;
  out[0] = n * w;
  out[1] = h;
}

// Writes the tolerance into the sub-texts before stroking. Returns -1 for a wrong dimension type,
// symbol or tolerance type, and 1 otherwise, including when there is nothing to add.
int add_sfinish_tolerance_text(DIMENSION2* dim) {
  if (!dim || dim->dim_type != ROUGHNESS_DIM_TYPE) {
    log_error(own_text, "INFO : not a dim2 roughness symbol\n");
    return -1;
  }
  const int kind = sfinish_symbol_kind(dim);
  if (kind < 0) return -1;
  if (kind != 1 && kind != 4 && kind != 7 && kind != 10) return 1;
  const Gco_dim2_value* f = dim->appearance ? dim->appearance->first_value : nullptr;
  // Exactly seven sub-texts are required because the appended ones must land at indices 7 and 8,
  // the places create_sfinish_texts lays out as a stacked pair.
  if (!f || f->tolerance_show != 'y' || dim->nvals != 1 || !dim->value || !dim->upper_tol_value ||
      !dim->lower_tol_value || dim->ntext != 1 || !dim->text[0] || dim->text[0]->nstxt != 7 || !stxt_of(dim, 2) ||
      !stxt_of(dim, 0))
    return 1;
  const int p = f->toler_precision;
  const double v = dim->value[0], up = dim->upper_tol_value[0], lo = dim->lower_tol_value[0];
  Gco_char_block2* t = dim->text[0];
  // These pointers stay valid while texts are appended, since growing the block moves only the
  // array of pointers, not the sub-texts.
  Gco_dim2_stxt* s2 = t->stxt[2];
  const Gco_dim2_stxt* s0 = t->stxt[0];
  switch (f->tolerance_type) {
    case 1:
      // Limits in one line, lower first, with only the upper one stripped: value 3.2, tolerances
      // +0.3 and -0.1, precision 2 give "3.10 - 3.5".
      set_text(s2, fixed(v + lo, p, false) + " - " + stripped(fixed(v + up, p, false)));
      break;
    case 2:
      set_text(s2, stripped(fixed(v + up, p, false)) + " - " + fixed(v + lo, p, false));
      break;
    case 3:
    case 4: {
      // The limits go into 7 and 8, and sub-text 2 becomes a blank instead of empty because
      // create_sfinish_texts skips both when 2 has no characters. Type 3 puts the upper limit in
      // 7, type 4 the lower.
      set_text(s2, " ");
      const std::string a = stripped(fixed(v + up, p, false));
      const std::string b = f->tolerance_type == 3 ? stripped(fixed(v + lo, p, false)) : fixed(v + up, p, false);
      const std::string c7 = f->tolerance_type == 3 ? a : stripped(fixed(v + lo, p, false));
      append_stxt_copy(t, s0, c7);
      append_stxt_copy(t, s0, b);
      break;
    }
    case 5: {
      std::string text = chars_of(s2);
      text += ' ';
      text += static_cast<char>(132);
      text += stripped(fixed(up, p, false));
      set_text(s2, text);
      break;
    }
    case 6:
      // Deviations with explicit signs, upper in 7 and lower in 8: +0.2 and -0.1 at precision 2
      // give "+0.2" and "-0.10".
      append_stxt_copy(t, s0, stripped(fixed(up, p, true)));
      append_stxt_copy(t, s0, fixed(lo, p, true));
      break;
    case 7:
      append_stxt_copy(t, s0, stripped(fixed(up, p, true)));
      append_stxt_copy(t, s0, "0");
      break;
    case 8:
      append_stxt_copy(t, s0, "0");
      append_stxt_copy(t, s0, fixed(lo, p, false));
      break;
    default:
      log_info("INFO : Invalid tolerance type (%d) in surface finish MMR\n", f->tolerance_type);
      return -1;
  }
  return 1;
}

void prepare_sfinish_texts(GCO_block_struct* block) {
  for (int id = 0; block && block->gco_data && id < block->num_ents; ++id) {
    const HEntity_definition& slot = block->gco_data[id];
    DIMENSION2* dim = slot_dim(slot);
    // The order of the tests matters: a non-null dim implies that the slot has a header, which
    // makes reading the realm possible.
    if (slot.he_id < 0 || !dim || slot.header->realm != 'm' || dim->dim_type != ROUGHNESS_DIM_TYPE ||
        is_blank_rendered_dim2(dim))
      continue;
    add_sfinish_tolerance_text(dim);
  }
}

// Places each non-empty sub-text relative to the block origin and strokes it into the copy. The
// caller must have checked that the first text block exists. The computed origins are also written
// into the source record.
void create_sfinish_texts(DIMENSION2* dim, const ATTRIBUTES* attributes, DIMENSION2* out) {
  Gco_char_block2* t = dim->text[0];
  const double ox = t->origin.x, oy = t->origin.y;
  // Cell sizes are the nominal ones times 1.414; the divisions by 1.414 further down turn a run
  // length back into count times nominal width.
  auto w_of = [&](int i) { const Gco_dim2_stxt* s = stxt_of(dim, i); return s ? 1.414 * s->params.width : 0.0; };
  auto h_of = [&](int i) { const Gco_dim2_stxt* s = stxt_of(dim, i); return s ? 1.414 * s->params.height : 0.0; };
  auto m_of = [&](int i) { return stxt_count(dim, i); };
  auto has = [&](int i) { return m_of(i) > 0; };
  const double w7 = w_of(7), w8 = w_of(8), w2 = w_of(2);
  const double L7 = has(7) ? w7 : 0.0;
  const double E7 = m_of(7) * w7, E8 = m_of(8) * w8, E2 = m_of(2) * w2;
  // N is the longer run of the stacked texts 7 and 8, and L below the wider cell of those present.
  // Sub-text 2 is moved left by both to leave room for the pair.
  const double N = E7 > E8 ? E7 : E8;
  double L = L7;
  if (has(8) && w8 > L) L = w8;
  auto position = [&](int i, double* x, double* y) {
    const double wi = w_of(i), hi = h_of(i);
    const double E = m_of(i) * wi;
    // A single character is placed by its cell alone, a longer run is also shifted left by its
    // length. For sub-text 0 with nominal width 1, one character starts at ox - 0.707 and three at
    // ox - 0.707 - 3 + 1.414 = ox - 2.293.
    switch (i) {
      case 0:
      case 1:
        *x = (E == wi || E <= 0.0) ? ox - wi / 2.0 : ox - wi / 2.0 - E / 1.414 + wi;
        *y = oy + (i == 0 ? 2.5 : 1.5) * hi;
        break;
      case 2:
        *x = (E2 != w2 && E2 > 0.0) ? ox - 2.0 * (L + w2) - (E2 + N) / 1.414 + L + w2 : ox - 2.0 * (L + w2);
        *y = oy + 0.5 * h_of(2);
        break;
      case 7:
        *x = (E7 != w7 && E7 > 0.0) ? ox - 2.0 * L - N / 1.414 + L : ox - 2.0 * L;
        *y = oy + 0.6 * h_of(2);
        break;
      case 8:
        *x = (E8 == w8 || E8 <= 0.0) ? ox - 2.0 * L : ox - 2.0 * L - N / 1.414 + L;
        *y = oy + 0.1 * h_of(2);
        break;
      case 4: *x = ox + 1.5 * wi; *y = oy + 1.5 * hi; break;
      case 5: *x = ox + 2.0 * wi; *y = oy + 0.5 * hi; break;
      case 6: *x = ox + wi; *y = oy + 0.5 * hi; break;
      case 3: *x = ox + 2.0 * wi; *y = oy + 2.5 * hi; break;
      default: *x = ox; *y = oy; break;
    }
  };
  for (int i : {1, 0, 2, 7, 8, 4, 5, 6, 3}) {
    Gco_dim2_stxt* s = stxt_of(dim, i);
    if (!s || !has(i)) continue;
    if ((i == 7 || i == 8) && !has(2)) continue;
    double x = 0, y = 0;
    position(i, &x, &y);
    s->origin = {x, y};
    s->origin_in_use = 1;
    log_debug("INFO : creating text %d '%s' at (%f %f %f)\n", i, chars_of(s).substr(0, 254).c_str(), x, y, t->origin.z);
    // Reversed limits let the first stroked point replace them. The extents are required by the
    // call but not used afterwards.
    double max_x = -1e20, max_y = -1e20, min_x = 1e20, min_y = 1e20;
    stroke_stxt_chars(dim, out, attributes, {x, y, t->origin.z}, t, 0, i, &max_x, &max_y, &min_x, &min_y);
  }
}

// Replaces the slot's dimension by a rendered copy holding the symbol and its texts. The source
// record is needed until the texts are stroked and is then freed; on each -1 return the slot still
// points to it.
int stroke_dim2_sfinish(HEntity_definition* slots, int id) {
  HEntity_definition& slot = slots[id];
  DIMENSION2* dim = slot_dim(slot);
  if (!dim) {
    log_error("INFO : Gco id %d is not a dim2\n", id);
    return -1;
  }
  if (dim->dim_type != ROUGHNESS_DIM_TYPE) {
    log_error("INFO : Gco id %d is not a dim2 roughness symbol\n", id);
    return -1;
  }
  if (dim->ntext <= 0 || !dim->text || !dim->text[0]) {
    log_error("INFO : Gco id %d (dim2 roughness symbol) has no text\n", id);
    return -1;
  }
  log_debug("In stroke_dim2_sfinish GCO_ID = %d\n", id);
  const int kind = sfinish_symbol_kind(dim);
  if (kind < 0) return -1;
  const ATTRIBUTES* attributes = slot.attributes;
  const Gco_dim2_stxt* s0 = stxt_of(dim, 0);
  // Nominal character width and height of sub-text 0 are the units in which the whole symbol is
  // drawn.
  const double c = s0 ? s0->params.width : 1.0, b = s0 ? s0->params.height : 1.0;

  // Extents: four corners (lower left, lower right, upper left, upper right).
  double corners[8];
  bool have_corners = false, turn_back = false;
  double angle = 0.0;
  int nboxes = 0;
  double* boxes = nullptr;
  double gdt[8], rotated[9];
  const bool have_gdt = gdt_extent_values(attributes, gdt) == 1;
  const bool have_rotated = get_rotated_dim_extents(attributes, rotated) == 1;
  // Extent boxes take precedence, and only the first is read. On this path nothing is rotated, so
  // turn_back stays false.
  if (get_extent_boxes(slots, id, &nboxes, &boxes) == 1 && nboxes > 0) {
    const double x0 = boxes[0], y0 = boxes[1], x1 = boxes[3], y1 = boxes[4];
    const double box[8] = {x0, y0, x1, y0, x0, y1, x1, y1};
    std::memcpy(corners, box, sizeof corners);
    have_corners = true;
    log_debug(own_text, "INFO : Dim extents calculated from Frame extents :-\n");
  } else {
    if (have_gdt) {
      for (int k = 0; k < 8; ++k) corners[k] = have_rotated ? rotated[k] : gdt[k];
      have_corners = true;
      if (have_rotated) {
        angle = rotated[8];
        turn_back = true;
      }
    }
    const double base = dim->text[0]->params.base_angle;
    if (std::fabs(base) > 0.0001 && have_rotated) {
      log_error(own_text, "ERROR: non zero dim2 base angle, but rotated dim attrs exist\n");
      angle = rotated[8];
    } else if (!have_rotated) {
      // The dimension is turned by the negated base angle so that the symbol can be laid out along
      // the axes; the angle is kept for finish_rendered_dim2.
      turn_back = rotate_dim2(dim, -base) == 1;
      angle = -base;
      if (have_gdt) {
        double v[9];
        for (int k = 0; k < 8; ++k) v[k] = gdt[k];
        v[8] = 0.0;
        // Success is 0 here, unlike the 1 of rotate_dim2. On any other result the unturned corners
        // remain.
        if (rotate_dim_extents(slots, id, -base, v) == 0) std::memcpy(corners, v, sizeof corners);
      }
    }
  }
  gco_free(boxes);
  // Read after the possible rotation, so that symbol and texts start from the origin as it stands
  // now.
  const double ox = dim->text[0]->origin.x, oy = dim->text[0]->origin.y;
  if (!have_corners) {
    const double box[8] = {ox, oy, ox + 6 * c, oy, ox, oy + 4 * b, ox + 6 * c, oy + 4 * b};
    std::memcpy(corners, box, sizeof corners);
  }

  DIMENSION2* out = nullptr;
  create_blank_rendered_dim2(&out, dim);
  if (!out) return -1;
  // Must precede the symbol lines, which copy their colour, font and width from the first graphic
  // present.
  stroke_copy_dim2_graphics(dim, out);
  char* tag = get_tag_attribute(slots, id);
  if (tag) {
    log_debug("    Annotation Name = %s\n", tag);
    gco_free(tag);
  } else {
    log_debug("    Annotation Name = SFinish%d\n", id);
  }

  // Scales unit points by character width and height and moves them to the origin. The message is
  // used as a format and must take exactly two doubles.
  auto draw = [&](const char* what, const std::vector<double>& unit) {
    std::vector<double> pts;
    log_debug(what, ox, oy);
    for (std::size_t k = 0; k + 1 < unit.size(); k += 2) {
      pts.push_back(ox + unit[k] * c);
      pts.push_back(oy + unit[k + 1] * b);
      log_debug("      (%f %f %f)\n", pts[k], pts[k + 1], dim->text[0]->origin.z);
    }
    add_polyline_graphics(out, pts.data(), static_cast<int>(pts.size() / 2));
  };
  // The closed form needs no extra closing line: the long leg from (0, 0) to (1.4, 2.8) passes
  // through the starting point (0.7, 1.4) and so completes the triangle.
  const bool closed = kind == 1 || kind == 4 || kind == 7 || kind == 10;
  draw("INFO : Surface Finish Symbol Points (offset %f %f) :-\n",
       closed ? std::vector<double>{0.7, 1.4, -0.7, 1.4, 0, 0, 1.4, 2.8} : std::vector<double>{-0.7, 1.4, 0, 0, 1.4, 2.8});
  auto circle = [](double cx, double cy, double r) {
    std::vector<double> pts;
    // Thirteen points in steps of 30 degrees; the last repeats the first, which closes the circle
    // with 12 segments.
    for (int i = 0; i <= 12; ++i) {
      const double a = i * 0.523598829905192;
      pts.push_back(cx + r * std::cos(a));
      pts.push_back(cy + r * std::sin(a));
    }
    return pts;
  };
  if (kind == 2 || kind == 5 || kind == 8 || kind == 11)
    draw("INFO : Surface Finish Symbol (Circle-lower) Points (offset %f %f) :-\n", circle(0.0, 0.965, 0.44));
  if (kind == 3 || kind == 4 || kind == 5 || kind == 9 || kind == 10 || kind == 11)
    draw("INFO : Surface Finish Symbol (Circle-upper) Points (offset %f %f) :-\n", circle(1.4, 2.8, 0.3));
  if (kind < 6) {
    // End of the bar in character widths from the origin, from the extents' width over 2.828. With
    // the default box of 6 widths it is about 2.12, so the bar runs from 1.4 to 2.12.
    const double L = (corners[2] - corners[0]) / (c * 1.414 * 2.0);
    draw("INFO : Surface Finish Symbol (Top Bar) Points (offset %f %f) :-\n", {1.4, 2.8, L, 2.8});
  }
  create_sfinish_texts(dim, attributes, out);
  finish_rendered_dim2(out, turn_back, angle);
  free_dimension2(&dim);
  slot.entity = out;
  return 0;
}
