// Attribute lookup and the accessors of the well-known attributes of GCO
// entities.  Readers never change a record; writers add items through the
// attribute operations of the model and change existing values in place.
#include "gco/access/attribute_access.h"

#include <cstring>

#include "gco/model/attributes.h"
#include "gco/model/gco_alloc.h"
#include "runtime/core/run_state.h"

namespace {
// Gate for nearly all lookups here: a record comes back only when check_gco_pointer accepts it and
// it has an item array, so callers index items without testing the array again. Only a negative
// index is refused; the caller must keep it below the length of the slot array.
ATTRIBUTES* slot_attributes(HEntity_definition* slots, int index) {
  if (!slots || index < 0) return nullptr;
  ATTRIBUTES** record = &slots[index].attributes;
  if (check_gco_pointer(GCO_ATTRIBUTES, record) != 0 || !(*record)->items) return nullptr;
  return *record;
}

// The first text of an item, or null.
const char* first_text(const ATTRIBUTE_ITEM* item) {
  // The text stays owned by the item. The result is also null when the first value itself holds a
  // null text.
  if (!item || item->nvalues < 1 || !item->values) return nullptr;
  return item->values[0].t;
}

// Copies the first `n` reals of the first 'd' item with that code when it
// holds at least that many; false otherwise.
bool first_reals(HEntity_definition* slots, int index, int code, int n, double* out) {
  // Only the first 'd' item with the code is considered: if it is too short the result is false,
  // even when a later item would do. out is then left as it was.
  const ATTRIBUTE_ITEM* item = first_attribute_item(slots, index, code, 'd');
  if (!item || item->nvalues < n || !item->values) return false;
  for (int i = 0; i < n; ++i) out[i] = item->values[i].d;
  return true;
}

// The first five reals of the slot's MPROPS item (code 80001), read with
// room for 20.
int read_mprops(HEntity_definition* slots, int index, double out[5]) {
  int row = 0;
  // The lookup ignores the value type; get_attribute_reals below refuses a row that is not 'd'.
  if (find_attribute_index(slots, index, 80001, &row) != 0) return -1;
  double values[20];
  int count = 20;
  // count goes in as the room and comes back as the number stored. An item of 12 reals passes and
  // gives its first five; one of 4 fails the second test, and one of 21 fails inside the reader
  // because it exceeds the room.
  if (get_attribute_reals(slots, index, row, &count, values) != 0 || count < 5) return -1;
  std::memcpy(out, values, 5 * sizeof(double));
  return 0;
}

int slot_type(HEntity_definition* slots, int index) {
  // A null array is passed on as a null slot, so that no element address is formed from it.
  return gco_slot_type(slots ? &slots[index] : nullptr, Slot_type_rules{.missing = -1});
}

// Removes item `row`: its values are freed and the later items move down;
// the item array goes when the last item does.
void delete_row(ATTRIBUTES* record, int row) {
  // The values must be freed before the shift, which overwrites this item. The later items are
  // copied whole, so their value arrays change position without being reallocated: deleting row 1
  // of A, B, C leaves A, C and a count of 2.
  free_attribute(&record->items[row]);
  for (int i = row; i + 1 < record->count; ++i) record->items[i] = record->items[i + 1];
  --record->count;
  // With the array gone, slot_attributes reports the emptied record as null, just like a slot
  // without a record.
  if (record->count == 0) gco_free_and_null(record->items);
}

}  // namespace

ATTRIBUTE_ITEM* first_attribute_item(HEntity_definition* slots, int index, int code,
                                     char value_type) {
  ATTRIBUTES* record = slot_attributes(slots, index);
  // The result points into the record itself, so writers can change it in place. It stays good
  // only while the item array is neither shifted nor freed.
  for (int i = 0; record && i < record->count; ++i) {
    ATTRIBUTE_ITEM& item = record->items[i];
    if (item.code == code && (value_type == 0 || item.value_type == value_type)) return &item;
  }
  return nullptr;
}

int find_attribute_index(HEntity_definition* slots, int index, int code, int* position) {
  // A found item proves that slots, index and the record are valid, so the row can be taken from
  // the item's distance to the start of the array.
  const ATTRIBUTE_ITEM* item = first_attribute_item(slots, index, code);
  if (!item || !position) return -1;
  *position = static_cast<int>(item - slots[index].attributes->items);
  return 0;
}

int find_attribute_key(const GCO_block_struct* block, int id, int code, int* row) {
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return -1;
  const ENTITY_HEADER* header = block->gco_data[id].header;
  if (!header || header->entity_type == 0) return -1;
  const ATTRIBUTES* record = slot_attributes(block->gco_data, id);
  if (!record || !row) return -1;
  // The search resumes just behind the last hit: -1 starts at row 0, and 2 starts at row 3. Since
  // *row keeps its value when nothing more is found, a loop must stop on the result and not on
  // *row.
  for (int i = *row < 0 ? 0 : *row + 1; i < record->count; ++i) {
    if (record->items[i].code == code) {
      *row = i;
      return 0;
    }
  }
  return -1;
}

int get_attribute_reals(HEntity_definition* slots, int index, int row, int* count,
                        double* values) {
  const ATTRIBUTES* record = slot_attributes(slots, index);
  if (!record || !count || row < 0 || row >= record->count) return -1;
  const ATTRIBUTE_ITEM& item = record->items[row];
  if (item.value_type != 'd') return -1;
  // An item without a value array counts as empty, so an empty 'd' item is read successfully with
  // a count of 0, and values may then be null.
  const int stored = item.nvalues > 0 && item.values ? item.nvalues : 0;
  const int room = *count > 0 ? *count : 0;
  const int n = stored <= room ? stored : room;
  if (n > 0 && !values) return -1;
  for (int i = 0; i < n; ++i) values[i] = item.values[i].d;
  // This test comes after the copy so that the caller still gets what fits: with 8 stored and room
  // for 5, five values are written, the result is -1 and *count stays 5.
  if (stored > room) return -1;
  *count = stored;
  return 0;
}

char* get_tag_attribute(HEntity_definition* slots, int index) {
  return get_text_attribute(slots, index, 1001);
}

char* get_text_attribute(HEntity_definition* slots, int index, int code) {
  return gco_strdup(first_text(first_attribute_item(slots, index, code, 't')));
}

int copy_first_text(const ATTRIBUTE_ITEM* item, char* buffer, std::size_t size) {
  const char* text = first_text(item);
  if (!text || !buffer || size == 0) return -1;
  // One byte is kept for the terminator: a text of 10 characters in a buffer of 8 gives 7
  // characters and the zero. A cut text still returns 0, so the caller is not told of the loss.
  const std::size_t n = strnlen(text, size - 1);
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return 0;
}

int get_attribute_21001_text(HEntity_definition* slots, int index, char* buffer,
                             std::size_t size) {
  return copy_first_text(first_attribute_item(slots, index, 21001, 't'), buffer, size);
}

int get_attribute_201002023_text(HEntity_definition* slots, int index, char** text) {
  const char* found = first_text(first_attribute_item(slots, index, 201002023, 't'));
  if (!found || !text) return -1;
  // The copy is made before *text is touched, so the caller's pointer keeps its value on failure.
  char* copy = gco_strdup(found);
  if (!copy) return -1;
  *text = copy;
  return 0;
}

int get_colour_attribute(HEntity_definition* slots, int index, int* first, int* second) {
  const ATTRIBUTE_ITEM* item = first_attribute_item(slots, index, 1002, 'i');
  if (!item || item->nvalues < 2 || !item->values || !first || !second) return -1;
  *first = item->values[0].i;
  *second = item->values[1].i;
  return 0;
}

int get_mprops_attribute(HEntity_definition* slots, int index, double values[5]) {
  const int type = slot_type(slots, index);
  // This getter and get_solid_mprops read the same item but accept different slot types, so a
  // caller must pick the one that suits the slot.
  if (type != GCO_DESIGN && type != GCO_DETAIL && type != GCO_DITTO) return -1;
  return read_mprops(slots, index, values);
}

int get_solid_mprops(HEntity_definition* slots, int id, double out[5]) {
  const int type = slot_type(slots, id);
  if (type != GCO_BREPSOL && type != GCO_OPENSOL && type != GCO_FCETSOL && type != GCO_CSGSOL &&
      type != GCO_FCETSOL2)
    return -1;
  return read_mprops(slots, id, out);
}

int get_pmi_polyline_attributes(HEntity_definition* slots, int index, double* length,
                                double cog[3]) {
  double first = 0.0;
  // The two items are looked up independently. An output whose item is missing keeps its old
  // value, and the result does not tell which one was found, so callers should set both
  // beforehand. A null length is allowed and still counts as found; cog must have room for three
  // reals.
  const bool has_length = first_reals(slots, index, 201002021, 1, &first);
  if (has_length && length) *length = first;
  const bool has_cog = first_reals(slots, index, 201002022, 3, cog);
  return has_length || has_cog ? 1 : 0;
}

int gdt_extent_values(const ATTRIBUTES* record, double values[8]) {
  // The record comes straight from the caller and has not passed slot_attributes, hence the tests
  // for a null record and a null item array.
  for (int i = 0; record && record->items && i < record->count; ++i) {
    const ATTRIBUTE_ITEM& item = record->items[i];
    if (item.code != 444445 || item.value_type != 'd') continue;
    // The first 'd' item with the code decides: one with another number of values ends the search
    // instead of passing on to later items.
    if (item.nvalues != 8 || !item.values) return 0;
    for (int v = 0; v < 8; ++v) values[v] = item.values[v].d;
    return 1;
  }
  return 0;
}

int scaled_gdt_extent_values(HEntity_definition* slots, int index, double values[8]) {
  if (!gdt_extent_values(slot_attributes(slots, index), values)) return 0;
  // Only the caller's copy is scaled; the record keeps its stored values. With units of 2, a
  // stored 10 comes back as 5. The units must not be zero.
  for (int v = 0; v < 8; ++v) values[v] /= run_settings.units;
  return 1;
}

int frame_extent_values(HEntity_definition* slots, int index, double first[3],
                        double second[3]) {
  double values[6];
  // An item with more than six reals is accepted and the rest ignored. Neither corner is written
  // on failure.
  if (!first_reals(slots, index, 30409, 6, values)) return 0;
  std::memcpy(first, values, 3 * sizeof(double));
  std::memcpy(second, values + 3, 3 * sizeof(double));
  return 1;
}

int get_attribute_30409(HEntity_definition* slots, int index, double min[3], double max[3]) {
  return frame_extent_values(slots, index, min, max);
}

int get_pmi_plane_values(const ATTRIBUTES* record, double values[8]) {
  return gdt_extent_values(record, values);
}

int set_colour_attribute(HEntity_definition* slots, int index, int first, int second) {
  ATTRIBUTES* record = slot_attributes(slots, index);
  for (int i = 0; record && i < record->count; ++i) {
    ATTRIBUTE_ITEM& item = record->items[i];
    // Items of another type or with fewer than two values are passed over, and the search goes on
    // behind them.
    if (item.code == 1002 && item.value_type == 'i' && item.nvalues >= 2 && item.values) {
      item.values[0].i = first;
      item.values[1].i = second;
      return 0;
    }
  }
  // Also reached when the slot has no attributes record yet.
  return add_colour_attribute(slots, index, first, second);
}

int set_mprops_attribute(HEntity_definition* slots, int index, const double* values, int count) {
  if (!slots || index < 0 || !values || count < 1) return -1;
  int row = 0;
  if (find_attribute_index(slots, index, 80001, &row) == 0) {
    double current[20];
    int room = 20;
    // The values read are not used; the call serves as a check that refuses an item that is not
    // 'd' or holds more than 20 values.
    if (get_attribute_reals(slots, index, row, &room, current) != 0) return -1;
    ATTRIBUTES* record = slots[index].attributes;
    ATTRIBUTE_ITEM& item = record->items[row];
    // Writing 5 values over an item of 12 keeps its row and array and lowers its count to 5, so
    // the old values behind them are no longer read.
    if (item.nvalues >= count) {
      for (int i = 0; i < count; ++i) item.values[i].d = values[i];
      item.nvalues = static_cast<int16_t>(count);
      return 0;
    }
    // An item of 5 values cannot take 12, so its row is removed and a new one added below. Rows
    // behind it move down by one, which makes row numbers held by a caller stale.
    delete_row(record, row);
  }
  return add_and_free_attributes(slots, index,
                        create_attributes(1902, 1, 80001, 'u', "MPROPS", 'd', count, values));
}

int set_num_alloc_attribute(HEntity_definition* slots, int index, int value) {
  if (!slots || index < 0) return -1;
  // The search is for any value type, so an item of the wrong type is found and refused below
  // instead of getting a second NUM_ALLOC item beside it.
  ATTRIBUTE_ITEM* item = first_attribute_item(slots, index, 50704);
  if (!item)
    return add_and_free_attributes(slots, index,
                          create_attributes(1900, 1, 50704, 'k', "NUM_ALLOC", 'i', 1, value));
  if (item->value_type != 'i' || item->nvalues < 1 || !item->values) return -1;
  item->values[0].i = value;
  return 0;
}

void split_rgb(int colour, int rgb[3]) {
  // For example 16744448 (hex FF8000) gives 255, 128, 0. The masks drop any bits above the lower
  // 24.
  rgb[0] = (colour >> 16) & 255;
  rgb[1] = (colour >> 8) & 255;
  rgb[2] = colour & 255;
}

int has_cgr_flag(const HEntity_definition* slot) {
  if (!slot) return -1;
  const ATTRIBUTES* record = slot->attributes;
  for (int i = 0; record && record->items && i < record->count; ++i) {
    const ATTRIBUTE_ITEM& item = record->items[i];
    if (item.code != 46238 || item.value_type != 't') continue;
    // The comparison is bounded by the size of the name field, so a name that fills it without a
    // terminator is not read past its end.
    if (std::strncmp(item.name, "CGR_FLAG", sizeof item.name) != 0) continue;
    const char* text = first_text(&item);
    if (text && std::strcmp(text, "CGR") == 0) return 1;
  }
  // Absence is -1, which is true in a plain condition; callers must compare the result with 1.
  return -1;
}
