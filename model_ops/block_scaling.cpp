// Scaling of a GCO block.
#include "model_ops/block_scaling.h"

#include <vector>

#include "gco/records/features.h"
#include "gco/records/structure.h"
#include "model_ops/transform.h"
#include "gco/access/attribute_access.h"

namespace {

bool in_use(const HEntity_definition& slot) {
  return slot.header && slot.he_id >= 0 && slot.entity;
}

int type_of(const HEntity_definition& slot) { return slot.header ? slot.header->entity_type : 0; }

// Sets the usage of the members of every normal GROUP, and of every GROUP
// member of a DETAIL, to mode.
int set_members(GCO_block_struct* block, char mode) {
  int failures = 0;
  HEntity_definition* slots = block->gco_data;
  for (int id = 0; id < block->num_ents; ++id) {
    HEntity_definition& slot = slots[id];
    if (!in_use(slot)) continue;
    if (type_of(slot) == GCO_GROUP && slot.header->usage == 'n') {
      failures += set_group_member_mode(slots, id, mode);
    } else if (type_of(slot) == GCO_DETAIL) {
      const auto* detail = static_cast<const DETAIL*>(slot.entity);
      for (int m = 0; m < detail->num_ents && detail->member_ids; ++m) {
        const int member = detail->member_ids[m];
        if (member < 0 || member >= block->num_ents) continue;
        if (in_use(slots[member]) && type_of(slots[member]) == GCO_GROUP) {
          failures += set_group_member_mode(slots, member, mode);
        }
      }
    }
  }
  return failures;
}

// One entity scaled: its type's transform and, for a feature primitive,
// its lengths, which that transform leaves alone.
int scale_entity(GCO_block_struct* block, int id, const Gco_transform scale,
                 const Gco_transform identity, double factor) {
  int failures = transform_gco_entity(block, id, scale, identity, factor, 1.0);
  if (type_of(block->gco_data[id]) == GCO_PRIMSOL)
    failures += scale_feature_lengths(factor, static_cast<PRIMSOL*>(block->gco_data[id].entity));
  return failures;
}

// The entities a guided sweep names: the curves of its section, its
// guides, and its reference plane and axis when it has them.
std::vector<int> sweep_references(const PSWGD& sweep) {
  std::vector<int> ids;
  if (const CONT_DEF* section = sweep.contour) {
    for (int s = 0; section->csols && s < section->ncsols; ++s) {
      const CONT_SOL* solid = section->csols[s];
      for (int d = 0; solid && solid->doms && d < solid->ndoms; ++d) {
        const CONT_DOM* dom = solid->doms[d];
        for (int c = 0; dom && dom->curve_ids && c < dom->ncurves; ++c) ids.push_back(dom->curve_ids[c]);
      }
    }
  }
  for (int g = 0; sweep.guide_ids && g < sweep.nguides; ++g) ids.push_back(sweep.guide_ids[g]);
  if (sweep.ref_plane_id > 0) ids.push_back(sweep.ref_plane_id);
  if (sweep.axis_id > 0) ids.push_back(sweep.axis_id);
  return ids;
}

}  // namespace

int scale_gco_block(GCO_block_struct* block, double factor) {
  if (!block || !block->gco_data) return -1;
  const Gco_transform scale = {{factor, 0, 0}, {0, factor, 0}, {0, 0, factor}, {0, 0, 0}};
  const Gco_transform identity = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
  HEntity_definition* slots = block->gco_data;
  // A slot reached both as a normal entity and as a detail member is
  // scaled once.
  std::vector<bool> scaled(block->num_ents, false);
  int failures = set_members(block, 'n');
  for (int id = 0; id < block->num_ents; ++id) {
    HEntity_definition& slot = slots[id];
    if (!in_use(slot) || slot.header->usage != 'n') continue;
    const int type = type_of(slot);
    if (type == GCO_GROUP || type == GCO_DITTO) continue;
    // Details, drawings and views carry no geometry of their own: their
    // members are scaled as entities (details below, with their mass
    // properties).
    if (type == GCO_DETAIL || type == GCO_DRAWING || type == GCO_VIEW) continue;
    failures += scale_entity(block, id, scale, identity, factor);
    scaled[id] = true;
  }
  failures += set_members(block, 'g');
  for (int id = 0; id < block->num_ents; ++id) {
    HEntity_definition& slot = slots[id];
    if (!in_use(slot) || type_of(slot) != GCO_DETAIL) continue;
    const auto* detail = static_cast<const DETAIL*>(slot.entity);
    for (int m = 0; m < detail->num_ents && detail->member_ids; ++m) {
      const int member = detail->member_ids[m];
      if (member < 0 || member >= block->num_ents || !in_use(slots[member])) continue;
      const int type = type_of(slots[member]);
      if (type == GCO_GROUP || type == GCO_DITTO || scaled[member]) continue;
      failures += scale_entity(block, member, scale, identity, factor);
      scaled[member] = true;
    }
  }
  // What no pass above reaches: a B-rep solid of subordinate usage (the
  // solid a feature acts on, with its faces, surfaces, edges and vertices,
  // subordinate too), the feature primitives that a CSG tree applies (its
  // operations from "Assemble" on move no operand): their location and
  // their lengths, and the subordinate section curves, guides, reference
  // plane and axis of a guided sweep.
  for (int id = 0; id < block->num_ents; ++id) {
    HEntity_definition& slot = slots[id];
    if (!in_use(slot)) continue;
    const int type = type_of(slot);
    const auto* solid = type == GCO_PRIMSOL ? static_cast<const PRIMSOL*>(slot.entity) : nullptr;
    if (solid && solid->prim_type == PSOL_SWEEP_GUIDE && solid->primitive) {
      for (int ref : sweep_references(*static_cast<const PSWGD*>(solid->primitive))) {
        if (ref < 0 || ref >= block->num_ents || ref == id || scaled[ref] || !in_use(slots[ref])) continue;
        const int ref_type = type_of(slots[ref]);
        if (ref_type == GCO_GROUP || ref_type == GCO_DITTO || ref_type == GCO_PRIMSOL || ref_type == GCO_DETAIL ||
            ref_type == GCO_DRAWING || ref_type == GCO_VIEW)
          continue;
        failures += scale_entity(block, ref, scale, identity, factor);
        scaled[ref] = true;
      }
    }
    if (scaled[id]) continue;
    if (type == GCO_BREPSOL || type == GCO_OPENSOL) {
      failures += scale_entity(block, id, scale, identity, factor);
      scaled[id] = true;
    } else if (solid) {
      if (solid->prim_type < PSOL_HOLE || solid->prim_type > PSOL_VARIABLE_FILLET) continue;
      failures += scale_feature_primitive(factor, static_cast<PRIMSOL*>(slot.entity));
      scaled[id] = true;
    }
  }
  for (int id = 0; id < block->num_ents; ++id) {
    HEntity_definition& slot = slots[id];
    if (!in_use(slot) || type_of(slot) != GCO_DITTO) continue;
    auto* ditto = static_cast<DITTO*>(slot.entity);
    for (int k = 9; k < 12; ++k) ditto->transform[k] *= factor;
  }
  for (int id = 0; id < block->num_ents; ++id) {
    HEntity_definition& slot = slots[id];
    if (!in_use(slot) || type_of(slot) != GCO_DETAIL) continue;
    double mprops[5];
    if (get_mprops_attribute(slots, id, mprops) != 0) continue;
    mprops[0] *= factor * factor * factor;
    mprops[1] *= factor * factor;
    for (int k = 2; k < 5; ++k) mprops[k] *= factor;
    set_mprops_attribute(slots, id, mprops, 5);
  }
  return failures;
}

int apply_detail_scale(GCO_block_struct* block, const double transform[4][3]) {
  if (!block || !block->gco_data || !transform) return -1;
  Gco_transform unit = {};
  double scale = 0, det = 0;
  if (derive_transform_values(transform, unit, &scale, &det) != 0) return -1;
  transform_determinant(&unit[0][0], &det);  // of the unit part
  HEntity_definition* slots = block->gco_data;
  std::vector<int> groups;
  for (int id = 0; id < block->num_ents; ++id) {
    const HEntity_definition& slot = slots[id];
    if (in_use(slot) && type_of(slot) == GCO_GROUP && slot.header->usage == 'n') groups.push_back(id);
  }
  int result = 0;
  for (int id : groups) set_group_member_mode(slots, id, 'n');
  for (int id = 0; id < block->num_ents; ++id) {
    const HEntity_definition& slot = slots[id];
    if (!in_use(slot) || slot.header->usage != 'n' || type_of(slot) == GCO_GROUP) continue;
    result += transform_gco_entity(block, id, transform, unit, scale, det);
  }
  for (int id : groups) set_group_member_mode(slots, id, 'g');
  return result;
}
