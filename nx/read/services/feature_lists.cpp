#include "nx/read/services/feature_lists.h"

#include <cstdlib>

#include "gco/model/gco_alloc.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"

namespace {
std::vector<Feature_promote_body_list> promotes;
std::vector<Feature_extract_body_list> extracts;
int extract_bodies = 0;
}  // namespace

std::vector<Feature_promote_body_list>& promote_body_list() { return promotes; }
std::vector<Feature_extract_body_list>& extract_body_list() { return extracts; }
int& extract_body_counter() { return extract_bodies; }

void free_feature_lists() {
  promotes.clear();
  extracts.clear();
}

bool extract_dependence() { return !extracts.empty(); }

void print_promote_body_list() {
  log_debug("<FEAT> - Total PROMOTE BODY info :\n");
  for (const Feature_promote_body_list& e : promotes) {
    log_debug("<FEAT> -  body tag = %d\n", static_cast<int>(e.body_tag));
    log_debug("<FEAT> -  parent body tag = %d\n", static_cast<int>(e.parent_body_tag));
    log_debug("<FEAT> -  suppress flag = %d\n", e.suppress_flag);
    log_debug("<FEAT> -  num_feat = %d\n", e.num_feat);
    for (std::size_t k = 0; k < e.feat_tags.size(); ++k)
      log_debug("<FEAT> -  feat %d - Tag %d '%s', suppressed = %d\n", static_cast<int>(k),
                static_cast<int>(e.feat_tags[k]), k < e.feat_types.size() ? e.feat_types[k].c_str() : "",
                k < e.suppressed.size() ? e.suppressed[k] : 0);
  }
}

namespace {

void print_extract_entry(const Feature_extract_body_list& e) {
  log_debug("<FEAT> -  extract tag = %d\n", static_cast<int>(e.extract_tag));
  if (!e.extract_name.empty()) log_debug("<FEAT> -  extract_name = %s\n", e.extract_name.c_str());
  log_debug("<FEAT> -  detail id = %d\n", e.detail_id);
  log_debug("<FEAT> -  ditto id = %d\n", e.ditto_id);
  log_debug("<FEAT> -  parent_body_id = %d\n", e.parent_body_id);
  log_debug("<FEAT> -  body_id = %d\n", static_cast<int>(e.body_id));
  log_debug("<FEAT> -  num_feat = %d\n", e.num_feat);
  for (std::size_t k = 0; k < e.feat_tags.size(); ++k)
    log_debug("<FEAT> -  feat %d - Tag %d '%s'\n", static_cast<int>(k), static_cast<int>(e.feat_tags[k]),
              k < e.feat_names.size() ? e.feat_names[k].c_str() : "");
}

}  // namespace

void print_extract_body_list(const Feature_extract_body_list* entry) {
  if (entry) {
    log_debug("<FEAT> - EXTRACT_BODY info :\n");
    print_extract_entry(*entry);
  }
  log_debug("<FEAT> - Total EXTRACT_BODY info :\n");
  for (const Feature_extract_body_list& e : extracts) print_extract_entry(e);
}

Feature_promote_body_list* find_promote_body(tag_t body) {
  for (Feature_promote_body_list& e : promotes)
    if (e.body_tag == body) return &e;
  return nullptr;
}

Feature_extract_body_list* find_extract_feature(tag_t feature) {
  for (Feature_extract_body_list& e : extracts)
    if (e.extract_tag == feature) return &e;
  return nullptr;
}

Feature_extract_body_list* find_extract_detail(int detail_id) {
  for (Feature_extract_body_list& e : extracts)
    if (e.detail_id == detail_id) return &e;
  return nullptr;
}

int is_linked_or_extract_body(tag_t solid) {
  if (solid == NULL_TAG) return 0;
  for (const Feature_promote_body_list& e : promotes) {
    if (e.parent_body_tag != solid) continue;
    for (const std::string& type : e.feat_types)
      if (type == "LINKED_BODY" || type == "PROMOTE_BODY") return 1;
  }
  for (const Feature_extract_body_list& e : extracts)
    if (e.body_id == solid || std::abs(e.parent_body_id) == static_cast<int>(solid)) return 1;
  return 0;
}

int is_brep_feature(tag_t feature) {
  char* type = nullptr;
  const int status = UF_MODL_ask_feat_type(feature, &type);
  if (status != 0 || !type) {
    report_uf_error("UF_MODL_ask_feat_type in BREP check", status);
    return 0;
  }
  const std::string text = type;
  UF_free(type);
  if (os_getenv("VXL_DEBUG")) log_debug("<INFO> - Feat %d is type '%s'\n", static_cast<int>(feature), text.c_str());
  return text == "BREP" ? 1 : 0;
}

int is_promote_parent_body(tag_t body) {
  if (body == NULL_TAG) return 0;
  for (const Feature_promote_body_list& e : promotes)
    if (e.parent_body_tag == body) return 1;
  return 0;
}

namespace {

const Feature_process_list* find_record(tag_t body, const Feature_process_list* records) {
  for (const Feature_process_list* r = records; r; r = r->next)
    if (static_cast<tag_t>(std::abs(r->tag)) == body) return r;
  return nullptr;
}

}  // namespace

int feature_route_of_body(tag_t body, const Feature_process_list* records) {
  const Feature_process_list* r = find_record(body, records);
  if (!r || r->num_unsupported < 0) return -1;
  if (r->num_unsupported_refs > 0) return 0;
  return r->num_feat - r->num_suppressed - r->num_unsupported > 0 ? 1 : 0;
}

void mark_feature_failed(tag_t body, Feature_process_list* records) {
  if (Feature_process_list* r = const_cast<Feature_process_list*>(find_record(body, records))) r->status = -99;
}

int feature_status_of_body(tag_t body, int* status, Feature_process_list* records) {
  Feature_process_list* r = const_cast<Feature_process_list*>(find_record(body, records));
  if (!r) return -1;
  r->status = r->flag1 ? -2 : r->flag2 ? -1 : 0;
  if (status) *status = r->status;
  return r->status;
}

void free_feature_records(Feature_process_list** records) {
  while (records && *records) {
    Feature_process_list* next = (*records)->next;
    gco_free((*records)->feat_tags);
    gco_free(*records);
    *records = next;
  }
}
