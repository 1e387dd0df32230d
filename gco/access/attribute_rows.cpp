// Attribute rows of the entities of a block.
#include "gco/access/attribute_rows.h"

#include <cstring>

#include "gco/model/attributes.h"
#include "gco/model/gco_alloc.h"
#include "gco/access/attribute_access.h"

namespace {

// Must equal the code that add_facet_point_attribute writes, or scale_facet_point_attributes would
// pass over those rows.
constexpr int FACET_POINT_KEY = 241103;

// The slot of an id that names an entity of the block, or null.
HEntity_definition* entity_slot(const GCO_block_struct* block, int id) {
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return nullptr;
  HEntity_definition* slot = &block->gco_data[id];
  // A slot can keep its header after its entity is gone: delete_gco_entity sets the type to 0 and
  // leaves the header in place.
  if (!slot->header || slot->header->entity_type == 0) return nullptr;
  return slot;
}

// The slot's attributes record when it has one.
ATTRIBUTES* slot_rows(const GCO_block_struct* block, int id) {
  HEntity_definition* slot = entity_slot(block, id);
  if (!slot || check_gco_pointer(GCO_ATTRIBUTES, &slot->attributes) != 0) return nullptr;
  return slot->attributes;
}

// Row `row` of the slot, of that value type unless it is 0; null otherwise.
ATTRIBUTE_ITEM* slot_row(const GCO_block_struct* block, int id, int row, char value_type = 0) {
  ATTRIBUTES* record = slot_rows(block, id);
  // delete_attribute_row frees the item array with the last row but keeps the record, so a record
  // without items is a normal state.
  if (!record || !record->items || row < 0 || row >= record->count) return nullptr;
  ATTRIBUTE_ITEM* item = &record->items[row];
  if (value_type != 0 && item->value_type != value_type) return nullptr;
  return item;
}

int stored_values(const ATTRIBUTE_ITEM& item) {
  // Gives 0 when there is no value array, so loops bounded by this number never touch a null
  // array.
  return item.values && item.nvalues > 0 ? item.nvalues : 0;
}

// Adds a one-row record to the slot; the row count must stay within the
// record's 16-bit count.
int add_row(GCO_block_struct* block, int id, ATTRIBUTES* row) {
  HEntity_definition* slot = entity_slot(block, id);
  const ATTRIBUTES* record = slot ? slot->attributes : nullptr;
  // At 32767 rows one more would overflow the count, so the row is refused. This function owns the
  // row it is given and therefore frees it here; callers must not use it afterwards.
  if (!slot || (record && record->count >= ATTRIBUTE_COUNT_LIMIT)) {
    if (row) free_attributes(&row);
    return -1;
  }
  return add_and_free_attributes(block->gco_data, id, row) == 0 ? 0 : -1;
}

}  // namespace

int get_attribute_info(const GCO_block_struct* block, int id, int row, int* key,
                       char* value_type, int* count) {
  const ATTRIBUTE_ITEM* item = slot_row(block, id, row);
  if (!item || !key || !value_type || !count) return -1;
  *key = item->code;
  *value_type = item->value_type;
  *count = stored_values(*item);
  return 0;
}

int get_attribute_texts(const GCO_block_struct* block, int id, int row, int* n, char** texts) {
  const ATTRIBUTE_ITEM* item = slot_row(block, id, row, 't');
  if (!item || !n) return -1;
  const int stored = stored_values(*item);
  const int room = *n > 0 ? *n : 0;
  const int copied = stored <= room ? stored : room;
  if (copied > 0 && !texts) return -1;
  for (int i = 0; i < copied; ++i) {
    const char* text = item->values[i].t;
    // A null text is passed on as null and is not an error; only a failed copy of a real text is.
    texts[i] = text ? gco_strdup(text) : nullptr;
    if (text && !texts[i]) {
      // Takes back the copies made so far, so the caller has nothing to free after this failure.
      for (int k = 0; k < i; ++k) gco_free_and_null(texts[k]);
      return -1;
    }
  }
  // Unlike the failed copy above, this -1 leaves copies with the caller: with 5 texts and room for
  // 3, three are handed over and must be freed, and *n stays 3.
  if (stored > room) return -1;
  *n = stored;
  return 0;
}

int get_attribute_ints(const GCO_block_struct* block, int id, int row, int* n, int* values) {
  const ATTRIBUTE_ITEM* item = slot_row(block, id, row, 'i');
  if (!item || !n) return -1;
  const int stored = stored_values(*item);
  const int room = *n > 0 ? *n : 0;
  const int copied = stored <= room ? stored : room;
  if (copied > 0 && !values) return -1;
  for (int i = 0; i < copied; ++i) values[i] = item->values[i].i;
  // With 4 ints stored and room for 2, the first two have been copied, the result is -1 and *n
  // stays 2.
  if (stored > room) return -1;
  *n = stored;
  return 0;
}

int get_attribute_reals(const GCO_block_struct* block, int id, int row, int* n, double* values) {
  // The slot form cannot know how many slots there are, so the upper bound of the id is checked
  // here.
  if (!entity_slot(block, id)) return -1;
  return get_attribute_reals(block->gco_data, id, row, n, values);
}

int add_real_attribute(GCO_block_struct* block, int id, int key, const char* name, int n,
                       const double* values) {
  // Everything is checked before the record is created, so bad input allocates nothing. A row of 0
  // values is allowed, and values may then be null.
  if (!entity_slot(block, id) || n < 0 || n > ATTRIBUTE_COUNT_LIMIT || (n > 0 && !values))
    return -1;
  return add_row(block, id, create_attributes(1902, 1, key, 'u', name, 'd', n, values));
}

int add_int_attribute(GCO_block_struct* block, int id, int key, const char* name, int value) {
  if (!entity_slot(block, id)) return -1;
  return add_row(block, id, create_attributes(1900, 1, key, 'u', name, 'i', 1, value));
}

int add_real_attribute_value(GCO_block_struct* block, int id, int key, const char* name,
                             double value) {
  if (!entity_slot(block, id)) return -1;
  return add_row(block, id, create_attributes(1900, 1, key, 'u', name, 'd', 1, value));
}

int add_facet_point_attribute(GCO_block_struct* block, int id, const double point[3], double a,
                              double b) {
  if (!entity_slot(block, id) || !point) return -1;
  // The point has to come first, because scale_facet_point_attributes multiplies the first three
  // values and leaves a and b alone.
  const double values[5] = {point[0], point[1], point[2], a, b};
  return add_row(block, id, create_attributes(1902, 1, 241103, 'k', "FACET_POINT", 'd', 5, values));
}

int resize_attribute_row(GCO_block_struct* block, int id, int row, int n, char value_type) {
  ATTRIBUTE_ITEM* item = slot_row(block, id, row, value_type);
  if (!item || value_type == 0 || n < 0 || n > ATTRIBUTE_COUNT_LIMIT) return -1;
  const int stored = stored_values(*item);
  // A request for 0 values always ends here, so the allocation below never asks for zero cells.
  if (stored >= n) return 0;
  auto* cells = static_cast<GCO_VALUE*>(gco_calloc(static_cast<std::size_t>(n), sizeof(GCO_VALUE)));
  if (!cells) return -1;
  // The cells are copied bitwise, so text pointers pass to the new array. That is why only the old
  // array is freed next and not the texts. Growing a row of 3 to 5 gives cells 3 and 4 as zeros
  // while nvalues stays 3.
  if (stored > 0) std::memcpy(cells, item->values, static_cast<std::size_t>(stored) * sizeof(GCO_VALUE));
  gco_free(item->values);
  item->values = cells;
  return 0;
}

int set_attribute_values(GCO_block_struct* block, int id, int row, int n, const double* values) {
  if (n < 0 || (n > 0 && !values)) return -1;
  if (resize_attribute_row(block, id, row, n, 'd') != 0) return -1;
  // The row is fetched again without a null test, since the resize succeeds only for an existing
  // 'd' row. It has also refused an n above the limit, so the narrowing to 16 bits below keeps the
  // value.
  ATTRIBUTE_ITEM* item = slot_row(block, id, row, 'd');
  for (int i = 0; i < n; ++i) item->values[i].d = values[i];
  item->nvalues = static_cast<int16_t>(n);
  return 0;
}

int delete_attribute_row(GCO_block_struct* block, int id, int row) {
  if (!slot_row(block, id, row)) return -1;
  ATTRIBUTES* record = slot_rows(block, id);
  free_attribute(&record->items[row]);
  // Each later row gets a number one lower, so row numbers held by callers must be renewed after a
  // deletion.
  for (int i = row; i + 1 < record->count; ++i) record->items[i] = record->items[i + 1];
  --record->count;
  if (record->count == 0) gco_free_and_null(record->items);
  return 0;
}

int delete_attribute_key(GCO_block_struct* block, int id, int key) {
  if (!entity_slot(block, id)) return -1;
  ATTRIBUTES* record = slot_rows(block, id);
  if (!record) return 0;
  int row = 0;
  // The array is tested on each pass because deleting the last row frees it. With rows K, K, X and
  // key K, row 0 is deleted twice, then X at row 0 is stepped over and the loop ends.
  while (record->items && row < record->count) {
    if (record->items[row].code == key)
      delete_attribute_row(block, id, row);  // the same index holds the next row
    else
      ++row;
  }
  return 0;
}

int scale_facet_point_attributes(GCO_block_struct* block, double factor) {
  if (!block || !block->gco_data) return 0;
  for (int id = 0; id < block->num_ents; ++id) {
    const HEntity_definition& slot = block->gco_data[id];
    if (!slot.header || gco_dispatch_type(slot.header->entity_type) != GCO_FACE) continue;
    ATTRIBUTES* record = slot.attributes;
    for (int r = 0; record && record->items && r < record->count; ++r) {
      ATTRIBUTE_ITEM& item = record->items[r];
      // A row with fewer than three values holds no whole point and is left alone.
      if (item.code != FACET_POINT_KEY || item.value_type != 'd' || stored_values(item) < 3)
        continue;
      // The values are changed in place, so repeated calls multiply up: two calls with factor 2
      // scale the point by 4.
      for (int k = 0; k < 3; ++k) item.values[k].d *= factor;
    }
  }
  return 0;
}

int ensure_attr_values(GCO_block_struct* block, int id, int row, int count, char value_type) {
  ATTRIBUTE_ITEM* item = slot_row(block, id, row, value_type);
  if (!item || value_type == 0 || count < 0 || count > ATTRIBUTE_COUNT_LIMIT) return -1;
  // A row with more cells than asked for keeps its count: with 6 stored and 4 requested it stays
  // at 6.
  if (stored_values(*item) >= count) return 0;
  auto* cells = static_cast<GCO_VALUE*>(gco_calloc(static_cast<std::size_t>(count > 0 ? count : 1), sizeof(GCO_VALUE)));
  if (!cells) return -1;
  // The old values go only once the new cells exist, so a failed allocation leaves the row intact.
  free_attribute(item);
  item->values = cells;
  item->nvalues = static_cast<int16_t>(count);
  return 0;
}
