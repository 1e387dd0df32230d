// Entity selection and named type ids.
#include "pdf3d/prep/entity_selection.h"

#include <algorithm>
#include <cstdio>

#include "frame/reports/entity_account.h"
#include "gco/records/structure.h"
#include "model_ops/extents.h"
#include "pdf3d/base/pdf_option_values.h"
#include "pdf3d/prep/model_access.h"
#include "runtime/core/progress.h"

int getNamedTypeIds(const GcoModel& model, std::vector<int>& list, int part, int type) {
  const std::size_t before = list.size();
  const bool model_level = part < 0 || (part == 0 && model_slot(model, 0) && model_slot(model, 0)->header &&
                                        model_type(model, 0) != GCO_DETAIL);
  if (model_level) {
    for (int id = 0; model.block && id < model.block->num_ents; ++id) {
      const HEntity_definition* s = model_slot(model, id);
      if (!s->header || model_type(model, id) != type || s->header->usage != 'n') continue;
      if (s->he_id < 0) {
        log_debug("getNamedTypeIds id - %d type %d  (invalid he id < 0)\n", id, type);
        continue;
      }
      list.push_back(id);
    }
  } else {
    const int detail = model_part_of(model, part);
    const DETAIL* d = model_record<const DETAIL>(model, detail, GCO_DETAIL);
    if (!d) return 0;
    const bool views_filter = !model_options(model).views_filter.empty();
    for (int i = 0; d->member_ids && i < d->num_ents; ++i) {
      const int member = d->member_ids[i];
      if (model_type(model, member) != type) continue;
      if (type == GCO_VIEW_3D && views_filter && model_slot(model, member)->he_id < 0) {
        log_debug("getNamedTypeIds id - %d type %d  (invalid he id < 0)\n", member, type);
        continue;
      }
      list.push_back(member);
    }
  }
  return list.size() > before ? 1 : 0;
}

namespace {

bool is_wireframe(int type) { return type == GCO_CONIC || type == GCO_STRING || type == GCO_PCURVE; }

bool shown(const GcoModel& model, int id) {
  const HEntity_definition* s = model_slot(model, id);
  return s->header->visible != 'n' || model_options(model).invisible;
}

// The current part's members with he_id >= 0 that the test takes.
template <typename Take>
int part_members(const GcoModel& model, std::vector<int>& list, Take take) {
  const int before = static_cast<int>(list.size());
  const DETAIL* d = model_record<const DETAIL>(model, model_part_of(model, model.current_id), GCO_DETAIL);
  for (int i = 0; d && d->member_ids && i < d->num_ents; ++i) {
    const int id = d->member_ids[i];
    if (model_type(model, id) != 0 && model_slot(model, id)->he_id >= 0 && take(model_type(model, id), id))
      list.push_back(id);
  }
  return static_cast<int>(list.size()) - before;
}

}  // namespace

int list_part_solids(const GcoModel& model, std::vector<int>& list) {
  return part_members(model, list, [](int type, int) { return type == GCO_BREPSOL || type == GCO_OPENSOL; }) > 0;
}

int list_part_facetted_solids(const GcoModel& model, std::vector<int>& list) {
  return part_members(model, list, [](int type, int) { return type == GCO_FCETSOL || type == GCO_FCETSOL2; }) > 0;
}

int list_part_points(const GcoModel& model, std::vector<int>& list) {
  return part_members(model, list, [](int type, int) { return type == GCO_POINT; });
}

int list_part_wireframe(const GcoModel& model, std::vector<int>& list) {
  return part_members(model, list, [&model](int type, int id) { return is_wireframe(type) && shown(model, id); });
}

int list_model_wireframe(const GcoModel& model, std::vector<int>& list) {
  const int before = static_cast<int>(list.size());
  for (int id = 0; model.block && id < model.block->num_ents; ++id) {
    const HEntity_definition* s = model_slot(model, id);
    if (is_wireframe(model_type(model, id)) && s->header->usage == 'n' && s->he_id >= 0 && shown(model, id))
      list.push_back(id);
  }
  return static_cast<int>(list.size()) - before;
}

int get_point_attribute(const GcoModel& model, int id, int after, double point[3]) {
  const HEntity_definition* s = model_slot(model, id);
  if (!s || !s->attributes || !s->attributes->items) return 0;
  for (int i = after > 0 ? after + 1 : 0; i < s->attributes->count; ++i) {
    const ATTRIBUTE_ITEM& item = s->attributes->items[i];
    if (item.code != 241103 || item.value_type != 'd' || item.nvalues < 3 || !item.values) continue;
    for (int k = 0; k < 3; ++k) point[k] = item.values[k].d;
    return 1;
  }
  return 0;
}

int find_design_entity(const GcoModel& model) {
  for (int id = 0; model.block && id < model.block->num_ents; ++id)
    if (model_type(model, id) == GCO_DESIGN) return id;
  return -1;
}

int get_read_leg_code(const GcoModel& model, int* code) {
  const ATTRIBUTE_ITEM* item = model_attribute(model, find_design_entity(model), 30313, 'i');
  if (!item || item->nvalues < 1 || !item->values) return -1;
  *code = item->values[0].i;
  return 0;
}

bool is_loose_geometry(const GcoModel& model, int id) {
  const HEntity_definition* s = model_slot(model, id);
  if (!s || !s->header || s->he_id < 0 || s->header->usage != 'n') return false;
  switch (model_type(model, id)) {
    case GCO_UNKNOWN:
    case GCO_DESIGN:
    case GCO_ESPACE:
    case GCO_DETAIL:
    case GCO_DITTO:
    case GCO_DIMENSION2:
    case GCO_VIEW_3D: return false;
    default: return true;
  }
}

int list_loose_geometry(const GcoModel& model, std::vector<int>& list) {
  const std::size_t before = list.size();
  for (int id = 0; model.block && id < model.block->num_ents; ++id)
    if (is_loose_geometry(model, id)) list.push_back(id);
  return list.size() > before ? 1 : 0;
}

int list_child_dittos(const GcoModel& model, int ditto, std::vector<int>& list) {
  const std::size_t before = list.size();
  getNamedTypeIds(model, list, model_part_of(model, ditto) < 0 ? -1 : ditto, GCO_DITTO);
  return list.size() > before ? 1 : 0;
}

int collect_ditto_closure(const GcoModel& model, int ditto, std::vector<int>& list) {
  if (std::find(list.begin(), list.end(), ditto) == list.end()) {
    list.push_back(ditto);
    const DETAIL* d = model_record<const DETAIL>(model, model_part_of(model, ditto), GCO_DETAIL);
    for (int i = 0; d && d->member_ids && i < d->num_ents; ++i)
      if (model_type(model, d->member_ids[i]) == GCO_DITTO) collect_ditto_closure(model, d->member_ids[i], list);
  }
  return static_cast<int>(list.size());
}

int find_owning_detail(const GcoModel& model, int id) {
  if (id < 0 || !model.block || id >= model.block->num_ents) return -1;
  for (int detail = 0; detail < model.block->num_ents; ++detail) {
    const DETAIL* d = model_record<const DETAIL>(model, detail, GCO_DETAIL);
    if (d && d->member_ids && std::find(d->member_ids, d->member_ids + d->num_ents, id) != d->member_ids + d->num_ents)
      return detail;
  }
  return -1;
}

void block_extents(const GcoModel& model, double box[6]) {
  gco_entity_extents(model.block, 0, model.block->num_ents, 'm', 0, 0, box);
}

void model_geometry_extents(const GcoModel& model, double box[6]) {
  if (!model.geometry_box_found) {
    gco_entity_extents(model.block, 0, model.block->num_ents, 'm', 0, 1, model.geometry_box);
    model.geometry_box_found = true;
  }
  std::copy(model.geometry_box, model.geometry_box + 6, box);
}

namespace {
// The kinds of the block the PRC and U3D models have no form for: no part
// of the document is made of them.
const char* kind_without_model_form(int type) {
  switch (type) {
    case GCO_SKETCH: return "sketch";
    case GCO_CONSTRAINT: return "constraint";
    case GCO_EXPRESSION: return "expression";
    case GCO_COMP_CRV: return "composite curve";
    case GCO_TEXT: return "text";
    case GCO_DIMENSION: return "drafting dimension";
    case GCO_DRAWING: return "drawing";
    case GCO_VIEW: return "drawing view";
    case GCO_X_HATCH: return "cross hatch";
    case GCO_CST: return "CST";
    default: return nullptr;
  }
}
}  // namespace

void account_kinds_without_model_form(const GcoModel& model) {
  if (!model.block) return;
  const char* target = model.output_mode == 7 ? "U3D" : "PRC";
  std::vector<int> expressions;
  for (int id = 0; id < model.block->num_ents; ++id) {
    if (!account_holds(id) || !account_slot_pending(id)) continue;
    const int type = model_type(model, id);
    const char* kind = kind_without_model_form(type);
    if (!kind) continue;
    // An expression goes with the sketches that list it (named so when
    // they are); one that no sketch carries is named on its own below.
    if (type == GCO_EXPRESSION) {
      expressions.push_back(id);
      continue;
    }
    char reason[96];
    std::snprintf(reason, sizeof reason, "a %s has no %s form: not converted", kind, target);
    account_not_written(id, reason);
  }
  if (expressions.empty()) return;
  account_settle_expressions();
  char reason[96];
  std::snprintf(reason, sizeof reason, "an expression has no %s form: not converted", target);
  for (int id : expressions)
    if (account_slot_pending(id)) account_not_written(id, reason);
}
