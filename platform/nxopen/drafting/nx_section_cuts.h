#pragma once
// The cut of a section view as NX keeps it in the part: three features in
// a row, for tests and sample parts (our writer makes none).
//
//   "CUT"            named after the section view: the view name is its
//                    object name (UF_OBJ_ask_name) and its feature name is
//                    that name followed by "(n)"; a container whose group
//                    (UF_GROUP_ask_group_data given the feature) holds the
//                    two features after it
//   "COPY_BODY_CUT"  its body is the copy of the target bodies cut by the
//                    tool (UF_MODL_ask_feat_body); the targets and the tool
//                    stay as they were
//   "MASTER_CUT"     numbered as the copy ("MASTER_CUT(n)" beside
//                    "COPY_BODY_CUT(n)"); the object interface's master-cut
//                    builder answers its targets (nxopen_master_cut.h)
//
// nx_create_section_cut takes the view name (1 to 30 characters), the
// target bodies (solids of the work part, distinct) and the tool (a solid
// of the work part, no target): the copy is what the tool takes away from
// the targets' copies, and must be one body.  All three features are made
// or none: UF_ERR_NULL_ARGUMENT, UF_ERR_NO_PART, UF_ERR_NAME (a bad view
// name), UF_ERR_BAD_TAG, UF_ERR_WRONG_CLASS (not a solid body of the work
// part), UF_ERR_BAD_VALUE (no target, a target twice or as the tool),
// UF_MODL_ERR_NO_RESULT (the tool takes all), UF_MODL_ERR_NOT_EVALUATED
// (the copy falls into several bodies), UF_ERR_KERNEL.  The features save
// and open with their part, and an undo mark set before undoes them.

#include <vector>

#include "platform/nxopen/api/uf_types.h"

int nx_create_section_cut(const char* view_name, int n_targets, const tag_t targets[], tag_t tool,
                          tag_t* master_cut);

struct Nx_part;
// Inside the layer: the members (store tags) of a container feature's
// group (0), or UF_ERR_WRONG_CLASS for another feature; the target bodies
// of a master cut (store tags, those still alive), or UF_ERR_WRONG_CLASS.
int nx_feature_group_members(const Nx_part& part, int feature, std::vector<int>& members);
int nx_master_cut_targets(const Nx_part& part, int feature, std::vector<int>& targets);
