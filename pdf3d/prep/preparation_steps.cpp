// Short steps of the model preparation.
#include "pdf3d/prep/preparation_steps.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

#include "gco/model/attributes.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/structure.h"
#include "gco/model/entity_header.h"
#include "gco/records/brep_topology.h"
#include "pdf3d/base/pdf_option_values.h"
#include "pdf3d/prep/entity_selection.h"
#include "pdf3d/prep/model_access.h"
#include "pdf3d/prep/occurrence_tree.h"
#include "pdf3d/prep/group_removal.h"
#include "pdf3d/prep/view_queries.h"
#include "runtime/core/progress.h"

namespace {

bool name_passes(const std::string& name, const std::string& pattern, bool lead, bool trail) {
  if (name.find(pattern) == std::string::npos) return false;
  if (!lead && !trail) return name.size() == pattern.size();
  if (pattern.size() >= name.size()) return false;
  if (lead && name.compare(name.size() - pattern.size(), pattern.size(), pattern) != 0 && !trail) return false;
  if (trail && name.compare(0, pattern.size(), pattern) != 0 && !lead) return false;
  return true;
}

// The faces of the first shell.
int first_shell_count(const BREPSOL* s) { return s->nshells > 0 && s->nfaces && s->faceid ? s->nfaces[0] : 0; }

// The open solids among `solids` become the first, holding their distinct
// first-shell faces in order of appearance: how many were met and faces
// gathered.
std::pair<int, int> merge_open_solids(GcoModel& model, const std::vector<int>& solids) {
  std::vector<int> faces;
  std::set<int> seen;
  int met = 0, kept = -1;
  for (int id : solids) {
    BREPSOL* s = model_record<BREPSOL>(model, id, GCO_OPENSOL);
    if (!s || model_slot(model, id)->he_id == -1) continue;
    ++met;
    for (int f = 0; f < first_shell_count(s); ++f)
      if (seen.insert(s->faceid[f]).second) faces.push_back(s->faceid[f]);
    if (kept < 0) {
      kept = id;
      continue;
    }
    model_slot(model, id)->he_id = -1;
    gco_free(s->faceid);
    s->faceid = nullptr;
    for (int i = 0; i < s->nshells && s->nfaces; ++i) s->nfaces[i] = 0;
  }
  if (met > 1 && faces.size() > 1) {
    BREPSOL* s = model_record<BREPSOL>(model, kept, GCO_OPENSOL);
    int rest = 0;
    for (int i = 1; i < s->nshells; ++i) rest += s->nfaces[i];
    const int own = first_shell_count(s);
    std::vector<int> all(faces);
    if (s->faceid) all.insert(all.end(), s->faceid + own, s->faceid + own + rest);
    int* list = static_cast<int*>(gco_malloc(sizeof(int) * all.size()));
    if (list && s->nshells > 0 && s->nfaces) {
      std::copy(all.begin(), all.end(), list);
      gco_free(s->faceid);
      s->faceid = list;
      s->nfaces[0] = static_cast<int>(faces.size());
    } else {
      gco_free(list);
    }
  }
  return {met, static_cast<int>(faces.size())};
}

bool is_motion(const ATTRIBUTE_ITEM& item) {
  return item.code == 44445 && item.value_type == 'd' && item.nvalues >= 13 && item.values;
}

const ATTRIBUTES* ditto_attributes(const GcoModel& model, int ditto) {
  if (!check_model_type(model, ditto, GCO_DITTO)) return nullptr;
  const HEntity_definition* s = model_slot(model, ditto);
  return s->he_id >= 0 && s->attributes && s->attributes->items ? s->attributes : nullptr;
}

}  // namespace

int apply_views_filter(GcoModel& model) {
  const std::string& text = model_options(model).views_filter;
  if (text.empty()) return 1;
  log_info("views_filter  - activated\n");
  std::string pattern;
  for (char c : text)
    if (c != '*') pattern += c;
  const bool lead = text.size() >= 2 && text.front() == '*';
  const bool trail = text.size() >= 2 && text.back() == '*';
  for (int id = 0; id < model.block->num_ents; ++id) {
    if (!model_live(model, id) || model_type(model, id) != GCO_VIEW_3D) continue;
    const char* name = get_view_name(model, id);
    if (!name || !*name) continue;
    if (!name_passes(name, pattern, lead, trail)) model_slot(model, id)->he_id = -1;
  }
  return 1;
}

int apply_groups_mode(GcoModel& model, int* move_subassy_pmi) {
  bool has_ditto = false, has_group = false;
  for (int id = 0; id < model.block->num_ents; ++id) {
    const int type = model_type(model, id);
    if (type == GCO_DITTO) has_ditto = true;
    if (type == GCO_GROUP && model_live(model, id)) has_group = true;
  }
  if (move_subassy_pmi && *move_subassy_pmi && has_ditto) {
    log_info("Auto disable - move_subassy_pmi - only suitable for PART based MBD data\n");
    *move_subassy_pmi = 0;
  }
  const int mode = model_options(model).groups;
  if (mode == 0) {
    log_info("ignore_groups - activated\n");
    return 1;
  }
  if (!has_group) return 0;
  if (mode == 1) {
    int code = 0;
    if (get_read_leg_code(model, &code) != 0) {
      remove_group_entities(model);
    } else if (code == 34) {
      log_info("explode groups\n");
      explode_groups(model);
    } else {
      log_info("remove groups\n");
      remove_group_entities(model);
    }
  } else if (mode == 2) {
    remove_group_entities(model);
  } else if (mode == 3) {
    explode_groups(model);
  }
  return 1;
}

void merge_detail_open_solids(GcoModel& model) {
  for (int id = 0; id < model.block->num_ents; ++id) {
    const DETAIL* d = model_record<const DETAIL>(model, id, GCO_DETAIL);
    if (!d) continue;
    const std::vector<int> members(d->member_ids, d->member_ids + d->num_ents);
    const std::pair<int, int> merged = merge_open_solids(model, members);
    if (merged.first > 0) log_debug("Detail %d open solids %d -> 1, with faces %d\n", id, merged.first, merged.second);
  }
}

void merge_top_level_open_solids(GcoModel& model) {
  std::vector<int> solids;
  for (int id = 0; id < model.block->num_ents; ++id) {
    const HEntity_definition* s = model_slot(model, id);
    if (model_type(model, id) == GCO_OPENSOL && s->header->usage == 'n') solids.push_back(id);
  }
  const std::pair<int, int> merged = merge_open_solids(model, solids);
  log_debug("open solids %d -> 1, with faces %d\n", merged.first, merged.second);
  if (merged.first > 1 && merged.second > 1) {
    for (int id : solids)
      if (model_slot(model, id)->he_id != -1) {
        log_debug("Updating solid %d\n", id);
        break;
      }
  }
}

void resizeBlock(GcoModel& model) {
  GCO_block_struct* b = model.block;
  const int size = static_cast<int>(b->num_ents * 1.1 + 100);
  if (size >= b->n_alloc || size < b->num_ents) return;
  for (int i = size; i < b->n_alloc; ++i) {
    HEntity_definition& s = b->gco_data[i];
    free_entity_data(b->gco_data, i);
    if (s.header) free_entity_header(&s.header);
    if (s.attributes) free_attributes(&s.attributes);
    if (s.relations) free_relations(&s.relations);
  }
  void* grown = gco_realloc(b->gco_data, sizeof(HEntity_definition) * static_cast<std::size_t>(size));
  if (!grown) return;
  b->gco_data = static_cast<HEntity_definition*>(grown);
  b->n_alloc = size;
}

int apply_read_leg_defaults(GcoModel& model) {
  int code = 0;
  if (get_read_leg_code(model, &code) != 0) return 0;
  const Pdf_options& o = model_options(model);
  if (code == 18) {
    model.source_background = !o.background.set() && o.background.red == -2 && o.background.green == -2 &&
                              o.background.blue == -2;
    model.source_pmi_black = o.pmi_colour.red == -2 && o.pmi_colour.green == -2 && o.pmi_colour.blue == -2;
  }
  if (code == 34) model.source_stroke_off = true;
  return 0;
}

int list_motion_names(const GcoModel& model, std::vector<std::string>& names) {
  names.clear();
  for (int id = 0; id < model.block->num_ents; ++id) {
    const HEntity_definition* s = model_slot(model, id);
    if (model_type(model, id) != GCO_DITTO || s->he_id < 0 || !s->attributes || !s->attributes->items) continue;
    for (int i = 0; i < s->attributes->count; ++i) {
      const ATTRIBUTE_ITEM& item = s->attributes->items[i];
      if (is_motion(item) && std::find(names.begin(), names.end(), item.name) == names.end())
        names.emplace_back(item.name);
    }
  }
  return static_cast<int>(names.size());
}

int get_motion_frames(const GcoModel& model, int ditto, std::vector<float>& values, const char* name) {
  values.clear();
  const ATTRIBUTES* a = ditto_attributes(model, ditto);
  if (!a || !name) return 0;
  Pdf_model_run_state& run = pdf_model_run_state_to_set();
  const int step = run.frame_step;
  int frames = 0, taken = 0;
  double t0 = 0, t1 = 0;
  for (int i = 0; i < a->count; ++i) {
    const ATTRIBUTE_ITEM& item = a->items[i];
    if (!is_motion(item) || std::strncmp(item.name, name, GCO_ATTRIBUTE_NAME_SIZE) != 0) continue;
    if (i == 0) t0 = item.values[0].d;
    else t1 = item.values[0].d;
    ++frames;
    if (step > 0 && frames % (step + 1) != 0) continue;
    for (int v = 1; v <= 12; ++v) values.push_back(static_cast<float>(item.values[v].d));
    ++taken;
  }
  const int start = static_cast<int>(t0), end = static_cast<int>(t1);
  int rate = run.frame_rate;
  if (start + 1 < end) rate = taken / (end - start);
  if (rate < 1) {
    rate = 10;
    log_debug("Frame rate defaulted as %d per sec\n", rate);
  } else {
    log_debug("Frame rate calculated as %d per sec\n", rate);
  }
  const double adjust = run.playback_adjust;
  if (adjust != 1 && adjust > 1e-4 && adjust < 10000) {
    rate = static_cast<int>(rate * adjust);
    log_debug("Frame rate adjuster %g applied new frame rate %g per sec\n", adjust, static_cast<double>(rate));
  }
  run.frame_rate = rate;
  return static_cast<int>(values.size());
}

int ditto_has_motion(const GcoModel& model, int ditto, const char* name) {
  const ATTRIBUTES* a = ditto_attributes(model, ditto);
  if (!a || !name) return 0;
  for (int i = 0; i < a->count; ++i)
    if (is_motion(a->items[i]) && std::strncmp(a->items[i].name, name, GCO_ATTRIBUTE_NAME_SIZE) == 0) return 1;
  return 0;
}
