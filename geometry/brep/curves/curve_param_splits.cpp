// Cutting a curve in two at a parameter between two slots of a block.
#include "geometry/brep/curves/curve_param_splits.h"

#include <climits>

#include "gco/model/attributes.h"
#include "gco/model/block_copy.h"
#include "gco/model/block_references.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_dispatch.h"
#include "gco/records/curves.h"
#include "geometry/eval/pcurve_trim.h"
#include "geometry/eval/surface_extents.h"

// Cuts a curve entity into two slots of one block: the target slot gets a full copy of the source,
// then each record is narrowed to its own side of t. split_gco_curve_at_param checks both slots
// and picks the split by dispatch type; that split fetches the source record, duplicates the slot
// and only then edits the two records. The copy has to come first, because it carries the source's
// old far end into the second piece. A refusal before the duplication leaves the target slot as it
// was.
void* duplicate_curve_slot(HEntity_definition* slots, int source_id, int target_id, int type) {
  HEntity_definition& from = slots[source_id];
  HEntity_definition& to = slots[target_id];
  const int tg_id = to.tg_id;
  free_gco_entity(slots, target_id);
  // The tg_id is saved before the slot is released and put back here, so it survives whatever the
  // release does to the slot.
  to.tg_id = tg_id;
  to.he_id = from.he_id;
  ENTITY_HEADER* header = from.header;
  RELATIONS* relations = from.relations;
  ATTRIBUTES* attributes = from.attributes;
  to.header = copy_entity_header(&header);
  to.relations = relations ? copy_relations(&relations) : nullptr;
  to.attributes = attributes ? copy_attributes(&attributes) : nullptr;
  void* copy = nullptr;
  // Null relations or attributes in the source are valid and stay null; only a part the source has
  // and the copy lacks is a failure. The record stands last in the chain, so it is not copied once
  // another part has failed.
  const bool ok = to.header && (!relations || to.relations) && (!attributes || to.attributes) &&
                  copy_record_by_type(type, from.entity, &copy) == 0 && copy;
  if (!ok) {
    free_gco_entity(slots, target_id);
    to.he_id = -1;
    to.tg_id = tg_id;
    return nullptr;
  }
  to.entity = copy;
  return copy;
}

void* split_source_record(HEntity_definition* slots, int source_id, int target_id, int type) {
  if (!slots || source_id < 0 || target_id < 0 || source_id == target_id) return nullptr;
  // No slot count reaches this function, so INT_MAX stands in for it and the ids get no upper
  // check here. A direct caller must pass ids inside the array; split_source_type ensures that for
  // split_gco_curve_at_param.
  return typed_record(slots, INT_MAX, source_id, type);
}

int split_conic_at_param(HEntity_definition* slots, int source_id, int target_id, double t) {
  CONIC* conic = static_cast<CONIC*>(split_source_record(slots, source_id, target_id, GCO_CONIC));
  if (!conic) return -1;
  CONIC* copy = static_cast<CONIC*>(duplicate_curve_slot(slots, source_id, target_id, GCO_CONIC));
  if (!copy) return -1;
  // A conic from 0 to 3 split at 1 leaves 0 to 1 here and 1 to 3 in the copy.
  conic->end_angle = t;
  copy->start_angle = t;
  return 0;
}

int split_string_at_param(HEntity_definition* slots, int source_id, int target_id, double t) {
  STRING* string = static_cast<STRING*>(split_source_record(slots, source_id, target_id, GCO_STRING));
  if (!string || string->nsections > 1 || string->nsections < 1 || !string->sections ||
      string->sections[0].npoints != 2 || !string->sections[0].points)
    return -1;
  STRING* copy = static_cast<STRING*>(duplicate_curve_slot(slots, source_id, target_id, GCO_STRING));
  if (!copy) return -1;
  // With ends (0, 0, 0) and (4, 0, 0) and t = 0.25 the cut is (1, 0, 0). It needs both old ends,
  // so it is formed before points[1] is overwritten.
  GCO_XYZ* points = string->sections[0].points;
  const GCO_XYZ cut{(1 - t) * points[0].x + t * points[1].x, (1 - t) * points[0].y + t * points[1].y,
                    (1 - t) * points[0].z + t * points[1].z};
  points[1] = cut;
  copy->sections[0].points[0] = cut;
  return 0;
}

int split_pcurve_at_param(HEntity_definition* slots, int source_id, int target_id, double t) {
  PCURVE* curve = static_cast<PCURVE*>(split_source_record(slots, source_id, target_id, GCO_PCURVE));
  if (!curve) return -1;
  double start = 0;
  double end = 0;
  curve_parameter_range(GCO_PCURVE, curve, &start, &end);
  PCURVE* copy = static_cast<PCURVE*>(duplicate_curve_slot(slots, source_id, target_id, GCO_PCURVE));
  if (!copy) return -1;
  curve->trim_flag = 1;
  curve->extents[0] = start;
  curve->extents[1] = t;
  copy->trim_flag = 1;
  copy->extents[0] = t;
  copy->extents[1] = end;
  // Both records already hold their new extents here, so a -1 from either trim does not mean that
  // nothing changed.
  if (trim_pcurve(&curve) != 0) return -1;
  return trim_pcurve(&copy) == 0 ? 0 : -1;
}

int split_source_type(const GCO_block_struct* block, int id, int new_id) {
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents || new_id < 0 ||
      new_id >= block->num_ents || new_id == id)
    return -1;
  const ENTITY_HEADER* header = block->gco_data[id].header;
  return header ? gco_dispatch_type(header->entity_type) : -1;
}

int split_gco_curve_at_param(GCO_block_struct* block, int id, int new_id, double t) {
  switch (split_source_type(block, id, new_id)) {
    case GCO_CONIC: return split_conic_at_param(block->gco_data, id, new_id, t);
    case GCO_STRING: return split_string_at_param(block->gco_data, id, new_id, t);
    case GCO_PCURVE: return split_pcurve_at_param(block->gco_data, id, new_id, t);
    default: return -1;
  }
}
