#include "model_ops/brep_solid_transform.h"

#include <vector>

#include "gco/records/brep_entity_ids.h"
#include "geometry/brep/brep_slots.h"
#include "runtime/core/progress.h"

namespace {

// The types a solid's geometry and vertices may be of.
bool movable_type(int type) { return type == GCO_VERTEX || is_brep_geometry_type(type); }

int slot_type(const GCO_block_struct* block, int id) {
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return 0;
  const ENTITY_HEADER* header = block->gco_data[id].header;
  return header ? gco_dispatch_type(header->entity_type) : 0;
}

}  // namespace

int transform_brep_solid(GCO_block_struct* block, int id_list_size, const Gco_transform transform, int solid) {
  const int type = slot_type(block, solid);
  if (type != GCO_BREPSOL && type != GCO_OPENSOL) return -1;
  const int size = id_list_size >= 1 ? id_list_size : highest_solid_entity_id(block, solid);
  if (size < 1) return -1;
  std::vector<int> ids;
  ids.reserve(static_cast<size_t>(size));
  if (collect_solid_entity_ids(block, solid, ids) != 0) return -1;
  Gco_transform unit_trans;
  double scale = 0.0, det = 0.0;
  if (derive_transform_values(transform, unit_trans, &scale, &det) != 0) return -1;
  int result = 0;
  for (int id : ids) {
    const int member = slot_type(block, id);
    if (!movable_type(member)) {
      log_error("Error - transform brep solid - unsupported entity\n");
      log_error("Entity type %d - gco id %d\n", member, id);
      result = -1;
      continue;
    }
    if (transform_gco_entity(block, id, transform, unit_trans, scale, det) != 0) result = -1;
  }
  if (result != 0) return result;
  return transform_brep_faces(block, solid, transform, unit_trans, scale, det);
}
