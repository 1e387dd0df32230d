// Attribute row lookup for the B-rep layer.  Rows keep their insertion
// order; a loop that starts at -1 and feeds each found row back visits every
// row with the code.
#include "geometry/brep/attribute_rows.h"

int find_attribute_key(const GCO_block_struct* block, int id, int code, int* row) {
  if (!block || !block->gco_data || !row || id < 0 || id >= block->num_ents) return -1;
  const ATTRIBUTES* attributes = block->gco_data[id].attributes;
  if (!attributes || !attributes->items) return -1;
  for (int i = *row < 0 ? 0 : *row + 1; i < attributes->count; ++i) {
    if (attributes->items[i].code == code) {
      *row = i;
      return 0;
    }
  }
  return -1;
}
