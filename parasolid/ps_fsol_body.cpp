// Kernel bodies of facetted solids.
#include "parasolid/ps_fsol_body.h"

#include "gco/model/gco_alloc.h"
#include "gco/records/facet_solids.h"
#include "model_repair/facet_solid_brep.h"
#include "parasolid/fsol_massage.h"
#include "psbody/bodies/open_solid_sewing.h"
#include "psbody/bodies/primitive_body.h"
#include "runtime/core/error_capture.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// The sheets of the solid in slot 0 sewn together; the tags fill `tags`.
int open_solid_bodies(GCO_block_struct* block, std::vector<int>& tags) {
  tags.assign(static_cast<std::size_t>(block->num_ents) + 16, 0);
  int count = 0, done = 0, failed = 0;
  const int result = open_solid_to_ps_body(block, 0, tags.data(), &count, &done, &failed);
  tags.resize(static_cast<std::size_t>(count > 0 ? count : 0));
  return result;
}

}  // namespace

int create_fsol_body(HEntity_definition* slot, std::vector<int>& tags) {
  tags.clear();
  if (!slot || !slot->entity || !slot->header || slot->header->entity_type != GCO_FCETSOL) return -1;
  // What the massage and the closed body find wrong is an error only when
  // no body comes of the facets in the end: the body is made from the
  // facets as the massage left them, by sewing when the closed body is
  // refused.
  const std::size_t mark = begin_error_deferral();
  int massaged = 0;
  if (run_settings.parasolid.fsol_fix) {
    massaged = massage_facetted_solid(static_cast<FCETSOL*>(slot->entity));
    log_write("Solid massage process returns %d\n", massaged);
  }
  GCO_block_struct brep{nullptr, 0, 0, 0};
  if (facets_to_brep(slot, &brep.gco_data, &brep.num_ents) != 0) {
    end_error_deferral(mark, true);
    return -1;
  }
  brep.n_alloc = brep.num_ents;
  int result = 0;
  bool sewn = false;
  if (run_settings.parasolid.split_brep) {
    result = open_solid_bodies(&brep, tags);
  } else {
    const int heal = run_settings.parasolid.heal;
    run_settings.parasolid.heal = 0;
    int body = 0;
    result = primitive_brep_to_ps_body(&brep, 0, &body);
    run_settings.parasolid.heal = heal;
    if (result == 0) {
      tags.assign(1, body);
    } else {
      sewn = true;
      result = open_solid_bodies(&brep, tags);
    }
  }
  free_gco_block(&brep);
  const bool made = result == 0 && !tags.empty();
  end_error_deferral(mark, !made);
  if (made && massaged < 0)
    log_info("INFO : Facet topology check failed (massage returns %d) - body made of the facets as they are\n",
             massaged);
  if (made && sewn) log_info("INFO : Closed body of the facets refused - body made by sewing the facets\n");
  return result;
}

int create_fsol_body_of(GCO_block_struct* block, int id, std::vector<int>& tags) {
  tags.clear();
  if (!block || id < 0 || id >= block->num_ents) return -1;
  HEntity_definition& slot = block->gco_data[id];
  if (!slot.header || !slot.entity || slot.header->entity_type != GCO_FCETSOL) return -1;
  FCETSOL* original = static_cast<FCETSOL*>(slot.entity);
  FCETSOL* copy = copy_fsol(&original);
  if (!copy) return -1;
  HEntity_definition work = slot;  // shares the header; only the record is ours
  work.entity = copy;
  const int result = create_fsol_body(&work, tags);
  FCETSOL* made = static_cast<FCETSOL*>(work.entity);
  free_fsol(&made);
  return result;
}
