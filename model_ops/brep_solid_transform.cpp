#include "model_ops/brep_solid_transform.h"

#include <vector>

#include "gco/records/brep_entity_ids.h"
#include "gco/records/topology.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// The types a solid's geometry and vertices may be of.
bool movable_type(int type) { return type == GCO_VERTEX || is_brep_geometry_type(type); }

int slot_type(const GCO_block_struct* block, int id) {
  return gco_slot_type(block, id, Slot_type_rules{.design = true});
}

bool analytic_type(int type) {
  return type == GCO_CYLINDER || type == GCO_CONE || type == GCO_SPHERE || type == GCO_TORUS;
}

// The tolerance of the mirrored faces' curve lists: 1e-4 mm in model units.
double curvelist_tolerance() {
  const double units = run_settings.units;
  return units > 1e-4 ? 1e-4 / units : 1e-4;
}

// After a mirror the faces turned over on a cylinder, cone, sphere or torus
// have their (u, v) curves made again from the moved edges; the sum of the
// lists' results.
int rebuild_turned_face_curves(GCO_block_struct* block, int solid) {
  const BREPSOL* record = static_cast<const BREPSOL*>(block->gco_data[solid].entity);
  const int nfaces = record && record->faceid ? sum_counts(record->nfaces, record->nshells) : 0;
  const double tol = curvelist_tolerance();
  int sum = 0;
  for (int f = 0; f < nfaces; ++f) {
    const int face = record->faceid[f];
    if (slot_type(block, face) != GCO_FACE) continue;
    const FACE* turned = static_cast<const FACE*>(block->gco_data[face].entity);
    if (turned && analytic_type(slot_type(block, turned->surfid)))
      sum += make_face_curvelist_checked(block, face, tol, 1);
  }
  return sum;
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
  result = turn_brep_faces(block, solid, transform, unit_trans, scale, det);
  if (det < 0.0) result += rebuild_turned_face_curves(block, solid);
  return result;
}
