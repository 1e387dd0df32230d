// The small-feature repair of every B-rep solid of a block.
#include "psbody/repairs/solid_small_features.h"

#include "geometry/brep/analysis/viewer_tol_rows.h"
#include "psbody/repairs/face_fix_loop.h"

int fix_small_features_of_solids(GCO_block_struct* block, double tolerance) {
  if (block == nullptr) return -1;
  int result = 0;
  // The repairs may add slots; the solids are those of the block as it
  // came.
  const int count = block->num_ents;
  for (int id = 0; id < count; ++id) {
    const HEntity_definition& slot = block->gco_data[id];
    if (slot.he_id < 0 || slot.header == nullptr || slot.entity == nullptr) continue;
    const int type = gco_dispatch_type(slot.header->entity_type);
    if (type != GCO_BREPSOL && type != GCO_OPENSOL) continue;
    if (check_viewer_tols(block, id, tolerance, tolerance, tolerance) != 0) result = -1;
    if (fix_solid_faces(block, tolerance, id) != 0) result = -1;
  }
  return result;
}
