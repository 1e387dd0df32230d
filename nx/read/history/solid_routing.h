#pragma once
// Which road an NX solid body takes in a feature read ("smart"): the body
// checks made when the part is loaded (promoted, linked and extracting
// bodies recorded, the features of promoted and linked bodies held
// suppressed), whether a solid needs reading at all, the feature
// pre-processing of every solid body with its summary tables on the
// progress file, the routing rule of the read loop (feature history,
// Parasolid body, both with "csg_brep", or neither), and the operations
// that make a body alive again and give promoted bodies their features
// back.

#include <vector>

#include "gco/model/gco_block.h"
#include "nx/read/services/feature_lists.h"
#include "platform/nxopen/api/uf_types.h"

// Load-time checks of one solid-table entry (prototype NULL_TAG for a solid
// that is no occurrence).
// -1 failure or the solid not alive; 1 already recorded or the prototype is
// a promotion; else 0.
int check_promote_body(tag_t prototype, tag_t solid);
// 0; -1 when the prototype is not alive or an entry cannot be made.
int check_extract_body(tag_t prototype, tag_t solid);
// The number of "LINKED_BODY" features of the solid; 0 none or the link
// source cannot be asked; -1 failure.
int check_link_body(tag_t prototype, tag_t solid);
// The three checks over the solid table, as the read driver runs them
// after building it (only with "smart").
void check_solid_table_bodies();

// The prototypes of the solid table that are promotions.
std::vector<tag_t>& nx_promotion_list();

// 0 read the solid; 1 do not (not required, outside the reference sets,
// read through its prototype); 2 a B-rep of it is in slots 0 to used - 1.
int is_solid_processed(tag_t solid, const GCO_block_struct* block, int used);

// Fills the record of the body whose tag it holds: its features (those
// suppressed in the part deleted from the session part first) and their
// counts.  0, or -1 when the body's features cannot be asked.
int RD_preprocess_features_UG(Feature_process_list* entry);

// The pre-processing (mode 0) or post-processing (mode 1) summary of the
// records on the read channel.
void print_feature_summary(const Feature_process_list* list, int mode);

// The features of the list whose NX type is name: how many, with a new
// array of their tags in *tags (gco_free; none when 0); -1 when a query
// fails.
int get_body_features_of_type(uf_list_p_t list, int count, tag_t** tags, const char* name);

// The features a promoted or linked body of this parent solid had held
// suppressed are given back: 1 when such an entry was handled, else 0.
int unsuppress_promote_bodies(tag_t solid);

// The pre-pass of a read loop call over its object list: a record per
// solid body to read, their summary, and the order of the list with every
// body holding copy features moved in front of the body recorded before
// it.  0, or -1 when a record cannot be allocated.
int feature_pre_pass(std::vector<tag_t>& list, Feature_process_list** records);

// The routing rule for one solid entity of the read loop: 0 when nothing
// more is to be done for it, 1 when the Parasolid route follows.  *csg_id
// the CSGSOL the feature route made (-1 none).
int route_solid_body(tag_t solid, int layer, GCO_block_struct* block, Feature_process_list* records,
                     const char* part_name, int* csg_id);
// Before the Parasolid route in a feature read: a dead solid offered for
// recovery; 0 alive, -1 still dead (reported).
int revive_solid_for_parasolid(tag_t solid, const Feature_process_list* records);
