/*
 * Puts two marker attributes on solid entities and tests for one of them. Both adders check the
 * entity type first and then look for an item of the same code, so a repeated call adds no second
 * one. A new item is built as a list of its own, merged into the slot's attributes and then freed.
 */
#include "gco/access/solid_attributes.h"

#include "gco/model/attributes.h"

namespace {
int type_of(const HEntity_definition* slots, int id) {
  return slots && id >= 0 && slots[id].header ? slots[id].header->entity_type : GCO_UNKNOWN;
}

// Reads the slot unchecked, so callers run type_of first, which screens out null slots and
// negative ids.
ATTRIBUTE_ITEM* item_of(HEntity_definition* slots, int id, int code) {
  ATTRIBUTES* a = slots[id].attributes;
  for (int i = 0; a && i < a->count; ++i)
    if (a->items[i].code == code) return &a->items[i];
  return nullptr;
}

// Frees `built` after merging it; a null list changes nothing.
void merge(HEntity_definition* slots, int id, ATTRIBUTES* built) {
  if (!built) return;
  if (slots[id].attributes) modify_attributes(&slots[id].attributes, 'c', &built);
  else modify_attributes(&slots[id].attributes, '=', &built);
  free_attributes(&built);
}
}  // namespace

void add_sewing_tolerance_attribute(HEntity_definition* slots, int solid, double tolerance) {
  const int type = type_of(slots, solid);
  if (type != GCO_BREPSOL && type != GCO_OPENSOL) return;
  if (ATTRIBUTE_ITEM* item = item_of(slots, solid, SEWING_TOLERANCE_CODE)) {
    // An item of this code that holds no real value is left alone, and no second item is added
    // beside it.
    if (item->value_type == 'd' && item->nvalues > 0) item->values[0].d = tolerance;
    return;
  }
  merge(slots, solid, create_attributes(1902, 1, SEWING_TOLERANCE_CODE, 'k', "SEWING_TOLERANCE", 'd', 1, &tolerance));
}

void add_single_face_skin_attribute(HEntity_definition* slots, int solid) {
  if (type_of(slots, solid) != GCO_OPENSOL || item_of(slots, solid, SINGLE_FACE_SKIN_CODE)) return;
  const int zero = 0;
  merge(slots, solid, create_attributes(1902, 1, SINGLE_FACE_SKIN_CODE, 'k', "SINGLE_FACE_SKIN", 'i', 1, &zero));
}

int has_single_face_skin(const HEntity_definition* slots, int id) {
  if (slots == nullptr || id < 0) return 0;
  const ATTRIBUTES* a = slots[id].attributes;
  for (int i = 0; a && a->items && i < a->count; ++i)
    if (a->items[i].code == SINGLE_FACE_SKIN_CODE) return 1;
  return 0;
}
