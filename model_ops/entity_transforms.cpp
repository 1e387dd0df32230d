// Transforms of a run of slots and of a single slot.
#include "model_ops/entity_transforms.h"

#include "model_ops/slot_records.h"
#include "gco/records/curves.h"
#include "gco/records/drawing_records.h"
#include "gco/records/features.h"
#include "gco/records/structure.h"
#include "gco/records/topology.h"
#include "gco/access/attribute_access.h"
#include "runtime/core/run_state.h"

namespace {

// Applies one transform to records by type, for a run of slots or for one slot. Both entry points
// first derive the unit transform, scale and determinant, then pass them with the slot to
// transform_by_type, which tries transform_record_alone before its own cases. The scope decides
// what happens after the shared cases: a range stops with 0, a single slot goes on to annotations,
// sketches and constraints and ends in -1. The four point and pole functions at the end work
// outside this dispatch and change the record in place.
enum class Scope { range, single };

using model_ops_detail::on_record;
using model_ops_detail::surface_check_type;

// The rule of the slot's type.  `block` and `id` serve the face transform
// of a range; a single slot has neither.
int transform_by_type(Scope scope, HEntity_definition& slot, GCO_block_struct* block, int id,
                      const Gco_transform transform, const Gco_transform unit_trans,
                      double scale, double det) {
  const bool mirror = det < 0.0;
  const int type = gco_dispatch_type(slot.header->entity_type);
  int alone = 0;
  // When this returns true the record has been dealt with and alone holds its result, which may be
  // a failure, so the switch must not run as well.
  if (model_ops_detail::transform_record_alone(slot, type, transform, unit_trans, scale, det, alone)) return alone;
  switch (type) {
    case GCO_PRIMSOL:
      return on_record<PRIMSOL>(
          slot, [&](PRIMSOL** r) { return transform_psol(transform, unit_trans, scale, *r); });
    case GCO_FACE:
      // The face transform finds its face through block and id. A single slot has only nullptr and
      // -1 to offer, so it must take the branch below.
      if (scope == Scope::range) return transform_face(block, id, transform, unit_trans, scale, det);
      return on_record<FACE>(slot, [&](FACE** r) {
        if (mirror) (*r)->dirn = -(*r)->dirn;
        return 0;
      });
    case GCO_CSGSOL:
      return on_record<CSGSOL>(slot, [&](CSGSOL** r) {
        if (mirror) swap_split_operations(*r);
        return 0;
      });
    case GCO_COMP_CRV:
      return on_record<COMP_CRV>(slot, [&](COMP_CRV** r) {
        scale_chain_tolerance(*r, scale);
        return 0;
      });
    // Without this case a single expression would fall through to the -1 at the end.
    case GCO_EXPRESSION:
      return 0;
    default:
      break;
  }
  // Giving 0 here keeps types without a rule from lowering the sum of a range.
  if (scope == Scope::range) return 0;
  switch (type) {
    case GCO_TEXT:
      return on_record<Gco_char_block>(
          slot, [&](Gco_char_block** r) { return transform_text(transform, r); });
    case GCO_DIMENSION:
    case GCO_DIMENSION2:
      return transform_dimension(transform, &slot);
    case GCO_X_HATCH:
      return transform_xhatch(transform, &slot);
    case GCO_SKETCH:
      return on_record<SKETCH>(slot, [&](SKETCH** r) { return transform_sketch(transform, r); });
    case GCO_CONSTRAINT:
      return on_record<CONSTRAINT>(
          slot, [&](CONSTRAINT** r) { return transform_constraint(transform, r); });
    default:
      return -1;
  }
}

}  // namespace

int transform_entities(GCO_block_struct* block, int first, int end,
                       const Gco_transform transform) {
  if (!block || !block->gco_data) return -1;
  Gco_transform unit_trans;
  double scale = 0.0, det = 0.0;
  // Tested before the loop, so an unusable transform returns with no slot changed.
  if (derive_transform_values(transform, unit_trans, &scale, &det) != 0) return -1;
  if (first < 0) first = 0;
  if (end > block->num_ents) end = block->num_ents;
  int sum = 0;
  for (int id = first; id < end; ++id) {
    HEntity_definition& slot = block->gco_data[id];
    if (!slot.header) continue;  // a removed or never used slot
    // A failing slot adds its result and the loop goes on, so later slots are still moved.
    sum += transform_by_type(Scope::range, slot, block, id, transform, unit_trans, scale, det);
    if (run_settings.surf_check && slot.entity &&
        surface_check_type(gco_dispatch_type(slot.header->entity_type)))
      transform_point_attributes(block, id, transform);
  }
  return sum;
}

int transform_entity(HEntity_definition slot, const Gco_transform transform) {
  // A slot without a header is an error here, while a range passes over it.
  if (!slot.header) return -1;
  Gco_transform unit_trans;
  double scale = 0.0, det = 0.0;
  if (derive_transform_values(transform, unit_trans, &scale, &det) != 0) return -1;
  return transform_by_type(Scope::single, slot, nullptr, -1, transform, unit_trans, scale, det);
}

int rotate_fsol_points(const Gco_transform transform, FCETSOL** solid) {
  if (!solid || !*solid) return -1;
  FCETSOL* s = *solid;
  // All npts entries are turned, also where the second half holds normals, because directions turn
  // with the solid.
  for (int i = 0; s->points && i < s->npts; ++i) rotate_point(s->points[i], &transform[0][0]);
  for (int f = 0; s->facets && f < s->nfac; ++f) rotate_point(s->facets[f].normal, &transform[0][0]);
  return 0;
}

int translate_fsol_points(int cgr_flag, const double translation[3], FCETSOL** solid) {
  if (!solid || !*solid) return -1;
  FCETSOL* s = *solid;
  // With the flag 1 and npts 8, only points 0 to 3 are shifted; a normal must not change under a
  // translation.
  const int n = cgr_flag == 1 ? s->npts / 2 : s->npts;
  if (s->points) translate_points(s->points, n, translation);
  return 0;
}

int rotate_psurface_poles(const Gco_transform transform, PSURFACE** surface) {
  if (!surface || !*surface) return -1;
  PSURFACE* s = *surface;
  for (int r = 0; s->rows && r < s->nrows; ++r)
    for (int c = 0; c < s->ncols; ++c) rotate_point(s->rows[r][c], &transform[0][0]);
  // Poles are offsets from the origin, so both parts have to be turned for their sum to turn.
  rotate_point(s->origin, &transform[0][0]);
  free_psurface_cache(&s->cache);
  return 0;
}

int translate_psurface_poles(const double translation[3], PSURFACE** surface) {
  if (!surface || !*surface) return -1;
  PSURFACE* s = *surface;
  // Shifting the poles alone moves each sum of origin and pole once; shifting the origin too would
  // move the surface twice.
  for (int r = 0; s->rows && r < s->nrows; ++r)
    for (int c = 0; c < s->ncols; ++c)
      for (int k = 0; k < 3; ++k) s->rows[r][c][k] += translation[k];
  free_psurface_cache(&s->cache);
  return 0;
}
