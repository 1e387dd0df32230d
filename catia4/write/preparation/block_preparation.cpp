#include "catia4/write/preparation/block_preparation.h"

#include <algorithm>
#include <utility>

#include "catia4/write/preparation/face_checks.h"
#include "catia4/write/preparation/face_preprocessing.h"
#include "catia4/write/preparation/solid_preparation.h"
#include "catia4/write/preparation/surface_conversions.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"

namespace {

Preparation_probe g_probe;
bool g_skipped = false;

int seen(Preparation_step step, int result) { return preparation_step_result(step, result); }

// The face checks convert what is not yet a psurface or a plane.
int convert_face_surface(GCO_block_struct* block, int surface, int mode) {
  return surface_to_psurface_catia(block, surface, mode);
}

Face_check_context face_check_context() {
  Face_check_context context;
  context.convert = convert_face_surface;
  return context;
}

}  // namespace

void set_preparation_probe(Preparation_probe probe) { g_probe = std::move(probe); }

void set_preparation_skipped(bool skipped) { g_skipped = skipped; }
bool preparation_skipped() { return g_skipped; }

int preparation_step_result(Preparation_step step, int result) { return g_probe ? g_probe(step, result) : result; }

int make_block_room(GCO_block_struct* block) {
  const int used = block->num_ents;
  if (block->n_alloc >= 5 * used && block->n_alloc >= 1000) return 0;
  const int wanted = std::max(2 * used, 1000);
  while (block->n_alloc < wanted) {
    const int missing = wanted - block->n_alloc;
    if (increase_gco_block(block, (missing + 1) / 2) != 0) return -1;
  }
  return 0;
}

int prepare_block_catia(GCO_block_struct* block, int* errors) {
  int count = block->num_ents;
  if (seen(PREPARE_STEP_PREPROCESS, preprocess_faces_catia(block, &count, errors)) != 0) {
    log_error(own_text, "Error in initial data pre-processing\n");
    return PREPARE_PREPROCESS_FAILED;
  }
  if (seen(PREPARE_STEP_EDGE_TOLERANCES, fix_edge_tolerances_catia(block, count, errors)) == -1) return PREPARE_FACES_FAILED;
  const int solid = entity_masks.classes[MASK_SOLID], brep = entity_masks.classes[MASK_BREP];
  const int face = entity_masks.classes[MASK_FACE];
  if (debug_at(4)) log_debug("DEBUG MASK_SOLID = %d , MASK_BREP = %d\n", solid, brep);
  if (solid && !brep && seen(PREPARE_STEP_FACETTING, facet_solids_catia(block, errors)) == -1) return PREPARE_FACES_FAILED;
  if (face || brep) {
    if (seen(PREPARE_STEP_FACE_CHECKS, check_faces_catia(block, errors, face_check_context())) == -1) return PREPARE_FACES_FAILED;
    if (brep) {
      fix_planar_solids_catia(block, errors);
      fix_solide_catia(block);
    }
  }
  if (seen(PREPARE_STEP_SURFACES, convert_surfaces_catia(block, errors)) == -1) return PREPARE_SURFACES_FAILED;
  return 0;
}

int prepare_routed_block_catia(GCO_block_struct* block, int* errors) {
  int failed = 0;
  auto step = [&](int rc, const char* message) {
    if (rc == 0) return;
    if (message) log_error(own_text, message);
    ++failed;
  };
  int count = block->num_ents;
  step(preprocess_faces_catia(block, &count, errors), nullptr);
  step(fix_edge_tolerances_catia(block, count, errors), "Error: Converting curves for routed geometry\n");
  step(check_faces_catia(block, errors, face_check_context()), "Error: Converting face for routed geometry\n");
  step(fix_planar_solids_catia(block, errors), "Error: Converting planar solid for routed geometry\n");
  fix_solide_catia(block);
  step(convert_surfaces_catia(block, errors), "Error: Converting surface for routed geometry\n");
  return failed;
}
