#pragma once
// Assembly read queries: orientations of instances and reference sets,
// the parents of instances and occurrences, the part occurrences of an
// instance, reference-set members, and the work part.

#include "platform/nxopen/api/uf_types.h"

// The origin and matrix (9 values, rows X, Y, Z) of an instance in its
// parent part, or of a reference set in its part; other objects:
// UF_ERR_WRONG_CLASS.
int UF_ASSEM_ask_orientation(tag_t object, double origin[3], double csys_matrix[9]);
// The part that holds the instance (NULL_TAG for a tag that is no instance).
tag_t UF_ASSEM_ask_parent_of_instance(tag_t instance);
// The part occurrence above an occurrence (NULL_TAG for a root part
// occurrence or a tag that is no occurrence).
tag_t UF_ASSEM_ask_parent_component(tag_t occurrence);
// Every part occurrence of the instance in the loaded assemblies (handed
// out; null for none): their count, or -1 for a tag that is no instance.
int UF_ASSEM_ask_part_occs_of_inst(tag_t instance, tag_t** part_occurrences);
// The members of a reference set (handed out; null for none).
int UF_ASSEM_ask_ref_set_members(tag_t refset, int* count, tag_t** members);
// Makes a loaded part the work part (which is the display part here).
int UF_ASSEM_set_work_part(tag_t part);
