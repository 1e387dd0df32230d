/*
 * Keeps two file-local lists that last from one read to the next, hands them out by reference, and
 * answers questions about them by linear search, the first match winning. Whoever fills the lists
 * adds entries through the two accessors. The lookups return pointers straight into the vectors,
 * so adding entries or calling free_feature_lists can leave such a pointer dangling. The BREP test
 * uses neither list and asks NX for the feature's type.
 */
#include "nx/read/feature_lists.h"

#include <cstdlib>

#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/uf_features.h"
#include "platform/nxopen/uf_read_features.h"
#include "platform/nxopen/uf_session.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"

namespace {
std::vector<Feature_promote_body_list> promotes;
std::vector<Feature_extract_body_list> extracts;
}  // namespace

std::vector<Feature_promote_body_list>& promote_body_list() { return promotes; }
std::vector<Feature_extract_body_list>& extract_body_list() { return extracts; }

void free_feature_lists() {
  promotes.clear();
  extracts.clear();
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
  // Copied before UF_free, since the log line and the comparison still need the text.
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
