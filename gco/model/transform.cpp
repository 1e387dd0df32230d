// The entity transformation dispatcher: one slot transformed by its entity
// type, with the surface-check points and the mass properties that travel
// with it, and the entry points built on it (a transform split into scale
// and unit matrix, the members of a group).
#include "gco/model/transform.h"

#include <cmath>

#include "gco/model/attributes.h"
#include "gco/records/curves.h"
#include "gco/records/structure.h"
#include "runtime/access/attribute_access.h"
#include "runtime/core/run_state.h"

namespace {

// Carries one slot of a block, with the data attached to it, through a 4 by 3 transform.
// transform_entity_scaled and transform_group split the matrix with derive_transform_values and
// hand the parts to transform_gco_entity. That runs the record rule for the slot's entity type,
// then moves the check points and mass properties kept as attributes. Records change in place in
// the shared block. transform_group also leaves the usage mark 't' in slot headers, so an earlier
// call decides what a later one moves.
constexpr int facet_point_code = 241103;

// Runs a record operation on the slot's record through a typed pointer, so
// that the slot's untyped pointer is never aliased.
template <class T, class Fn>
int on_record(HEntity_definition& slot, Fn fn) {
  T* record = static_cast<T*>(slot.entity);
  const int result = fn(&record);
  // Stored back whatever the result: the operation holds the address of the local pointer, so a
  // record it replaced or nulled would otherwise leave the slot with the old address.
  slot.entity = record;
  return result;
}

bool surface_check_type(int type) {
  switch (type) {
    case GCO_PSURFACE:
    case GCO_TCYLINDER:
    case GCO_SREVOLUTION:
    case GCO_RSURFACE:
    case GCO_PLANE:
    case GCO_FACE:
    case GCO_CYLINDER:
    case GCO_CONE:
    case GCO_SPHERE:
    case GCO_TORUS:
      return true;
    default:
      return false;
  }
}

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
  double values[5];
  // The DESIGN and the solids use different lookups but are written back the same way. Any
  // non-zero lookup result counts as success, so an entity without mass properties does not spoil
  // a sum.
  const int found = type == GCO_DESIGN ? get_mprops_attribute(slots, id, values)
                                       : get_solid_mprops(slots, id, values);
  if (found != 0) return 0;
  transform_mprops(values, transform, scale);
  return set_mprops_attribute(slots, id, values, 5);
}

}  // namespace

int transform_entity_record(GCO_block_struct* block, int id, const Gco_transform transform,
                            const Gco_transform unit_trans, double scale, double det) {
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return -1;
  HEntity_definition& slot = block->gco_data[id];
  if (!slot.header) return -1;
  // Point-based rules get the full matrix alone. Rules for records with a local frame or radii
  // also get unit_trans, which turns axes without stretching them, and scale for the lengths.
  switch (gco_dispatch_type(slot.header->entity_type)) {
    // -- curves and surfaces --
    case GCO_POINT:
      return on_record<POINT>(slot, [&](POINT** r) { return transform_point(transform, r); });
    case GCO_CONIC:
      return on_record<CONIC>(
          slot, [&](CONIC** r) { return transform_conic(r, transform, unit_trans, scale, det); });
    case GCO_STRING:
      return on_record<STRING>(slot, [&](STRING** r) { return transform_string(transform, r); });
    case GCO_PCURVE:
      return on_record<PCURVE>(slot, [&](PCURVE** r) { return transform_pcurve(transform, r); });
    case GCO_PSURFACE:
      return on_record<PSURFACE>(slot,
                                 [&](PSURFACE** r) { return transform_psurface(transform, r); });
    case GCO_TCYLINDER:
      return on_record<TCYLINDER>(slot, [&](TCYLINDER** r) {
        return transform_tcylinder(r, transform, unit_trans, scale, det);
      });
    case GCO_SREVOLUTION:
      return on_record<SREVOLUTION>(slot, [&](SREVOLUTION** r) {
        return transform_srevolution(r, transform, unit_trans, scale, det);
      });
    case GCO_RSURFACE:
      return on_record<RSURFACE>(slot, [&](RSURFACE** r) {
        return transform_rsurface(r, transform, unit_trans, scale, det);
      });
    case GCO_PLANE:
      return on_record<PLANE>(
          slot, [&](PLANE** r) { return transform_plane(r, transform, unit_trans, scale, det); });
    case GCO_CST:
      return on_record<CST>(slot, [&](CST** r) { return transform_cst(transform, r); });
    case GCO_COMP_CRV:
      // Takes the block and id instead of the record, because the chain's members are other slots
      // that go back through the dispatcher.
      return transform_comp_crv(block, id, transform, unit_trans, scale, det);

    // -- product structure --
    case GCO_DESIGN: {
      DESIGN* design = static_cast<DESIGN*>(slot.entity);
      if (!design) return -1;
      // Only the unit factor changes: units of 1.0 under scale 25.4 become 25.4. Rotation and
      // translation leave the record as it is.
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
  if (run_settings.surf_check && surface_check_type(type))
    transform_point_attributes(block, id, transform);
  if (mprops_type(type)) result += transform_entity_mprops(slots, id, type, transform, scale);
  return result;
}

int derive_transform_values(const Gco_transform transform, Gco_transform unit_trans,
                            double* scale, double* det) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) unit_trans[r][c] = 0.0;
  // Column 0 is as long as any row when the linear part is a rotation or mirror times one scale. A
  // quarter turn about z at scale 2 has rows (0, 2, 0), (-2, 0, 0), (0, 0, 2); column 0 is (0, -2,
  // 0), its length 2 and the determinant 8.
  const double length = std::sqrt(transform[0][0] * transform[0][0] +
                                  transform[1][0] * transform[1][0] +
                                  transform[2][0] * transform[2][0]);
  transform_determinant(&transform[0][0], det);
  *scale = length;
  // Written as a negated test so that a NaN length fails too. scale and det are already stored by
  // now, so the caller must check the return value before using them.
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

int transform_group(GCO_block_struct* block, int id, const Gco_transform transform) {
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return -1;
  HEntity_definition& slot = block->gco_data[id];
  if (!slot.header || gco_dispatch_type(slot.header->entity_type) != GCO_GROUP) return -1;
  const DETAIL* group = static_cast<const DETAIL*>(slot.entity);
  if (!group || !group->member_ids) return 0;
  Gco_transform unit_trans;
  double scale = 0.0, det = 0.0;
  if (derive_transform_values(transform, unit_trans, &scale, &det) != 0) return -1;
  int sum = 0;
  for (int i = 0; i < group->num_ents; ++i) {
    const int member = group->member_ids[i];
    // A bad id or a slot without header costs 1 and the loop goes on, so two of them among members
    // that succeed give -2.
    if (member < 0 || member >= block->num_ents) {
      sum -= 1;
      continue;
    }
    ENTITY_HEADER* header = block->gco_data[member].header;
    if (!header) {
      sum -= 1;
      continue;
    }
    // The marks stay set when the call ends, so a second transform of the same group skips these
    // members until their usage is reset.
    if (header->usage == 't') continue;
    if (gco_dispatch_type(header->entity_type) == GCO_GROUP) {
      header->usage = 't';  // marked first, so a group inside itself stops here
      sum += transform_group(block, member, transform);
    } else {
      sum += transform_gco_entity(block, member, transform, unit_trans, scale, det);
      // Marked whatever the result, so a member that failed is not tried again through another
      // group.
      header->usage = 't';
    }
  }
  return sum;
}

int transform_mprops(double mprops[5], const Gco_transform transform, double scale) {
  // A scale from derive_transform_values is a length, so a mirror does not change the sign of the
  // volume. With scale 2, a volume of 3 becomes 24 and an area of 5 becomes 20.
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
    if (item.code != facet_point_code || item.value_type != 'd' || item.nvalues < 3 ||
        !item.values)
      continue;
    // The coordinates sit in separate value entries, so they are gathered into a plain array for
    // transform_point3 and put back; values after the third stay as they were.
    double p[3] = {item.values[0].d, item.values[1].d, item.values[2].d};
    transform_point3(transform, p);
    for (int k = 0; k < 3; ++k) item.values[k].d = p[k];
  }
  return 0;
}
