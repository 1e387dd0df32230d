// With the fix-up switched on, the faces of every solid that cannot be
// evaluated are cut out, and a solid that still does not validate is
// replaced by its faces as one-face solids (model_repair's light form).
#include "jt/translate/jt_fixup.h"

#include <algorithm>

#include "gco/access/attribute_access.h"
#include "gco/records/brep_topology.h"
#include "jt/geometry/jt_brep_writers.h"
#include "platform/jt/jtk_entities.h"

#include "gco/records/structure.h"
#include "jt/structure/jt_units.h"
#include "jt/translate/jt_tree.h"
#include "jt/config/gco_config_options.h"
#include "model_repair/solid_fixup.h"
#include "runtime/core/run_state.h"
#include "runtime/core/progress.h"

std::vector<int>& jt_regroup_records() {
  static std::vector<int> records;
  return records;
}

std::vector<int>& jt_regrouped_in_detail() {
  static std::vector<int> originals;
  return originals;
}

namespace {

bool held_by_detail(const GCO_block_struct* block, int id) {
  for (int d = 0; d < block->num_ents; ++d) {
    const HEntity_definition& slot = block->gco_data[d];
    if (slot.he_id < 0 || !slot.header || slot.header->entity_type != GCO_DETAIL || !slot.entity) continue;
    const DETAIL* detail = static_cast<const DETAIL*>(slot.entity);
    for (int i = 0; i < detail->num_ents; ++i)
      if (detail->member_ids[i] == id) return true;
  }
  return false;
}

}  // namespace

int FixGcoDataLite(GCO_block_struct* block, int& failures) {
  if (!run_settings.jt.fixup_solid) {
    log_info("User has selected to omit the fixup phase\n");
    return 1;
  }
  log_info("Start of Fix\n");
  Solid_fixup how;
  const double units = run_settings.units;
  how.tolerance = units != 0 ? 0.001 / units : 0.001;
  std::vector<int>& records = jt_regroup_records();
  const size_t first = records.size();
  if (jt_config.collapse_hierarchy == 0) how.regroup = &records;
  const int errors = run_error_flag;
  fix_gco_solids(block, how, &failures);
  jt_error_count += run_error_flag - errors;
  // The new solids of a record stand in a DETAIL exactly when their
  // original did.
  for (size_t r = first; r + 1 < records.size(); r += 2 + static_cast<size_t>(records[r + 1]))
    if (records[r + 1] > 0 && held_by_detail(block, records[r + 2])) jt_regrouped_in_detail().push_back(records[r]);
  log_info("End of Fix\n");
  return 0;
}

namespace {

bool live_solid(const GCO_block_struct* block, int id) {
  if (id < 0 || id >= block->num_ents || !block->gco_data[id].header || !block->gco_data[id].entity) return false;
  const int type = block->gco_data[id].header->entity_type;
  return type == GCO_BREPSOL || type == GCO_OPENSOL;
}

bool is_member(const GCO_block_struct* block, int detail, int id) {
  const HEntity_definition& s = block->gco_data[detail];
  if (!s.header || s.header->entity_type != GCO_DETAIL || !s.entity) return false;
  const DETAIL* d = static_cast<const DETAIL*>(s.entity);
  for (int i = 0; i < d->num_ents; ++i)
    if (d->member_ids[i] == id) return true;
  return false;
}

bool regroup_record(GCO_block_struct* block, const int* record, JtkBrep* brep, int node_id) {
  const int original = record[0];
  int first = 0, second = 0;
  get_colour_attribute(block->gco_data, original, &first, &second);
  std::vector<int> faces;
  for (int k = 0; k < record[1]; ++k) {
    const int id = record[2 + k];
    if (!live_solid(block, id) || block->gco_data[id].he_id < 0) continue;
    const BREPSOL* s = static_cast<const BREPSOL*>(block->gco_data[id].entity);
    if (s->nshells != 1 || s->nfaces[0] != 1) continue;
    block->gco_data[id].he_id = -1;
    faces.push_back(s->faceid[0]);
  }
  if (faces.empty()) return false;
  JtkRegion* region =
      write_face_group_region(block, first, second, faces.data(), static_cast<int>(faces.size()), node_id);
  if (!region) return false;
  brep->addChild(region);
  log_info("Regrouped faces for original (invalid solid) %d (number of faces %d)\n", original,
           static_cast<int>(faces.size()));
  return true;
}

}  // namespace

int regroup_split_faces(GCO_block_struct* block, int count, int detail, JtkBrep* brep, int node_id) {
  const std::vector<int>& records = jt_regroup_records();
  if (!block || !brep || records.empty()) return 0;
  const std::vector<int>& in_detail = jt_regrouped_in_detail();
  int added = 0;
  for (size_t r = 0; r + 1 < records.size(); r += 2 + static_cast<size_t>(records[r + 1])) {
    const int original = records[r];
    if (!live_solid(block, original) || block->gco_data[original].he_id != -1 || records[r + 1] < 1) continue;
    const bool held = std::find(in_detail.begin(), in_detail.end(), original) != in_detail.end();
    if (detail >= 0) {
      const int first = records[r + 2];
      if (!held || !live_solid(block, first) || !is_member(block, detail, first)) continue;
    } else if (held || original >= count) {
      continue;
    }
    if (regroup_record(block, &records[r], brep, node_id)) added = 1;
  }
  return added;
}
