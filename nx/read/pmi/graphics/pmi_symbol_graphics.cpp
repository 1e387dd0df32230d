// Surface finish and locator designator symbols drawn into PMI dim2s.
#include "nx/read/pmi/graphics/pmi_symbol_graphics.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "gco/access/attribute_access.h"
#include "gco/model/attributes.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "nx/read/pmi/graphics/ann_segments.h"
#include "nx/read/pmi/graphics/curve_graphics.h"
#include "pmi/stroke/dim2_sfinish.h"
#include "runtime/core/progress.h"

namespace {

// Turns a roughness or locator designator dim2 into visible symbol graphics by appending polylines
// and an arc to it and setting the origins of its sub-texts. Both entry points take the same path:
// slot_dim2 finds the record, the text is checked, annotation_box gives eight corner reals, and
// shapes and text positions follow from these. The surface finish shapes are tables in units of
// the text size, which add_symbol_part scales and moves to the tip; the locator designator is
// worked out straight from the box and the text height. A shape that cannot be added ends the work
// with -1 and leaves the earlier shapes in place.
constexpr int LOCATOR_DESIGNATOR_DIM_TYPE = 28;
constexpr int LEADER_GRAPHICS = 2;
// Twelve of these steps make 6.283185958862304, the value of FULL_CIRCLE, so the 13th point of a
// circle falls on its first.
constexpr double CIRCLE_STEP = 0.523598829905192;  // 30 degrees
constexpr double FULL_CIRCLE = 6.2831859588623047;  // 2 pi in single precision
constexpr std::size_t MAX_TEXT_CHARS = 254;

// Null stands for each refusal: no slots, a negative id, a slot without header or entity, or a
// type that does not dispatch to a dim2. The upper end of id is not tested, since the array comes
// without a count; callers must pass an id within it.
DIMENSION2* slot_dim2(HEntity_definition* slots, int id) {
  if (!slots || id < 0) return nullptr;
  const HEntity_definition& slot = slots[id];
  if (!slot.header || !slot.entity || gco_dispatch_type(slot.header->entity_type) != GCO_DIMENSION2) return nullptr;
  return static_cast<DIMENSION2*>(slot.entity);
}

// A null text, a missing list, an index out of range and an empty place in the list all give null,
// so callers test one pointer. get_surface_finish_graphics relies on this to cover a dim2 without
// a text as well.
Gco_dim2_stxt* text_stxt(const Gco_char_block2* text, int j) {
  return text && text->stxt && j >= 0 && j < text->nstxt ? text->stxt[j] : nullptr;
}

// The annotation box of the slot: bottom-left (x0, y0), bottom-right
// (x1, y1), top-left (x2, y2), top-right (x3, y3).
void annotation_box(HEntity_definition* slots, int id, const Gco_char_block2* text, double w, double h,
                    double box[8]) {
  double bl[3], tr[3];
  // Two opposite corners are enough for an upright box: bottom-left (1, 2) and top-right (9, 5)
  // give 1, 2, 9, 2, 1, 5, 9, 5.
  if (get_attribute_30409(slots, id, bl, tr) == 1) {
    log_debug(own_text, "INFO : Frame extents supplied :-\n");
    log_debug("     :                   (%f %f %f)\n", tr[0], tr[1], tr[2]);
    log_debug(own_text, "     :  -----------------+\n");
    log_debug(own_text, "     : |                 |\n");
    log_debug(own_text, "     : +-----------------\n");
    log_debug("     : (%f %f %f)\n", bl[0], bl[1], bl[2]);
    const double from_frame[8] = {bl[0], bl[1], tr[0], bl[1], bl[0], tr[1], tr[0], tr[1]};
    for (int k = 0; k < 8; ++k) box[k] = from_frame[k];
    log_debug(own_text, "INFO : Dim extents calculated from Frame extents :-\n");
    log_debug("     : (%f %f)\n", box[4], box[5]);
    log_debug("     :                   (%f %f)\n", box[6], box[7]);
    log_debug(own_text, "     :  -----------------+\n");
    log_debug(own_text, "     : |                 |\n");
    log_debug(own_text, "     : +-----------------\n");
    log_debug("     :                   (%f %f)\n", box[2], box[3]);
    log_debug("     : (%f %f)\n", box[0], box[1]);
    return;
  }
  // Must stay behind the frame extents, which win when a slot has both.
  if (get_pmi_plane_values(slots[id].attributes, box) == 1) return;
  // The text is used unchecked here, so callers must have tested it. With origin (10, 20), w 2 and
  // h 3 the box spans 10 to 22 in x and 20 to 32 in y.
  const double ox = text->origin.x, oy = text->origin.y;
  const double from_text[8] = {ox, oy, ox + 6 * w, oy, ox, oy + 4 * h, ox + 6 * w, oy + 4 * h};
  for (int k = 0; k < 8; ++k) box[k] = from_text[k];
}

// The characters of a sub-text as a text: the bytes of a multibyte
// sub-text (font_id -2), else the low byte of each code, at most 254.
std::string stxt_text(const Gco_dim2_stxt* s) {
  std::string out;
  if (!s || !s->string || !s->string->gco_chars || s->string->nchars <= 0) return out;
  const int n = s->string->nchars;
  // The code array is read as plain bytes in this case, so nchars counts bytes; a zero byte ends
  // the text early, and MAX_TEXT_CHARS is not applied.
  if (s->params.font_id == -2) {
    const char* bytes = reinterpret_cast<const char*>(s->string->gco_chars);
    for (int k = 0; k < n && bytes[k] != '\0'; ++k) out += bytes[k];
    return out;
  }
  for (int k = 0; k < n && out.size() < MAX_TEXT_CHARS; ++k) {
    const char c = static_cast<char>(s->string->gco_chars[k] & 0xff);
    if (c == '\0') break;
    out += c;
  }
  return out;
}

// Adds the points (x in widths, y in heights from the tip) as one
// polyline, logged under the title.  0, or -1 without memory.
int add_symbol_part(DIMENSION2* dim2, const char* title, const float (*units)[2], int count, double ox, double oy,
                    double w, double h) {
  // Room for the largest part, a circle of 13 points. The count must lie between 1 and 13, as the
  // log line below also reads the last point.
  double points[13][3];
  for (int k = 0; k < count; ++k) {
    // x and y are scaled apart, so a circle becomes an ellipse when the text's width and height
    // differ. The unit point (1.4, 2.8) with w 2 and h 3 lies 2.8 right of the tip and 8.4 above
    // it.
    points[k][0] = ox + units[k][0] * w;
    points[k][1] = oy + units[k][1] * h;
    points[k][2] = 0.0;
  }
  // The title serves as the format string, so it must take exactly two reals: the offset of the
  // last point from the tip.
  log_debug(title, units[count - 1][0] * w, units[count - 1][1] * h);
  for (int k = 0; k < count; ++k) log_debug("      (%f %f %f)\n", points[k][0], points[k][1], points[k][2]);
  return add_polyline_to_dim2(dim2, points, count);
}

// The 13 points of a circle of the symbol, centre (cx, cy) and radius r in
// units of the text size.
void symbol_circle(float cx, float cy, float r, float units[13][2]) {
  // Runs to 12 inclusive so that the polyline closes; stopping at 11 would leave a gap of 30
  // degrees.
  for (int i = 0; i <= 12; ++i) {
    const double a = i * CIRCLE_STEP;
    const float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
    units[i][0] = cx + r * c;
    units[i][1] = cy + r * s;
  }
}

// Places sub-texts 0 to 6 of the first text around the symbol's tip.
void place_surface_finish_texts(Gco_char_block2* text) {
  const double ox = text->origin.x, oy = text->origin.y, oz = text->origin.z;
  // Each sub-text is placed from the tip on its own, so this order shows only in the log. A
  // sub-text that is missing or has no characters keeps its origin and its flag.
  for (int j : {1, 0, 2, 4, 5, 6, 3}) {
    Gco_dim2_stxt* s = text_stxt(text, j);
    if (!s) continue;
    const std::string chars = stxt_text(s);
    if (chars.empty()) continue;
    // The sub-text's own size counts here, enlarged by 1.414, while the drawn shapes use the plain
    // size of sub-text 0.
    const double wj = s->params.width * 1.414, hj = s->params.height * 1.414;
    const float extent = static_cast<float>(static_cast<double>(chars.size()) * wj);
    const bool measured = extent > 0 && extent != wj;
    // Dividing by 1.414 takes the enlargement out again, so the shift to the left is the character
    // count times the plain width. Three characters of width 1 give wj 1.414 and extent 4.242,
    // hence 0.707 - 3 = -2.293.
    const double centred = measured ? 0.5 * wj - extent / 1.414 : -0.5 * wj;
    float dx = 0, dy = 0;
    switch (j) {
      case 1: dx = static_cast<float>(centred), dy = static_cast<float>(1.5 * hj); break;
      case 0: dx = static_cast<float>(centred), dy = static_cast<float>(2.5 * hj); break;
      case 2:
        // A longer text starts further left, which keeps its end near the symbol: three characters
        // of width 1 start at -1.414 - 3 = -4.414.
        dx = static_cast<float>(measured ? -wj - extent / 1.414 : -2 * wj), dy = static_cast<float>(0.5 * hj);
        break;
      case 4: dx = static_cast<float>(1.5 * wj), dy = static_cast<float>(1.5 * hj); break;
      case 5: dx = static_cast<float>(2 * wj), dy = static_cast<float>(0.5 * hj); break;
      case 6: dx = static_cast<float>(wj), dy = static_cast<float>(0.5 * hj); break;
      default: dx = static_cast<float>(2 * wj), dy = static_cast<float>(2.5 * hj); break;  // 3
    }
    s->origin = {ox + dx, oy + dy};
    s->origin_in_use = 1;
    log_debug("INFO : creating text %d '%s' at (%f %f %f)\n", j, chars.c_str(), s->origin.x, s->origin.y, oz);
  }
}

}  // namespace

int get_surface_finish_graphics(HEntity_definition* slots, int id) {
  DIMENSION2* dim2 = slot_dim2(slots, id);
  if (!dim2 || dim2->dim_type != ROUGHNESS_DIM_TYPE) {
    log_error("INFO : Gco id %d is not a dim2 roughness symbol\n", id);
    return -1;
  }
  Gco_char_block2* text = dim2->ntext > 0 && dim2->text ? dim2->text[0] : nullptr;
  const Gco_dim2_stxt* s0 = text_stxt(text, 0);
  if (!s0) {  // the symbol's size is that of the first sub-text
    log_error("INFO : Gco id %d (dim2 roughness symbol) has no text\n", id);
    return -1;
  }
  log_debug("In get_surface_finish_graphics(), GCO_ID = %d\n", id);
  const double h = s0->params.height, w = s0->params.width;
  double box[8];
  annotation_box(slots, id, text, w, h, box);
  // Asked before the first polyline is added, so a negative kind leaves the dim2 untouched. The
  // kinds combine features: 4 draws the closed V, the upper circle and the top bar, 8 the open V
  // and the lower circle.
  const int kind = sfinish_symbol_kind(dim2);
  if (kind < 0) return -1;
  // The string has to be freed here. Without a tag the made-up name goes to the log alone, whereas
  // get_locator_designator_graphics also stores its name in the slot.
  if (char* tag = get_tag_attribute(slots, id)) {
    log_debug("    Annotation Name = %s\n", tag);
    gco_free(tag);
  } else {
    log_debug("    Annotation Name = SFinish%d\n", id);
  }

  const double ox = text->origin.x, oy = text->origin.y;
  const bool closed = kind == 1 || kind == 4 || kind == 7 || kind == 10;
  // The first point lies halfway up the long arm, so the stroke to (-0.7, 1.4) closes the triangle
  // before the line goes down to the tip and up to (1.4, 2.8). The open V leaves that stroke out
  // by starting at the second entry, so the order of the points matters.
  static const float closed_v[4][2] = {{0.7f, 1.4f}, {-0.7f, 1.4f}, {0.0f, 0.0f}, {1.4f, 2.8f}};
  const float(*v)[2] = closed ? closed_v : closed_v + 1;
  if (add_symbol_part(dim2, "INFO : Surface Finish Symbol Points (offset %f %f) :-\n", v, closed ? 4 : 3, ox, oy, w,
                      h) != 0)
    return -1;
  float circle[13][2];
  if (kind == 2 || kind == 5 || kind == 8 || kind == 11) {
    // Sized to sit in the V: it reaches from 0.525 to 1.405 heights above the tip, its top about
    // level with the end of the short arm at 1.4.
    symbol_circle(0.0f, 0.965f, 0.44f, circle);
    if (add_symbol_part(dim2, "INFO : Surface Finish Symbol (Circle-lower) Points (offset %f %f) :-\n", circle, 13,
                        ox, oy, w, h) != 0)
      return -1;
  }
  if (kind == 3 || kind == 4 || kind == 5 || kind == 9 || kind == 10 || kind == 11) {
    // Centred on the upper end of the long arm, the last point of closed_v; the two must change
    // together.
    symbol_circle(1.4f, 2.8f, 0.3f, circle);
    if (add_symbol_part(dim2, "INFO : Surface Finish Symbol (Circle-upper) Points (offset %f %f) :-\n", circle, 13,
                        ox, oy, w, h) != 0)
      return -1;
  }
  if (kind <= 5) {
    // The bar runs from the V's top to the box's width over 2.828 from the
    // tip; a text of no width keeps it at the tip rather than dividing by
    // zero.
    const double span = w * 1.414 * 2;
    // The width cancels out when length is multiplied by w below. With the fallback box of 6
    // widths length is 6 / 2.828 = 2.12, so the bar runs from 1.4 to 2.12 widths right of the tip.
    const double length = span != 0 ? (box[2] - box[0]) / span : 0.0;
    const double bar[2][3] = {{ox + 1.4f * w, oy + 2.8f * h, 0.0}, {ox + length * w, oy + 2.8f * h, 0.0}};
    log_debug("INFO : Surface Finish Symbol (Top Bar) Points (offset %f %f) :-\n", length * w, 2.8f * h);
    for (const auto& p : bar) log_debug("      (%f %f %f)\n", p[0], p[1], p[2]);
    if (add_polyline_to_dim2(dim2, bar, 2) != 0) return -1;
  }
  place_surface_finish_texts(text);
  return 0;
}

int get_locator_designator_graphics(HEntity_definition* slots, int id) {
  DIMENSION2* dim2 = slot_dim2(slots, id);
  if (!dim2 || dim2->dim_type != LOCATOR_DESIGNATOR_DIM_TYPE) {
    log_error("INFO : Gco id %d is not a dim2 locator designator symbol\n", id);
    return -1;
  }
  // Demands exactly one text, and below exactly three filled sub-texts, so that stxt[0] to stxt[2]
  // can be used directly further down.
  Gco_char_block2* text = dim2->ntext == 1 && dim2->text ? dim2->text[0] : nullptr;
  if (!text || text->nstxt != 3 || !text_stxt(text, 0) || !text_stxt(text, 1) || !text_stxt(text, 2)) {
    log_error("INFO : Gco id %d (dim2 locator designator symbol) requires 1 text, 3 stxt\n", id);
    return -1;
  }
  log_debug("In get_locator_designator_graphics(), GCO_ID = %d\n", id);
  Gco_dim2_stxt* s0 = text->stxt[0];
  const double h = s0->params.height, w = s0->params.width;
  double box[8];
  annotation_box(slots, id, text, w, h, box);
  if (char* tag = get_tag_attribute(slots, id)) {
    log_debug("    Annotation Name = %s\n", tag);
    gco_free(tag);
  } else {
    const std::string name = "LocDes" + std::to_string(id);
    add_tag_attribute(slots, id, name.c_str());
    log_debug("    Annotation Name = %s\n", name.c_str());
  }

  const double ax = box[0], ay = (box[5] + box[1]) / 2;
  // Taken before the arc is appended, while a leader can still be the last item. A leader that
  // ends away from the middle of the box's left edge is only logged; the symbol is placed by the
  // box all the same.
  const Gco_dim_graphics* last = dim2->ngraphics > 0 && dim2->graphics ? dim2->graphics[dim2->ngraphics - 1] : nullptr;
  if (last && last->type == LEADER_GRAPHICS && last->sub_type == 0) {
    const Gco_xy end = last->dim_graphics.dim_line.end;
    if (std::fabs(end.x - ax) > 0.001 || std::fabs(end.y - ay) > 0.001) {
      log_debug(own_text, "INFO : start points for Locator Designator graphics mis-match\n");
      log_debug("     : dim extents pt (%f %f) leader end (%f %f)\n", ax, ay, end.x, end.y);
    }
  }

  // The circle in the style of the first graphics item, else of the first
  // sub-text.
  int colour = s0->params.colour, font = 1, density = s0->params.text_density;
  double width = -1.0;
  // Read ahead of the append. When the dim2 has no graphics yet, the arc becomes its first item,
  // and the line drawn after it takes its style from the arc.
  if (dim2->ngraphics > 0 && dim2->graphics && dim2->graphics[0]) {
    const Gco_dim_graphics* g = dim2->graphics[0];
    colour = g->colour, font = g->line_font, density = g->line_density, width = g->line_width;
  }
  // One radius right of the edge. With the left edge at 0 and h 3 the centre is at 3, the circle
  // spans 0 to 6 and the line runs from 6 to 27.
  const Gco_xy centre = {box[0] + h, ay};
  Gco_dim_graphics* arc = append_dim2_graphic(dim2, SYMBOL_GRAPHICS, 1, "get_locator_designator_graphics");
  if (!arc) return -1;
  arc->dim_graphics.dim_arc = {centre, h, 0.0, FULL_CIRCLE};
  arc->colour = colour;
  arc->line_font = font;
  arc->line_density = density;
  arc->line_width = width;

  // With h 3 the origin lies 1.5 left of the centre and -1.5 + 2 = 0.5 above it.
  s0->origin = {centre.x - 0.5 * h, centre.y - 0.5 * h + h / 1.5};
  s0->origin_in_use = 1;
  const double line[2][3] = {{centre.x + h, centre.y, 0.0}, {centre.x + 8 * h, centre.y, 0.0}};
  if (add_polyline_to_dim2(dim2, line, 2) != 0) return -1;
  // With h 3 both texts start 9 right of the centre; this one lies 1.5 + 2 = 3.5 above it, and
  // sub-text 2 at -4.5 + 2 = -2.5, below it.
  text->stxt[1]->origin = {centre.x + 3 * h, centre.y + 0.5 * h + h / 1.5};
  text->stxt[2]->origin = {centre.x + 3 * h, centre.y - 1.5 * h + h / 1.5};
  return 0;
}
