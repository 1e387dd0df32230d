// With the fix-up switched on, the faces of every solid that cannot be
// evaluated are cut out, and a solid that still does not validate is
// replaced by its faces as one-face solids (model_repair's light form).
#include "jt/translate/jt_fixup.h"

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
