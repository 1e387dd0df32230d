/*
 * Turns a vase, prism or pipe primitive into a B-rep solid in a temporary block and passes that
 * block to WR_solide_CATIA. The B-rep must pass the validity check, lose the relations and
 * attributes it was built with, take over the primitive's attributes and be prepared before it is
 * written. The temporary block is released on every return after its creation, and a pipe's slot
 * gets its own record back once its B-rep has been built.
 */
#include "catia4/write/solids/primsol_writer.h"

#include "catia4/write/preparation/block_preparation.h"
#include "catia4/write/elements/element_layer.h"
#include "catia4/write/solids/solide_writer.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/features.h"
#include "geometry/facets/pipe_brep.h"
#include "geometry/primitives/brep_validity.h"
#include "geometry/primitives/linear_sweep.h"
#include "geometry/primitives/revolved_sweep.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// The temporary block of the primitive's B-rep, freed when it goes.
struct Routed_block {
  GCO_block_struct block{};
  ~Routed_block() { free_gco_block(&block); }
};

// While it lives, the pipe's slot holds a copy of its records with the
// radii the write takes; the caller's records come back after.
class Pipe_copy {
 public:
  // Both records are copied and linked to each other before the slot is pointed at the copy, so
  // the builder finds the changed radii by its usual path. A radius of 0.0005 becomes 0.1, while
  // the warning still prints 0.0005.
  Pipe_copy(HEntity_definition& slot, const PRIMSOL& primsol, const PPIPE& pipe, int id) : slot_(slot) {
    pipe_ = pipe;
    primsol_ = primsol;
    primsol_.primitive = &pipe_;
    if (pipe_.outer_radius < PRIMSOL_MIN_PIPE_RADIUS) {
      log_warning("Warning - pipe gco id %d radius %g below 0.001 written with radius 0.1\n", id, pipe.outer_radius);
      pipe_.outer_radius = PRIMSOL_SMALL_PIPE_RADIUS;
    }
    if (run_settings.catia4_writer.routed == 1) pipe_.inner_radius = 0;
    kept_ = slot_.entity;
    slot_.entity = &primsol_;
  }
  // The slot points into this object while it lives, so the old pointer must be back before the
  // members go. Copying is ruled out for the same reason: two objects would both restore the slot.
  ~Pipe_copy() { slot_.entity = kept_; }
  Pipe_copy(const Pipe_copy&) = delete;
  Pipe_copy& operator=(const Pipe_copy&) = delete;

 private:
  HEntity_definition& slot_;
  PRIMSOL primsol_{};
  PPIPE pipe_{};
  void* kept_ = nullptr;
};

// The B-rep of the primitive into `out`: 0, or -1.
int build_routed_brep(GCO_block_struct& block, int id, GCO_block_struct& out) {
  HEntity_definition& slot = block.gco_data[id];
  const PRIMSOL& primsol = *static_cast<const PRIMSOL*>(slot.entity);
  switch (primsol.prim_type) {
    case PSOL_VASE: return create_revolved_sweep_brep(&slot, &block, &out);
    case PSOL_PRISM: return create_swept_brep(&slot, &block, &out);
    case PSOL_PIPE: {
      if (primsol.primitive == nullptr) return -1;
      // Must stay in scope until create_pipe_brep returns, because that call reads the pipe
      // through the slot.
      Pipe_copy copy(slot, primsol, *static_cast<const PPIPE*>(primsol.primitive), id);
      int count = 0;
      return create_pipe_brep(&block, id, &out, &count);
    }
    default: return -1;
  }
}

}  // namespace

int wr_primsol_catia(GCO_block_struct& block, int id, int& element) {
  element = 0;
  // Checked before the id and the slot, so with routing off even a bad id gives WRITE_NOT_WRITTEN
  // and not -1.
  if (run_settings.catia4_writer.routed == 0) return WRITE_NOT_WRITTEN;
  if (id < 0 || id >= block.num_ents) return -1;
  HEntity_definition& slot = block.gco_data[id];
  if (slot.header == nullptr || slot.entity == nullptr || slot.header->entity_type != GCO_PRIMSOL) return -1;
  const int type = static_cast<const PRIMSOL*>(slot.entity)->prim_type;
  if (type != PSOL_VASE && type != PSOL_PIPE && type != PSOL_PRISM) {
    log_info("PRIM SOLID : gco sub type [%d] not supported\n", type);
    return WRITE_NOT_WRITTEN;
  }
  Routed_block routed;
  GCO_block_struct& out = routed.block;
  if (build_routed_brep(block, id, out) != 0 || out.num_ents <= 0 || out.gco_data[0].header == nullptr ||
      out.gco_data[0].header->entity_type != GCO_BREPSOL || check_brep_validity_default(&out, 0) != 0)
    return -1;
  for (int i = 0; i < out.num_ents; ++i) {
    HEntity_definition& s = out.gco_data[i];
    s.tg_id = -3;
    // The clearing has to come before the copy below, or the attributes taken over from the
    // primitive would be freed as well.
    if (s.relations) free_relations(&s.relations);
    if (s.attributes) free_attributes(&s.attributes);
  }
  if (slot.attributes) out.gco_data[0].attributes = copy_attributes(&slot.attributes);
  if (make_block_room(&out) != 0) log_error(own_text, "Error in processing - insufficient memory\n");
  int errors = 0;
  prepare_routed_block_catia(&out, &errors);
  // The solid is in slot 0 of the temporary block, as the entity type test above made sure.
  const int result = WR_solide_CATIA(out, 0, element);
  if (debug_at(4)) log_debug("DEBUG primsol %d %d\n", element, result);
  return result;
}
