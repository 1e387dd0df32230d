#pragma once
// The property the fuzz targets of the CATIA V4 writer share: every element
// written comes back from the read of the written model, of its kind.
#include "gco/model/gco_block.h"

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
    bool found = false;
    for (int k = 0; k < read.num_ents && !found; ++k) {
      const ENTITY_HEADER* h = read.gco_data[k].header;
      // A string whose last section is a polyline comes back as its curve.
      found = read.gco_data[k].he_id == s.tg_id && h &&
              (h->entity_type == want || (want == GCO_STRING && h->entity_type == GCO_PCURVE));
    }
    if (!found) return i;
  }
  return -1;
}

// The same with the kind read back chosen from the written slot itself; a
// slot whose kind is negative is not looked for.
inline int first_element_not_read_back(const GCO_block_struct& written, const GCO_block_struct& read,
                                       int (*read_type)(const HEntity_definition& written_slot)) {
  for (int i = 0; i < written.num_ents; ++i) {
    const HEntity_definition& s = written.gco_data[i];
    if (s.tg_id <= 0 || s.header == nullptr) continue;
    const int want = read_type(s);
    if (want < 0) continue;
    bool found = false;
    for (int k = 0; k < read.num_ents && !found; ++k)
      found = read.gco_data[k].he_id == s.tg_id && read.gco_data[k].header &&
              read.gco_data[k].header->entity_type == want;
    if (!found) return i;
  }
  return -1;
}
