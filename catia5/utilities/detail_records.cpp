// The reference list of a CATIA V5 write.
#include "catia5/utilities/detail_records.h"

#include <cmath>
#include <cstring>

#include "gco/model/gco_alloc.h"

namespace {

bool index_matters(const char* type) {
  return type && (std::strcmp(type, "model") == 0 || std::strcmp(type, "cgr") == 0);
}

void free_record(Catia5_reference* record) {
  gco_free_and_null(record->name);
  gco_free_and_null(record->path);
  gco_free(record);
}

}  // namespace

int is_model_or_cgr_name(int index, const char* type, const char* name, int detail_id, double scale, int* clash,
                         Catia5_reference** found, Catia5_reference* list) {
  if (found) *found = nullptr;
  const bool by_index = index_matters(type);
  int matched = 0;
  for (Catia5_reference* r = list; r; r = r->next) {
    if (found) *found = r;
    if (std::strcmp(r->name ? r->name : "", name ? name : "") != 0) continue;
    if (!(std::fabs(r->scale - scale) < 1e-5)) continue;
    if (by_index && r->index != index) continue;
    matched = 1;
    if (r->detail_id == detail_id) {
      if (clash && *clash == 1) *clash = 0;
      return 1;
    }
    if (clash) *clash = 1;
  }
  return matched;
}

int add_reference_record(int index, [[maybe_unused]] const char* type, Catia5_reference** list,
                         Catia5_reference** cursor, int detail_id, const char* name, const char* path, double scale,
                         int kind) {
  if (!list) {
    if (cursor) *cursor = nullptr;
    return 0;
  }
  auto* record = static_cast<Catia5_reference*>(gco_calloc(1, sizeof(Catia5_reference)));
  if (record) {
    record->name = gco_strdup(name ? name : "");
    record->path = path ? gco_strdup(path) : nullptr;
  }
  if (!record || !record->name || (path && !record->path)) {
    if (record) free_record(record);
    if (cursor) *cursor = nullptr;
    return 0;
  }
  record->index = index;
  record->detail_id = detail_id;
  record->kind = kind;
  record->scale = scale;
  Catia5_reference** end = list;
  while (*end) end = &(*end)->next;
  *end = record;
  if (cursor) *cursor = record;
  return 1;
}

bool set_reference_path(Catia5_reference* record, const char* file_name) {
  if (!record) return false;
  char* copy = nullptr;
  if (file_name && !(copy = gco_strdup(file_name))) return false;
  gco_free_and_null(record->path);
  record->path = copy;
  return true;
}

bool remove_reference_record(Catia5_reference** list, Catia5_reference* record) {
  if (!list || !record) return false;
  for (Catia5_reference** at = list; *at; at = &(*at)->next) {
    if (*at != record) continue;
    *at = record->next;
    free_record(record);
    return true;
  }
  return false;
}

void free_reference_list(Catia5_reference** list) {
  if (!list) return;
  Catia5_reference* r = *list;
  while (r) {
    Catia5_reference* next = r->next;
    free_record(r);
    r = next;
  }
  *list = nullptr;
}
