// The expansion of details per solid.
#include "pdf3d/prep/detail_expansion.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/records/structure.h"
#include "pdf3d/prep/model_access.h"
#include "runtime/core/progress.h"

namespace {

int header_type(const GcoModel& model, int id) {
  const HEntity_definition* s = model_slot(model, id);
  return s && s->header ? gco_dispatch_type(s->header->entity_type) : 0;
}

void set_usage(GcoModel& model, int id, char usage) {
  if (HEntity_definition* s = model_slot(model, id); s && s->header) s->header->usage = usage;
}

bool is_solid(int type) {
  return type == GCO_BREPSOL || type == GCO_OPENSOL || type == GCO_FCETSOL || type == GCO_FCETSOL2;
}

bool is_structure(int type) {
  return type == GCO_DESIGN || type == GCO_DETAIL || type == GCO_DITTO || type == GCO_DIMENSION2;
}

void add_item(GcoModel& model, int id, ATTRIBUTES* item) {
  if (!item) return;
  HEntity_definition& s = model.block->gco_data[id];
  if (s.attributes) modify_attributes(&s.attributes, 'c', &item);
  else modify_attributes(&s.attributes, '=', &item);
  free_attributes(&item);
}

void expand_node_attribute(GcoModel& model, int id) {
  if (model_attribute(model, id, 30001)) return;
  add_item(model, id, create_attributes(1900, 1, 30001, 'u', "EXPAND_NODE", 't', 1, "IS_EXPANDED_NODE"));
}

void copy_density_attribute(GcoModel& model, int from, int to) {
  const HEntity_definition* s = model_slot(model, from);
  if (!s || !s->attributes || !s->attributes->items) return;
  for (int i = 0; i < s->attributes->count; ++i) {
    const ATTRIBUTE_ITEM& item = s->attributes->items[i];
    if (item.code != 84444 || item.value_type != 't' || std::strcmp(item.name, "SAMDensity") != 0) continue;
    if (item.nvalues < 1 || !item.values || !item.values[0].t || !item.values[0].t[0]) continue;
    const std::string text = item.values[0].t;
    add_item(model, to, create_attributes(1900, 1, 84444, 'u', "SAMDensity", 't', 1, text.c_str()));
  }
}

// A ditto (slot n) and its detail (slot n + 1) of the name: the ditto, or
// -1 when the block cannot grow.
int new_pair(GcoModel& model, const std::string& name, const std::vector<int>& members) {
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const int ditto = append_model_entity(model, GCO_DITTO, create_ditto(2710, -1, 1.0, identity), 'n');
  if (ditto < 0) return -1;
  add_tag_attribute(model.block->gco_data, ditto, name.c_str());
  DETAIL* record = create_detail(2700, static_cast<int>(members.size()), members.data());
  const int detail = append_model_entity(model, GCO_DETAIL, record, 'g');
  if (detail < 0) return -1;
  add_tag_attribute(model.block->gco_data, detail, name.c_str());
  expand_node_attribute(model, detail);
  static_cast<DITTO*>(model.block->gco_data[ditto].entity)->detail_id = detail;
  for (int m : members) set_usage(model, m, 'g');
  return ditto;
}

int add_solid_instance(GcoModel& model, int solid, int number, const std::string* prefix, int density_source) {
  char name[600];
  if (prefix) std::snprintf(name, sizeof name, "%s-solid-%d", prefix->c_str(), number);
  else std::snprintf(name, sizeof name, "solid-%d", number);
  log_info("Solid name [%s]\n", name);
  const int ditto = new_pair(model, name, {solid});
  if (ditto >= 0) copy_density_attribute(model, density_source, ditto + 1);
  return ditto;
}

int add_geometry_instance(GcoModel& model, const std::vector<int>& items, const std::string* prefix) {
  if (items.empty()) return 0;
  const std::string name = prefix ? *prefix + "_geom" : "no_solid_geom";
  const int ditto = new_pair(model, name, items);
  for (int item : items)
    log_debug("[%s] no solid item type %d\n", prefix ? prefix->c_str() : "", header_type(model, item));
  return ditto < 0 ? 0 : ditto;
}

void expand_detail_members(GcoModel& model) {
  const int count = model.block->num_ents;
  for (int id = 0; id < count; ++id) {
    if (!model_live(model, id) || header_type(model, id) != GCO_DETAIL || !model_slot(model, id)->entity) continue;
    bool named = false;
    const std::string name = model_tag_text(model, id, &named);
    const DETAIL* d = static_cast<const DETAIL*>(model_slot(model, id)->entity);
    if (d->num_ents < 1) continue;
    const std::vector<int> members(d->member_ids, d->member_ids + d->num_ents);
    std::vector<int> dittos, kept, geometry;
    int number = 0, last = 0;
    bool failed = false;
    for (int m : members) {
      const int type = header_type(model, m);
      if (is_solid(type)) {
        const int ditto = add_solid_instance(model, m, number++, named ? &name : nullptr, id);
        if (ditto < 0) {
          failed = true;
          break;
        }
        log_debug("New Ditto %d for a solid %d in a detail %d\n", ditto, m, id);
        dittos.push_back(ditto);
        last = ditto;
      } else if (is_structure(type)) {
        kept.push_back(m);
      } else {
        log_debug("New Ditto %d for a non solid %d in a detail %d\n", last, m, id);
        geometry.push_back(m);
      }
    }
    if (!failed && !geometry.empty()) {
      const int ditto = add_geometry_instance(model, geometry, named ? &name : nullptr);
      if (ditto > 0) dittos.push_back(ditto);
      else failed = true;
    }
    if (failed) {
      log_error("Detail %d not expanded - the block cannot grow\n", id);
      return;
    }
    std::vector<int> list(dittos);
    list.insert(list.end(), kept.begin(), kept.end());
    if (!replace_detail_members(model, id, list)) continue;
    for (int m : dittos) {
      set_usage(model, m, 'g');
      log_debug("(new ditto) adding %d to %d \n", m, id);
    }
    for (int m : kept) {
      set_usage(model, m, 'g');
      log_debug("adding %d to %d \n", m, id);
    }
    set_usage(model, id, 'g');
  }
}

int expand_top_level_items(GcoModel& model, const std::string* prefix) {
  int density = -1;
  std::vector<int> solids, geometry;
  for (int id = 0; id < model.block->num_ents; ++id) {
    const int type = header_type(model, id);
    if (type == GCO_DESIGN) density = id;
    if (!model_live(model, id) || model_slot(model, id)->header->usage != 'n') continue;
    if (is_solid(type)) solids.push_back(id);
    else if (!is_structure(type) && type != GCO_ESPACE) geometry.push_back(id);
  }
  log_debug("SOLIDS IN BLOCK : found %d solids %d other items ...\n", static_cast<int>(solids.size()),
            static_cast<int>(geometry.size()));
  for (std::size_t i = 0; i < solids.size(); ++i)
    if (add_solid_instance(model, solids[i], static_cast<int>(i), prefix, density) < 0) return 0;
  return add_geometry_instance(model, geometry, prefix);
}

}  // namespace

void expand_gco_detail_entities(GcoModel& model, const std::string& input_path) {
  log_debug("Expand GCO Detail Entities (new detail per solid) ...\n");
  expand_detail_members(model);
  std::string prefix;
  bool has_prefix = false;
  std::size_t cut = input_path.rfind('\\');
  if (cut == std::string::npos) cut = input_path.rfind('/');
  if (cut != std::string::npos) {
    has_prefix = true;
    prefix = cut + 1 < input_path.size() ? input_path.substr(cut + 1) : input_path.substr(cut);
  }
  expand_top_level_items(model, has_prefix ? &prefix : nullptr);
}
