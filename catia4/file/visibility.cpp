/*
 * Decodes the display bits in an element's index entry and writes what differs from a plain
 * display onto its entity as attributes. read_visibility_record leads through it: the state is
 * decoded, one record is made for the whole element, the drawings may add records for their views,
 * and the records are then turned into attribute items. The masks that clear_view_visibility_bit
 * changes belong to the views, so hiding an entity in a view is recorded both there and on the
 * entity.
 */
#include "catia4/file/visibility.h"

#include <cstring>

#include "catia4/file/block_store.h"
#include "catia4/file/element_entry.h"
#include "catia4/file/reader_switches.h"
#include "gco/model/attributes.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

void cirvis(int, int element, Catia4_visibility& vis, int& error) {
  vis = Catia4_visibility{};
  error = 0;
  const int w = element > 0 ? entry_of_element(element) : -1;
  int b12 = 0, b13 = 0, b14 = 0, b15 = 0;
  if (w < 0 || block_u8(INDEX_BLOCK, 4L * w + 12, &b12) != 0 || block_u8(INDEX_BLOCK, 4L * w + 13, &b13) != 0 ||
      block_u8(INDEX_BLOCK, 4L * w + 14, &b14) != 0 || block_u8(INDEX_BLOCK, 4L * w + 15, &b15) != 0) {
    error = 1;
    return;
  }
  const bool faces5 = catia4_switch_set(Catia4_switch::catia5_faces);
  const bool catia5 = catia4_switch_set(Catia4_switch::catia5_catia4);
  const int code = get_element_type(w);
  const int shown_bit = (code == 13 || code == 163) ? 6 : 2;
  vis.shown = (b12 >> shown_bit) & 1;
  vis.pickable = (b12 >> 1) & 1;
  vis.blanked = (b13 >> 7) & 1;
  const int colour_code = b13 & 0x7F;
  vis.colour = (b12 & 0x80) ? colour_code + 1 : 0;
  // Codes 125 to 127 get special treatment, and the order of the tests decides it. The listed
  // types only lose their colour, as does type 6 under its switch; 127 under the other switch does
  // too, except that type -2 keeps 127. Anything else becomes neither shown nor pickable: type 2
  // with code 126 ends up hidden.
  if (colour_code >= 125) {
    if (code == 117 || code == 317 || code == 7 || code == 13 || code == 28) {
      vis.colour = 0;
    } else if (code == 6 && faces5) {
      vis.colour = 0;
    } else if (colour_code == 127 && catia5) {
      vis.colour = code == -2 ? 127 : 0;
    } else {
      vis.shown = 0;
      vis.pickable = 0;
    }
  }
  vis.thickness = b14;
  vis.line_type = (b15 >> 4) + 1;
}

double thickness_value(int thickness) { return thickness / 10.0; }

int map_line_type(int type) {
  switch (type) {
    case 1: return 1;
    case 2: return 5;
    case 3: return 2;
    case 4: return 7;
    case 5: return 3;
    case 6: return 8;
    // A type without a font comes back negated: 7 gives -7, which add_ent_vis_attrs does not count
    // as a line type and stores as -1.
    default: return -type;
  }
}

subpart_record whole_element_subpart(const Catia4_visibility& vis) {
  // Plane and number -1 mark the whole element. Adding 0.5 before the cut to an integer absorbs
  // rounding in the division by 10, so a thickness of 7 stays 7.
  return subpart_record{-1, -1, 0, 0.0, 0, 1.0, vis.shown, vis.colour,
                        static_cast<int>(thickness_value(vis.thickness) * 10 + 0.5), map_line_type(vis.line_type)};
}

int add_ent_vis_attrs(HEntity_definition* slots, int slot, int count, const subpart_record* records) {
  for (int i = 0; i < count; ++i) {
    const subpart_record& r = records[i];
    // A shown record with colour 5, line type 1 and thickness 0 is plain and adds no item.
    if (!(r.icol == 0 || r.ilnt > 1 || r.ithk > 0 || r.isho == 0)) continue;
    GCO_VALUE cells[8];
    std::memset(cells, 0, sizeof cells);
    cells[0].i = r.bpln;
    cells[1].i = r.start_arc;
    cells[2].d = r.start_parameter;
    cells[3].i = r.end_arc;
    cells[4].d = r.end_parameter;
    // One cell carries two facts: 0 means hidden, a positive number is the line font of a piece
    // that is not hidden, and -1 means no font is known.
    cells[5].i = r.isho == 0 ? 0 : (r.ilnt >= 1 ? r.ilnt : -1);
    cells[6].i = r.ithk >= 1 ? r.ithk : -1;
    cells[7].i = -1;
    ATTRIBUTE_ITEM item{};
    item.class_ = 'k';
    item.code = 2;
    std::strcpy(item.name, "ENT VIS ATTR");
    item.value_type = 'i';
    item.nvalues = 8;
    item.values = cells;
    if (slots[slot].attributes == nullptr) slots[slot].attributes = create_attributes(0);
    if (slots[slot].attributes == nullptr || modify_attributes(&slots[slot].attributes, 'e', &item) == nullptr) {
      log_error("Error: in malloc/realloc for visiblity attributes\n");
      // Items added for earlier records stay on the entity.
      return -1;
    }
    if (run_settings.debug_level == 4)
      log_debug("Debug: ENT_VIS_ATTR added : \n %d %d %g %d %g %d %d %d\n", cells[0].i, cells[1].i, cells[2].d,
                cells[3].i, cells[4].d, cells[5].i, cells[6].i, cells[7].i);
  }
  return 0;
}

void clear_view_visibility_bit(ATTRIBUTES* view_attributes, int gco_id) {
  if (view_attributes == nullptr || gco_id < 0) return;
  for (int i = 0; i < view_attributes->count; ++i) {
    ATTRIBUTE_ITEM& item = view_attributes->items[i];
    if (item.code != 1 || item.nvalues < 2 || item.values == nullptr || item.values[1].mask == nullptr) continue;
    const int bits = item.values[0].i;
    if (gco_id > bits) {
      log_warning("Warning: View %d VIEW ENT VIS BITMASK is too small\n", gco_id);
      continue;
    }
    // Bits count from the top of each byte: id 10 clears 0x20 in byte 1.
    item.values[1].mask[gco_id / 8] &= static_cast<unsigned char>(~(1u << (7 - gco_id % 8)));
  }
}

int read_visibility_record(int model, HEntity_definition* slots, int count, int gco_id, int element, int type,
                           int drawing_count, const int* drawings) {
  if (debug_at(4)) log_debug("Debug: ENTITY VISIBLIITY jele %d\n", element);
  Catia4_visibility vis{};
  int error = 0;
  cirvis(model, element, vis, error);
  if (error != 0) return error;
  const subpart_record whole = whole_element_subpart(vis);
  if (debug_at(4)) {
    const subpart_record& r = whole;
    log_debug("Debug: subpart record %d\n", 0);
    log_debug("\t .bpln %d\n", r.bpln);
    log_debug("\t .number %d\n", r.number);
    log_debug("\t .start_arc %d\n", r.start_arc);
    log_debug("\t .start_parameter %f\n", r.start_parameter);
    log_debug("\t .end_arc %d\n", r.end_arc);
    log_debug("\t .end_parameter %f\n", r.end_parameter);
    log_debug("\t .isho %d\n", r.isho);
    log_debug("\t .icol %d\n", r.icol);
    log_debug("\t .ithk %d\n", r.ithk);
    log_debug("\t .ilnt %d\n", r.ilnt);
  }
  // Without drawings the element is one record, which needs no list.
  std::vector<subpart_record> list;
  if (drawing_count > 0) {
    list.push_back(whole);
    // No decoded record is passed, so the stored limits of a line are taken as 0 and 1 here.
    const int rc = read_view_subparts(model, slots, count, gco_id, element, nullptr, type, drawing_count, drawings, list);
    // A failure returns before any attribute is written to the entity, though view masks may
    // already have changed.
    if (rc != 0) return rc;
  }
  const int records = drawing_count > 0 ? static_cast<int>(list.size()) : 1;
  if (add_ent_vis_attrs(slots, gco_id, records, drawing_count > 0 ? list.data() : &whole) != 0) {
    log_error("Error: in malloc or realloc subpart_struct\n");
    log_error("      insufficient memory available.\n");
    return -1;
  }
  return 0;
}
