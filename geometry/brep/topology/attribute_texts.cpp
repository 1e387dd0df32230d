// Attribute rows of texts replaced as a whole.
#include "geometry/brep/topology/attribute_texts.h"

#include <cstring>

#include "gco/access/attribute_rows.h"
#include "gco/model/gco_alloc.h"

int set_attr_string_values(GCO_block_struct* block, int id, int row, int n,
                           const char* const* texts) {
  // All arguments are checked before the row is touched, so a bad one cannot leave it half
  // replaced.
  if (n < 0 || (n > 0 && !texts)) return -1;
  for (int i = 0; i < n; ++i)
    if (!texts[i]) return -1;
  if (ensure_attr_values(block, id, row, n, 't') != 0) return -1;
  ATTRIBUTE_ITEM& item = block->gco_data[id].attributes->items[row];
  // The surplus texts are freed while nvalues still covers them; once it shrinks they could no
  // longer be reached.
  for (int i = n; i < item.nvalues; ++i) gco_free_and_null(item.values[i].t);
  item.nvalues = static_cast<int16_t>(n);
  for (int i = 0; i < n; ++i) {
    const std::size_t length = std::strlen(texts[i]);
    char*& cell = item.values[i].t;
    // Only the present text tells how much room a cell has: "abc" is overwritten in place by "ab",
    // but "abcd" gets a new buffer of 5 bytes.
    if (!cell || std::strlen(cell) < length) {
      gco_free_and_null(cell);
      cell = static_cast<char*>(gco_malloc(length + 1));
      if (!cell) return -1;
    }
    std::memcpy(cell, texts[i], length + 1);
  }
  return 0;
}
