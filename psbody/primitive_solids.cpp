// Close, projection and offset primitives as kernel bodies.
#include "psbody/primitive_solids.h"

#include "gco/records/features.h"
#include "gco/records/psurface_plane.h"
#include "geometry/primitives/close_degenerate_spans.h"
#include "geometry/primitives/close_solids.h"
#include "geometry/primitives/kernel_preparation.h"
#include "geometry/primitives/projection_solids.h"
#include "psbody/primitive_body.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// The primitive record of the PRIMSOL slot when it is of the type.
template <class T>
T* primitive_of(GCO_block_struct* block, int slot, int type) {
  if (!block || slot < 0 || slot >= block->num_ents) return nullptr;
  const HEntity_definition& s = block->gco_data[slot];
  if (!s.header || !s.entity || s.header->entity_type != GCO_PRIMSOL) return nullptr;
  PRIMSOL* psol = static_cast<PRIMSOL*>(s.entity);
  return psol->prim_type == type ? static_cast<T*>(psol->primitive) : nullptr;
}

// The body of the temporary B-rep's solid in slot 0; the block is freed.
int body_of_block(GCO_block_struct* out, int* body) {
  const int result = primitive_brep_to_ps_body(out, 0, body);
  free_gco_block(out);
  return result;
}

}  // namespace

int create_close_solid(GCO_block_struct* block, int primitive, int* body) {
  const PCLOS* close = primitive_of<PCLOS>(block, primitive, PSOL_CLOSE);
  if (!close) return -1;
  const int id = close->surface_id;
  if (id < 0 || id >= block->num_ents || !block->gco_data[id].header || !block->gco_data[id].entity) return -1;
  HEntity_definition& target = block->gco_data[id];
  if (target.header->entity_type == GCO_BREPSOL) return primitive_brep_to_ps_body(block, id, body);
  if (target.header->entity_type != GCO_PSURFACE) return -1;
  const int fixed = fix_close_degenerate_segments(static_cast<PSURFACE*>(target.entity), 0.001 / run_settings.units);
  if (fixed == 1) log_write("Degenerate surface fixed for close solid\n");
  if (fixed == -1) log_error("Error in processing degenerate surface for close solid\n");
  GCO_block_struct out{};
  if (create_close_brep(&block->gco_data[primitive], block, &out) != 0) {
    free_gco_block(&out);
    return -1;
  }
  return body_of_block(&out, body);
}

int create_project_solid(GCO_block_struct* block, int primitive, int* body) {
  if (!primitive_of<PPROJ>(block, primitive, PSOL_PROJECT)) return -1;
  GCO_block_struct out{};
  if (project_primitive_to_brep(&block->gco_data[primitive], block, &out) != 0) {
    free_gco_block(&out);
    return -1;
  }
  prepare_entities_for_ps(&out);
  return body_of_block(&out, body);
}
