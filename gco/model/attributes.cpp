// The attributes record of a slot: creation by mode, in-place changes, deep
// copies and release, and the helpers that add the common attributes.
// Every value array, text and mask is owned by its item; a code-1 item's
// second cell is a mask, never a text.
#include "gco/model/attributes.h"

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/access/attribute_access.h"
#include "runtime/core/gco_error.h"

namespace {
constexpr int MASK_CODE = 1;

// Cuts a name to the 79 characters that the item's field holds.
void copy_name(char (&field)[GCO_ATTRIBUTE_NAME_SIZE], const char* name) {
  std::memset(field, 0, sizeof field);
  if (name) std::memcpy(field, name, strnlen(name, sizeof field - 1));
}

bool is_known_value_type(char type) {
  return type == 'c' || type == 'd' || type == 'f' || type == 'i' || type == 's' || type == 't';
}

// Frees an item's texts or mask and its value array.
void release_values(ATTRIBUTE_ITEM& item) {
  if (item.values) {
    if (item.code == MASK_CODE) {
      if (item.nvalues >= 2) gco_free_and_null(item.values[1].mask);
    } else if (item.value_type == 't') {
      for (int i = 0; i < item.nvalues; ++i) gco_free_and_null(item.values[i].t);
    }
  }
  gco_free_and_null(item.values);
  item.nvalues = 0;
}

// Releases the first `count` items of an array, then the array.
void release_items(ATTRIBUTE_ITEM* items, int count) {
  for (int i = 0; i < count; ++i) release_values(items[i]);
  gco_free(items);
}

// A copy of a mask of `bits` bits; *failed is set when it cannot be made.
unsigned char* copy_mask(int bits, const unsigned char* mask, bool* failed) {
  const int bytes = view_mask_bytes(bits);
  if (!mask || bytes == 0) return nullptr;
  auto* copy = static_cast<unsigned char*>(gco_malloc(bytes));
  if (!copy) {
    *failed = true;
    return nullptr;
  }
  std::memcpy(copy, mask, bytes);
  return copy;
}

// Starts an item: its fixed fields and `nvalues` zeroed cells.  False after
// a failed allocation.
bool start_item(ATTRIBUTE_ITEM& item, int code, char class_, const char* name, char value_type,
                int nvalues) {
  item = ATTRIBUTE_ITEM{};
  item.class_ = class_;
  item.code = code;
  copy_name(item.name, name);
  item.value_type = value_type;
  if (nvalues <= 0) return true;
  item.values = static_cast<GCO_VALUE*>(gco_calloc(nvalues, sizeof(GCO_VALUE)));
  if (!item.values) return false;
  item.nvalues = static_cast<int16_t>(nvalues);
  return true;
}

// A deep copy of one item; a code-1 item is marked 't' when mark_mask is
// set.  False after a failed allocation (the copy then owns nothing).
bool copy_item(const ATTRIBUTE_ITEM& source, ATTRIBUTE_ITEM& copy, bool mark_mask) {
  char name[GCO_ATTRIBUTE_NAME_SIZE];
  copy_name(name, source.name);  // the source field may lack its NUL
  const bool mask = source.code == MASK_CODE;
  if (!start_item(copy, source.code, source.class_, name,
                  mask && mark_mask ? 't' : source.value_type, source.nvalues))
    return false;
  if (!source.values || copy.nvalues == 0) return true;
  const int n = copy.nvalues;
  bool failed = false;
  if (mask) {
    copy.values[0].i = source.values[0].i;
    if (n >= 2) copy.values[1].mask = copy_mask(source.values[0].i, source.values[1].mask, &failed);
    for (int i = 2; i < n; ++i) copy.values[i] = source.values[i];
  } else if (source.value_type == 't') {
    for (int i = 0; i < n && !failed; ++i) {
      if (!source.values[i].t) continue;
      copy.values[i].t = gco_strdup(source.values[i].t);
      failed = !copy.values[i].t;
    }
  } else if (is_known_value_type(source.value_type)) {
    std::memcpy(copy.values, source.values, n * sizeof(GCO_VALUE));
  }
  if (failed) release_values(copy);
  return !failed;
}

// One item of mode 1900 from the argument list.  0, or the error code.
int item_from_arguments(ATTRIBUTE_ITEM& item, va_list& args) {
  const int code = va_arg(args, int);
  const char class_ = static_cast<char>(va_arg(args, int));
  const char* name = va_arg(args, const char*);
  const char type = static_cast<char>(va_arg(args, int));
  const int nvalues = va_arg(args, int);
  if (nvalues > INT16_MAX) return GCO_BAD_CREATE_ARGUMENT;
  if (!start_item(item, code, class_, name, type, nvalues)) return GCO_NO_MEMORY;
  bool failed = false;
  for (int i = 0; i < item.nvalues && !failed; ++i) {
    GCO_VALUE& cell = item.values[i];
    if (code == MASK_CODE && i == 0) {
      cell.i = va_arg(args, int);
      continue;
    }
    if (code == MASK_CODE && i == 1) {
      cell.mask = copy_mask(item.values[0].i, va_arg(args, const unsigned char*), &failed);
      continue;
    }
    switch (type) {
      case 'c': cell.c = static_cast<char>(va_arg(args, int)); break;
      case 'd': cell.d = va_arg(args, double); break;
      case 'f': cell.f = static_cast<float>(va_arg(args, double)); break;
      case 'i': cell.i = va_arg(args, int); break;
      case 's': cell.s = static_cast<short>(va_arg(args, int)); break;
      case 't': {
        const char* text = va_arg(args, const char*);
        // A mask item's further cells are never texts.
        if (text && code != MASK_CODE) {
          cell.t = gco_strdup(text);
          failed = !cell.t;
        }
        break;
      }
      default: break;
    }
  }
  if (failed) {
    release_values(item);
    return GCO_NO_MEMORY;
  }
  return 0;
}

// One item of mode 1902 from the argument list.  0, or the error code.
int item_from_array(ATTRIBUTE_ITEM& item, va_list& args) {
  const int code = va_arg(args, int);
  const char class_ = static_cast<char>(va_arg(args, int));
  const char* name = va_arg(args, const char*);
  const char type = static_cast<char>(va_arg(args, int));
  const int nvalues = va_arg(args, int);
  const void* values = va_arg(args, const void*);
  if (nvalues > INT16_MAX) return GCO_BAD_CREATE_ARGUMENT;
  if (nvalues > 0 && !values) return GCO_NULL_POINTER;
  if (code == MASK_CODE) {
    ATTRIBUTE_ITEM cells{};
    cells.class_ = class_;
    cells.code = code;
    copy_name(cells.name, name);
    cells.value_type = type;
    cells.nvalues = static_cast<int16_t>(nvalues > 0 ? nvalues : 0);
    cells.values = const_cast<GCO_VALUE*>(static_cast<const GCO_VALUE*>(values));
    return copy_item(cells, item, false) ? 0 : GCO_NO_MEMORY;
  }
  if (!start_item(item, code, class_, name, type, nvalues)) return GCO_NO_MEMORY;
  for (int i = 0; i < item.nvalues; ++i) {
    GCO_VALUE& cell = item.values[i];
    switch (type) {
      case 'c': cell.c = static_cast<const char*>(values)[i]; break;
      case 'd': cell.d = static_cast<const double*>(values)[i]; break;
      case 'f': cell.f = static_cast<const float*>(values)[i]; break;
      case 'i': cell.i = static_cast<const int*>(values)[i]; break;
      case 's': cell.s = static_cast<const short*>(values)[i]; break;
      case 't': {
        const char* text = static_cast<const char* const*>(values)[i];
        if (!text) break;
        cell.t = gco_strdup(text);
        if (!cell.t) {
          release_values(item);
          return GCO_NO_MEMORY;
        }
        break;
      }
      default: break;
    }
  }
  return 0;
}

ATTRIBUTES* build_attributes(int mode, va_list& args) {
  const char* const name = "create_attributes";
  if (mode != 0 && mode != -1 && mode != 1900 && mode != 1901 && mode != 1902) {
    print_gco_error(GCO_BAD_CREATE_ARGUMENT, name);
    return nullptr;
  }
  auto* record = static_cast<ATTRIBUTES*>(gco_calloc(1, sizeof(ATTRIBUTES)));
  if (!record) {
    print_gco_error(GCO_NO_MEMORY, name);
    return nullptr;
  }
  if (mode == 0 || mode == -1) return record;

  const int count = va_arg(args, int);
  int error = 0;
  const ATTRIBUTE_ITEM* source = nullptr;
  if (count > INT16_MAX) error = GCO_BAD_CREATE_ARGUMENT;
  if (!error && mode == 1901) {
    source = va_arg(args, const ATTRIBUTE_ITEM*);
    if (count > 0 && !source) error = GCO_NULL_POINTER;
  }
  if (!error && count > 0) {
    record->items = static_cast<ATTRIBUTE_ITEM*>(gco_calloc(count, sizeof(ATTRIBUTE_ITEM)));
    if (!record->items) error = GCO_NO_MEMORY;
  }
  for (int i = 0; !error && i < count; ++i) {
    ATTRIBUTE_ITEM& item = record->items[i];
    if (mode == 1900) {
      error = item_from_arguments(item, args);
    } else if (mode == 1901) {
      error = copy_item(source[i], item, true) ? 0 : GCO_NO_MEMORY;
    } else {
      error = item_from_array(item, args);
    }
    if (!error) record->count = static_cast<int16_t>(i + 1);
  }
  if (error) {
    if (record->items) release_items(record->items, record->count);
    gco_free(record);
    print_gco_error(error, name);
    return nullptr;
  }
  return record;
}

// Places `n` items after the first `old_count` of a record, taking them
// over as they are; the item array is made anew when the record had none.
// False when the array cannot grow (the record then keeps its items, or
// none when it had none).
bool place_items(ATTRIBUTES* record, int old_count, const ATTRIBUTE_ITEM* items, int n) {
  const std::size_t size = static_cast<std::size_t>(old_count + n) * sizeof(ATTRIBUTE_ITEM);
  void* grown = nullptr;
  if (old_count == 0) {
    gco_free_and_null(record->items);
    record->count = 0;
    grown = gco_malloc(size);
  } else {
    grown = gco_realloc(record->items, size);
  }
  if (!grown) return false;
  record->items = static_cast<ATTRIBUTE_ITEM*>(grown);
  std::memcpy(record->items + old_count, items, n * sizeof(ATTRIBUTE_ITEM));
  record->count = static_cast<int16_t>(old_count + n);
  return true;
}

// Appends deep copies of `n` items to a record.  The copies are made before
// the item array moves, so the items may be the record's own.
ATTRIBUTES* append_copies(ATTRIBUTES* record, const ATTRIBUTE_ITEM* items, int n) {
  const char* const name = "modify_attributes";
  const int old_count = record->count > 0 ? record->count : 0;
  if (old_count + n > INT16_MAX) {
    print_gco_error(GCO_BAD_MODIFY_ARGUMENT, name);
    return nullptr;
  }
  // One item (the common case) is copied without a list on the heap.
  ATTRIBUTE_ITEM one{};
  std::vector<ATTRIBUTE_ITEM> many(n > 1 ? n : 0);
  ATTRIBUTE_ITEM* const copies = n > 1 ? many.data() : &one;
  for (int i = 0; i < n; ++i) {
    if (!copy_item(items[i], copies[i], false)) {
      for (int j = 0; j < i; ++j) release_values(copies[j]);
      print_gco_error(GCO_NO_MEMORY, name);
      return nullptr;
    }
  }
  if (!place_items(record, old_count, copies, n)) {
    for (int i = 0; i < n; ++i) release_values(copies[i]);
    print_gco_error(GCO_NO_MEMORY, name);
    return nullptr;
  }
  return record;
}

ATTRIBUTES* replace_record(ATTRIBUTES** record, ATTRIBUTES** source) {
  const char* const name = "modify_attributes";
  if (!record || check_gco_pointer(GCO_ATTRIBUTES, source) != 0) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, name);
    return nullptr;
  }
  ATTRIBUTES* copy = copy_attributes(source);
  if (check_gco_pointer(GCO_ATTRIBUTES, &copy) != 0) {
    // The old record stays rather than leave the slot without one.
    print_gco_error(GCO_BAD_OBJECT_TYPE, name);
    return nullptr;
  }
  if (*record) free_attributes(record);
  *record = copy;
  return copy;
}

ATTRIBUTES* remove_code(ATTRIBUTES** record, int code) {
  ATTRIBUTES* kept = create_attributes(0);
  if (!kept) return nullptr;
  const ATTRIBUTES* old = *record;
  for (int i = 0; i < old->count; ++i) {
    if (old->items[i].code == code) continue;
    if (!modify_attributes(&kept, 'e', &old->items[i])) {
      free_attributes(&kept);
      return nullptr;
    }
  }
  free_attributes(record);
  *record = kept;
  return kept;
}

// Whether copy_item would give the item back field for field: no mask, a
// known value type, a value array just when there are cells, and a name
// already in the form copy_name gives it.
bool copies_as_itself(const ATTRIBUTE_ITEM& item) {
  if (item.code == MASK_CODE || !is_known_value_type(item.value_type) || item.nvalues < 0) return false;
  if ((item.nvalues == 0) != (item.values == nullptr)) return false;
  char name[GCO_ATTRIBUTE_NAME_SIZE];
  copy_name(name, item.name);
  return std::memcmp(name, item.name, sizeof name) == 0;
}

// add_and_free_attributes done by moving the record's items where their
// copies would go: the slot's record becomes the record itself, or the
// items are appended to the slot's own.  1, nothing changed, where the
// copies could differ from the items (the copying path is then taken);
// else add_and_free_attributes' result: 0, or -1 after a failed
// allocation, reported as the copying path reports it and leaving the
// slot's record as that path leaves it.  The record is freed or placed.
int move_attributes(ATTRIBUTES*& target, ATTRIBUTES* record) {
  if (record == target || record->count <= 0 || !record->items) return 1;
  for (int i = 0; i < record->count; ++i)
    if (!copies_as_itself(record->items[i])) return 1;
  if (!target) {
    target = record;
    return 0;
  }
  const int old_count = target->count > 0 ? target->count : 0;
  const int n = record->count;
  if (old_count + n > INT16_MAX) return 1;
  if (!place_items(target, old_count, record->items, n)) {
    print_gco_error(GCO_NO_MEMORY, "modify_attributes");
    free_attributes(&record);
    return -1;
  }
  gco_free(record->items);
  gco_free(record);
  return 0;
}

bool has_item(HEntity_definition* slots, int index, int code) {
  int position = 0;
  return find_attribute_index(slots, index, code, &position) == 0;
}
}  // namespace

ATTRIBUTES* create_attributes(int mode, ...) {
  va_list args;
  va_start(args, mode);
  ATTRIBUTES* record = build_attributes(mode, args);
  va_end(args);
  return record;
}

ATTRIBUTES* modify_attributes(ATTRIBUTES** record, int mode, ...) {
  const char* const name = "modify_attributes";
  va_list args;
  va_start(args, mode);
  ATTRIBUTES* result = nullptr;
  switch (mode) {
    case '=':
      result = replace_record(record, va_arg(args, ATTRIBUTES**));
      break;
    case 'c':
    case 'e':
    case 'g': {
      if (check_gco_pointer(GCO_ATTRIBUTES, record) != 0) {
        print_gco_error(GCO_BAD_OBJECT_TYPE, name);
        break;
      }
      if (mode == 'g') {
        result = remove_code(record, va_arg(args, int));
        if (result && check_gco_pointer(GCO_ATTRIBUTES, record) != 0)
          print_gco_error(GCO_BAD_OBJECT_TYPE, name);
      } else if (mode == 'e') {
        const ATTRIBUTE_ITEM* item = va_arg(args, const ATTRIBUTE_ITEM*);
        if (!item)
          print_gco_error(GCO_NULL_POINTER, name);
        else
          result = append_copies(*record, item, 1);
      } else {
        ATTRIBUTES** source = va_arg(args, ATTRIBUTES**);
        if (!source || !*source)
          print_gco_error(GCO_NULL_POINTER, name);
        else if ((*source)->count <= 0 || !(*source)->items)
          result = *record;  // nothing to append
        else
          result = append_copies(*record, (*source)->items, (*source)->count);
      }
      break;
    }
    default:
      print_gco_error(GCO_BAD_MODIFY_ARGUMENT, name);
      break;
  }
  va_end(args);
  return result;
}

ATTRIBUTES* copy_attributes(ATTRIBUTES** record) {
  const char* const name = "copy_attributes";
  if (check_gco_pointer(GCO_ATTRIBUTES, record) != 0) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, name);
    return nullptr;
  }
  const ATTRIBUTES* source = *record;
  ATTRIBUTES* copy = check_null_structure(GCO_ATTRIBUTES, record) != 0
                         ? create_attributes(1901, static_cast<int>(source->count), source->items)
                         : create_attributes(0);
  if (check_gco_pointer(GCO_ATTRIBUTES, &copy) != 0) print_gco_error(GCO_BAD_OBJECT_TYPE, name);
  return copy;
}

void free_attributes(ATTRIBUTES** record) {
  if (check_gco_pointer(GCO_ATTRIBUTES, record) != 0) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "free_attributes");
    return;
  }
  ATTRIBUTES* attributes = *record;
  if (attributes->items) release_items(attributes->items, attributes->count);
  gco_free_and_null(*record);
}

void free_attribute(ATTRIBUTE_ITEM* item) {
  if (!item) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "free_attribute");
    return;
  }
  release_values(*item);
}

int add_and_free_attributes(HEntity_definition* slots, int index, ATTRIBUTES* record) {
  if (!record) return -1;
  if (slots && index >= 0) {
    const int moved = move_attributes(slots[index].attributes, record);
    if (moved != 1) return moved;
  }
  const int result = add_entity_attributes(slots, index, record);
  free_attributes(&record);
  return result;
}

int add_entity_attributes(HEntity_definition* slots, int index, ATTRIBUTES* record) {
  if (!slots || index < 0) return -1;
  ATTRIBUTES** target = &slots[index].attributes;
  const int mode = check_gco_pointer(GCO_ATTRIBUTES, target) != 0 ? '=' : 'c';
  return modify_attributes(target, mode, &record) ? 0 : -1;
}

int add_tag_attribute(HEntity_definition* slots, int index, const char* text) {
  if (!slots || index < 0) return -1;
  if (has_item(slots, index, 1001)) return -2;
  return add_and_free_attributes(slots, index, create_attributes(1900, 1, 1001, 'u', "TAG", 't', 1, text));
}

int set_tag_attribute(HEntity_definition* slots, int index, const char* text) {
  if (!slots || index < 0) return -1;
  ATTRIBUTES* attributes = slots[index].attributes;
  const char* value = text ? text : "";
  const std::size_t size = std::strlen(value) + 1;
  bool found = false;
  for (int i = 0; attributes && i < attributes->count; ++i) {
    ATTRIBUTE_ITEM& item = attributes->items[i];
    if (item.code != 1001) continue;
    found = true;
    if (item.value_type != 't') return -3;
    if (item.nvalues < 1 || !item.values) {
      gco_free_and_null(item.values);
      item.values = static_cast<GCO_VALUE*>(gco_calloc(1, sizeof(GCO_VALUE)));
      if (!item.values) {
        item.nvalues = 0;
        print_gco_error(GCO_NO_MEMORY, "set_tag_attribute");
        return -1;
      }
      item.nvalues = 1;
    }
    char* grown = static_cast<char*>(gco_realloc(item.values[0].t, size));
    if (!grown) {
      print_gco_error(GCO_NO_MEMORY, "set_tag_attribute");
      return -1;
    }
    std::memcpy(grown, value, size);
    item.values[0].t = grown;
  }
  return found ? 0 : add_tag_attribute(slots, index, text);
}

int copy_tag_attribute_text(HEntity_definition* slots, int index, char* buffer,
                            std::size_t size) {
  return copy_first_text(first_attribute_item(slots, index, 1001, 't'), buffer, size);
}

int add_colour_attribute(HEntity_definition* slots, int index, int first, int second) {
  if (!slots || index < 0) return -1;
  if (has_item(slots, index, 1002)) return -2;
  return add_and_free_attributes(slots, index,
                        create_attributes(1900, 1, 1002, 'u', "COLOUR", 'i', 2, first, second));
}

int add_mtime_attribute(HEntity_definition* slots, int index, const char* text) {
  if (!slots || index < 0) return -1;
  if (has_item(slots, index, 20010904)) return -2;
  return add_and_free_attributes(slots, index,
                        create_attributes(1900, 1, 20010904, 'u', "MTIME", 't', 1, text));
}

int add_gco_text_attribute(HEntity_definition* slots, int index, int code, const char* name,
                           const char* text) {
  if (!slots || index < 0) return -1;
  return add_and_free_attributes(slots, index, create_attributes(1900, 1, code, 'u', name, 't', 1, text));
}

int add_gco_int_attribute(HEntity_definition* slots, int index, int code, const char* name,
                          int count, const int* values) {
  if (!slots || index < 0) return -1;
  return add_and_free_attributes(slots, index,
                        create_attributes(1902, 1, code, 'u', name, 'i', count, values));
}
