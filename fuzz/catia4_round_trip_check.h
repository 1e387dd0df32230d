#pragma once
// The property the fuzz targets of the CATIA V4 writer share: every element
// written comes back from the read of the written model, of its kind.
#include "gco/model/gco_block.h"

// Whether `read` holds a slot of the element id `element` (he_id) of one of
// the types `a` and `b`.
inline bool read_holds_element(const GCO_block_struct& read, int element, int a, int b) {
  for (int k = 0; k < read.num_ents; ++k) {
    const ENTITY_HEADER* h = read.gco_data[k].header;
    if (read.gco_data[k].he_id == element && h && (h->entity_type == a || h->entity_type == b)) return true;
  }
  return false;
}

// The first slot of `written` that the writer gave an element id (tg_id
// above 0) and that `read` holds no slot of with that id (he_id) and the
// type `read_type` maps the written type to (a string: or a curve); -1 when
// every one came back.
inline int first_element_not_read_back(const GCO_block_struct& written, const GCO_block_struct& read,
                                       int (*read_type)(int written_type)) {
  for (int i = 0; i < written.num_ents; ++i) {
    const HEntity_definition& s = written.gco_data[i];
    if (s.tg_id <= 0 || s.header == nullptr) continue;
    const int want = read_type(s.header->entity_type);
    // A string whose last section is a polyline comes back as its curve.
    if (!read_holds_element(read, s.tg_id, want, want == GCO_STRING ? GCO_PCURVE : want)) return i;
  }
  return -1;
}

// The same with the kind read back chosen from the written slot itself by
// `read_type` (a callable taking the slot); a slot whose kind is negative
// is not looked for.
template <typename Kind_of_slot>
int first_slot_not_read_back(const GCO_block_struct& written, const GCO_block_struct& read, Kind_of_slot read_type) {
  for (int i = 0; i < written.num_ents; ++i) {
    const HEntity_definition& s = written.gco_data[i];
    if (s.tg_id <= 0 || s.header == nullptr) continue;
    const int want = read_type(s);
    if (want < 0) continue;
    if (!read_holds_element(read, s.tg_id, want, want)) return i;
  }
  return -1;
}
