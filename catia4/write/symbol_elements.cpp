/*
 * Turns a hatch into a byte list of display items and writes that list as a symbol: a definition
 * element holding the items, and an instance element that refers back to it. The hatch is read
 * twice, first for the centre and radius of the whole drawing, then item by item into the list.
 * Line, arc, point and arrow items share one layout, a header followed by reals. Layer, counters
 * and file positions come from the shared writer state, so the layer has to be selected before the
 * symbol is created. An empty list ends the work before a symbol is begun.
 */
#include "catia4/write/symbol_elements.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "catia4/write/arrows_2d.h"
#include "catia4/write/dim_texts.h"
#include "catia4/write/dimension_elements.h"
#include "catia4/write/draft_text_records.h"
#include "catia4/write/element_layer.h"
#include "catia4/write/element_map.h"
#include "catia4/write/element_records.h"
#include "catia4/write/elements_2d.h"
#include "catia4/write/entity_writers.h"
#include "catia4/write/write_numbers.h"
#include "catia4/write/writer_state.h"
#include "gco/access/attribute_access.h"
#include "gco/records/dimension2.h"
#include "gco/records/text_hatch.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr double kPi = 3.141592653589793;
// The shorter pi is used when arc angles go into an item, the longer one when they are read from
// the model. A full turn of 360 degrees is therefore stored as 6.283185308, slightly more than two
// pi.
constexpr double kItemPi = 3.141592654;

// Colours 0 and 1 share code 128; above that the code runs on, so 125 gives 252.
unsigned char colour_code(int colour) { return static_cast<unsigned char>(colour != 0 ? colour + 127 : 128); }

// One item of `n` reals behind its header.
int append_item(int type, int subtype, int layer, int colour, int thickness, int last_byte, const double* values,
                int n, Symbol_list& list) {
  // The first two bytes hold the item's length in 8-byte units, header included: two reals make 24
  // bytes and length 3, five reals make 48 bytes and length 6.
  std::vector<unsigned char> item(8 + 8 * static_cast<std::size_t>(n), 0);
  put_be16(item, 0, static_cast<unsigned>(item.size() / 8));
  item[2] = static_cast<unsigned char>(type);
  item[3] = static_cast<unsigned char>(subtype);
  item[4] = static_cast<unsigned char>(layer);
  item[5] = colour_code(colour);
  item[6] = static_cast<unsigned char>(thickness);
  item[7] = static_cast<unsigned char>(last_byte);
  // The reals are converted before the list is touched, so a failed conversion leaves the list as
  // it was, without a partial item.
  if (put_output_doubles(item.data() + 8, values, n, writer_state().mvs_output) != 0) return TEXT_ELEMENT_FAILED;
  list.insert(list.end(), item.begin(), item.end());
  return 0;
}

// The line type sits in the upper four bits, counted from 0: type 1 or lower gives 0, type 2 gives
// 16, type 3 gives 32.
int line_byte(int line_type) { return line_type > 1 ? (line_type - 1) * 16 : 0; }

// The item layer of an entity: "draw_layer" when 0 to 254, else the
// entity's; above 255 layer 0.
int item_layer(const HEntity_definition& slot) {
  const int d = run_settings.catia4_writer.draw_layer;
  // A draw_layer outside 0 to 254 hands the choice to the entity: with -1 and an entity on layer
  // 12 the result is 12, with an entity on layer 300 it is 0.
  int layer = d >= 0 && d <= 254 ? d : slot.header->layer_number;
  return layer > 255 ? 0 : layer;
}

// The entity's colour when its COLOUR attribute is of system 1, else the
// item's own (-1 for "none": the item's).
int entity_colour_override(HEntity_definition* slots, int id) {
  int system = 0, value = 0;
  if (get_colour_attribute(slots, id, &system, &value) != 0 || system != 1) return -1;
  // A system 1 colour outside 0 to 125 becomes 0, not -1, so it still overrides the items' own
  // colours.
  return value >= 0 && value <= 125 ? value : 0;
}

Item_style style_of(int layer, int override_colour, int colour, int density, double width, int font) {
  Item_style s;
  s.layer = layer;
  // Zero is a valid override; a negative value is what selects the item's own colour.
  s.colour = override_colour >= 0 ? override_colour : colour;
  s.thickness = line_thickness_code(density, width);
  s.line_type = map_line_font(font);
  return s;
}

// The centre accumulation and radius of lines and arcs of a graphics list.
void add_middles(Gco_dim_graphics* const* graphics, int n, double& sx, double& sy, int& count) {
  // Adds to the caller's sums without dividing, so that hatch lines can join the same mean later.
  // Null items and other sub types are not counted, which keeps the divisor right.
  for (int g = 0; graphics && g < n; ++g) {
    const Gco_dim_graphics* item = graphics[g];
    if (!item) continue;
    if (item->sub_type == 0) {
      const Gco_line2d& l = item->dim_graphics.dim_line;
      sx += (l.start.x + l.end.x) / 2;
      sy += (l.start.y + l.end.y) / 2;
      ++count;
    } else if (item->sub_type == 1) {
      // An arc counts with the centre of its circle, not with the middle of its curve.
      sx += item->dim_graphics.dim_arc.origin.x;
      sy += item->dim_graphics.dim_arc.origin.y;
      ++count;
    }
  }
}

// Needs the finished centre, so it runs as a second pass over the same items.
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
      // The arc is measured as a whole circle, which can exceed the drawn part but cannot fall
      // short of it. With the centre at 0,0, an arc about 3,4 of radius 2 reaches 5 + 2 = 7.
      r = std::max(r, std::hypot(a.origin.x - cx, a.origin.y - cy) + a.radius);
    }
  }
  return r;
}

// One graphics item as a line or arc item with its own style: the
// appender's status, 0 for a line too short (warned) or another form.
int graphics_item(const Gco_dim_graphics& item, int layer, int override_colour, double min_length, Symbol_list& list,
                  bool& added) {
  // A return of 0 covers both a written item and a skipped one; this flag tells the caller which
  // it was.
  added = false;
  const Item_style style =
      style_of(layer, override_colour, item.colour, item.line_density, item.line_width, item.line_font);
  if (item.sub_type == 0) {
    const Gco_line2d& l = item.dim_graphics.dim_line;
    const double s[2] = {l.start.x, l.start.y}, e[2] = {l.end.x, l.end.y};
    if (std::hypot(e[0] - s[0], e[1] - s[1]) <= min_length) {
      log_warning("Warning dimension line length < %f\n", min_length);
      return 0;
    }
    const int rc = add_line_item(s, true, e, true, style, list);
    if (rc != 0) log_error(own_text, "Error create dimension line failed\n");
    added = rc == 0;
    return rc;
  }
  if (item.sub_type == 1) {
    const Gco_arc2d& a = item.dim_graphics.dim_arc;
    // The model's angles are in radians, while add_arc_item takes degrees and converts them back
    // itself.
    const double start = a.start_angle * 180 / kPi;
    double end = a.end_angle * 180 / kPi;
    // Keeps the end at or after the start for an arc that crosses zero: 270 to 90 degrees becomes
    // 270 to 450.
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
  // The point type takes the upper four bits of the last header byte, as the line type does for
  // lines: type 3 gives 48.
  const double v[2] = {x, y};
  return append_item(80, 0, layer, colour, 2, point_type * 16, v, 2, list);
}

int add_line_item(const double start[2], bool start_limited, const double end[2], bool end_limited,
                  const Item_style& style, Symbol_list& list) {
  double origin[2];
  // The normal form is worked out from the origin of the current view, so that view must already
  // be set when a line is added.
  current_view_origin(origin);
  double v[5];
  line_normal_form(origin, start, start_limited, end, end_limited, v);
  return append_item(81, 0, style.layer, style.colour, style.thickness, line_byte(style.line_type), v, 5, list);
}

int add_arc_item(double cx, double cy, double radius, double start, double end, const Item_style& style,
                 Symbol_list& list) {
  // Takes degrees and stores radians; the centre and radius go in unchanged.
  const double v[5] = {cx, cy, radius, start * kItemPi / 180, end * kItemPi / 180};
  return append_item(82, 0, style.layer, style.colour, style.thickness, line_byte(style.line_type), v, 5, list);
}

int add_arrow_item(const double tip[2], const double tail[2], double size, int terminator, const Item_style& style,
                   Symbol_list& list) {
  double v[5];
  arrow_geometry(tip, tail, size, v);
  // The terminator is carried in the item's subtype, moved up by 10, so terminator 2 gives subtype
  // 12.
  return append_item(100, terminator + 10, style.layer, style.colour, style.thickness, line_byte(style.line_type), v,
                     5, list);
}

int create_symbol_catia(double cx, double cy, double radius, const Symbol_list& list, int colour, int& definition,
                        std::string& identifier) {
  Catia4_writer_state& s = writer_state();
  const Catia4_writer_settings& settings = run_settings.catia4_writer;
  definition = 0;
  s.element_colour = colour;
  char name[17] = {};
  // The number is used up even if a later step fails, so a failed symbol's name is not given out
  // again.
  const int counter = s.counters.symbols++;
  // The prefix takes four characters, which leaves four digits in 8 bytes. Counter 9999 still
  // fits; 10000 needs the 16-byte form.
  const int width = counter >= 10000 ? 16 : 8;
  if (make_element_identifier("SYM ", counter, name, width) != 0) return 1002;
  identifier.assign(name, static_cast<std::size_t>(width));
  // A copy is converted to the output character set; the identifier handed back stays readable for
  // the log.
  std::vector<unsigned char> id(identifier.begin(), identifier.end());
  to_output_characters(id.data(), id.size());
  // The definition: identifier, geometry, centre and radius, a blank block.
  Element_record r = begin_record(1);
  add_sub_record(r, 1, id);
  add_sub_record(r, 49, list);
  // The frame is packed as two 4-byte reals for the centre, at bytes 0 and 4, and one 8-byte real
  // for the radius at byte 8.
  std::vector<unsigned char> frame(16, 0);
  if (put_output_float(frame.data(), cx, s.mvs_output) != 0 || put_output_float(frame.data() + 4, cy, s.mvs_output) != 0 ||
      put_output_double(frame.data() + 8, radius, s.mvs_output) != 0)
    return TEXT_ELEMENT_FAILED;
  add_sub_record(r, 43, frame);
  std::vector<unsigned char> blanks(48, ' ');
  to_output_characters(blanks.data(), blanks.size());
  add_sub_record(r, 56, blanks);
  finish_record(r);
  std::vector<unsigned char> e = begin_entry(5, 94, 0, static_cast<int>(r.bytes.size() / 8));
  put_be16(e, 6, 1);
  e[10] = static_cast<unsigned char>(s.element_layer);
  // Show and pick add their bits to a base of 1: both give 103, show alone 69, pick alone 35,
  // neither 1.
  e[12] = static_cast<unsigned char>(1 + 68 * (s.element_show ? 1 : 0) + 34 * (s.element_pick ? 1 : 0));
  e[14] = static_cast<unsigned char>(settings.draw_thickness);
  // A negative line type setting is raised to 0 before the shift, so it cannot spill into other
  // bits.
  e[15] = static_cast<unsigned char>(std::max(0, settings.draw_line_type) << 4);
  put_be16(e, 34, 1);
  // Both positions are taken before the write, while they still name the place of this definition.
  // The instance needs the entry position for its reference, and the caller gets the data
  // position.
  const int definition_entry = s.entry_position, definition_data = s.data_position;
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
  // The instance belongs to the current view, whereas the definition carries a fixed 1 in this
  // field.
  put_be16(ie, 6, static_cast<unsigned>(s.current_view_number));
  ie[10] = static_cast<unsigned char>(s.element_layer);
  ie[12] = entry_visibility_byte();
  ie[13] = entry_colour_byte();
  ie[14] = static_cast<unsigned char>(settings.draw_thickness);
  ie[15] = static_cast<unsigned char>(std::max(0, settings.draw_line_type) << 4);
  put_be16(ie, 32, 1);
  // This reference ties the instance to its definition, which is why the definition is written
  // first.
  put_be32(ie, 40, static_cast<uint32_t>(definition_entry));
  if (append_to_chain_list(1, s.entry_position) != 0 || write_record_and_entry(instance.bytes, ie) != 0)
    return TEXT_ELEMENT_FAILED;
  // Set once both elements are written, so a failed call leaves it at 0.
  definition = definition_data;
  return 0;
}

int xhatch_to_symbol_geometry(GCO_block_struct& block, int gco_id, double& cx, double& cy, double& radius,
                              Symbol_list& list) {
  HEntity_definition& slot = block.gco_data[gco_id];
  const X_HATCH& h = *static_cast<const X_HATCH*>(slot.entity);
  const int layer = item_layer(slot);
  const int override_colour = entity_colour_override(block.gco_data, gco_id);
  // The limit of 0.001 is divided by the unit factor to compare with model lengths: a factor of
  // 25.4 gives about 0.0000394.
  const double min_length = 0.001 / writer_state().units;
  double sx = 0, sy = 0;
  int count = 0;
  // Lines too short to be written still count here and in the radius.
  add_middles(h.graphics, h.ngraphics, sx, sy, count);
  for (int k = 0; h.lines && k < h.nlines; ++k) {
    if (!h.lines[k]) continue;
    sx += (h.lines[k]->start.x + h.lines[k]->end.x) / 2;
    sy += (h.lines[k]->start.y + h.lines[k]->end.y) / 2;
    ++count;
  }
  // The centre, radius and list stay as the caller set them, and this also avoids dividing by
  // zero.
  if (count == 0) return 0;
  // Each middle weighs the same, whatever the item's length. Lines from 0,0 to 4,0 and from 0,2 to
  // 4,2 have middles 2,0 and 2,2, so the centre is 2,1 and the radius about 2.236.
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
    // A first mapping to -9999, made before the symbol has a number; wr_symbol_xhatch_catia maps
    // the entity again once the definition exists.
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
    if (std::hypot(e[0] - s[0], e[1] - s[1]) <= min_length) {
      log_warning("Warning dimension line length < %f\n", min_length);
      continue;
    }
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
  // The list is tested rather than the status, because a hatch without items also returns 0.
  if (list.empty()) {
    // Nothing to place: no symbol.
    log_warning("Warning xhatch gco id %d has no items: no symbol written\n", gco_id);
    report_entity_catia(gco_id, slot.he_id, -1, 100, "xhatch");
    return 100;
  }
  int layer = item_layer(slot);
  // create_symbol_catia takes no layer argument and reads it from the writer state, so the
  // selection has to come first.
  set_current_layer(layer);
  int definition = 0;
  std::string identifier;
  const int rc = create_symbol_catia(cx, cy, radius, list, colour, definition, identifier);
  // A failure to create the symbol replaces the status of the items; otherwise that status is what
  // gets reported and returned.
  if (rc != 0) status = rc;
  else slot.tg_id = map_catia_tgid(gco_id, definition);
  report_entity_catia(gco_id, slot.he_id, rc == 0 ? definition : -1, status, "xhatch");
  if (rc == 0) log_info("Info: Added xhatch %s catia id %d\n", identifier.c_str(), definition);
  return status;
}
