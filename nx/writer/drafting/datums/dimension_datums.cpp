/*
 * Turns the face relations of a DIMENSION2 into datums of that dimension, and finds the slot a
 * datum's id refers to. The first routine extends the dimension's own datum list and then frees
 * the relations, so repeating it on the same slot changes nothing; the second only reads the
 * slots.
 */
#include "nx/writer/drafting/datums/dimension_datums.h"

#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"

namespace {

constexpr int FACE_RELATION = 1022;
constexpr int FACE_DATUM = 9;

bool is_datum_of(const DIMENSION2& d, int id) {
  for (int i = 0; i < d.ndatum; ++i)
    if (d.datum[i] && d.datum[i]->he_id == id) return true;
  return false;
}

}  // namespace

int add_face_datums_from_relations(HEntity_definition* slots, int gco_id) {
  HEntity_definition& slot = slots[gco_id];
  if (!slot.relations || !slot.header || slot.header->entity_type != GCO_DIMENSION2 || !slot.entity) return 0;
  DIMENSION2& d = *static_cast<DIMENSION2*>(slot.entity);
  const RELATIONS& r = *slot.relations;
  const bool keep = d.dim_type == 0 && d.ndatum == 2;
  if (!keep && r.count > 0) {
    // Grown for the case that every relation adds a face, so the appends below need no further
    // growth; ndatum counts only the entries filled.
    auto** grown = static_cast<Gco_dim_datum**>(
        gco_realloc(d.datum, sizeof(Gco_dim_datum*) * static_cast<std::size_t>(d.ndatum + r.count)));
    if (!grown) return -1;
    d.datum = grown;
    for (int i = 0; i < r.count; ++i) {
      const RELATION_ITEM& item = r.items[i];
      // The check sees datums added earlier in this loop, so an id repeated among the relations is
      // added once.
      if (item.code != FACE_RELATION || is_datum_of(d, item.id)) continue;
      auto* datum = static_cast<Gco_dim_datum*>(gco_calloc(1, sizeof(Gco_dim_datum)));
      if (!datum) return -1;
      datum->he_id = item.id;
      datum->type = FACE_DATUM;
      d.datum[d.ndatum++] = datum;
    }
  }
  free_relations(&slot.relations);
  return 0;
}

int datum_entity_slot(const HEntity_definition* slots, int count, int datum_he_id) {
  if (datum_he_id < 0 || !slots) return -1;
  if (datum_he_id < count) return slots[datum_he_id].header ? datum_he_id : -1;
  for (int id = 0; id < count; ++id)
    if (slots[id].header && slots[id].he_id == datum_he_id) return id;
  return -1;
}
