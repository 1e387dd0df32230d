#pragma once
// The feature route of one NX solid body: its history read as a CSGSOL,
// and for bodies that take part in copies (EXTRACT_BODY, PROMOTION,
// LINKED_BODY) the copied part of the parent body made a DETAIL of its
// own (named after the part, the parent and "_xb") beside the body's own
// DETAIL (named after the part and the body).

#include <string>

#include "gco/model/gco_block.h"
#include "nx/read/services/feature_lists.h"
#include "platform/nxopen/api/uf_types.h"

// The body's history into the block from *used on.  layer 0: the body's
// own; colour 0: the body's.  0 done (also when there was nothing to do),
// -99 the feature route failed for the body, other values from the
// feature-history reader.
int process_body_features(tag_t solid, int layer, GCO_block_struct* block, int* used, int colour,
                          Feature_process_list* list, const char* part_file);

// The number of "EXTRACT_BODY", "PROMOTION" and "LINKED_BODY" features of
// the list; the "EXTRACT_BODY" ones put into *extract_list (created on the
// first).
int count_extract_features(uf_list_p_t list, int count, uf_list_p_t* extract_list);
// *found the solid when an extract entry has it as parent body and copies
// all count features of the list, else -1.
void check_referenced_extract_body(tag_t solid, uf_list_p_t list, int* found);
// The leading features of the list that an extract entry copies from the
// solid replaced by the entry's copy feature: 0, -1 no entry or the list
// does not hold count features.
int replace_extract_features(tag_t solid, int count, uf_list_p_t* list);
// From *position on, the next copy feature of the list with its parent
// body and the parent's features it copies (into extract_list): 0 found
// (*extract_tag set; *parent too unless its entry was filled already);
// otherwise an NX status or -1.
int get_next_extract_body(tag_t solid, tag_t* parent, int count, tag_t* extract_tag, uf_list_p_t extract_list,
                          int* position, uf_list_p_t list);
// The copied features of the parent as a CSGSOL in a DETAIL "_xb" of its
// own, or the detail made for the parent before: 0 or the result of the
// history read.
int process_extract_body_into_detail(tag_t solid, tag_t parent, Feature_extract_body_list* entry,
                                     GCO_block_struct* block, int* used, int layer, int colour,
                                     uf_list_p_t extract_list, Feature_process_list* list, int* csg_id,
                                     const char* part_file);
// The body's own history as a CSGSOL in a DETAIL named after the body
// (none for a promoted body): 0 or the result of the history read; -99
// for a body outside all reference sets.
int process_body_into_csg(tag_t solid, int csg_body_tag, const Feature_extract_body_list* entry,
                          GCO_block_struct* block, int* used, int layer, int colour, uf_list_p_t feature_list,
                          Feature_process_list* list, int* csg_id, const char* part_file);

// The name of a detail made for a body: the part file name without a final
// ".prt", "_", the tag, the suffix and ".prt".
std::string body_detail_name(const char* part_file, int he_id, const char* suffix);
