// The removal of GROUPs.
#include "pdf3d/prep/group_removal.h"

#include <set>
#include <vector>

#include "gco/records/structure.h"
#include "pdf3d/prep/model_access.h"
#include "runtime/core/progress.h"

namespace {

// The group's members (nested groups flattened) appended to `into`, or
// with no list given made top-level entities; every group met is listed
// in `met` (each once).
void flatten_group(GcoModel& model, int group, std::vector<int>* into, std::set<int>& met) {
  const DETAIL* g = model_record<const DETAIL>(model, group, GCO_GROUP);
  if (!g || !met.insert(group).second) return;
  const std::vector<int> members(g->member_ids, g->member_ids + g->num_ents);
  for (int m : members) {
    if (model_type(model, m) == GCO_GROUP) {
      flatten_group(model, m, into, met);
    } else if (into) {
      into->push_back(m);
    } else if (HEntity_definition* s = model_slot(model, m); s && s->header) {
      s->header->usage = 'n';
    }
  }
}

void take_out(GcoModel& model, const std::set<int>& groups) {
  for (int g : groups) model_slot(model, g)->he_id = -1;
}

// A detail's groups replaced by their members, moved to the end of its
// list.  The list is built aside and swapped in whole: when it cannot be
// had the detail keeps its groups and an error line names it.
void flatten_detail_groups(GcoModel& model, int detail) {
  DETAIL* d = model_record<DETAIL>(model, detail, GCO_DETAIL);
  if (!d) return;
  std::vector<int> kept, moved;
  std::vector<int> groups;
  for (int i = 0; i < d->num_ents; ++i) {
    const int m = d->member_ids[i];
    if (model_type(model, m) == GCO_GROUP) groups.push_back(m);
    else kept.push_back(m);
  }
  if (groups.empty()) return;
  std::set<int> met;
  for (int g : groups) flatten_group(model, g, &moved, met);
  kept.insert(kept.end(), moved.begin(), moved.end());
  if (!replace_detail_members(model, detail, kept)) {
    log_error("Groups of detail %d not removed - no room for its members\n", detail);
    return;
  }
  take_out(model, met);
}

}  // namespace

void remove_group_entities(GcoModel& model) {
  for (int id = 0; id < model.block->num_ents; ++id) {
    if (!model_live(model, id)) continue;
    const int type = model_type(model, id);
    if (type == GCO_DETAIL) {
      flatten_detail_groups(model, id);
    } else if (type == GCO_GROUP && model_slot(model, id)->header->usage == 'n') {
      std::set<int> met;
      flatten_group(model, id, nullptr, met);
      take_out(model, met);
    }
  }
}
