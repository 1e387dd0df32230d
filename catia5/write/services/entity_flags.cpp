// The write leg's status tables of written entities.
#include "catia5/write/services/entity_flags.h"

#include <cstddef>

#include "gco/model/gco_alloc.h"
#include "runtime/core/progress.h"

namespace {

// Grows one array by one int; false (the array as it was) without memory.
bool grow_by_one(int*& array, int count) {
  auto* grown = static_cast<int*>(gco_realloc(array, static_cast<std::size_t>(count + 1) * sizeof(int)));
  if (!grown) return false;
  grown[count] = 0;
  array = grown;
  return true;
}

}  // namespace

void init_entity_flags(wr_entity_flags* table) {
  if (!table) return;
  table->entry_count = 0;
  table->locked = 0;
  table->ids = table->flags = table->value_a = table->value_b = table->value_c = nullptr;
  table->names.RemoveAll();
}

void free_entity_flag_arrays(wr_entity_flags* table) {
  if (!table) return;
  gco_free_and_null(table->ids);
  gco_free_and_null(table->flags);
  gco_free_and_null(table->value_a);
  gco_free_and_null(table->value_b);
  gco_free_and_null(table->value_c);
  table->entry_count = 0;
  table->names.RemoveAll();
}

wr_entity_flags::wr_entity_flags() { init_entity_flags(this); }

wr_entity_flags::~wr_entity_flags() { free_entity_flag_arrays(this); }

int wr_entity_flags::add_entry(int id) {
  if (locked) return 0;
  int** arrays[] = {&ids, &flags, &value_a, &value_b, &value_c};
  for (int** array : arrays) {
    if (grow_by_one(*array, entry_count)) continue;
    free_entity_flag_arrays(this);
    locked = 1;
    log_error("Error: Out of memory for the table of written entities - its results are not kept\n");
    return 0;
  }
  ids[entry_count] = id;
  return ++entry_count;
}

void wr_entity_flags::set_bit(int n, int bit) {
  if (in_range(n) && !(flags[n - 1] & bit)) flags[n - 1] += bit;
}

void wr_entity_flags::set_flag_1(int n) { set_bit(n, ENTITY_CREATED); }
void wr_entity_flags::set_flag_2(int n) { set_bit(n, ENTITY_MPROPS_COMPARED); }
void wr_entity_flags::set_flag_4(int n) { set_bit(n, ENTITY_VOLUME_OK); }
void wr_entity_flags::set_flag_8(int n) { set_bit(n, ENTITY_AREA_OK); }
void wr_entity_flags::set_flag_16(int n) { set_bit(n, ENTITY_COG_OK); }
void wr_entity_flags::set_flag_32(int n) { set_bit(n, ENTITY_SURFACES_CHECKED); }
void wr_entity_flags::set_flag_64(int n) { set_bit(n, ENTITY_SURFACES_OK); }

void wr_entity_flags::set_value_a(int n, int v) {
  if (in_range(n)) value_a[n - 1] = v;
}
void wr_entity_flags::set_value_b(int n, int v) {
  if (in_range(n)) value_b[n - 1] = v;
}
void wr_entity_flags::set_value_c(int n, int v) {
  if (in_range(n)) value_c[n - 1] = v;
}

void wr_entity_flags::add_name(const CATUnicodeString& name) {
  if (!locked) names.Append(name);
}

int wr_entity_flags::get_flags(int n) const { return in_range(n) ? flags[n - 1] : 0; }
int wr_entity_flags::get_id(int n) const { return in_range(n) ? ids[n - 1] : 0; }
int wr_entity_flags::get_value_a(int n) const { return in_range(n) ? value_a[n - 1] : 0; }
int wr_entity_flags::get_value_b(int n) const { return in_range(n) ? value_b[n - 1] : 0; }

int wr_entity_flags::lacks(int n, int bit) const { return in_range(n) && !(flags[n - 1] & bit) ? 1 : 0; }

int wr_entity_flags::lacks_flag_2(int n) const { return lacks(n, ENTITY_MPROPS_COMPARED); }
int wr_entity_flags::lacks_flag_4(int n) const { return lacks(n, ENTITY_VOLUME_OK); }
int wr_entity_flags::lacks_flag_8(int n) const { return lacks(n, ENTITY_AREA_OK); }
int wr_entity_flags::lacks_flag_16(int n) const { return lacks(n, ENTITY_COG_OK); }
int wr_entity_flags::lacks_flag_32(int n) const { return lacks(n, ENTITY_SURFACES_CHECKED); }
int wr_entity_flags::lacks_flag_64(int n) const { return lacks(n, ENTITY_SURFACES_OK); }

int wr_entity_flags::count_successful() const {
  int successful = 0;
  for (int n = 1; n <= count(); ++n) {
    const int word = flags[n - 1];
    if (word == 1 || word == 31 || word == 97 || word == 127) ++successful;
  }
  return successful;
}

CATUnicodeString wr_entity_flags::get_name(int n) const { return in_range(n) ? names[n] : CATUnicodeString(); }
