#pragma once
// The feature bookkeeping lists of a feature read ("smart"): promoted and
// linked bodies, and the features that copy another body (EXTRACT_BODY,
// PROMOTION, LINKED_BODY), with their lookups and the two body predicates
// of the assembly walk.  Both lists are empty unless features are read;
// the read driver frees them at the end of a read.

#include <string>
#include <vector>

#include "platform/nxopen/uf_types.h"

// A promoted or linked body.
struct Feature_promote_body_list {
  tag_t body_tag = NULL_TAG;
  tag_t parent_body_tag = NULL_TAG;  // the body it was promoted or linked from
  int suppress_flag = 0;             // 1 while its features are kept suppressed
  int num_feat = 0;
  std::vector<tag_t> feat_tags;
  std::vector<std::string> feat_types;  // the NX feature type of each feature
  std::vector<int> suppressed;          // 0 active, 1 suppressed by the reader, 2 suppressed in the part
};

// A feature that copies another body.
struct Feature_extract_body_list {
  tag_t extract_tag = NULL_TAG;
  std::string extract_name;
  int detail_id = -1;         // the DETAIL made for the extracted body
  int ditto_id = -1;          // a DITTO of that detail; negated once placed
  int parent_body_id = -1;    // negated while only recorded at load time
  tag_t body_id = NULL_TAG;   // the body that holds the feature
  int num_feat = 0;
  std::vector<tag_t> feat_tags;
  std::vector<std::string> feat_names;
};

// The lists of the read, in the order the entries were added.
std::vector<Feature_promote_body_list>& promote_body_list();
std::vector<Feature_extract_body_list>& extract_body_list();
void free_feature_lists();
// Whether the part has bodies holding copy features (EXTRACT_BODY,
// PROMOTION, LINKED_BODY): their handling is skipped otherwise.
bool extract_dependence();

// Debug dumps: every promote entry; the one extract entry (none: only the
// list), then every extract entry.
void print_promote_body_list();
void print_extract_body_list(const Feature_extract_body_list* entry);

// The promote entry of the body, or null.
Feature_promote_body_list* find_promote_body(tag_t body);
// The extract entry of the feature, or null.
Feature_extract_body_list* find_extract_feature(tag_t feature);
// The extract entry whose detail is detail_id (the first), or null.
Feature_extract_body_list* find_extract_detail(int detail_id);

// 1 when a promote entry has the solid as its parent body and a feature of
// type "LINKED_BODY" or "PROMOTE_BODY", or an extract entry has the solid
// as its body or (in absolute value) its parent body; else 0.
int is_linked_or_extract_body(tag_t solid);
// 1 when the feature's type is exactly "BREP", else 0.
int is_brep_feature(tag_t feature);
// 1 when the body is the parent body of a promote entry, else 0.
int is_promote_parent_body(tag_t body);
