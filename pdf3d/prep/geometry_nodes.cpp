// Assembly geometry nodes and node names.
#include "pdf3d/prep/geometry_nodes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>

#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/drawing_view.h"
#include "gco/records/structure.h"
#include "pdf3d/base/pdf_option_values.h"
#include "pdf3d/prep/entity_selection.h"
#include "pdf3d/prep/model_access.h"
#include "pdf3d/prep/view_queries.h"
#include "runtime/core/progress.h"

namespace {

std::string formatted(const char* format, int value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

bool is_wireframe(int type) { return type == GCO_CONIC || type == GCO_STRING || type == GCO_PCURVE; }
bool is_solid(int type) {
  return type == GCO_BREPSOL || type == GCO_OPENSOL || type == GCO_FCETSOL || type == GCO_FCETSOL2;
}

void set_usage(GcoModel& model, int id, char usage) {
  HEntity_definition* s = model_slot(model, id);
  if (s && s->header) s->header->usage = usage;
}

// A slot for a new node entity at the next free slot.
int new_node_slot(GcoModel& model, int type, void* record, int usage) {
  GCO_block_struct* b = model.block;
  const int id = std::max(model.nodes.next_slot, b->num_ents);
  if (!make_room_for_entity(model, id)) return -1;
  ENTITY_HEADER* header = create_entity_header(600, type, 0, 'm', 'y', 'y', static_cast<char>(usage));
  b->gco_data[id] = HEntity_definition{record ? 1 : -1, -1, header, nullptr, nullptr, record};
  b->num_ents = id + 1;
  model.nodes.next_slot = id + 1;
  return id;
}

void set_members(GcoModel& model, int detail, const std::vector<int>& members, bool dittos_only) {
  DETAIL* d = model_record<DETAIL>(model, detail, GCO_DETAIL);
  if (!d) return;
  DETAIL* fresh = create_detail(2700, static_cast<int>(members.size()), members.data());
  if (!fresh) return;
  std::swap(d->num_ents, fresh->num_ents);
  std::swap(d->member_ids, fresh->member_ids);
  free_detail(&fresh);
  for (int id : members)
    if (!dittos_only || model_type(model, id) == GCO_DITTO) set_usage(model, id, 'g');
}

// The node of a view's set of entities: a stored set of the same members
// lends its detail, else a new one is made and its set stored.
int shared_set_node(GcoModel& model, const std::string& name, const std::vector<int>& members) {
  std::vector<int>& sets = model.nodes.stored_sets;
  int detail = -1;
  for (std::size_t at = 0; !members.empty() && at + 1 < sets.size();) {
    const int count = sets[at];
    if (count == static_cast<int>(members.size()) &&
        std::equal(members.begin(), members.end(), sets.begin() + static_cast<std::ptrdiff_t>(at + 2))) {
      detail = sets[at + 1];
      break;
    }
    at += 2 + static_cast<std::size_t>(count);
  }
  const int ditto = create_ditto_node(model, name);
  if (detail >= 0) {
    log_debug("hide geom node %s - reuses detail %d\n", name.c_str(), detail);
  } else {
    detail = create_detail_node(model, name);
    set_view_detail_members(model, detail, members);
    log_debug("hide geom node %s - store detail %d\n", name.c_str(), detail);
    sets.push_back(static_cast<int>(members.size()));
    sets.push_back(detail);
    sets.insert(sets.end(), members.begin(), members.end());
  }
  set_ditto_detail(model, ditto, detail);
  return ditto;
}

std::string view_node_name(const GcoModel& model, int view, const char* suffix) {
  const VIEW_3D* v = model_record<const VIEW_3D>(model, view, GCO_VIEW_3D);
  if (v && v->name && *v->name) return std::string(v->name) + suffix;
  return std::to_string(view) + suffix;
}

// Per view, a node of the entities it shows among `candidates`; views
// without a mask are listed as such.
void per_view_nodes(GcoModel& model, const std::vector<int>& candidates, const char* suffix) {
  std::vector<int> views;
  list_views(model, views);
  for (int view : views) {
    if (!view_has_mask(model, view)) {
      auto& none = model.nodes.views_without_visibility;
      if (std::find(none.begin(), none.end(), view) == none.end()) none.push_back(view);
      continue;
    }
    std::vector<int> shown;
    for (int id : candidates)
      if (visible_in_view(model, view, id)) shown.push_back(id);
    if (shown.empty()) continue;
    const int node = shared_set_node(model, view_node_name(model, view, suffix), shown);
    model.nodes.view_nodes.push_back(node);
    model.nodes.view_pairs.push_back(view);
    model.nodes.view_pairs.push_back(node);
  }
}

std::vector<int> loose_geometry(const GcoModel& model) {
  std::vector<int> loose;
  list_loose_geometry(model, loose);
  return loose;
}

void build_view_nodes(GcoModel& model) {
  const int mode = model_options(model).views_geom_exploded;
  const std::vector<int> loose = loose_geometry(model);
  if (loose.empty()) return;
  const std::string root = root_node_name(model);
  if (mode == 1 || mode == 2 || mode == 3) {
    std::vector<int> nodes, wireframe;
    for (int id : loose) {
      const int type = model_type(model, id);
      const bool own = mode == 1 || is_solid(type) || (mode == 2 && type == GCO_POINT);
      if (!own) {
        if (is_wireframe(type) || (mode == 3 && type == GCO_POINT)) wireframe.push_back(id);
        continue;
      }
      const int node = create_geometry_node(model, geometry_node_name(model, id), {id});
      model.nodes.entity_nodes.push_back(node);
      model.nodes.entity_sources.push_back(id);
      nodes.push_back(node);
    }
    if (!wireframe.empty()) {
      const std::size_t first = model.nodes.view_nodes.size();
      per_view_nodes(model, wireframe, "_wireframe");
      const int all = create_geometry_node(model, "all_wireframe", wireframe);
      model.nodes.view_nodes.push_back(all);
      nodes.insert(nodes.end(), model.nodes.view_nodes.begin() + static_cast<std::ptrdiff_t>(first),
                   model.nodes.view_nodes.end());
    }
    if (!nodes.empty()) create_geometry_node(model, root, nodes);
    return;
  }
  std::vector<int> views;
  if (list_views(model, views) == 0) return;
  const int root_ditto = create_ditto_node(model, root);
  const int root_detail = create_detail_node(model, root);
  set_ditto_detail(model, root_ditto, root_detail);
  per_view_nodes(model, loose, "_geom");
  model.nodes.view_nodes.push_back(create_geometry_node(model, "all_geom", loose));
  set_detail_members(model, root_detail, model.nodes.view_nodes);
}

const ATTRIBUTE_ITEM* view_mask(const GcoModel& model, int view) {
  const ATTRIBUTE_ITEM* item = model_attribute(model, view, 1);
  return item && item->nvalues >= 2 && item->values && item->values[1].mask ? item : nullptr;
}

void occurrences(const GcoModel& model, int ditto, int detail, std::set<int>& walking, int& count) {
  const int part = model_part_of(model, ditto);
  if (part < 0) return;
  if (part == detail) {
    ++count;
    return;
  }
  if (!walking.insert(part).second) return;
  const DETAIL* d = model_record<const DETAIL>(model, part, GCO_DETAIL);
  for (int i = 0; d && d->member_ids && i < d->num_ents; ++i) {
    const int member = d->member_ids[i];
    if (model_type(model, member) == GCO_DITTO && model_slot(model, member)->he_id >= 0)
      occurrences(model, member, detail, walking, count);
  }
  walking.erase(part);
}

}  // namespace

int create_ditto_node(GcoModel& model, const std::string& name) {
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  DITTO* ditto = create_ditto(2710, 0, 1.0, identity);
  const int id = new_node_slot(model, GCO_DITTO, ditto, 'n');
  if (id < 0) {
    free_ditto(&ditto);
    return -1;
  }
  add_tag_attribute(model.block->gco_data, id, name.c_str());
  log_debug("Created ditto gco id [%d]\n", id);
  return id;
}

int create_detail_node(GcoModel& model, const std::string& name) {
  DETAIL* detail = create_detail(2700, 0, nullptr);
  const int id = new_node_slot(model, GCO_DETAIL, detail, 'g');
  if (id < 0) {
    free_detail(&detail);
    return -1;
  }
  add_tag_attribute(model.block->gco_data, id, name.c_str());
  log_debug("Created detail gco id [%d]\n", id);
  return id;
}

void set_ditto_detail(GcoModel& model, int ditto, int detail) {
  if (DITTO* d = model_record<DITTO>(model, ditto, GCO_DITTO)) d->detail_id = detail;
}

void set_detail_members(GcoModel& model, int detail, const std::vector<int>& members) {
  set_members(model, detail, members, false);
}

void set_view_detail_members(GcoModel& model, int detail, const std::vector<int>& members) {
  set_members(model, detail, members, true);
}

int append_detail_member(GcoModel& model, int detail, int id) {
  DETAIL* d = detail >= 1 ? model_record<DETAIL>(model, detail, GCO_DETAIL) : nullptr;
  if (!d) return -1;
  std::vector<int> members(d->member_ids, d->member_ids + d->num_ents);
  members.push_back(id);
  set_members(model, detail, members, false);
  return 0;
}

int create_geometry_node(GcoModel& model, const std::string& name, const std::vector<int>& members) {
  const int ditto = create_ditto_node(model, name);
  const int detail = create_detail_node(model, name);
  set_ditto_detail(model, ditto, detail);
  set_detail_members(model, detail, members);
  return ditto;
}

int createAnyAssyGeomNodes(GcoModel& model) {
  model.nodes.next_slot = model.block->num_ents;
  model.nodes.assembly_pairs.clear();
  const Pdf_options& o = model_options(model);
  bool has_ditto = false;
  for (int id = 0; id < model.block->num_ents && !has_ditto; ++id) has_ditto = model_type(model, id) == GCO_DITTO;
  if (!(o.views_geom_filter & 8) && !has_ditto) return 1;
  if (!o.no_views && (o.views_geom_filter & (8 | 2))) {
    log_info("assembly level geom  - view filters enabled\n");
    build_view_nodes(model);
  }
  const std::vector<int> loose = loose_geometry(model);
  if (!loose.empty()) {
    const std::string root = root_node_name(model);
    create_geometry_node(model, root, loose);
    log_debug("Added an assy geom node [%s]\n", root.c_str());
  }
  std::set<int> parts;
  const int end = model.block->num_ents;
  for (int id = 0; id < end; ++id) {
    if (model_type(model, id) != GCO_DITTO || model_slot(model, id)->he_id < 0) continue;
    const int part = model_part_of(model, id);
    if (part < 0 || !parts.insert(part).second || is_leaf_node(model, id)) continue;
    const DETAIL* d = model_record<const DETAIL>(model, part, GCO_DETAIL);
    std::vector<int> geometry;
    for (int i = 0; d->member_ids && i < d->num_ents; ++i)
      if (model_type(model, d->member_ids[i]) != GCO_DITTO) geometry.push_back(d->member_ids[i]);
    if (geometry.empty()) continue;
    const std::string name = node_display_name(model, part) + "_assy_geom";
    const int node = create_geometry_node(model, name, geometry);
    append_detail_member(model, part, node);
    model.nodes.assembly_pairs.push_back(id);
    model.nodes.assembly_pairs.push_back(node);
    log_debug("Added an assy geom node [%s] [%d]\n", name.c_str(), node);
  }
  return 1;
}

bool view_has_mask(const GcoModel& model, int view) { return view_mask(model, view) != nullptr; }

bool visible_in_view(const GcoModel& model, int view, int id) {
  const HEntity_definition* s = model_slot(model, view);
  return view_has_mask(model, view) && !is_ent_erased_in_view(s->attributes, id);
}

int hide_geometry_components(const GcoModel& model, int view, std::vector<int>& list) {
  const int count = model.block->num_ents;
  if (const ATTRIBUTE_ITEM* mask = view_mask(model, view)) {
    log_debug("Hide Geom components : (view 3d %d) range %d-%d", view, mask->values[0].i, count);
    const auto& pairs = model.nodes.assembly_pairs;
    for (int id = 0; id < count; ++id) {
      const HEntity_definition* s = model_slot(model, id);
      if (!s->header || visible_in_view(model, view, id)) continue;
      int hidden = -1;
      if (model_type(model, id) == GCO_DITTO) {
        hidden = id;
        log_debug("-%d-,", id);
      } else if (model_type(model, id) == GCO_DETAIL) {
        const ATTRIBUTE_ITEM* parent = model_attribute(model, id, 40000, 'i');
        if (parent && parent->nvalues > 0 && parent->values[0].i != -1) {
          hidden = parent->values[0].i;
          log_debug("-%d(g)-,", hidden);
        }
      }
      if (hidden < 0) continue;
      list.push_back(hidden);
      for (std::size_t p = 0; p + 1 < pairs.size(); p += 2)
        if (pairs[p] == hidden) {
          list.push_back(pairs[p + 1]);
          log_debug("-%d(a)-,", pairs[p + 1]);
        }
    }
    log_debug("\n");
  }
  const int mode = model_options(model).views_geom_exploded;
  const Geometry_node_lists& n = model.nodes;
  if (mode >= 1 && mode <= 3) {
    for (std::size_t i = 0; i < n.entity_nodes.size(); ++i) {
      const int source = n.entity_sources[i];
      if (!visible_in_view(model, view, source)) list.push_back(n.entity_nodes[i]);
    }
  }
  if (mode != 1 && !n.view_pairs.empty()) {
    int own = -1;
    for (std::size_t p = 0; p + 1 < n.view_pairs.size(); p += 2)
      if (n.view_pairs[p] == view) own = n.view_pairs[p + 1];
    for (int node : n.view_nodes)
      if (node != own) list.push_back(node);
  }
  return static_cast<int>(list.size());
}

std::string node_display_name(const GcoModel& model, int id) {
  bool found = false;
  std::string name = model_tag_text(model, id, &found);
  if (found) return name;
  log_debug("No name for node [%d] - using ID\n", id);
  return formatted("node-%d", id);
}

std::string detail_display_name(const GcoModel& model) {
  const int part = model_part_of(model, model.current_id);
  bool found = false;
  std::string name = part >= 0 ? model_tag_text(model, part, &found) : "";
  if (found) return name;
  log_debug("No name for detail using [3DGeom-%d]\n", model.current_id);
  return formatted("3DGeom-%d", model.current_id);
}

std::string geometry_node_name(const GcoModel& model, int id) {
  if (!model.block || id >= model.block->num_ents) return formatted("Node-%d", id);
  const int type = model_type(model, id);
  if (type == GCO_POINT) return formatted("Point-%d", id);
  if (is_wireframe(type)) return formatted("Wireframe-%d", id);
  if (is_solid(type)) return formatted("3DGeom-%d", id);
  return formatted("Geom-%d", id);
}

bool design_file_name(const GcoModel& model, std::string& name, bool allow_none) {
  const HEntity_definition* s = model_slot(model, find_design_entity(model));
  const char* text = nullptr;
  for (int i = 0; s && s->attributes && s->attributes->items && i < s->attributes->count; ++i) {
    const ATTRIBUTE_ITEM& item = s->attributes->items[i];
    if (item.code == 33300005 && item.value_type == 't' && item.nvalues > 0 && item.values && item.values[0].t)
      text = item.values[0].t;
  }
  if (!text) {
    if (allow_none) return false;
    name = "Unknown";
    return true;
  }
  name = text;
  std::size_t cut = name.rfind('\\');
  if (cut == std::string::npos) cut = name.rfind('/');
  if (cut != std::string::npos && name.size() - cut - 1 > 1) name.erase(0, cut + 1);
  return true;
}

bool root_node_base_name(const GcoModel& model, std::string& name) {
  if (design_file_name(model, name, true)) return true;
  if (model.gco_path.empty()) return false;
  name = std::filesystem::path(model.gco_path).filename().string();
  name = name.substr(0, name.find('.'));
  return true;
}

std::string root_node_name(const GcoModel& model) {
  std::string base;
  return root_node_base_name(model, base) ? base + "_assy_geom" : "root_assy_geom";
}

int is_leaf_node(const GcoModel& model, int id) {
  const DETAIL* d = model_record<const DETAIL>(model, model_part_of(model, id), GCO_DETAIL);
  for (int i = 0; d && d->member_ids && i < d->num_ents; ++i)
    if (model_type(model, d->member_ids[i]) == GCO_DITTO) return 0;
  return 1;
}

int is_bom_leaf(const GcoModel& model, int id) {
  return model_attribute(model, model_part_of(model, id), 40005) ? 1 : 0;
}

int count_detail_occurrences(const GcoModel& model, int detail) {
  int count = 0;
  for (int id = 0; model.block && id < model.block->num_ents; ++id) {
    const HEntity_definition* s = model_slot(model, id);
    if (model_type(model, id) != GCO_DITTO || s->header->usage != 'n' || s->he_id < 0) continue;
    std::set<int> walking;
    occurrences(model, id, detail, walking, count);
  }
  return count;
}
