// The occurrence tree and the group explosion.
#include "pdf3d/prep/occurrence_tree.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

#include "gco/access/attribute_rows.h"
#include "gco/model/attributes.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/structure.h"
#include "pdf3d/prep/model_access.h"
#include "runtime/core/progress.h"

namespace {

const double identity_transform[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

DITTO* live_ditto(const GcoModel& model, int id) {
  return model_live(model, id) ? model_record<DITTO>(model, id, GCO_DITTO) : nullptr;
}

DETAIL* detail_record(const GcoModel& model, int id) { return model_record<DETAIL>(model, id, GCO_DETAIL); }

void copy_name(GcoModel& model, int from, int to) {
  char name[512] = "";
  if (copy_tag_attribute_text(model.block->gco_data, from, name, sizeof name) == 0 && name[0])
    add_tag_attribute(model.block->gco_data, to, name);
}

// The run of one occurrence tree: the dittos of each detail in slot order
// (an entry whose ditto now places another detail is stale and skipped).
struct Tree_run {
  GcoModel& model;
  bool full;
  std::vector<std::vector<int>> dittos_of;

  std::vector<int>& list(int detail) {
    if (detail >= static_cast<int>(dittos_of.size())) dittos_of.resize(static_cast<std::size_t>(detail) + 1);
    return dittos_of[static_cast<std::size_t>(detail)];
  }
  void point(int ditto, int detail) {
    DITTO* d = live_ditto(model, ditto);
    if (!d || detail < 0) return;
    d->detail_id = detail;
    std::vector<int>& l = list(detail);
    l.insert(std::upper_bound(l.begin(), l.end(), ditto), ditto);
  }
  int new_detail(int named_after, const DETAIL* members) {
    DETAIL* record = members ? create_detail(2700, members->num_ents, members->member_ids) : create_detail(-1);
    const int id = record ? append_model_entity(model, GCO_DETAIL, record, 'g') : -1;
    if (id < 0) return -1;
    copy_name(model, named_after, id);
    log_info("\t\tNew detail created for %s\n", model_tag_text(model, named_after).c_str());
    return id;
  }
  int clone_leaf(int detail) {
    const int copy = new_detail(detail, detail_record(model, detail));
    if (copy >= 0)
      log_info("Leaf Detail %d cloned for  - %s (%d)\n", copy, model_tag_text(model, detail).c_str(), detail);
    return copy;
  }
  int clone_ditto(int ditto) {
    const DITTO* d = live_ditto(model, ditto);
    if (!d) return -1;
    DITTO* record = create_ditto(2710, d->detail_id, d->scale, d->transform);
    const HEntity_definition* s = model_slot(model, ditto);
    const int id = record ? append_model_entity(model, GCO_DITTO, record, 'g', s->header->visible) : -1;
    if (id < 0) return -1;
    copy_name(model, ditto, id);
    if (d->detail_id >= 0) list(d->detail_id).push_back(id);
    return id;
  }
  void add_to_detail(int detail, int member) {
    if (detail < 0) return;
    DETAIL* d = detail_record(model, detail);
    if (!d) {
      log_error("_create_occurrence_tree_addItemToDetail - Expected Detail Id %d\n", detail);
      return;
    }
    int* grown = static_cast<int*>(gco_realloc(d->member_ids, sizeof(int) * (static_cast<std::size_t>(d->num_ents) + 1)));
    if (!grown) return;
    d->member_ids = grown;
    d->member_ids[d->num_ents++] = member;
    model_slot(model, detail)->header->usage = 'g';
  }
  int detail_of(int ditto) {
    const DITTO* d = live_ditto(model, ditto);
    return d ? d->detail_id : -1;
  }
  int copy_branch(int a, int b, bool top);
  void split(int detail);
};

int Tree_run::copy_branch(int a, int b, bool top) {
  if (b == -1) return -1;
  const int d = detail_of(a);
  const bool assembly = is_assembly_ditto(model, a) == 1;
  if (top && assembly) {
    const int fresh = new_detail(d, nullptr);
    if (fresh < 0) return -1;
    log_info("NEW: Ditto -> Detail - %d\n", b);
    point(b, fresh);
    const DETAIL* members = detail_record(model, d);
    const std::vector<int> ids(members->member_ids, members->member_ids + members->num_ents);
    for (int m : ids)
      if (model_type(model, m) == GCO_DITTO) copy_branch(m, b, false);
    return fresh;
  }
  if (top) {
    if (full) return clone_leaf(d);
    log_info("Leaf Detail no need to create - %s (%d)\n", model_tag_text(model, d).c_str(), d);
    return d;
  }
  const int copy = clone_ditto(a);
  if (copy < 0) return -1;
  if (assembly) {
    log_info("NEW:  Ditto %d -> %d\n", detail_of(b), copy);
    add_to_detail(detail_of(b), copy);
    copy_branch(a, copy, true);
  } else {
    log_info("NEW: Leaf Ditto %d -> OLD Detail %d    (parent %d)\n", copy, d, b);
    log_info("NEW:  Ditto %d -> %d\n", detail_of(b), copy);
    add_to_detail(detail_of(b), copy);
  }
  return -1;
}

void Tree_run::split(int detail) {
  const std::vector<int> dittos = list(detail);
  int occurrence = 0;
  for (int t : dittos) {
    if (detail_of(t) != detail) continue;
    if (++occurrence == 1) continue;
    if (is_assembly_ditto(model, detail) != 1) {
      log_info("---- Multi occurrence skip leaf node %d\n", detail);
      if (full) {
        const int copy = clone_leaf(detail);
        if (copy >= 0) {
          point(t, copy);
          log_info("Leaf Ditto %d -> Detail %d clone\n", t, copy);
        }
      }
      return;
    }
    log_info("---- Multi occurrence %d of det %d at ditto %d\n", occurrence, detail, t);
    const int fresh = copy_branch(t, t, true);
    if (model_type(model, fresh) != GCO_DETAIL) {
      log_error("Expected new branch DETAIL !!! %d\n", fresh);
    } else if (model_type(model, t) != GCO_DITTO) {
      log_error("Expected parent DITTO !!! %d\n", t);
    } else {
      log_info("LINK: old ditto %d -> new branch (detail) %d\n", t, fresh);
      point(t, fresh);
    }
  }
}

bool top_level_ditto(const GcoModel& model, int id) {
  return live_ditto(model, id) && model_slot(model, id)->header->usage == 'n';
}

// The depth of every detail a top-level ditto reaches: the first visit of
// a walk over the top-level dittos in slot order, depth first in member
// order.  A detail met again is not walked again (its subtree was).
void detail_depths(const GcoModel& model, int detail, int depth, std::vector<int>& depths) {
  if (detail < 0 || detail >= static_cast<int>(depths.size()) || depths[static_cast<std::size_t>(detail)] >= 0) return;
  const DETAIL* d = detail_record(model, detail);
  if (!d) return;
  depths[static_cast<std::size_t>(detail)] = depth;
  for (int i = 0; i < d->num_ents; ++i)
    if (const DITTO* m = live_ditto(model, d->member_ids[i])) detail_depths(model, m->detail_id, depth + 1, depths);
}

void print_subtree(GcoModel& model, int ditto, int level, bool colours, std::set<int>& path, std::string& out);

int next_test_colour(GcoModel& model, int id) {
  static const int cycle[16][3] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},   {0, 255, 255},
                                   {255, 0, 255}, {255, 255, 0}, {0, 0, 0},     {255, 255, 255},
                                   {0, 0, 128},   {0, 128, 128}, {128, 0, 128}, {128, 128, 0},
                                   {0, 128, 128}, {0, 128, 0},   {128, 0, 0},   {255, 0, 0}};
  const int* c = cycle[model.test_colour_next];
  model.test_colour_next = (model.test_colour_next + 1) % 16;
  if (model_attribute(model, id, 1002)) return 0;
  return add_colour_attribute(model.block->gco_data, id, 100, c[0] * 65025 + c[1] * 255 + c[2]);
}

void print_subtree(GcoModel& model, int ditto, int level, bool colours, std::set<int>& path, std::string& out) {
  const int detail = model_part_of(model, ditto);
  const DETAIL* d = detail_record(model, detail);
  if (!d || !path.insert(detail).second) return;
  const std::string indent(static_cast<std::size_t>(level) * 4, ' ');
  const std::vector<int> members(d->member_ids, d->member_ids + d->num_ents);
  for (int m : members) {
    const DITTO* md = live_ditto(model, m);
    if (!md) continue;
    char ids[64];
    std::snprintf(ids, sizeof ids, " (%d ->%d)\n", m, md->detail_id);
    out += indent + "--" + model_tag_text(model, m) + ids + indent + "|\n";
    if (colours && is_assembly_ditto(model, m) != 1) next_test_colour(model, m);
    print_subtree(model, m, level + 1, colours, path, out);
  }
  path.erase(detail);
}

int new_group_ditto(GcoModel& model, int group, char usage) {
  DITTO* record = create_ditto(2710, group, 1.0, identity_transform);
  const char visible = model_slot(model, group)->header->visible;
  const int id = record ? append_model_entity(model, GCO_DITTO, record, usage, visible) : -1;
  if (id < 0) return -1;
  model_slot(model, id)->he_id = group;
  const std::string name = model_tag_text(model, group);
  add_tag_attribute(model.block->gco_data, id, name.empty() ? "UNKNOWN" : name.c_str());
  return id;
}

void convert_nested_groups(GcoModel& model, int id, bool top, std::set<int>& path) {
  const HEntity_definition* s = model_slot(model, id);
  if (!s || !s->entity || !path.insert(id).second) return;
  bool held_groups = false;
  const int count = static_cast<const DETAIL*>(s->entity)->num_ents;
  for (int i = 0; i < count; ++i) {
    const int b = static_cast<const DETAIL*>(model_slot(model, id)->entity)->member_ids[i];
    if (model_type(model, b) != GCO_GROUP) continue;
    held_groups = true;
    convert_nested_groups(model, b, false, path);
    const int ditto = new_group_ditto(model, b, 'g');
    if (ditto >= 0) static_cast<DETAIL*>(model_slot(model, id)->entity)->member_ids[i] = ditto;
    model_slot(model, b)->header->entity_type = GCO_DETAIL;
    static_cast<DETAIL*>(model_slot(model, b)->entity)->record_type = GCO_DETAIL;
    if (ditto >= 0) add_int_attribute(model.block, b, 40000, "PARENT DITTO", ditto);
  }
  path.erase(id);
  if (top && held_groups) {
    log_debug("Detail %d is a BOM LEAF node\n", id);
    add_int_attribute(model.block, id, 40005, "BOM LEAF NODE", 1);
  }
}

}  // namespace

int is_assembly_ditto(const GcoModel& model, int id) {
  const DETAIL* d = detail_record(model, model_part_of(model, id));
  if (!d) return 0;
  for (int i = 0; i < d->num_ents; ++i)
    if (live_ditto(model, d->member_ids[i])) return 1;
  return 0;
}

void build_occurrence_tree(GcoModel& model, int setting) {
  const int count = model.block->num_ents;
  Tree_run run{model, setting == 2, {}};
  std::vector<int> details;
  std::vector<int> depths(static_cast<std::size_t>(count), -1);
  for (int id = 0; id < count; ++id) {
    if (model_live(model, id) && detail_record(model, id)) details.push_back(id);
    if (const DITTO* d = live_ditto(model, id))
      if (d->detail_id >= 0) run.list(d->detail_id).push_back(id);
  }
  for (int id = 0; id < count; ++id)
    if (top_level_ditto(model, id)) detail_depths(model, live_ditto(model, id)->detail_id, 0, depths);
  int deepest = -1;
  for (int d : details) deepest = std::max(deepest, depths[static_cast<std::size_t>(d)]);
  for (int depth = 0; depth <= deepest; ++depth)
    for (int d : details)
      if (depths[static_cast<std::size_t>(d)] == depth) run.split(d);
}

std::string instance_tree_text(GcoModel& model, const char* title, bool colours) {
  std::string out = std::string("---- ") + title + " ----\n";
  for (int id = 0; id < model.block->num_ents; ++id) {
    if (!top_level_ditto(model, id)) continue;
    char ids[64];
    std::snprintf(ids, sizeof ids, " (%d ->%d)\n|\n", id, live_ditto(model, id)->detail_id);
    out += model_tag_text(model, id) + ids;
    std::set<int> path;
    print_subtree(model, id, 1, colours, path, out);
  }
  return out;
}

void print_instance_tree(GcoModel& model, const char* title, bool colours) {
  log_info(own_text, instance_tree_text(model, title, colours).c_str());
}

void explode_groups(GcoModel& model) {
  const int count = model.block->num_ents;
  for (int id = 0; id < count; ++id) {
    if (!model_live(model, id)) continue;
    std::set<int> path;
    const int type = model_type(model, id);
    if (type == GCO_DETAIL) {
      convert_nested_groups(model, id, true, path);
    } else if (type == GCO_GROUP && model_slot(model, id)->header->usage == 'n') {
      convert_nested_groups(model, id, false, path);
      const int ditto = new_group_ditto(model, id, 'n');
      if (ditto >= 0) add_int_attribute(model.block, id, 40000, "PARENT DITTO", ditto);
      model_slot(model, id)->header->entity_type = GCO_DETAIL;
      static_cast<DETAIL*>(model_slot(model, id)->entity)->record_type = GCO_DETAIL;
      model_slot(model, id)->header->usage = 'g';
    }
  }
}
