// The visibility attributes of views: bit masks, a 3D view's own layer
// flags, the per-view states of entities and the placed members that a
// view shows.
#include "nx/read/pmi/records/view_vis_attrs.h"

#include <algorithm>
#include <utility>

#include "gco/model/attributes.h"
#include "gco/records/brep_topology.h"
#include "gco/records/structure.h"
#include "nx/read/services/read_state.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

bool diags() { return run_settings.nx_reader.rddim_diags != 0; }

int slot_type(HEntity_definition* slots, int id) {
  if (!slots || id < 0) return 0;
  return gco_slot_type(&slots[id]);
}

// The ints of one item, the i-th value or `missing`.
int item_int(const ATTRIBUTE_ITEM& item, int i, int missing) {
  return item.values && i < item.nvalues ? item.values[i].i : missing;
}

// How the entity's VX_GCO_OBJ_3D_VIEW_VIS rows rule it in the view: 1
// shown, 0 hidden, -1 no row decides (none for this view, none for
// another with a state above 0).
int view_vis_rows_rule(HEntity_definition* slots, int gco_id, int view_id) {
  const ATTRIBUTES* attributes = slots[gco_id].attributes;
  if (!attributes || !attributes->items) return -1;
  const int view_tag = slots[view_id].he_id;
  bool shown_elsewhere = false;
  for (int k = 0; k < attributes->count; ++k) {
    const ATTRIBUTE_ITEM& item = attributes->items[k];
    if (item.code != OBJ_3D_VIEW_VIS_CODE) continue;
    const int row_view = item_int(item, 0, -1);
    if (slot_type(slots, row_view) != GCO_VIEW_3D) {
      log_debug("INFO : VX_GCO_OBJ_3D_VIEW_VIS attr gco_id = %d is not a view\n", row_view);
      continue;
    }
    const int state = item_int(item, 2, 0);
    if (row_view == view_id && item_int(item, 1, -1) == view_tag) return state > 0 ? 1 : 0;
    if (state > 0) shown_elsewhere = true;
  }
  return shown_elsewhere ? 0 : -1;
}

// Sets the bit of an EDGE's curve too.
void enable_edge_curve(HEntity_definition* slots, int edge_id, unsigned char* mask, int nbits,
                       const char* view_name) {
  if (slot_type(slots, edge_id) != GCO_EDGE || !slots[edge_id].entity) return;
  const int curve = static_cast<const EDGE*>(slots[edge_id].entity)->curvid;
  if (curve < 0 || curve >= nbits) return;
  set_view_mask_bit(mask, nbits, curve);
  if (diags())
    log_debug("UG curve entity GCO id %d (for edge %d) GCO id %d enabled in view %s \n", curve, edge_id, curve,
              view_name);
}

// The tags of an NX list, the list deleted.
std::vector<tag_t> list_tags(uf_list_p_t list) {
  std::vector<tag_t> out;
  int n = 0;
  if (list && UF_MODL_ask_list_count(list, &n) == 0)
    for (int k = 0; k < n; ++k) {
      tag_t t = NULL_TAG;
      if (UF_MODL_ask_list_item(list, k, &t) == 0) out.push_back(t);
    }
  if (list) UF_MODL_delete_list(&list);
  return out;
}

bool any_listed(const std::vector<tag_t>& members, const std::vector<tag_t>& sorted) {
  for (tag_t t : members)
    if (std::binary_search(sorted.begin(), sorted.end(), t)) return true;
  return false;
}

// A solid body counts as visible only when a face of it, or else an edge,
// is listed too.
bool body_shown(tag_t body, const std::vector<tag_t>& sorted) {
  uf_list_p_t faces = nullptr;
  if (report_uf_error("Error getting faces for UG body in create_view_vis_attr", UF_MODL_ask_body_faces(body, &faces)) ==
          0 &&
      any_listed(list_tags(faces), sorted))
    return true;
  uf_list_p_t edges = nullptr;
  if (report_uf_error("Error getting edges for UG body in create_view_vis_attr", UF_MODL_ask_body_edges(body, &edges)) ==
          0 &&
      any_listed(list_tags(edges), sorted))
    return true;
  return false;
}

int add_ditto_members(HEntity_definition* slots, tag_t view_tag, int ditto_id, int view_id, const char* view_name,
                      unsigned char* mask, const int* layer_flags, int count, int nbits, int depth) {
  if (slot_type(slots, ditto_id) != GCO_DITTO || !slots[ditto_id].entity) return -1;
  const int detail_id = static_cast<const DITTO*>(slots[ditto_id].entity)->detail_id;
  if (detail_id < 0 || detail_id >= nbits || slot_type(slots, detail_id) != GCO_DETAIL || !slots[detail_id].entity)
    return 0;
  const DETAIL* detail = static_cast<const DETAIL*>(slots[detail_id].entity);
  for (int k = 0; k < detail->num_ents && detail->member_ids; ++k) {
    const int m = detail->member_ids[k];
    if (m < 0 || m >= nbits) continue;
    const ENTITY_HEADER* header = slots[m].header;
    if (!header || header->realm != 'm' || slot_type(slots, m) == GCO_VIEW_3D || header->visible != 'y') continue;
    if (view_vis_rows_rule(slots, m, view_id) == 0) continue;
    const int layer = header->layer_number;
    if (layer < 1 || layer > count || !layer_flags || layer_flags[layer - 1] != 1) continue;
    const int type = slot_type(slots, m);
    log_debug("INFO : gco id %d (type %d) is ", m, type);
    log_debug("visible in view (%d) '%s'\n", view_id, view_name);
    log_debug("GCO id %d GCO type %d\n", m, type);
    set_view_mask_bit(mask, nbits, m);
    log_debug("GCO id %d (type %d) enabled in view %s \n", m, type, view_name);
    if (type == GCO_DITTO && depth < 64)
      add_ditto_members(slots, view_tag, m, view_id, view_name, mask, layer_flags, count, nbits, depth + 1);
    else if (type == GCO_EDGE)
      enable_edge_curve(slots, m, mask, nbits, view_name);
  }
  return 0;
}

}  // namespace

std::vector<unsigned char> new_view_mask(int bits) {
  return std::vector<unsigned char>(static_cast<std::size_t>(view_mask_bytes(bits)), 0);
}

void set_view_mask_bit(unsigned char* mask, int bits, int g) {
  if (!mask || g < 0 || g >= bits) return;
  mask[g / 8] = static_cast<unsigned char>(mask[g / 8] | (0x80 >> (g % 8)));
}

bool view_mask_bit(const unsigned char* mask, int bits, int g) {
  if (!mask || g < 0 || g >= bits) return false;
  return (mask[g / 8] & (0x80 >> (g % 8))) != 0;
}

const unsigned char* view_vis_mask(HEntity_definition* slots, int id, int* bits) {
  *bits = 0;
  if (!slots || id < 0 || !slots[id].attributes) return nullptr;
  const ATTRIBUTES* attributes = slots[id].attributes;
  for (int k = 0; k < attributes->count && attributes->items; ++k) {
    const ATTRIBUTE_ITEM& item = attributes->items[k];
    if (item.code != VIEW_VIS_BITMASK_CODE || item.nvalues < 2 || !item.values) continue;
    *bits = item.values[0].i;
    return item.values[1].mask;
  }
  return nullptr;
}

int set_obj_3d_view_vis_attr(HEntity_definition* slots, int gco_id, int view_id, tag_t view_tag, int state) {
  if (!slots || gco_id < 0 || !slots[gco_id].header) return -1;
  const ATTRIBUTES* attributes = slots[gco_id].attributes;
  for (int k = 0; attributes && attributes->items && k < attributes->count; ++k) {
    const ATTRIBUTE_ITEM& item = attributes->items[k];
    if (item.code != OBJ_3D_VIEW_VIS_CODE || item_int(item, 0, -1) != view_id) continue;
    const int held = item_int(item, 2, 0);
    if (held == state)
      log_debug("INFO : attr VX_GCO_OBJ_3D_VIEW_VIS for view %d already exists for gco id %d with this state\n",
                view_id, gco_id);
    else
      log_debug("INFO : attr VX_GCO_OBJ_3D_VIEW_VIS for view %d, gco id %d has state %d (no change to %d)\n",
                view_id, gco_id, held, state);
    return 1;
  }
  const int values[3] = {view_id, static_cast<int>(view_tag), state};
  return add_gco_int_attribute(slots, gco_id, OBJ_3D_VIEW_VIS_CODE, "VX_GCO_OBJ_3D_VIEW_VIS", 3, values) == 0 ? 0
                                                                                                            : -1;
}

int obj_3d_view_vis_rule(HEntity_definition* slots, int gco_id, int view_id) {
  if (!slots || gco_id < 0 || view_id < 0) return -1;
  return view_vis_rows_rule(slots, gco_id, view_id);
}

int get_obj_3d_view_vis_state(HEntity_definition* slots, int gco_id, int view_id) {
  if (!slots || gco_id < 0 || !slots[gco_id].attributes) return -1;
  const ATTRIBUTES* attributes = slots[gco_id].attributes;
  for (int k = 0; attributes->items && k < attributes->count; ++k) {
    const ATTRIBUTE_ITEM& item = attributes->items[k];
    if (item.code == OBJ_3D_VIEW_VIS_CODE && item_int(item, 0, -1) == view_id) return item_int(item, 2, -1);
  }
  return -1;
}

int create_view_vis_attr(int nbits, HEntity_definition* slots, int view_id, const char* view_name,
                         const tag_t* visible_tags, int count) {
  if (!slots || view_id < 0 || nbits < 0) return 0;
  const char* name = view_name ? view_name : "";
  std::vector<unsigned char> mask = new_view_mask(nbits);
  log_read("\n");
  log_read(" Processing Visible Objects in View %s\n", name);
  log_read("\n");
  std::vector<tag_t> sorted(visible_tags, visible_tags + (visible_tags && count > 0 ? count : 0));
  std::sort(sorted.begin(), sorted.end());
  // The slots by source id, for the matches of every listed tag.
  std::vector<std::pair<int, int>> by_source;
  by_source.reserve(static_cast<std::size_t>(nbits));
  for (int g = 0; g < nbits; ++g)
    if (slots[g].header || slots[g].entity) by_source.emplace_back(slots[g].he_id, g);
  std::sort(by_source.begin(), by_source.end());
  for (int k = 0; visible_tags && k < count; ++k) {
    const tag_t tag = visible_tags[k];
    int type = 0, subtype = 0;
    if (UF_OBJ_ask_type_and_subtype(tag, &type, &subtype) != 0) {
      log_error("error getting object type for UG entity %d\n", static_cast<int>(tag));
      continue;
    }
    // A body of a component (an occurrence) is shown with its component,
    // whose ditto carries its view visibility: no slot holds the
    // occurrence.
    if (type == UF_solid_type && subtype == UF_solid_body_subtype &&
        (UF_ASSEM_is_occurrence(tag) || !body_shown(tag, sorted)))
      continue;
    bool matched = false;
    auto at = std::lower_bound(by_source.begin(), by_source.end(), std::make_pair(static_cast<int>(tag), -1));
    for (; at != by_source.end() && at->first == static_cast<int>(tag); ++at) {
      const int g = at->second;
      matched = true;
      if (diags())
        log_debug("UG entity %d type %d, stype %d, GCO id %d GCO type %d\n", static_cast<int>(tag), type, subtype, g,
                  slot_type(slots, g));
      set_view_mask_bit(mask.data(), nbits, g);
      if (diags()) log_debug("UG entity %d GCO id %d enabled in view %s \n", static_cast<int>(tag), g, name);
      enable_edge_curve(slots, g, mask.data(), nbits, name);
    }
    if (!matched && diags()) log_debug("UG entity %d not enabled in view %s \n", static_cast<int>(tag), name);
  }
  ATTRIBUTES* record =
      create_attributes(1900, 1, VIEW_VIS_BITMASK_CODE, 'k', "VIEW ENT VIS BITMASK", 'i', 2, nbits, mask.data());
  if (!record) {
    log_error("Error creating view attribute ENTITY VISIBILITY DATA\n");
    return 0;
  }
  // The slot keeps its other attributes; an earlier mask gives way.
  if (slots[view_id].attributes) modify_attributes(&slots[view_id].attributes, 'g', VIEW_VIS_BITMASK_CODE);
  if (!slots[view_id].attributes || slots[view_id].attributes->count == 0)
    modify_attributes(&slots[view_id].attributes, '=', &record);
  else
    modify_attributes(&slots[view_id].attributes, 'c', &record);
  free_attributes(&record);
  return 0;
}

int add_view_3d_laymask_attr(HEntity_definition* slots, int view_id, int count, const int* layer_flags) {
  if (slot_type(slots, view_id) != GCO_VIEW_3D) return -1;
  const ATTRIBUTES* attributes = slots[view_id].attributes;
  for (int k = 0; attributes && attributes->items && k < attributes->count; ++k)
    if (attributes->items[k].code == VIEW_3D_LAYMASK_CODE) return 1;
  return add_gco_int_attribute(slots, view_id, VIEW_3D_LAYMASK_CODE, "VX_GCO_VIEW_3D_LAYMASK", count, layer_flags) ==
                 0
             ? 0
             : -1;
}

int add_ditto_view_vis(HEntity_definition* slots, tag_t view_tag, int ditto_id, int view_id, const char* view_name,
                       unsigned char* mask, const int* layer_flags, int count, int nbits) {
  return add_ditto_members(slots, view_tag, ditto_id, view_id, view_name ? view_name : "", mask, layer_flags, count,
                           nbits, 0);
}

int ug_type_matches_gco(tag_t tag, HEntity_definition* slots, int id, int nx_type) {
  int wanted = -1;
  switch (nx_type) {
    case 2: wanted = GCO_POINT; break;
    case 3: wanted = GCO_STRING; break;
    case 5:
    case 6: wanted = GCO_CONIC; break;
    case 9: wanted = GCO_PCURVE; break;
    case 13:
    case 25:
    case 26:
    case 202: wanted = GCO_DIMENSION2; break;
    case 10: return 0;
    default:
      if (diags()) log_debug("Entity %d (UG type %d) has no matching GCO type\n", static_cast<int>(tag), nx_type);
      return 0;
  }
  const int type = slot_type(slots, id);
  if (type != wanted) return 0;
  if (diags()) log_debug("Entity %d (type %d) matches gco id %d (type %d)\n", static_cast<int>(tag), nx_type, id, type);
  return 1;
}

int tag_in_sorted_list(tag_t tag, const tag_t* list, int count) {
  if (!list || count <= 0) return 0;
  return std::binary_search(list, list + count, tag) ? 1 : 0;
}
