// Close, projection and offset primitives as kernel bodies.
#include "psbody/geometry/primitive_solids.h"

#include "gco/records/features.h"
#include "gco/records/psurface_plane.h"
#include "geometry/primitives/close_degenerate_spans.h"
#include "geometry/primitives/close_solids.h"
#include "geometry/primitives/kernel_preparation.h"
#include "geometry/primitives/offset_solid_block.h"
#include "geometry/primitives/projection_solids.h"
#include "geometry/surface/surface_boxes.h"
#include "psbody/bodies/kernel_made.h"
#include "psbody/bodies/primitive_body.h"
#include "psbody/geometry/swept_solids.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

template <class T>
T* primitive_of(GCO_block_struct* block, int slot, int type) {
  return primitive_record<T>(block, slot, type);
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

int create_offset_face_solid(GCO_block_struct* block, int primitive, int* body) {
  const POFST* offset = primitive_of<POFST>(block, primitive, PSOL_OFFSET);
  if (!offset) return -1;
  if (create_offset_swept_solid(block, primitive, body) == 0) return 0;
  const int base = offset->surface_id;
  const bool face_base = base > 0 && base < block->num_ents && block->gco_data[base].header &&
                         block->gco_data[base].header->entity_type == GCO_FACE;
  double tolerance = 5e-6 / run_settings.units;
  const double cleaning = 1e-4 / run_settings.units;
  for (int pass = 1;; ++pass) {
    GCO_block_struct out{};
    if (build_offset_solid_block(block, primitive, tolerance, &out) != 0) {
      free_gco_block(&out);
      return -1;
    }
    int udegen = 0, vdegen = 0;
    double box[4] = {0, 0, 0, 0};
    if (!face_base) get_gco_surface_uv_range_tol(block, base, cleaning, &udegen, &vdegen, box);
    if (udegen + vdegen > 0) {
      delete_short_edges_thin_check(&out, 0, cleaning);
      remove_thin_faces_of_solid(&out, 0, cleaning);
    }
    const int result = body_of_block(&out, body);
    if (result == 0 || !face_base || pass == 2) return result;
    log_info("Offset face solid creation - retry with relaxed tolerance\n");
    tolerance *= 20;
  }
}
