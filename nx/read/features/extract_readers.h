#pragma once
// The features whose body comes from elsewhere: an extracted body
// (EXTRACT_BODY), a promoted body (PROMOTION) and a linked body
// (LINKED_BODY).  The read has already made a DETAIL of that body; in the
// history of the body using it the feature becomes a DITTO of that
// detail at the next gco id, scale 1 and the identity transform, which
// the history combines like a primitive.  The feature's record takes the
// ditto's id.  Each returns 0, or -1 with its message and nothing made.

#include "gco/model/gco_block.h"
#include "nx/read/features/feature_records.h"

// body: the body whose history is read.  The feature needs its entry in
// the extract-body list with a detail, and the part-structure node of its
// tool_ref body with one.  The ditto's source id is the body, or the solid
// the solid table gives as that body's occurrence when the body is none.
int rd_extract_body_feature(tag_t body, tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count,
                            GCO_block_struct* block, int* next_id);
// The same for PROMOTION and LINKED_BODY: an entry without a detail takes
// the node's, and records the ditto's id; the ditto's source id is the
// body.
int rd_linked_body_feature(tag_t body, tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count,
                           GCO_block_struct* block, int* next_id);
