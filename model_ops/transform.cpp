// The entity transformation dispatcher: one slot transformed by its entity
// type, with the surface-check points and the mass properties that travel
// with it, and the entry points built on it (a transform split into scale
// and unit matrix, the members of a group).
#include "model_ops/transform.h"

#include <cmath>

#include "gco/model/attributes.h"
#include "model_ops/slot_records.h"
#include "gco/records/curves.h"
#include "gco/records/drawing_records.h"
#include "gco/records/features.h"
#include "gco/records/structure.h"
#include "gco/records/topology.h"
#include "gco/access/attribute_access.h"
#include "runtime/core/run_state.h"

namespace {

// Attribute code that transform_point_attributes looks for; items with any other code are left
// alone.
constexpr int facet_point_code = 241103;

using model_ops_detail::on_record;
using model_ops_detail::surface_check_type;

// The types whose MPROPS attribute transform_gco_entity brings along after the record itself. A
// type missing here keeps its stored mass properties unchanged under a transform.
bool mprops_type(int type) {
  switch (type) {
    case GCO_DESIGN:
    case GCO_BREPSOL:
    case GCO_OPENSOL:
    case GCO_FCETSOL:
    case GCO_CSGSOL:
    case GCO_FCETSOL2:
      return true;
    default:
      return false;
  }
}

// The MPROPS attribute brought along: 0 when the entity has none, else the
// result of writing the moved values back.
int transform_entity_mprops(HEntity_definition* slots, int id, int type,
                            const Gco_transform transform, double scale) {
  // The order is the one transform_mprops works on: volume, area, then the three coordinates of
  // the centre of gravity.
  double values[5];
  // A DESIGN is read through its own getter, the solids through get_solid_mprops. A non-zero
  // answer from either is taken as "nothing to update" and gives 0, so a solid without mass
  // properties does not lower the caller's sum.
  const int found = type == GCO_DESIGN ? get_mprops_attribute(slots, id, values)
                                       : get_solid_mprops(slots, id, values);
  if (found != 0) return 0;
  transform_mprops(values, transform, scale);
  return set_mprops_attribute(slots, id, values, 5);
}

// The PRIMSOL rule: transform_psol, then the curves of a pipe or pyramid
// and the surface of a closed surface, offset or projection through the
// dispatcher (their results are not added).
int transform_primsol_entity(GCO_block_struct* block, int id, const Gco_transform transform,
                             const Gco_transform unit_trans, double scale, double det) {
  // The caller gets transform_psol's result alone, so a referenced curve or surface that fails to
  // move does not show in the return value.
  PRIMSOL* solid = static_cast<PRIMSOL*>(block->gco_data[id].entity);
  if (!solid) return -1;
  const int result = transform_psol(transform, unit_trans, scale, solid);
  // These two kinds have no entities to follow, and the test for a missing primitive protects the
  // casts in the switch below, which read through the pointer at once.
  if (solid->prim_type == PSOL_VOLUME || solid->prim_type == PSOL_ISOL || !solid->primitive)
    return result;
  // A primitive that names its own slot would otherwise send the dispatcher straight back here
  // without end. Ids outside the block need no test, since transform_gco_entity answers them with
  // -1.
  auto reference = [&](int member) {
    if (member != id) transform_gco_entity(block, member, transform, unit_trans, scale, det);
  };
  switch (solid->prim_type) {
    case PSOL_PIPE: {
      const PPIPE* p = static_cast<const PPIPE*>(solid->primitive);
      // The list pointer is tested in the loop condition, so a count without a list makes no pass
      // at all.
      for (int i = 0; p->curve_ids && i < p->ncurves; ++i) reference(p->curve_ids[i]);
      break;
    }
    case PSOL_PYRAMID: {
      const PRMD* p = static_cast<const PRMD*>(solid->primitive);
      for (int i = 0; p->curve_ids && i < p->ncurves; ++i) reference(p->curve_ids[i]);
      break;
    }
    case PSOL_CLOSE:
      reference(static_cast<const PCLOS*>(solid->primitive)->surface_id);
      break;
    case PSOL_OFFSET:
      reference(static_cast<const POFST*>(solid->primitive)->surface_id);
      break;
    case PSOL_PROJECT:
      reference(static_cast<const PPROJ*>(solid->primitive)->surface_id);
      break;
    default:
      break;
  }
  return result;
}

}  // namespace

// Works in two stages: the types that can be moved from their slot alone go to
// transform_record_alone, the rest are handled in the switch, mostly because their rules need the
// block to reach other slots. A type known to neither stage gives -1.
int transform_entity_record(GCO_block_struct* block, int id, const Gco_transform transform,
                            const Gco_transform unit_trans, double scale, double det) {
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return -1;
  HEntity_definition& slot = block->gco_data[id];
  if (!slot.header) return -1;
  const int type = gco_dispatch_type(slot.header->entity_type);
  int alone = 0;
  // `alone` has a meaning only when the call returns true; on false it was not written and the
  // switch decides.
  if (model_ops_detail::transform_record_alone(slot, type, transform, unit_trans, scale, det, alone))
    return alone;
  switch (type) {
    // -- composite curves (the curves and surfaces moved on their own are
    // transform_record_alone's) --
    case GCO_COMP_CRV:
      return transform_comp_crv(block, id, transform, unit_trans, scale, det);

    // -- annotations, named spaces and views --
    case GCO_TEXT:
      return on_record<Gco_char_block>(
          slot, [&](Gco_char_block** r) { return transform_text(transform, r); });
    case GCO_DIMENSION:
      return transform_dimension(transform, &slot);
    case GCO_DIMENSION2:
      return transform_dimension2(transform, block, id);
    case GCO_X_HATCH:
      return transform_xhatch(transform, &slot);
    case GCO_VIEW_3D:
      return transform_view_3d(transform, unit_trans, scale, block, id);

    // -- topology and solids --
    case GCO_EDGE:
    // Nothing is changed for these two, yet the answer is 0 and not the default's -1, so that
    // callers adding up results do not count them as failures.
    case GCO_EXPRESSION:
      return 0;
    case GCO_FACE:
      return transform_face(block, id, transform, unit_trans, scale, det);
    case GCO_BREPSOL:
    case GCO_OPENSOL:
      return transform_brep(block, id, transform, unit_trans, scale, det);
    case GCO_CSGSOL: {
      // The record is tested here because swap_split_operations also uses it after transform_csol.
      CSGSOL* solid = static_cast<CSGSOL*>(slot.entity);
      if (!solid) return -1;
      const int result = transform_csol(transform, unit_trans, scale, solid, block);
      // A mirror exchanges the two sides of a cutting surface, so the split codes must change with
      // it or the solid would keep the wrong part. Scale cannot tell a mirror, being a length; the
      // sign of det does.
      if (det < 0.0) swap_split_operations(solid);
      return result;
    }
    case GCO_PRIMSOL:
      return transform_primsol_entity(block, id, transform, unit_trans, scale, det);
    case GCO_SKETCH:
      return on_record<SKETCH>(slot, [&](SKETCH** r) { return transform_sketch(transform, r); });
    case GCO_CONSTRAINT:
      return on_record<CONSTRAINT>(
          slot, [&](CONSTRAINT** r) { return transform_constraint(transform, r); });

    // -- product structure --
    case GCO_DESIGN: {
      DESIGN* design = static_cast<DESIGN*>(slot.entity);
      if (!design) return -1;
      // Only the unit factor follows the transform: units of 1.0 under a scale of 25.4 become
      // 25.4, while a pure turn or shift leaves them as they are.
      design->units *= scale;
      return 0;
    }
    case GCO_DITTO:
      return transform_object_ditto(static_cast<DITTO*>(slot.entity), transform, unit_trans, scale);

    default:
      return -1;
  }
}

int transform_gco_entity(GCO_block_struct* block, int id, const Gco_transform transform,
                         const Gco_transform unit_trans, double scale, double det) {
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return -1;
  HEntity_definition* slots = block->gco_data;
  if (!slots[id].header) return -1;
  const int type = gco_dispatch_type(slots[id].header->entity_type);
  int result = transform_entity_record(block, id, transform, unit_trans, scale, det);
  // An entity without its record is left as it is, its attributes too.
  if (!slots[id].entity) return result;
  // The stored check points must move with their surface or they would describe its old position.
  // The result of this step is not added to the sum.
  if (run_settings.surf_check && surface_check_type(type))
    transform_point_attributes(block, id, transform);
  if (mprops_type(type)) result += transform_entity_mprops(slots, id, type, transform, scale);
  return result;
}

// The scale is a length and so not negative; a mirror stays in unit_trans and in the sign of det.
// For rows (-2,0,0), (0,2,0), (0,0,2) the scale is 2, det is -8 and unit_trans has the diagonal
// -1, 1, 1.
int derive_transform_values(const Gco_transform transform, Gco_transform unit_trans,
                            double* scale, double* det) {
  // Clearing first leaves a zero matrix when the function fails, and gives row 3 its zeros, since
  // the division below fills rows 0 to 2 only.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) unit_trans[r][c] = 0.0;
  const double length = std::sqrt(transform[0][0] * transform[0][0] +
                                  transform[1][0] * transform[1][0] +
                                  transform[2][0] * transform[2][0]);
  transform_determinant(&transform[0][0], det);
  *scale = length;
  // Written as a negated comparison so that a NaN length is refused along with zero; isfinite
  // refuses infinity. The scale and det have been stored by this point even when -1 is returned.
  if (!(length > 0.0) || !std::isfinite(length)) return -1;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) unit_trans[r][c] = transform[r][c] / length;
  return 0;
}

int transform_entity_scaled(GCO_block_struct* block, int id, const Gco_transform transform) {
  Gco_transform unit_trans;
  double scale = 0.0, det = 0.0;
  if (derive_transform_values(transform, unit_trans, &scale, &det) != 0) return -1;
  return transform_gco_entity(block, id, transform, unit_trans, scale, det);
}

// The 't' marks stay on the members after the return, so a second call moves none that still carry
// one. The starting group is not marked itself: if A holds B and B holds A, the walk enters A once
// more from B, moves its other members there, and the outer pass then skips them.
int transform_group_members(GCO_block_struct* block, int id, const Gco_transform transform) {
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return -1;
  HEntity_definition& slot = block->gco_data[id];
  if (!slot.header || gco_dispatch_type(slot.header->entity_type) != GCO_GROUP) return -1;
  const DETAIL* group = static_cast<const DETAIL*>(slot.entity);
  // An empty group is a success, decided before the matrix is looked at, so even a transform
  // without length gives 0 here.
  if (!group || !group->member_ids) return 0;
  Gco_transform unit_trans;
  double scale = 0.0, det = 0.0;
  if (derive_transform_values(transform, unit_trans, &scale, &det) != 0) return -1;
  int sum = 0;
  for (int i = 0; i < group->num_ents; ++i) {
    const int member = group->member_ids[i];
    // A bad id costs -1 and the loop goes on: with three members, one of them out of range, the
    // other two are still transformed.
    if (member < 0 || member >= block->num_ents) {
      sum -= 1;
      continue;
    }
    ENTITY_HEADER* header = block->gco_data[member].header;
    if (!header) {
      sum -= 1;
      continue;
    }
    if (header->usage == 't') continue;
    if (gco_dispatch_type(header->entity_type) == GCO_GROUP) {
      header->usage = 't';  // marked first, so a group inside itself stops here
      sum += transform_group_members(block, member, transform);
    } else {
      sum += transform_gco_entity(block, member, transform, unit_trans, scale, det);
      // The mark is set whatever the result was, so a member that failed is not tried again
      // through another group.
      header->usage = 't';
    }
  }
  return sum;
}

// With scale 2 the volume grows 8 times and the area 4 times. The centre is not multiplied by
// scale separately, because the linear part of `transform` already contains it.
int transform_mprops(double mprops[5], const Gco_transform transform, double scale) {
  mprops[0] *= scale * scale * scale;
  mprops[1] *= scale * scale;
  transform_point3(transform, mprops + 2);
  return 0;
}

int transform_point_attributes(GCO_block_struct* block, int id, const Gco_transform transform) {
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return -1;
  ATTRIBUTES* attributes = block->gco_data[id].attributes;
  if (!attributes || !attributes->items) return 0;
  for (int i = 0; i < attributes->count; ++i) {
    ATTRIBUTE_ITEM& item = attributes->items[i];
    // Items that do not hold at least three reals are passed over, which keeps the reads of values
    // 0 to 2 inside the array. Values after the third are not changed.
    if (item.code != facet_point_code || item.value_type != 'd' || item.nvalues < 3 ||
        !item.values)
      continue;
    // The point is copied out and back because transform_point3 wants three adjacent doubles,
    // while each value here is an element with a `d` member.
    double p[3] = {item.values[0].d, item.values[1].d, item.values[2].d};
    transform_point3(transform, p);
    for (int k = 0; k < 3; ++k) item.values[k].d = p[k];
  }
  return 0;
}

// The return value says whether the type belongs here, not whether the move worked: a POINT slot
// without a record returns true with `result` -1, so the caller stops and does not try its own
// switch.
bool model_ops_detail::transform_record_alone(HEntity_definition& slot, int type, const Gco_transform transform,
                                            const Gco_transform unit_trans, double scale, double det,
                                            int& result) {
  const bool mirror = det < 0.0;
  switch (type) {
    case GCO_POINT:
      result = on_record<POINT>(slot, [&](POINT** r) { return transform_point(transform, r); });
      return true;
    case GCO_STRING:
      result = on_record<STRING>(slot, [&](STRING** r) { return transform_string(transform, r); });
      return true;
    case GCO_PCURVE:
      result = on_record<PCURVE>(slot, [&](PCURVE** r) { return transform_pcurve(transform, r); });
      return true;
    case GCO_VERTEX:
      result = on_record<VERTEX>(slot, [&](VERTEX** r) { return transform_vertex(transform, r); });
      return true;
    case GCO_CST:
      result = on_record<CST>(slot, [&](CST** r) { return transform_cst(transform, r); });
      return true;
    case GCO_ESPACE:
      result = on_record<ESPACE>(
          slot, [&](ESPACE** r) { return transform_espace(r, transform, unit_trans, scale, det); });
      return true;
    case GCO_CONIC:
      result = on_record<CONIC>(
          slot, [&](CONIC** r) { return transform_conic(r, transform, unit_trans, scale, det); });
      return true;
    case GCO_PLANE:
      result = on_record<PLANE>(
          slot, [&](PLANE** r) { return transform_plane(r, transform, unit_trans, scale, det); });
      return true;
    case GCO_PSURFACE:
      result = on_record<PSURFACE>(slot, [&](PSURFACE** r) { return transform_psurface(transform, r); });
      return true;
    case GCO_TCYLINDER:
      result = on_record<TCYLINDER>(
          slot, [&](TCYLINDER** r) { return transform_tcylinder(r, transform, unit_trans, scale, det); });
      return true;
    case GCO_SREVOLUTION:
      result = on_record<SREVOLUTION>(
          slot, [&](SREVOLUTION** r) { return transform_srevolution(r, transform, unit_trans, scale, det); });
      return true;
    case GCO_RSURFACE:
      result = on_record<RSURFACE>(
          slot, [&](RSURFACE** r) { return transform_rsurface(r, transform, unit_trans, scale, det); });
      return true;
    // Both types are stored in a CYLINDER record. The turn uses unit_trans, whose row 3 is zero,
    // so it adds no shift; the translation is taken from row 3 of `transform`.
    case GCO_CYLINDER:
    case GCO_SPHERE:
      result = on_record<CYLINDER>(slot, [&](CYLINDER** r) {
        return transform_cylinder_sphere(unit_trans, *r) + scale_cylinder_sphere(scale, *r) +
               translate_cylinder_sphere(transform[3], *r);
      });
      return true;
    case GCO_CONE:
      result = on_record<CONE>(slot, [&](CONE** r) {
        return transform_cone_torus(unit_trans, *r) + scale_cone(scale, *r) + translate_cone_torus(transform[3], *r);
      });
      return true;
    case GCO_TORUS:
      result = on_record<TORUS>(slot, [&](TORUS** r) {
        return transform_cone_torus(unit_trans, *r) + scale_torus(scale, *r) + translate_cone_torus(transform[3], *r);
      });
      return true;
    case GCO_FCETSOL: {
      // The flag is read from the slot first, since it decides how the point array is laid out for
      // both calls below.
      const int cgr = has_cgr_flag(&slot);
      result = on_record<FCETSOL>(slot, [&](FCETSOL** r) {
        const int moved = transform_fsol(cgr, transform, r);
        // The facets are turned over only after the points have moved, so a failed move does not
        // leave a solid with old points and reversed facets. Without this step a mirrored solid
        // would have its facets facing the wrong way.
        if (moved == 0 && mirror) transform_fsol_facets(*r, cgr);
        return moved;
      });
      return true;
    }
    case GCO_FCETSOL2:
      result = on_record<FCETSOL2>(slot, [&](FCETSOL2** r) {
        const int moved = transform_fsol2(transform, r);
        // Same condition as for the FCETSOL: only a successful move under a mirror reverses the
        // loops.
        if (moved == 0 && mirror) transform_fsol2_normals(*r);
        return moved;
      });
      return true;
    default:
      return false;
  }
}
