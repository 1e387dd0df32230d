/*
 * Writes one entity slot at a time as CATIA elements and gives them its display state. Most
 * writers select the layer, build the element through the element layer and then hide it if the
 * entity is hidden; the arc, ellipse, hyperbola and parabola writers are handed the hidden flag
 * instead. Line style and colour are put on afterwards by element number, so they need an element
 * that is already written. Layer, colour and the curve view ranges pass through the shared writer
 * state, which makes the order of calls matter.
 */
#include "catia4/write/elements/entity_writers.h"

#include <cmath>
#include <cstring>
#include <string>

#include "catia4/file/ebcdic.h"
#include "catia4/write/elements/conic_elements.h"
#include "catia4/write/elements/curve_elements.h"
#include "catia4/write/elements/element_layer.h"
#include "catia4/write/records/element_map.h"
#include "catia4/write/elements/plane_axis_elements.h"
#include "catia4/write/elements/surface_elements.h"
#include "catia4/write/elements/text_elements.h"
#include "catia4/write/records/write_numbers.h"
#include "catia4/write/records/writer_state.h"
#include "gco/access/attribute_access.h"
#include "gco/records/drawing_view.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/pcurve.h"
#include "geometry/eval/conic_eval.h"
#include "geometry/eval/conic_to_pcurve.h"
#include "geometry/eval/curve_length.h"
#include "geometry/eval/curve_projection.h"
#include "runtime/core/identity.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// The display rows for all views (code 2, view -1) of an entity, in order:
// (font, width) of each; `unreadable` counts the rows whose values cannot
// be read.
struct Display_row {
  int font;
  int width;
};
// Rows for a single view are passed over without being counted as unreadable. A slot without
// attributes gives an empty list.
std::vector<Display_row> all_view_rows(const HEntity_definition& slot, int* unreadable = nullptr) {
  std::vector<Display_row> rows;
  if (unreadable) *unreadable = 0;
  const ATTRIBUTES* a = slot.attributes;
  for (int i = 0; a && a->items && i < a->count; ++i) {
    const ATTRIBUTE_ITEM& item = a->items[i];
    if (item.code != 2) continue;
    // Seven values are required because the font and the width are read from places 5 and 6.
    if (item.value_type != 'i' || item.nvalues < 7 || item.values == nullptr) {
      if (unreadable) ++*unreadable;
      continue;
    }
    if (item.values[0].i != -1) continue;
    rows.push_back(Display_row{item.values[5].i, item.values[6].i});
  }
  return rows;
}

// Selects the entity's layer; one outside 0 to 254 leaves the current one.
void select_layer(const HEntity_definition& slot) {
  if (slot.header) set_current_layer(slot.header->layer_number);
}

// Hides a written element of a hidden entity: 0, or the show-state code
// after the writer's warning.
int hide(int element, const HEntity_definition& slot, const char* warning) {
  // Only hiding needs work here: a shown entity's element is left as it was written.
  if (element <= 0 || entity_shown(slot)) return 0;
  const int rc = set_element_show_state(element, 0);
  if (rc != 0) log_warning(own_text, warning);
  return rc;
}

}  // namespace

const char* conic_form_name(char type) {
  switch (type) {
    case 'a': return "Arc";
    case 'e': return "Ellipse";
    case 'h': return "Hyperbola";
    default: return "Parabola";
  }
}

bool entity_shown(const HEntity_definition& slot) {
  if (slot.header && slot.header->visible == 'n') return false;
  // One row with font 0 is enough to hide the entity, whatever fonts its other rows give.
  for (const Display_row& row : all_view_rows(slot))
    if (row.font == 0) return false;
  return true;
}

int entity_catia_colour(HEntity_definition* slots, int id) {
  int system = 0, value = 0;
  if (get_colour_attribute(slots, id, &system, &value) != 0 || system != 1) return 0;
  // A value outside the table, such as 126, falls back to 0 here, whereas attach_colour_catia
  // passes it on and reports the refusal.
  return value >= 0 && value <= 125 ? value : 0;
}

int wr_point_catia(GCO_block_struct& block, int id, const std::vector<int>& texts, int& element,
                   std::vector<int>& written) {
  HEntity_definition& slot = block.gco_data[id];
  element = 0;
  written.clear();
  select_layer(slot);
  const POINT* p = static_cast<const POINT*>(slot.entity);
  const bool shown = entity_shown(slot);
  std::vector<Text_line> lines;
  std::vector<Point_text> items;
  for (int t : texts) {
    std::vector<Text_line> more;
    // A text whose lines cannot be made is left out of the element and of `written`; the point is
    // still written.
    if (text_lines(block.gco_data[t], shown, more) != 0) continue;
    bool any = false;
    for (Text_line& line : more)
      if (!line.chars.empty()) {
        lines.push_back(std::move(line));
        any = true;
      }
    if (any) written.push_back(t);
  }
  for (Text_line& line : lines) {
    // The character pointers are set only once `lines` has stopped growing, as growth can move its
    // items. `lines` must also outlive the write, because the items just point into it.
    line.item.chars = line.chars.data();
    items.push_back(line.item);
  }
  const double xyz[3] = {p->x, p->y, p->z};
  const int rc = write_point_element(xyz, items.data(), static_cast<int>(items.size()), element);
  if (rc != 0) return rc;
  return hide(element, slot, "Warning failed to noshow point\n");
}

int wr_string_catia(GCO_block_struct& block, int id, int& element) {
  HEntity_definition& slot = block.gco_data[id];
  element = 0;
  select_layer(slot);
  const bool shown = entity_shown(slot);
  if (debug_at(4)) {
    log_debug("DEBUG string layer %d\n", writer_state().element_layer);
    log_debug("DEBUG string show %d\n", shown ? 1 : 0);
  }
  std::vector<int> elements;
  const int rc = create_string_elements(*static_cast<const STRING*>(slot.entity), elements);
  // With no section written the number is -3. It is set before the result is checked, so a string
  // that fails part way still reports its last element.
  element = elements.empty() ? -3 : elements.back();
  if (debug_at(4)) log_debug("DEBUG string entity %d\n", element);
  if (rc != 0) return rc;
  // Every section of a hidden string is hidden, not the last alone.
  int result = 0;
  for (int e : elements) {
    const int h = hide(e, slot, "Warning failed to noshow string\n");
    // A failure does not stop the loop: the remaining sections are still hidden, and the last code
    // other than 0 is returned.
    if (h != 0) result = h;
  }
  return result;
}

int wr_text_entity_catia(GCO_block_struct& block, int id, int& element) {
  HEntity_definition& slot = block.gco_data[id];
  element = -1;
  select_layer(slot);
  std::vector<int> elements;
  const bool shown = entity_shown(slot);
  const int rc = wr_txt_catia(slot, shown, elements);
  std::vector<int> written;
  for (int e : elements)
    if (e > 0) written.push_back(e);
  // A text that yields no element returns the text writer's own code, with `element` still -1.
  if (rc != 0 || written.empty()) return rc;
  int status = 0;
  for (std::size_t k = 0; k < written.size(); ++k) {
    status = attach_colour_catia(block, id, written[k]);
    // Hiding is tried only after the colour was attached, so a colour failure is not overwritten
    // by the show-state result.
    if (status == 0 && !shown) status = hide(written[k], slot, "Warning failed to noshow text\n");
    // Only the elements before the last are mapped here, as the last goes back to the caller
    // through `element`. Of three elements, the first two are mapped.
    if (k + 1 < written.size()) slot.tg_id = map_catia_tgid(id, written[k]);
  }
  element = written.back();
  return status;
}

bool conic_beyond_model_space(const CONIC& c) {
  // The record keeps its centre in its own frame: the model's centre is
  // orient x vertex.
  const double limit = model_size_limit();
  const double local[3] = {c.vertex.x, c.vertex.y, c.vertex.z};
  for (int r = 0; r < 3; ++r) {
    // Each row of `orient` gives one model coordinate. With rows (0,-1,0), (1,0,0), (0,0,1) and
    // the vertex (5,2,0) the centre is (-2,5,0).
    const double centre = c.orient[r][0] * local[0] + c.orient[r][1] * local[1] + c.orient[r][2] * local[2];
    // The negated test also counts a coordinate that is not a number as outside.
    if (!(std::fabs(centre) <= limit)) return true;
  }
  return false;
}

void convert_view_ranges_to_pcurve(const CONIC& conic, PCURVE& curve) {
  std::vector<unsigned char>& list = writer_state().curve_visibility_ranges;
  if (curve.npoints < 2 || curve.knots == nullptr || curve.poles == nullptr) return;
  // The last knot sits at npoints + degree - 2: for 4 poles of degree 3 that is index 5.
  const double first = curve.knots[0], last = curve.knots[curve.npoints + curve.degree - 2];
  const GCO_POLE& a = curve.poles[0];
  const GCO_POLE& b = curve.poles[curve.npoints - 1];
  const bool closed = std::fabs(a[0] - b[0]) < 1e-6 && std::fabs(a[1] - b[1]) < 1e-6 && std::fabs(a[2] - b[2]) < 1e-6;
  static const char* const kAdjusting[2] = {"Adjusting trim start from %g to %g\n", "Adjusting trim end from %g to %g\n"};
  static const char* const kFailed[2] = {"Debug: Failed to project conic start point to pcurve\n",
                                         "Debug: Failed to project conic end point to pcurve\n"};
  for (std::size_t at = 0; at + 32 <= list.size(); at += 32) {
    double range[2];
    std::memcpy(range, list.data() + at + 16, 16);
    // A pair of zeros means the whole curve and needs no conversion.
    if (!(std::fabs(range[0]) > 1e-6 || std::fabs(range[1]) > 1e-6)) continue;
    for (int k = 0; k < 2; ++k) {
      double point[3], foot[3], parameter = 0, distance = 0;
      // Each end is evaluated on the conic at its angle, and the point found is projected onto the
      // curve to get the parameter. The two ends are handled separately, so one may be converted
      // while the other is kept.
      if (eval_conic(&conic, 1, &range[k], 0, point) != 0 ||
          project_point_to_pcurve(&curve, point, foot, &parameter, &distance) != 0) {
        if (debug_at(20)) log_debug(own_text, kFailed[k]);
        continue;
      }
      if (debug_at(20)) log_debug(kAdjusting[k], range[k], parameter);
      range[k] = parameter;
    }
    // On a closed curve the start and end are the same point, so an end there can project to the
    // first knot. With knots from 0 to 1, a range of 0.5 to 0 would run backwards; it becomes 0.5
    // to 1.
    if (closed && std::fabs(range[1] - first) < 1e-6) {
      if (debug_at(20)) log_debug("Adjusting trim closed end from %g to %g\n", range[1], last);
      range[1] = last;
    }
    std::memcpy(list.data() + at + 16, range, 16);
  }
}

int wr_conic_catia(GCO_block_struct& block, int id, int& element) {
  HEntity_definition& slot = block.gco_data[id];
  element = 0;
  const CONIC& c = *static_cast<const CONIC*>(slot.entity);
  const double limit = model_size_limit();
  // A conic whose centre lies outside the model space goes out as the
  // curve element of its shape.
  if (conic_beyond_model_space(c)) {
    log_warning(own_text, "Warn: Found conic on invalid plane converting to pcurve\n");
    PCURVE* curve = nullptr;
    if (conic_to_pcurve_fit(&c, 11, &curve) != 0 || curve == nullptr) {
      log_error(own_text, "Error failed to convert conic to pcurve\n");
      return 1;
    }
    if (debug_at(20)) {
      print_conic(&c);
      print_pcurve(curve);
    }
    // The ranges are still angles of the conic, so they must be converted before the curve element
    // is written.
    convert_view_ranges_to_pcurve(c, *curve);
    select_layer(slot);
    int rc = create_curve_element(*curve, false, element);
    // The curve is owned here and is released whether or not the write succeeded.
    free_pcurve(&curve);
    if (rc == 0) rc = hide(element, slot, "Warning failed to noshow curve\n");
    return rc;
  }
  double length = 0;
  conic_length(&c, &length);
  if (!std::isfinite(length)) return WRITE_VALUE_REFUSED;
  // The length starts at 0, so a conic whose length is never set also ends here. A size limit of
  // 10000 refuses conics shorter than 0.1, a coarser bound than the one for string lines.
  if (length < limit * 1e-5) {
    log_warning("Warning - ");
    log_continue(own_text, conic_form_name(c.type));
    log_continue(" length too small - %f\n", length);
    // Nothing is written for this conic, so its view ranges are dropped before they can reach the
    // next curve.
    writer_state().curve_visibility_ranges.clear();
    return 100;
  }
  select_layer(slot);
  const bool hidden = !entity_shown(slot);
  switch (c.type) {
    case 'a': return wr_arc_catia(c, hidden, element);
    case 'e': return wr_ellipse_catia(c, hidden, element);
    case 'h': return wr_hyperbola_catia(c, hidden, element);
    case 'p': return wr_parabola_catia(c, hidden, element);
    // Any other type writes nothing and returns 0 with element 0, for which report_entity_catia
    // prints no line.
    default: return 0;
  }
}

int wr_plane_catia(GCO_block_struct& block, int id, int& element) {
  HEntity_definition& slot = block.gco_data[id];
  element = 0;
  select_layer(slot);
  const PLANE& p = *static_cast<const PLANE*>(slot.entity);
  int positions[2] = {0, 0};
  const int rc = create_plane_element(p.org, p.uvec, p.vvec, false, positions);
  // Only the first position is passed on; it is the element that gets hidden and reported.
  element = positions[0];
  if (rc != 0) return rc;
  return hide(element, slot, "Warning failed to noshow plane\n");
}

int wr_pcurve_catia(GCO_block_struct& block, int id, int& element) {
  HEntity_definition& slot = block.gco_data[id];
  element = 0;
  select_layer(slot);
  // The run setting chooses the form here, while a conic or polyline turned into a curve passes a
  // fixed false.
  const int rc = create_curve_element(*static_cast<PCURVE*>(slot.entity), run_settings.catia4_writer.nurbs != 0, element);
  if (rc != 0) return rc;
  return hide(element, slot, "Warning failed to noshow curve\n");
}

int wr_psurface_catia(GCO_block_struct& block, int id, int& element) {
  HEntity_definition& slot = block.gco_data[id];
  element = 0;
  select_layer(slot);
  // The two counts are required by the call and are not used afterwards.
  int nu = 0, nv = 0;
  const int rc = create_surface_element(*static_cast<PSURFACE*>(slot.entity), run_settings.catia4_writer.nurbs != 0,
                                        element, nu, nv);
  if (rc != 0) return rc;
  return hide(element, slot, "Warning failed to noshow surface\n");
}

int wr_axis_catia(GCO_block_struct& block, int id, int& element) {
  HEntity_definition& slot = block.gco_data[id];
  element = 0;
  if (slot.header) {
    const int rc = set_current_layer(slot.header->layer_number);
    // Unlike the other writers, an axis system with a layer outside 0 to 254 is refused with 351
    // and nothing is written.
    if (rc != 0) return rc;
  }
  const int rc = wr_axis_element_catia(*static_cast<const ESPACE*>(slot.entity), element);
  if (rc != 0) return rc;
  return hide(element, slot, "Warning failed to noshow axis\n");
}

int set_line_display_catia(int element, GCO_block_struct& block, int id) {
  int unreadable = 0;
  const std::vector<Display_row> rows = all_view_rows(block.gco_data[id], &unreadable);
  int error = 0;
  // Unreadable rows make the result 1, but the style is still taken from the rows that could be
  // read.
  if (unreadable > 0) {
    log_error("Error retrieving ENT_VIS_ATTR for gco entity %d\n", id);
    error = 1;
  }
  for (const Display_row& row : rows) {
    // Font 0 marks a hidden entity and names no line type, so the search goes on to the next row.
    if (row.font == 0) continue;
    if (set_element_line_type(element, map_line_font(row.font)) != 0) {
      log_error("ERROR failure to modify line thickness\n");
      error = 1;
    }
    const int w = row.width;
    // Width 3 gives number 3 and widths above 8 give 6. A width of 0 or less falls into the second
    // step and gives 2.
    const int number = w == 1 ? 1 : w <= 2 ? 2 : w <= 4 ? 3 : w <= 6 ? 4 : w <= 8 ? 5 : 6;
    if (set_element_line_thickness(element, number) != 0) error = 1;
    if (error != 0) log_error("ERROR failure to modify line style\n");
    // Only the first row with a usable font counts; later rows are ignored.
    break;
  }
  return error;
}

int attach_colour_catia(GCO_block_struct& block, int id, int element) {
  int system = 0, value = 0;
  int colour = 0;
  // Without a colour attribute of system 1 the colour stays 0, which takes any colour off the
  // element. The value used also becomes the writer's current colour.
  if (get_colour_attribute(block.gco_data, id, &system, &value) == 0 && system == 1) colour = value;
  if (set_element_colour_catia(element, colour) != 0) {
    log_error("Error in attachment of colour %d to entity %d\n", colour, element);
    return -1;
  }
  if (debug_at(1)) log_info("Colour %d attached to entity %d\n", colour, element);
  return 0;
}

void report_entity_catia(int id, int he_id, int element, int result, const char* type_word) {
  char label[64] = "";
  const std::size_t n = std::strlen(entity_id_label);
  // The prefix is limited to 19 characters: with a space, up to 11 characters of number and the
  // closing zero it needs 32 of the 64 bytes. Otherwise the label stays empty.
  if (n > 0 && n <= 19) std::snprintf(label, sizeof label, "%s %d", entity_id_label, he_id);
  if (!run_settings.ent_messages || result != 0) {
    // Negative results, such as WRITE_NOT_WRITTEN, leave no line here; only codes from 1 up are
    // logged as errors, even with entity messages off.
    if (result >= 1) {
      log_error("Catia write error %d on gco id %d  type %s\n", result, id, type_word);
      if (result == 4 || result == 3004 || result == 4004) log_info("Check file system - disk may be full\n");
    }
    return;
  }
  if (element <= 0) return;
  std::string identifier;
  // The return code can be ignored: a failed read leaves the text empty, and the line then says
  // "no ident".
  get_element_identifier(element, identifier);
  // For MVS output the identifier was stored in EBCDIC, so this local copy is converted for the
  // log; the stored bytes stay as they are.
  if (writer_state().mvs_output && !identifier.empty())
    ebcdic_ascii_convert(reinterpret_cast<unsigned char*>(identifier.data()), static_cast<int>(identifier.size()),
                         EBCDIC_TO_ASCII);
  if (identifier.empty())
    log_write("gco id %d %s catia id %d no ident", id, label, element);
  else
    log_write("gco id %d %s catia id %d ident %s", id, label, element, identifier.c_str());
  log_write("    ent type %s\n", type_word);
}
