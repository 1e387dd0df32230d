// The run's GCO model and its services.
#include "pdf3d/prep/gco_model.h"

#include <algorithm>
#include <set>

#include "gco/records/structure.h"
#include "pdf3d/base/pdf_issues.h"
#include "pdf3d/base/pdf_option_values.h"
#include "pdf3d/base/pdf_strings.h"
#include "pdf3d/prep/entity_selection.h"
#include "runtime/core/file_status.h"
#include "runtime/core/identity.h"
#include "runtime/core/progress.h"
#include "runtime/core/progress_xml.h"

namespace {

GCO_block_struct run_block;
Pdf_model_run_state run_state;
int catia5_source = -1;
int nx_or_creo_source = -1;

const HEntity_definition* slot_of(const GcoModel& model, int id) {
  const GCO_block_struct* b = model.block;
  if (!b || id < 1 || id >= b->num_ents || !b->gco_data) return nullptr;
  return &b->gco_data[id];
}

int type_of(const GcoModel& model, int id) { return gco_slot_type(model.block, id, {.needs_entity = true}); }

bool live(const GcoModel& model, int id) {
  const HEntity_definition* s = slot_of(model, id);
  return s && s->he_id != -1 && type_of(model, id) != 0;
}

// The detail a ditto places, or the id itself.
int detail_of(const GcoModel& model, int id) {
  if (type_of(model, id) != GCO_DITTO) return id;
  return static_cast<const DITTO*>(slot_of(model, id)->entity)->detail_id;
}

const DETAIL* detail_record(const GcoModel& model, int id) {
  if (type_of(model, id) != GCO_DETAIL) return nullptr;
  return static_cast<const DETAIL*>(slot_of(model, id)->entity);
}

bool holds_dittos(const GcoModel& model, const DETAIL& d) {
  for (int i = 0; i < d.num_ents; ++i)
    if (type_of(model, d.member_ids[i]) == GCO_DITTO) return true;
  return false;
}

int empty_subtree(const GcoModel& model, int id, std::set<int>& walked) {
  if (id < 1) return 0;
  const int type = type_of(model, id);
  if (type != GCO_DETAIL && type != GCO_DITTO) return 0;
  const int detail = detail_of(model, id);
  const DETAIL* d = detail_record(model, detail);
  if (!d) return 0;
  if (!walked.insert(detail).second) return 0;
  int result = 1;
  if (!holds_dittos(model, *d)) {
    result = is_empty_leaf_detail(model, detail);
  } else {
    for (int i = 0; i < d->num_ents && result; ++i) {
      const int member = d->member_ids[i];
      result = type_of(model, member) == GCO_DITTO && empty_subtree(model, member, walked);
    }
  }
  walked.erase(detail);
  return result;
}

}  // namespace

GcoModel& get_gco_model() {
  static GcoModel* model = [] {
    run_block = GCO_block_struct{};
    run_block.read_leg = 11;
    auto* m = new GcoModel;
    m->block = &run_block;
    return m;
  }();
  return *model;
}

const Pdf_options& model_options(const GcoModel& model) {
  static const Pdf_options defaults;
  return model.options ? *model.options : defaults;
}

void gcv_3dpdf::reset_run_state() {
  GcoModel& model = get_gco_model();
  GCO_block_struct* block = model.block;
  model = GcoModel{};
  model.block = block;
  run_state = Pdf_model_run_state{};
  reset_pdf_temp_dir();
  run_state.version = PROGRAM_VERSION;
  catia5_source = nx_or_creo_source = -1;
  clear_pdf_issues();
}

const Pdf_model_run_state& pdf_model_run_state() { return run_state; }
Pdf_model_run_state& pdf_model_run_state_to_set() { return run_state; }

// The source system is the one the DESIGN entity's read-leg code names, not
// the block's read leg: a .gco file of a CATIA V5 product holds a DESIGN for
// every part read, and the later ones leave the loaded block with the GCO
// side's code.
int is_catia5_source(const GcoModel& model) {
  if (catia5_source < 0) {
    int code = 0;
    catia5_source = get_read_leg_code(model, &code) == 0 && code == 34 ? 1 : 0;
  }
  return catia5_source;
}

int is_nx_or_creo_source(const GcoModel& model) {
  if (nx_or_creo_source < 0) {
    int code = 0;
    nx_or_creo_source = get_read_leg_code(model, &code) == 0 && (code == 5 || code == 22) ? 1 : 0;
  }
  return nx_or_creo_source;
}

const char* source_system_name(const GcoModel& model) {
  int code = 0;
  if (get_read_leg_code(model, &code) != 0) return "Not Set";
  switch (code) {
    case 1: return "Catia 4";
    case 5: return "NX";
    case 11:
    case 34: return "Catia V5";
    case 18: return "JT";
    case 22: return "Creo";
    case 60: return "Catia V6";
    default: return "Unknown";
  }
}

int is_empty_leaf_detail(const GcoModel& model, int id) {
  if (id < 1) return 1;
  const DETAIL* d = detail_record(model, detail_of(model, id));
  if (!d || d->num_ents == 0) return 1;
  for (int i = 0; i < d->num_ents; ++i) {
    switch (type_of(model, d->member_ids[i])) {
      case GCO_POINT:
      case GCO_CONIC:
      case GCO_STRING:
      case GCO_PCURVE:
      case GCO_BREPSOL:
      case GCO_OPENSOL:
      case GCO_FCETSOL:
      case GCO_DIMENSION2:
      case GCO_VIEW_3D:
      case GCO_FCETSOL2: return 0;
      default: break;
    }
  }
  return 1;
}

int is_empty_subtree(const GcoModel& model, int id) {
  std::set<int> walked;
  return empty_subtree(model, id, walked);
}

void lift_subassembly_pmi(GcoModel& model, bool move_subassy_pmi) {
  if (!move_subassy_pmi || !model.block) return;
  for (int id = 1; id < model.block->num_ents; ++id) {
    if (type_of(model, id) != GCO_DITTO || slot_of(model, id)->he_id <= 0) continue;
    const int detail = detail_of(model, id);
    if (!live(model, detail) || type_of(model, detail) != GCO_DETAIL) continue;
    auto* d = static_cast<DETAIL*>(model.block->gco_data[detail].entity);
    if (!holds_dittos(model, *d)) continue;
    int kept = 0;
    for (int i = 0; i < d->num_ents; ++i) {
      const int member = d->member_ids[i];
      const int type = type_of(model, member);
      HEntity_definition* s = member >= 1 && member < model.block->num_ents ? &model.block->gco_data[member] : nullptr;
      const bool lifted = (type == GCO_DIMENSION2 || type == GCO_VIEW_3D) && live(model, member) && s->header &&
                          s->header->usage == 'g';
      if (lifted) s->header->usage = 'n';
      else d->member_ids[kept++] = member;
    }
    d->num_ents = kept;
  }
}

void* solid_object_lookup(const Solid_map& map, int solid_id) {
  if (solid_id == -1 || map.solid_ids.size() != map.objects.size()) return nullptr;
  const auto at = std::find(map.solid_ids.begin(), map.solid_ids.end(), solid_id);
  return at == map.solid_ids.end() ? nullptr : map.objects[static_cast<std::size_t>(at - map.solid_ids.begin())];
}

void release_solid_map_lists(Solid_map& map) {
  map.solid_ids.clear();
  map.objects.clear();
}

void write_progress_output_type(int run_mode, const std::string& output) {
  print_issue_summary(output.empty() ? nullptr : output.c_str());
  if (progress_stream()) {
    const bool manifest = run_mode >= 11 && run_mode <= 15;
    const char* type = run_mode == 1 ? "PRC" : run_mode == 7 ? "U3D" : "3DPDF";
    const char* name = !output.empty() ? output.c_str() : manifest ? "TEMPLATE MANIFEST" : "NULL";
    print_file_status(type, "", name, 1, pdf_issues().empty() ? 1 : 3);
  }
  if (progress_switches.xml && !progress_append) close_progress_xml();
}
