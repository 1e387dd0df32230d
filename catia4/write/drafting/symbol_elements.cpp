#include "catia4/write/drafting/symbol_elements.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "catia4/write/drafting/arrows_2d.h"
#include "catia4/write/drafting/conics_2d.h"
#include "catia4/write/drafting/dim_texts.h"
#include "catia4/write/drafting/dimension_elements.h"
#include "catia4/write/drafting/draft_text_records.h"
#include "catia4/write/drafting/draft_text_runs.h"
#include "catia4/write/drafting/draft_texts.h"
#include "catia4/write/elements/element_layer.h"
#include "catia4/write/records/element_map.h"
#include "catia4/write/records/element_records.h"
#include "catia4/write/drafting/elements_2d.h"
#include "catia4/write/elements/entity_writers.h"
#include "catia4/write/records/write_numbers.h"
#include "catia4/write/records/writer_state.h"
#include "gco/access/attribute_access.h"
#include "gco/records/dimension2.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "geometry/eval/curve_length.h"
#include "geometry/eval/pcurve_eval.h"
#include "gco/records/text_hatch.h"
#include "platform/os/os_env.h"
#include "pmi/prep/pmi_entry.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kItemPi = 3.141592654;

unsigned char colour_code(int colour) { return static_cast<unsigned char>(colour != 0 ? colour + 127 : 128); }

// One item of `n` reals behind its header.
int append_item(int type, int subtype, int layer, int colour, int thickness, int last_byte, const double* values,
                int n, Symbol_list& list) {
  std::vector<unsigned char> item(8 + 8 * static_cast<std::size_t>(n), 0);
  put_be16(item, 0, static_cast<unsigned>(item.size() / 8));
  item[2] = static_cast<unsigned char>(type);
  item[3] = static_cast<unsigned char>(subtype);
  item[4] = static_cast<unsigned char>(layer);
  item[5] = colour_code(colour);
  item[6] = static_cast<unsigned char>(thickness);
  item[7] = static_cast<unsigned char>(last_byte);
  if (put_output_doubles(item.data() + 8, values, n, writer_state().mvs_output) != 0) return TEXT_ELEMENT_FAILED;
  list.insert(list.end(), item.begin(), item.end());
  return 0;
}

int line_byte(int line_type) { return line_type > 1 ? (line_type - 1) * 16 : 0; }

// The item layer of an entity: "draw_layer" when 0 to 254, else the
// entity's; above 255 layer 0.
int item_layer(const HEntity_definition& slot) {
  const int d = run_settings.catia4_writer.draw_layer;
  int layer = d >= 0 && d <= 254 ? d : slot.header->layer_number;
  return layer > 255 ? 0 : layer;
}

// The entity's colour when its COLOUR attribute is of system 1, else the
// item's own (-1 for "none": the item's).
int entity_colour_override(HEntity_definition* slots, int id) {
  int system = 0, value = 0;
  if (get_colour_attribute(slots, id, &system, &value) != 0 || system != 1) return -1;
  return value >= 0 && value <= 125 ? value : 0;
}

Item_style style_of(int layer, int override_colour, int colour, int density, double width, int font) {
  Item_style s;
  s.layer = layer;
  s.colour = override_colour >= 0 ? override_colour : colour;
  s.thickness = line_thickness_code(density, width);
  s.line_type = map_line_font(font);
  return s;
}

// The centre accumulation and radius of lines and arcs of a graphics list.
void add_middles(Gco_dim_graphics* const* graphics, int n, double& sx, double& sy, int& count) {
  for (int g = 0; graphics && g < n; ++g) {
    const Gco_dim_graphics* item = graphics[g];
    if (!item) continue;
    if (item->sub_type == 0) {
      const Gco_line2d& l = item->dim_graphics.dim_line;
      sx += (l.start.x + l.end.x) / 2;
      sy += (l.start.y + l.end.y) / 2;
      ++count;
    } else if (item->sub_type == 1) {
      sx += item->dim_graphics.dim_arc.origin.x;
      sy += item->dim_graphics.dim_arc.origin.y;
      ++count;
    }
  }
}

double graphics_radius(Gco_dim_graphics* const* graphics, int n, double cx, double cy) {
  double r = 0;
  for (int g = 0; graphics && g < n; ++g) {
    const Gco_dim_graphics* item = graphics[g];
    if (!item) continue;
    if (item->sub_type == 0) {
      const Gco_line2d& l = item->dim_graphics.dim_line;
      r = std::max({r, std::hypot(l.start.x - cx, l.start.y - cy), std::hypot(l.end.x - cx, l.end.y - cy)});
    } else if (item->sub_type == 1) {
      const Gco_arc2d& a = item->dim_graphics.dim_arc;
      r = std::max(r, std::hypot(a.origin.x - cx, a.origin.y - cy) + a.radius);
    }
  }
  return r;
}

// One graphics item as a line or arc item with its own style: the
// appender's status, 0 for a line too short (warned) or another form.
int graphics_item(const Gco_dim_graphics& item, int layer, int override_colour, double min_length, Symbol_list& list,
                  bool& added) {
  added = false;
  const Item_style style =
      style_of(layer, override_colour, item.colour, item.line_density, item.line_width, item.line_font);
  if (item.sub_type == 0) {
    const Gco_line2d& l = item.dim_graphics.dim_line;
    const double s[2] = {l.start.x, l.start.y}, e[2] = {l.end.x, l.end.y};
    if (dimension_line_left_out(s, e, min_length)) return 0;
    const int rc = add_line_item(s, true, e, true, style, list);
    if (rc != 0) log_error(own_text, "Error create dimension line failed\n");
    added = rc == 0;
    return rc;
  }
  if (item.sub_type == 1) {
    const Gco_arc2d& a = item.dim_graphics.dim_arc;
    const double start = a.start_angle * 180 / kPi;
    double end = a.end_angle * 180 / kPi;
    if (start > end) end += 360;
    const int rc = add_arc_item(a.origin.x, a.origin.y, a.radius, start, end, style, list);
    if (rc != 0) log_error(own_text, "Error create dimension arc failed\n");
    added = rc == 0;
    return rc;
  }
  return 0;
}

}  // namespace

int add_point_item(double x, double y, int point_type, int layer, int colour, Symbol_list& list) {
  const double v[2] = {x, y};
  return append_item(80, 0, layer, colour, 2, point_type * 16, v, 2, list);
}

int add_line_item(const double start[2], bool start_limited, const double end[2], bool end_limited,
                  const Item_style& style, Symbol_list& list) {
  double origin[2];
  current_view_origin(origin);
  double v[5];
  line_normal_form(origin, start, start_limited, end, end_limited, v);
  return append_item(81, 0, style.layer, style.colour, style.thickness, line_byte(style.line_type), v, 5, list);
}

int add_arc_item(double cx, double cy, double radius, double start, double end, const Item_style& style,
                 Symbol_list& list) {
  const double v[5] = {cx, cy, radius, start * kItemPi / 180, end * kItemPi / 180};
  return append_item(82, 0, style.layer, style.colour, style.thickness, line_byte(style.line_type), v, 5, list);
}

int add_arrow_item(const double tip[2], const double tail[2], double size, int terminator, const Item_style& style,
                   Symbol_list& list) {
  double v[5];
  arrow_geometry(tip, tail, size, v);
  return append_item(100, terminator + 10, style.layer, style.colour, style.thickness, line_byte(style.line_type), v,
                     5, list);
}

int add_ellipse_item(double cx, double cy, double a, double b, double rotation, double start, double end,
                     const Item_style& style, Symbol_list& list) {
  const double e = a > 0 ? std::sqrt(std::fmax(0.0, 1 - b * b / (a * a))) : 0;
  const double v[7] = {e, cx, cy, a, rotation * kItemPi / 180, start * kItemPi / 180, end * kItemPi / 180};
  return append_item(86, 0, style.layer, style.colour, style.thickness, line_byte(style.line_type), v, 7, list);
}

int add_parabola_item(double vx, double vy, double p, double rotation, double u0, double u1, const Item_style& style,
                      Symbol_list& list) {
  const double v[7] = {1, vx, vy, p, rotation * kItemPi / 180, -u0, -u1};
  return append_item(87, 0, style.layer, style.colour, style.thickness, line_byte(style.line_type), v, 7, list);
}

int add_hyperbola_item(double cx, double cy, double a, double asymptote, double rotation, double start, double end,
                       const Item_style& style, Symbol_list& list) {
  const double t = std::tan(asymptote * kItemPi / 180);
  const double v[7] = {std::sqrt(1 + t * t), cx, cy, a, rotation * kItemPi / 180, start, end};
  return append_item(88, 0, style.layer, style.colour, style.thickness, line_byte(style.line_type), v, 7, list);
}

int add_curve_item(Curve_block_2d& segments, const Item_style& style, Symbol_list& list) {
  curve_block_display_data(segments);
  const std::vector<unsigned char> body = drafting_spline_data(segments);
  if (body.empty() || body.size() / 8 + 1 > 65535) return TEXT_ELEMENT_FAILED;
  std::vector<unsigned char> item(8, 0);
  put_be16(item, 0, static_cast<unsigned>(body.size() / 8 + 1));
  item[2] = 89;
  item[4] = static_cast<unsigned char>(style.layer);
  item[5] = colour_code(style.colour);
  item[6] = static_cast<unsigned char>(style.thickness);
  item[7] = static_cast<unsigned char>(line_byte(style.line_type));
  list.insert(list.end(), item.begin(), item.end());
  list.insert(list.end(), body.begin(), body.end());
  return 0;
}

std::vector<unsigned char> build_symbol_entry(int record_units, int& definition_entry) {
  const Catia4_writer_state& s = writer_state();
  const Catia4_writer_settings& settings = run_settings.catia4_writer;
  std::vector<unsigned char> e = begin_entry(5, 94, 0, record_units);
  put_be16(e, 6, 1);
  e[10] = static_cast<unsigned char>(s.element_layer);
  e[12] = static_cast<unsigned char>(1 + 68 * (s.element_show ? 1 : 0) + 34 * (s.element_pick ? 1 : 0));
  e[14] = static_cast<unsigned char>(settings.draw_thickness);
  e[15] = static_cast<unsigned char>(std::max(0, settings.draw_line_type) << 4);
  put_be16(e, 34, 1);
  definition_entry = s.entry_position;
  return e;
}

int create_symbol_catia(double cx, double cy, double radius, const Symbol_list& list, int colour, int& definition,
                        std::string& identifier) {
  Catia4_writer_state& s = writer_state();
  const Catia4_writer_settings& settings = run_settings.catia4_writer;
  definition = 0;
  s.element_colour = colour;
  char name[17] = {};
  const int counter = s.counters.symbols++;
  const int width = counter >= 10000 ? 16 : 8;
  if (make_element_identifier("SYM ", counter, name, width) != 0) return 1002;
  identifier.assign(name, static_cast<std::size_t>(width));
  std::vector<unsigned char> id(identifier.begin(), identifier.end());
  to_output_characters(id.data(), id.size());
  // The definition: identifier, geometry, centre and radius, a blank block.
  Element_record r = begin_record(1);
  add_sub_record(r, 1, id);
  add_sub_record(r, 49, list);
  std::vector<unsigned char> frame(16, 0);
  if (put_output_float(frame.data(), cx, s.mvs_output) != 0 || put_output_float(frame.data() + 4, cy, s.mvs_output) != 0 ||
      put_output_double(frame.data() + 8, radius, s.mvs_output) != 0)
    return TEXT_ELEMENT_FAILED;
  add_sub_record(r, 43, frame);
  std::vector<unsigned char> blanks(48, ' ');
  to_output_characters(blanks.data(), blanks.size());
  add_sub_record(r, 56, blanks);
  finish_record(r);
  int definition_entry = 0;
  const std::vector<unsigned char> e = build_symbol_entry(static_cast<int>(r.bytes.size() / 8), definition_entry);
  const int definition_data = s.data_position;
  if (append_to_chain_list(5, s.entry_position) != 0 || write_record_and_entry(r.bytes, e) != 0)
    return TEXT_ELEMENT_FAILED;
  // The instance, placed as defined.
  Element_record instance = begin_record(1);
  const double placement[8] = {0, 0, 0, 1.0, 0, 0, 0, 0};
  std::vector<unsigned char> values(64);
  put_output_doubles(values.data(), placement, 8, s.mvs_output);
  add_sub_record(instance, 2, values);
  finish_record(instance);
  std::vector<unsigned char> ie = begin_entry(6, 95, 0, static_cast<int>(instance.bytes.size() / 8));
  put_be16(ie, 6, static_cast<unsigned>(s.current_view_number));
  ie[10] = static_cast<unsigned char>(s.element_layer);
  ie[12] = entry_visibility_byte();
  ie[13] = entry_colour_byte();
  ie[14] = static_cast<unsigned char>(settings.draw_thickness);
  ie[15] = static_cast<unsigned char>(std::max(0, settings.draw_line_type) << 4);
  put_be16(ie, 32, 1);
  put_be32(ie, 40, static_cast<uint32_t>(definition_entry));
  if (append_to_chain_list(1, s.entry_position) != 0 || write_record_and_entry(instance.bytes, ie) != 0)
    return TEXT_ELEMENT_FAILED;
  definition = definition_data;
  return 0;
}

int xhatch_to_symbol_geometry(GCO_block_struct& block, int gco_id, double& cx, double& cy, double& radius,
                              Symbol_list& list) {
  HEntity_definition& slot = block.gco_data[gco_id];
  const X_HATCH& h = *static_cast<const X_HATCH*>(slot.entity);
  const int layer = item_layer(slot);
  const int override_colour = entity_colour_override(block.gco_data, gco_id);
  const double min_length = 0.001 / writer_state().units;
  double sx = 0, sy = 0;
  int count = 0;
  add_middles(h.graphics, h.ngraphics, sx, sy, count);
  for (int k = 0; h.lines && k < h.nlines; ++k) {
    if (!h.lines[k]) continue;
    sx += (h.lines[k]->start.x + h.lines[k]->end.x) / 2;
    sy += (h.lines[k]->start.y + h.lines[k]->end.y) / 2;
    ++count;
  }
  if (count == 0) return 0;
  cx = sx / count;
  cy = sy / count;
  radius = graphics_radius(h.graphics, h.ngraphics, cx, cy);
  for (int k = 0; h.lines && k < h.nlines; ++k)
    if (h.lines[k])
      radius = std::max({radius, std::hypot(h.lines[k]->start.x - cx, h.lines[k]->start.y - cy),
                         std::hypot(h.lines[k]->end.x - cx, h.lines[k]->end.y - cy)});
  int status = 0;
  const Gco_dim_graphics* last = nullptr;
  for (int g = 0; h.graphics && g < h.ngraphics; ++g) {
    if (!h.graphics[g]) continue;
    last = h.graphics[g];
    bool added = false;
    status = graphics_item(*h.graphics[g], layer, override_colour, min_length, list, added);
    if (added) slot.tg_id = map_catia_tgid(gco_id, -9999);
  }
  // The hatch lines: solid, in the last boundary item's thickness and
  // colour (or the entity's), else thickness index 2.
  Item_style style;
  style.layer = layer;
  style.line_type = 1;
  if (last) {
    double width = last->line_width;
    style.thickness = line_thickness_code(last->line_density, width);
    style.colour = override_colour >= 0 ? override_colour : last->colour;
  } else {
    style.thickness = 2;
    style.colour = override_colour >= 0 ? override_colour : 0;
  }
  for (int k = 0; h.lines && k < h.nlines; ++k) {
    if (!h.lines[k]) continue;
    const double s[2] = {h.lines[k]->start.x, h.lines[k]->start.y}, e[2] = {h.lines[k]->end.x, h.lines[k]->end.y};
    if (dimension_line_left_out(s, e, min_length)) continue;
    status = add_line_item(s, true, e, true, style, list);
    if (status != 0) log_error(own_text, "Error create dimension line failed\n");
    else slot.tg_id = map_catia_tgid(gco_id, -9999);
  }
  return status;
}

int wr_symbol_xhatch_catia(GCO_block_struct& block, int gco_id, double) {
  HEntity_definition& slot = block.gco_data[gco_id];
  const int override_colour = entity_colour_override(block.gco_data, gco_id);
  const int colour = override_colour >= 0 ? override_colour : 0;
  Symbol_list list;
  double cx = 0, cy = 0, radius = 0;
  int status = xhatch_to_symbol_geometry(block, gco_id, cx, cy, radius, list);
  if (list.empty()) {
    // Nothing to place: no symbol.
    log_warning("Warning xhatch gco id %d has no items: no symbol written\n", gco_id);
    report_entity_catia(gco_id, slot.he_id, -1, 100, "xhatch");
    return 100;
  }
  int layer = item_layer(slot);
  set_current_layer(layer);
  int definition = 0;
  std::string identifier;
  const int rc = create_symbol_catia(cx, cy, radius, list, colour, definition, identifier);
  if (rc != 0) status = rc;
  else slot.tg_id = map_catia_tgid(gco_id, definition);
  report_entity_catia(gco_id, slot.he_id, rc == 0 ? definition : -1, status, "xhatch");
  if (rc == 0) log_info("Info: Added xhatch %s catia id %d\n", identifier.c_str(), definition);
  return status;
}

namespace {

// The symbol name of a slot: the first text of its first attribute of code
// 11001 with text values (at most 255 characters); empty when none.
std::string symbol_name_of(const HEntity_definition& slot) {
  const ATTRIBUTES* a = slot.attributes;
  for (int i = 0; a && a->items && i < a->count; ++i) {
    const ATTRIBUTE_ITEM& item = a->items[i];
    if (item.code != 11001) continue;
    if (item.value_type != 't' || item.nvalues < 1 || !item.values || !item.values[0].t) return "";
    return std::string(item.values[0].t).substr(0, 255);
  }
  return "";
}

bool nfig_member(const HEntity_definition& s, int realm_id, const std::string& name) {
  if (!s.header || !s.entity || s.he_id < 0) return false;
  return s.header->realm == 'd' && s.header->realm_id == realm_id && s.attributes && symbol_name_of(s) == name;
}

// The member box: the first item that is not a point sets it.
struct Member_box {
  bool first = true;
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  void widen(double x, double y) {
    x0 = std::fmin(x0, x), x1 = std::fmax(x1, x), y0 = std::fmin(y0, y), y1 = std::fmax(y1, y);
  }
  void set_or_widen(double x, double y) {
    if (first) {
      x0 = x1 = x, y0 = y1 = y;
      first = false;
    } else {
      widen(x, y);
    }
  }
};

}  // namespace

std::string symbol_name(const HEntity_definition& slot) { return symbol_name_of(slot); }

int wr_nfig_symbol_catia(GCO_block_struct& block, int first, const std::string& name, int& counter) {
  Catia4_writer_state& state = writer_state();
  const double t = 1e-7 * state.model_dimension, shortest = 0.001 / state.units;
  const double degrees = 57.29577951308232;
  const int realm_id = block.gco_data[first].header->realm_id;
  Symbol_list list;
  Member_box box;
  int error = 0;
  std::vector<int> members;
  for (int id = first; id < block.num_ents; ++id) {
    HEntity_definition& m = block.gco_data[id];
    if (!nfig_member(m, realm_id, name)) continue;
    error = 0;
    int system = 0, value = 0;
    const int colour = get_colour_attribute(block.gco_data, id, &system, &value) == 0 && system == 1 ? value : 0;
    int font = 1, thickness = 2;
    for (int i = 0; m.attributes->items && i < m.attributes->count; ++i) {
      const ATTRIBUTE_ITEM& a = m.attributes->items[i];
      if (a.code != 2 || a.value_type != 'i' || a.nvalues < 8 || !a.values) continue;
      font = map_line_font(a.values[5].i);
      const int w = a.values[6].i;
      thickness = w == 1 ? 1 : w <= 2 ? 2 : w <= 4 ? 3 : w <= 6 ? 4 : w <= 8 ? 5 : 6;
      break;
    }
    const int layer = m.header->layer_number <= 255 ? m.header->layer_number : 0;
    set_current_layer(layer);
    Item_style style;
    style.layer = layer;
    style.colour = colour;
    style.thickness = thickness;
    style.line_type = font;
    bool items = false;
    auto added = [&](int rc, const char* failed, const char* what) {
      if (rc != 0) {
        log_error(own_text, failed);
        error = rc;
      } else {
        items = true;
        log_info("Info: Added %s gco id %d (lay = %d) to symbol %s\n", what, id, layer, name.c_str());
      }
    };
    switch (m.header->entity_type) {
      case GCO_POINT: {
        const POINT& p = *static_cast<const POINT*>(m.entity);
        box.widen(p.x, p.y);
        const int type = run_settings.catia4_writer.draw_point_type >= 0 ? run_settings.catia4_writer.draw_point_type : 0;
        added(add_point_item(p.x, p.y, type, layer, colour, list), "Error create nfig point failed\n", "point");
        break;
      }
      case GCO_CONIC: {
        CONIC& c = *static_cast<CONIC*>(m.entity);
        double length = 0;
        conic_length(&c, &length);
        if (length < t) {
          log_warning("Warning - conic length too small - %f\n", length);
          error = 100;
          break;
        }
        double x = c.vertex.x * c.orient[0][0] + c.vertex.y * c.orient[0][1] + c.vertex.z * c.orient[0][2];
        double y = c.vertex.x * c.orient[1][0] + c.vertex.y * c.orient[1][1] + c.vertex.z * c.orient[1][2];
        if (c.type == 'a') {
          x = c.orient[0][0] * c.vertex.x + c.orient[0][1] * c.vertex.y;
          y = c.orient[1][0] * c.vertex.x + c.orient[1][1] * c.vertex.y;
        }
        box.set_or_widen(x, y);
        box.widen(x - c.hmajor, y - c.hmajor);
        box.widen(x + c.hmajor, y + c.hmajor);
        if (c.type == 'a') {
          added(add_arc_item(x, y, c.hmajor, c.start_angle * degrees, c.end_angle * degrees, style, list),
                "Error create nfig arc failed\n", "arc");
        } else if (c.type == 'e') {
          double a = c.hmajor, b = c.hminor, s = c.start_angle * degrees, e = c.end_angle * degrees;
          if (a < b) std::swap(a, b), s += 90, e += 90;
          added(add_ellipse_item(x, y, a, b, c.theta * degrees, s, e, style, list),
                "Error create nfig ellipse failed\n", "ellipse");
        } else if (c.type == 'h') {
          added(add_hyperbola_item(x, y, c.hmajor, std::atan(c.hminor / c.hmajor) * degrees, c.theta * degrees,
                                   std::asinh(std::tan(c.start_angle)), std::asinh(std::tan(c.end_angle)), style,
                                   list),
                "Error create nfig hyperbola failed\n", "hyperbola");
        } else if (c.type == 'p') {
          const double p = c.hmajor;
          added(add_parabola_item(x, y, p, c.theta * degrees, -c.start_angle / p, -c.end_angle / p, style, list),
                "Error create nfig parabola failed\n", "parabola");
        } else {
          error = -1;
        }
        break;
      }
      case GCO_STRING: {
        const STRING& s = *static_cast<const STRING*>(m.entity);
        if (s.nsections < 1 || !s.sections || s.sections[0].npoints < 2 || !s.sections[0].points) break;
        const STRING_SECTION& section = s.sections[0];
        for (int i = 0; i + 1 < section.npoints; ++i) {
          const double a[2] = {section.points[i].x, section.points[i].y};
          const double b[2] = {section.points[i + 1].x, section.points[i + 1].y};
          if (std::hypot(b[0] - a[0], b[1] - a[1]) <= shortest) {
            log_warning("Warning dimension line gco id %d length < %f\n", id, shortest);
            error = 100;
            continue;
          }
          box.set_or_widen(a[0], a[1]);
          box.widen(b[0], b[1]);
          const int rc = add_line_item(a, true, b, true, style, list);
          if (rc != 0) {
            log_error(own_text, "Error create nfig line failed\n");
            error = rc;
          } else {
            items = true;
            if (run_settings.catia4_writer.debug_level == 20)
              log_info("Info: Added line gco id %d (he_id=%d, lay = %d, font %d) to symbol %s\n", id, m.he_id,
                       layer, font, name.c_str());
            else
              log_info("Info: Added line gco id %d (lay = %d) to symbol %s\n", id, layer, name.c_str());
          }
        }
        break;
      }
      case GCO_PCURVE: {
        PCURVE& c = *static_cast<PCURVE*>(m.entity);
        double length = 0;
        pcurve_length(&c, &length);
        if (length < t) {
          log_warning("Warning - curve length too small - %f\n", length);
          error = 100;
          break;
        }
        const double params[3] = {0, 0.5, 1};
        double points[9] = {};
        if (eval_pcurve(&c, 3, params, 1, points) == 0)
          for (int k = 0; k < 3; ++k) box.set_or_widen(points[3 * k], points[3 * k + 1]);
        Curve_block_2d segments;
        const int rc = c.form == 'z' ? bezier_segments(c, segments)
                       : c.form == 's' ? bspline_segments(c, segments)
                       : c.form == 'n' ? nurbs_segments(c, segments)
                                       : 1;
        if (rc != 0) {
          log_error(own_text, "Error - curve segment length too small\n");
          error = 100;
          break;
        }
        added(add_curve_item(segments, style, list), "Error create nfig curve failed\n", "curve");
        break;
      }
      case GCO_X_HATCH: {
        if (debug_at(20)) print_xhatch(static_cast<const X_HATCH*>(m.entity));
        double cx = 0, cy = 0, r = 0;
        const std::size_t before = list.size();
        const int rc = xhatch_to_symbol_geometry(block, id, cx, cy, r, list);
        if (list.size() > before) {
          box.set_or_widen(cx - r, cy - r);
          box.widen(cx + r, cy + r);
        }
        if (rc != 0) {
          log_error("Error in symbol xhatch %d\n", id);
          error = rc;
        } else {
          log_info("Info: Added xhatch gco id %d (lay = %d) to symbol %s\n", id, layer, name.c_str());
        }
        items = list.size() > before;
        break;
      }
      case GCO_DIMENSION2: {
        if (debug_at(20)) print_dimension2(static_cast<const DIMENSION2*>(m.entity));
        double cx = 0, cy = 0, r = 0;
        const std::size_t before = list.size();
        const int rc = dim_to_symbol_geometry(block, id, 1.0, cx, cy, r, list);
        if (list.size() > before) {
          box.set_or_widen(cx - r, cy - r);
          box.widen(cx + r, cy + r);
        }
        if (rc != 0) {
          log_error("Error in dimension gco id %d\n", id);
          error = rc;
        } else {
          log_info("Info: Added dimension gco id %d (lay = %d) to symbol %s\n", id, layer, name.c_str());
        }
        items = list.size() > before;
        break;
      }
      default:
        break;
    }
    if (items) m.tg_id = map_catia_tgid(id, -9999);
    if (error == 0) {
      m.he_id = m.he_id != 0 ? -m.he_id : -1;
      members.push_back(id);
    }
  }
  if (list.empty()) {
    // Nothing to place: no symbol; the members stay for the pass.
    for (int id : members) {
      HEntity_definition& m = block.gco_data[id];
      m.he_id = m.he_id == -1 ? 0 : -m.he_id;
    }
    log_warning("Warning symbol %s has no items: not written\n", name.c_str());
    return error != 0 ? error : 100;
  }
  const double cx = (box.x0 + box.x1) / 2, cy = (box.y0 + box.y1) / 2;
  const double radius = std::hypot(box.x1 - box.x0, box.y1 - box.y0) / 2;
  int definition = 0;
  std::string identifier;
  const int rc = create_symbol_catia(cx, cy, radius, list, 0, definition, identifier);
  if (rc != 0) return rc;
  for (int id : members) {
    HEntity_definition& m = block.gco_data[id];
    if (m.tg_id >= 0) m.tg_id = replace_map_element(id, -9999, definition);
  }
  log_info("Info: Added symdol %s as %s catia id %d\n", name.c_str(), identifier.c_str(), definition);
  if (error == 0) ++counter;
  return error;
}

namespace {

// A graphics item of the record drawn in a terminator symbol's style.
Gco_dim_graphics* symbol_graphics(const Gco_dim2_term_symbol& t, int sub_type) {
  auto* g = static_cast<Gco_dim_graphics*>(gco_calloc(1, sizeof(Gco_dim_graphics)));
  if (!g) return nullptr;
  g->type = 10;
  g->sub_type = sub_type;
  g->visible = t.visible;
  g->colour = t.colour;
  g->line_font = t.line_font;
  g->line_density = t.line_density;
  g->line_width = t.line_width;
  return g;
}

// Appends an item to the record's graphics list, which keeps a null entry
// after its last item: false when the list cannot grow (the item is freed).
bool append_graphics(DIMENSION2& d, Gco_dim_graphics* g) {
  if (!g) return false;
  auto** list = static_cast<Gco_dim_graphics**>(
      gco_realloc(d.graphics, static_cast<std::size_t>(d.ngraphics + 2) * sizeof(Gco_dim_graphics*)));
  if (!list) {
    gco_free(g);
    return false;
  }
  d.graphics = list;
  list[d.ngraphics++] = g;
  list[d.ngraphics] = nullptr;
  return true;
}

double unit_scaled(double v) { return run_settings.catia4_writer.kyv_options ? v * writer_state().units : v; }

}  // namespace

int add_circle_graphics(DIMENSION2& d, int k, const Gco_dim2_term_symbol& t) {
  int added = 0;
  for (int i = 0; i < k; ++i) {
    Gco_dim_graphics* g = symbol_graphics(t, 1);
    if (!g) break;
    g->dim_graphics.dim_arc = Gco_arc2d{t.position, t.diam / 2 * (k - i) / k, 0, 6.283185};
    if (!append_graphics(d, g)) break;
    ++added;
  }
  return added;
}

int add_cross_graphics(DIMENSION2& d, bool diagonal, const Gco_dim2_term_symbol& t) {
  const double e = unit_scaled(t.type == 4 ? t.diam / 2 : t.length / 3);
  const double x = t.position.x, y = t.position.y;
  const Gco_line2d lines[2] = {
      diagonal ? Gco_line2d{{x - e, y - e}, {x + e, y + e}} : Gco_line2d{{x - e, y}, {x + e, y}},
      diagonal ? Gco_line2d{{x + e, y - e}, {x - e, y + e}} : Gco_line2d{{x, y - e}, {x, y + e}}};
  int added = 0;
  for (const Gco_line2d& l : lines) {
    Gco_dim_graphics* g = symbol_graphics(t, 0);
    if (!g) break;
    g->dim_graphics.dim_line = l;
    if (!append_graphics(d, g)) break;
    ++added;
  }
  return added;
}

int dim_text_symbol_items(GCO_block_struct& block, int gco_id, std::vector<int>& flags, double,
                          Symbol_frame& frame, Symbol_list& list) {
  HEntity_definition& slot = block.gco_data[gco_id];
  DIMENSION2* dim = static_cast<DIMENSION2*>(slot.entity);
  frame = Symbol_frame{};
  if (!dim || !dim->text) return 0;
  normalise_stxt_origins(block.gco_data, gco_id);
  const int layer = item_layer(slot);
  const int override_colour = entity_colour_override(block.gco_data, gco_id);
  const bool concatenate = os_getenv("VX_DONT_CONCAT_STXT") == nullptr;
  const bool cumulative = os_getenv("VX_NO_CUM_WIDTH_CALC") == nullptr;
  const std::vector<std::string>& fonts = catia_text_fonts();
  Text_element_style style;
  style.writing_rule = run_settings.catia4_writer.draw_wr;
  int horizontal = 1, vertical = 2;
  double sx = 0, sy = 0;
  int runs_placed = 0;
  auto codes_of = [](const Gco_dim2_stxt& sub) {
    std::vector<uint32_t> codes;
    for (int k = 0; sub.string && sub.string->gco_chars && k < sub.string->nchars; ++k)
      codes.push_back(static_cast<uint32_t>(sub.string->gco_chars[k]));
    return codes;
  };
  auto font_of = [](const Gco_dim2_stxt& sub) {
    return std::string(sub.params.font_name, strnlen(sub.params.font_name, sizeof sub.params.font_name));
  };
  for (int t = 0; t < dim->ntext; ++t) {
    Gco_char_block2* text = dim->text[t];
    if (!text || text->nlines <= 0) continue;
    style.justification = text_justification_code(*text, horizontal, vertical);
    const double theta = text->params.base_angle, c = std::cos(theta), s = std::sin(theta);
    Text_pen tp = start_text_pen(text->origin.x, text->origin.y);
    // Characters no font holds become blanks in the record.
    for (int j = 0; text->stxt && j < text->nstxt; ++j) {
      Gco_dim2_stxt* sub = text->stxt[j];
      if (!sub || !sub->string || !sub->string->gco_chars) continue;
      std::vector<uint32_t> codes = codes_of(*sub);
      cut_text_runs(codes, font_of(*sub), sub->params.width, sub->params.inter_char_spacing, fonts, catia_font_character);
      for (std::size_t k = 0; k < codes.size(); ++k) sub->string->gco_chars[k] = static_cast<int>(codes[k]);
    }
    for (int j = 0; text->stxt && j < text->nstxt; ++j) {
      Gco_dim2_stxt* sub = text->stxt[j];
      if (!sub) continue;
      const Gco_dim2_stxt_params& p = sub->params;
      std::vector<uint32_t> codes = codes_of(*sub);
      const std::size_t own = codes.size();
      // Sub-texts that follow on the same line in the same font join this
      // one (a blank between two words).
      int absorbed = 0;
      while (concatenate && j + 1 < text->nstxt && text->stxt[j + 1]) {
        const Gco_dim2_stxt& next = *text->stxt[j + 1];
        const std::vector<uint32_t> more = codes_of(next);
        const bool blank = !codes.empty() && !more.empty() && codes.back() != ' ' && more.front() != ' ';
        if (next.nline != sub->nline || font_of(next) != font_of(*sub) || next.params.font_id != p.font_id ||
            std::fabs(next.origin.y - sub->origin.y) >= 0.1 || codes.size() + more.size() + (blank ? 1 : 0) >= 133 ||
            text->frame || text->score || sub->frame || sub->score || next.frame || next.score)
          break;
        if (blank) codes.push_back(' ');
        codes.insert(codes.end(), more.begin(), more.end());
        ++absorbed;
        ++j;
      }
      const std::vector<Text_run> runs =
          cut_text_runs(codes, font_of(*sub), p.width, p.inter_char_spacing, fonts, catia_font_character);
      const bool absolute = sub->origin_in_use == 1;
      for (std::size_t r = 0; r < runs.size(); ++r) {
        const Text_run& run = runs[r];
        const double D = sub->frame ? ((p.line_spacing - 1) * 1.5 + 1) * p.height : p.line_spacing * p.height;
        double M = 0;
        if (r > 0 && cumulative) {
          log_info(own_text, "INFO : cumulative text adjustment applied\n");
          M = p.width * static_cast<double>(run.first) * 1.2 * p.inter_char_spacing;
        }
        double at[2] = {sub->origin.x + M * c, sub->origin.y + M * s};
        place_text_run(tp, absolute, sub->nline, text->nlines, D, c, s, at);
        if (absorbed > 0 && horizontal != 1 && concatenate) {
          const double shift = 0.9 * p.width * c * static_cast<double>(run.chars.size() - own);
          at[0] += horizontal == 7 ? shift : shift / 2;
        }
        sx += at[0], sy += at[1];
        ++runs_placed;
        frame.radius = std::fmax(frame.radius, (run.width + D) / 4);
        const bool special = run.graphism == "CHR_DSFT" || run.graphism == "CHR_DSIS" || run.graphism == "CHR_DSES";
        // Sheet sizes, as for the texts of loose dimensions.
        const double height = p.height * (special && sub->frame ? 0.75 : 1);
        const int colour = override_colour >= 0 ? override_colour : p.colour;
        const int rc = append_dimension_text(style, theta * 180 / kPi, at[0], at[1], static_cast<int>(run.chars.size()),
                                             run.chars.data(), height, p.width, colour, run.graphism,
                                             p.font_id, list);
        if (rc != 0) log_error(own_text, "Error text create failed\n");
        else slot.tg_id = map_catia_tgid(gco_id, -9999);
        if (!absolute) tp.pen[0] += run.width * c, tp.pen[1] += run.width * s;
        if (sub->frame) {
          const Gco_dim2_frame& f = *sub->frame;
          if (f.ngraphics == 0) {
            const double back = (p.inter_char_spacing - 1) * p.width, down = (p.line_spacing - 1) * p.height;
            const double P0[2] = {at[0] - back * c + down * s, at[1] - back * s - down * c};
            const double P1[2] = {P0[0] + run.width * c, P0[1] + run.width * s};
            const double P2[2] = {P1[0] - D * s, P1[1] + D * c};
            const double P3[2] = {P0[0] - D * s, P0[1] + D * c};
            const Item_style fs = style_of(layer, override_colour, f.colour, f.line_density, f.line_width, f.line_font);
            const double* corners[5] = {P0, P1, P2, P3, P0};
            for (int k = 0; k < 4; ++k)
              if (add_line_item(corners[k], true, corners[k + 1], true, fs, list) != 0)
                log_error(own_text, "Error create dimension line failed\n");
          } else {
            for (int g = 0; f.graphics && g < f.ngraphics; ++g)
              if (f.graphics[g] >= 0 && f.graphics[g] < static_cast<int>(flags.size()))
                flags[static_cast<std::size_t>(f.graphics[g])] = 0;
          }
        }
        if (!codes.empty() && sub->score && sub->score->type != -1) {
          const Gco_dim2_score& sc = *sub->score;
          if (sc.graphics == -1) {
            const double back = (p.inter_char_spacing - 1) * p.width / 2, down = (p.line_spacing - 1) * p.height / 2;
            const double w = sc.type == 0 ? 0 : (sc.type == 1 ? 0.5 : 1);
            const double Q0[2] = {at[0] - back * c + down * s - w * D * s, at[1] - back * s - down * c + w * D * c};
            const double Q1[2] = {Q0[0] + run.width * c, Q0[1] + run.width * s};
            const Item_style ss =
                style_of(layer, override_colour, sc.colour, sc.line_density, sc.line_width, sc.line_font);
            if (add_line_item(Q0, true, Q1, true, ss, list) != 0)
              log_error(own_text, "Error create dimension line failed\n");
          } else if (sc.graphics >= 0 && sc.graphics < static_cast<int>(flags.size())) {
            flags[static_cast<std::size_t>(sc.graphics)] = 0;
          }
        }
      }
    }
  }
  if (runs_placed > 0) {
    frame.cx = sx / runs_placed;
    frame.cy = sy / runs_placed;
  }
  frame.runs = runs_placed;
  return 0;
}

int dim_to_symbol_geometry(GCO_block_struct& block, int gco_id, double scale, double& cx, double& cy,
                           double& radius, Symbol_list& list) {
  HEntity_definition& slot = block.gco_data[gco_id];
  DIMENSION2& d = *static_cast<DIMENSION2*>(slot.entity);
  const int layer = item_layer(slot);
  const int override_colour = entity_colour_override(block.gco_data, gco_id);
  std::vector<int> flags(static_cast<std::size_t>(d.ngraphics > 0 ? d.ngraphics : 0), 1);
  int status = 0;
  for (int k = 0; d.term_symbols && k < d.nsymbols; ++k) {
    const Gco_dim2_term_symbol* t = d.term_symbols[k];
    if (!t) continue;
    int added = 0;
    switch (t->type) {
      case 1:
      case 5: {
        int code = 0;
        double factor = 1;
        terminator_code(t->type, t->sub_type, code, factor);
        const double a = t->angle * kPi / 180;
        const double tip[2] = {t->position.x, t->position.y};
        double tail[2] = {tip[0] + t->length * std::cos(a), tip[1] + t->length * std::sin(a)};
        // A draw arrow's tail at the start of its shaft (a symbol's items
        // read back at the symbol's own scale).
        const int shaft = draw_arrow_shaft(d, *t);
        if (shaft >= 0) {
          tail[0] = d.graphics[shaft]->dim_graphics.dim_line.start.x;
          tail[1] = d.graphics[shaft]->dim_graphics.dim_line.start.y;
        }
        // A symbol's arrows are read back at the symbol's own scale: the
        // size gives back the symbol's length (see kArrowHeadLength).
        const double size = unit_scaled(t->length / kArrowHeadLength);
        const Item_style style =
            style_of(layer, override_colour, t->colour, t->line_density, t->line_width, t->line_font);
        status = add_arrow_item(tip, tail, size, code, style, list);
        if (status != 0) {
          log_error(own_text, "Error create arrow/dimension failed\n");
        } else {
          slot.tg_id = map_catia_tgid(gco_id, -9999);
          for (int g = 0; t->graphics && g < t->ngraphics; ++g)
            if (t->graphics[g] >= 0 && t->graphics[g] < static_cast<int>(flags.size()))
              flags[static_cast<std::size_t>(t->graphics[g])] = 0;
          if (shaft >= 0) flags[static_cast<std::size_t>(shaft)] = 0;
        }
        break;
      }
      case 3: added = add_circle_graphics(d, 5, *t); break;
      case 4:
        added = add_circle_graphics(d, t->sub_type == 3 ? 5 : 1, *t);
        if (t->sub_type == 5) added += add_cross_graphics(d, false, *t);
        break;
      case 2:
      case 7: added = add_cross_graphics(d, false, *t); break;
      case 6: added = add_cross_graphics(d, true, *t); break;
      default: break;
    }
    flags.insert(flags.end(), static_cast<std::size_t>(added), 1);
  }
  Symbol_frame texts;
  dim_text_symbol_items(block, gco_id, flags, scale, texts, list);
  double sx = 0, sy = 0;
  int count = 0;
  add_middles(d.graphics, d.ngraphics, sx, sy, count);
  if (texts.runs > 0) sx += texts.cx, sy += texts.cy, ++count;
  if (count > 0) {
    cx = sx / count;
    cy = sy / count;
  }
  radius = std::fmax(graphics_radius(d.graphics, d.ngraphics, cx, cy), texts.radius);
  const double min_length = 0.001 / writer_state().units;
  for (int g = 0; d.graphics && g < d.ngraphics; ++g) {
    if (!d.graphics[g] || flags[static_cast<std::size_t>(g)] == 0) continue;
    bool added = false;
    status = graphics_item(*d.graphics[g], layer, override_colour, min_length, list, added);
    if (added) slot.tg_id = map_catia_tgid(gco_id, -9999);
  }
  return status;
}

int wr_symbol_dimension_catia(GCO_block_struct& block, int gco_id, double scale) {
  HEntity_definition& slot = block.gco_data[gco_id];
  const int override_colour = entity_colour_override(block.gco_data, gco_id);
  const int colour = override_colour >= 0 ? override_colour : 0;
  Symbol_list list;
  double cx = 0, cy = 0, radius = 0;
  int status = dim_to_symbol_geometry(block, gco_id, scale, cx, cy, radius, list);
  if (list.empty()) {
    // Nothing to place: no symbol.
    log_warning("Warning dimension gco id %d has no items: no symbol written\n", gco_id);
    report_entity_catia(gco_id, slot.he_id, -1, 100, "dimension");
    return 100;
  }
  set_current_layer(item_layer(slot));
  int definition = 0;
  std::string identifier;
  const int rc = create_symbol_catia(cx, cy, radius, list, colour, definition, identifier);
  if (rc != 0) status = rc;
  else slot.tg_id = map_catia_tgid(gco_id, definition);
  report_entity_catia(gco_id, slot.he_id, -1, status, "dimension");
  if (rc == 0) log_info("Info: Added symdol %s catia id %d\n", identifier.c_str(), definition);
  return status;
}
