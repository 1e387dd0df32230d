#pragma once
// An NX solid body's feature history as one CSGSOL: the features scanned
// and counted, the body rolled back and read feature by feature, the
// bodies NX names linked to the primitives that make them, and the
// history lines written.

#include <vector>

#include "gco/model/gco_block.h"
#include "nx/read/features/feature_records.h"

struct Feature_process_list;

// One history line: operation code, operand A, operand B (a gco id, -n the
// result of line n, 0 none).
using History_line = std::vector<int>;

// Classifies and counts the features of the list into feat: lhis, with
// the booleans made when primitives were created in *prim_ops.
int preprocess_feature_records(int count, FEAT_STRUC* feat, uf_list_p_t feature_list, int* prim_ops);
// Reads every feature into the block: 0, or -99 when a reader aborts the
// body.  op_codes gets each feature's CSG code.
int process_feature_list(tag_t body_tag, uf_list_p_t feature_list, int count, FEAT_STRUC* feat, int colour, int layer,
                         int* lhis, GCO_block_struct* block, Feature_process_list* body_record, int prim_ops,
                         int* processed, std::vector<int>& op_codes, int* next_id);
// One feature for a face's feature attribute: 0 or -99.
int read_feature_by_tag(tag_t tag, int layer, GCO_block_struct* block, int* next_id);

// The feature's first parent: 0 with *parent, left as it was when the
// feature has no parent; or the status of asking its relatives.
int ask_first_parent(tag_t feature, tag_t* parent);
// The target of an operation on a body that copies another: the first
// parent of feat[pos] that is a feature of an extract-body entry names the
// entry's copy feature; when an earlier record is that feature its tag,
// negated, becomes the operation's target_ref and the result is 1, else 0.
int locate_extract_body_target(FEAT_STRUC* feat, int pos);

int count_history_lines(int count, const FEAT_STRUC* feat, int* prim_ops);
int resolve_prim_bool_mismatch(FEAT_STRUC* feat, int count, int prim_ops, int* processed);
int check_feature_counts(const FEAT_STRUC* feat, int count, int lhis);
int process_references(tag_t body_tag, int second_tag, FEAT_STRUC* feat, int count, int prim_ops);
int get_target_id(FEAT_STRUC* feat, int count, int prim_ops);
void get_reference_body_lists(FEAT_STRUC* feat, int count, int target);
int assign_ref_id(int ref_id, FEAT_STRUC* feat, int pos, int kind);
int process_unset_work_ids(FEAT_STRUC* feat, int count, int* unset);
int check_for_previous_prim_target(const FEAT_STRUC* feat, int pos, int count);
int meta_child_after(const FEAT_STRUC* feat, int k, int pos, int count);
int previous_prim_index(const FEAT_STRUC* feat, int pos);
int last_history_feature(const FEAT_STRUC* feat, int count);
void adjust_primbool_signs(FEAT_STRUC* feat, int count, int prim_ops, std::vector<int>& op_codes);
// Writes the lines into table (grown as needed): 0, or 1 when the history
// cannot be built.  *lhis becomes the number written.
int process_history(FEAT_STRUC* feat, int count, int* lhis, std::vector<History_line>& table,
                    const std::vector<int>& op_codes, int prim_ops);

// The body's features (count of them, in feature_list) as one CSGSOL at
// the next slot of the block, with the primitives and features it refers
// to after it: 0 with *csg_id, -99 when the feature route fails for the
// body (the slot count then unchanged).  csg_body_tag below 1: the solid.
// The part keeps the suppression state it came in.
int process_features_into_csg(tag_t solid, int csg_body_tag, GCO_block_struct* block, int* used, int layer,
                              int colour, int count, uf_list_p_t feature_list, Feature_process_list* body_record,
                              int* csg_id);
