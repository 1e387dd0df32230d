// The member walk of details and groups.
#include "gco/access/entity_walk.h"

#include "gco/records/structure.h"

void init_entity_walk(Group_kind_counts* counts) {
  if (counts) *counts = Group_kind_counts{};
}

// The counts are not reset here, so init_entity_walk has to run before the first walk.
void apply_to_group_members(HEntity_definition* slots, int index, Group_kind_counts* counts) {
  if (!slots || index < 0 || !counts) return;
  const HEntity_definition& slot = slots[index];
  if (!slot.header || !slot.entity) return;
  const int type = gco_dispatch_type(slot.header->entity_type);
  if (type != GCO_DETAIL && type != GCO_GROUP) return;
  // Both accepted types are read through DETAIL, which relies on a GROUP record holding num_ents
  // and member_ids in the same places.
  const auto* detail = static_cast<const DETAIL*>(slot.entity);
  for (int m = 0; detail->member_ids && m < detail->num_ents; ++m)
    count_group_entity_kinds(slots, detail->member_ids[m], counts);
}
