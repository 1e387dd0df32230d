// The list of detail records of a CATIA V5 write.
#include "catia5/utilities/detail_records.h"

#include <cmath>
#include <cstring>

#include "gco/model/gco_alloc.h"

namespace {

bool kind_matters(const char* document_type) {
  return document_type && (std::strcmp(document_type, "model") == 0 || std::strcmp(document_type, "cgr") == 0);
}

}  // namespace

int find_detail_record(int source_kind, const char* document_type, const char* detail_name, int gco_id,
                       double scale, int* state, Detail_record** last, Detail_record* list) {
  if (last) *last = nullptr;
  const bool by_kind = kind_matters(document_type);
  int counted = 0;
  for (Detail_record* r = list; r; r = r->next) {
    if (last) *last = r;
    const bool same_name = std::strcmp(r->detail_name ? r->detail_name : "", detail_name ? detail_name : "") == 0;
    if (!same_name || std::fabs(r->scale - scale) > 1e-5) continue;
    if (by_kind && r->source_kind != source_kind) continue;
    counted = 1;
    if (r->gco_id == gco_id) {
      if (state && *state == 1) *state = 0;
      break;
    }
    if (state) *state = 1;
  }
  return counted;
}

int add_detail_record(int source_kind, [[maybe_unused]] const char* document_type, Detail_record** list,
                      Detail_record** added, int gco_id, const char* detail_name, const char* file_name,
                      double scale, int flag) {
  if (added) *added = nullptr;
  if (!list) return 0;
  auto* record = static_cast<Detail_record*>(gco_calloc(1, sizeof(Detail_record)));
  if (!record) return 0;
  record->detail_name = gco_strdup(detail_name ? detail_name : "");
  record->file_name = file_name ? gco_strdup(file_name) : nullptr;
  if (!record->detail_name || (file_name && !record->file_name)) {
    gco_free_and_null(record->detail_name);
    gco_free_and_null(record->file_name);
    gco_free(record);
    return 0;
  }
  record->source_kind = source_kind;
  record->gco_id = gco_id;
  record->flag = flag;
  record->scale = scale;
  Detail_record** end = list;
  while (*end) end = &(*end)->next;
  *end = record;
  if (added) *added = record;
  return 1;
}

bool set_detail_file_name(Detail_record* record, const char* file_name) {
  if (!record) return false;
  char* copy = nullptr;
  if (file_name && !(copy = gco_strdup(file_name))) return false;
  gco_free_and_null(record->file_name);
  record->file_name = copy;
  return true;
}

bool remove_detail_record(Detail_record** list, Detail_record* record) {
  if (!list || !record) return false;
  for (Detail_record** at = list; *at; at = &(*at)->next) {
    if (*at != record) continue;
    *at = record->next;
    gco_free_and_null(record->detail_name);
    gco_free_and_null(record->file_name);
    gco_free(record);
    return true;
  }
  return false;
}

void free_detail_records(Detail_record** list) {
  if (!list) return;
  Detail_record* r = *list;
  while (r) {
    Detail_record* next = r->next;
    gco_free_and_null(r->detail_name);
    gco_free_and_null(r->file_name);
    gco_free(r);
    r = next;
  }
  *list = nullptr;
}
