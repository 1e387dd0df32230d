#pragma once
// The feature bookkeeping lists of a feature read ("smart"): promoted and
// linked bodies, and the features that copy another body (EXTRACT_BODY,
// PROMOTION, LINKED_BODY), with their lookups and the two body predicates
// of the assembly walk.  Both lists are empty unless features are read;
// the read driver frees them at the end of a read.  Also the records the
// feature pre-pass of the read loop makes, one per solid body, with the
// routing answers taken from them.

#include <string>
#include <vector>

#include "platform/nxopen/api/uf_types.h"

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
// The number of bodies whose feature record was negated (they hold copy
// features); 0 switches extract handling off.
int& extract_body_counter();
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

// One feature pre-processing record per solid body in feature mode.
struct Feature_process_list {
  int tag;  // the body, negated when it holds EXTRACT_BODY, PROMOTION or LINKED_BODY features
  int num_feat;
  int* feat_tags;
  double mprops[5];
  int num_prim, num_bool, num_oper, num_unsupported, num_suppressed;
  int num_unsupported_refs;
  int flag1, flag2;
  int status;
  Feature_process_list* next;
};
// 1 feature processing, 0 not attempted, -1 unknown body (or a negative
// unsupported-feature count).
int feature_route_of_body(tag_t body, const Feature_process_list* records);
// The body's record gets the status -99.
void mark_feature_failed(tag_t body, Feature_process_list* records);
// Sets the status (and *status) to -2 when the record's first flag is set,
// -1 when its second is, else 0; the status, or -1 for an unknown body.
int feature_status_of_body(tag_t body, int* status, Feature_process_list* records);
void free_feature_records(Feature_process_list** records);
