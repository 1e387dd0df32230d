#pragma once
// The body moved through its own history by suppression: the state when
// reading began, rolling forward to a feature, rolling one feature back,
// the repairs for features NX will not bring back, the final restore, and
// the MIRROR_SET features of the part.

#include <vector>

#include "nx/read/features/feature_records.h"

struct Feature_process_list;

// Records the suppression state of the part before the roll-back, with
// every feature's boolean sign asked while all are active.
void record_initial_suppression(FEAT_STRUC* feat, int count, const Feature_process_list* body_record);
// Makes features 0 to pos active; list holds feat[pos] when the caller
// found it suppressed (deleted here).
void unsuppress_up_to_feature(FEAT_STRUC* feat, int pos, uf_list_p_t list);
// Suppresses feat[pos] (or its master instance): the last NX status, the
// list of it out.
int suppress_current_feature(FEAT_STRUC* feat, int pos, uf_list_p_t* list);
// 1 with the master instance's references and relatives when feat[pos]'s
// tool_ref is a feature, else 0.  The arrays are handed out by NX.
int take_master_instance(FEAT_STRUC* feat, int pos, tag_t* tag, char*** ref_names, tag_t** ref_tags, int* ref_count);
// Suppresses the active children of feat[pos]: their number, -1 on failure.
int suppress_unsuppressed_children(const FEAT_STRUC* feat, int pos);
// The final restore: every feature suppressed now but not when reading
// began comes back (NX status); then the suppressed children of every
// record (number unsuppressed).
int restore_suppressed_features(FEAT_STRUC* feat, int count);
int unsuppress_suppressed_children(const FEAT_STRUC* feat, int count);
// Unsuppresses the suppressed parents.
void unsuppress_suppressed_parents(int count, const tag_t* parent_tags);
// A suppressed feature brought back after its suppressed relatives: 0 when
// it then came back, else 1.
int unsuppress_suppressed_relatives(tag_t tag, int count, const tag_t* parent_tags);
// A dead solid's suppressed features (those of its record) unsuppressed;
// *body_type asked again once it is alive.  The solid's status afresh.
int check_body_suppression(tag_t solid, const Feature_process_list* list, int* body_type);

// A MIRROR_SET feature of the part: its mirrored features and their
// copies, position k of one the source of position k of the other, each
// in ascending order of sequence number.
struct Mirror_set {
  tag_t tag = NULL_TAG;
  std::vector<tag_t> mirrored;
  std::vector<int> mirrored_seq;
  std::vector<tag_t> children;
  std::vector<int> children_seq;
};
std::vector<Mirror_set>& mirror_sets();
// Records the feature when it is a MIRROR_SET not recorded yet.
void record_mirror_set(tag_t tag);
// Orders the newest entry's members by sequence number.
void sort_mirror_set_members(std::vector<Mirror_set>& sets);
// The MIRROR_SET whose copies hold the tag, with the mirrored feature at
// the same place; 0 (and 0) when none.
tag_t find_mirror_set_of_child(tag_t tag, tag_t* mirrored);
int unsuppress_mirror_set_parents(tag_t tag);
int suppress_mirror_set_parents(tag_t tag);
