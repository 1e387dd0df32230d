#pragma once
// The readers of NX's edge and face treatments: blends (of one radius, or
// edge blends whose radius may vary along each edge), face blends and
// chamfers.  Each makes one PRIMSOL at the next gco id holding the
// treatment's sizes with their expression texts and the gco ids of the
// edges or faces it acts on, read through the kernel while the feature is
// rolled back (suppressed) so that they are seen as they were before it.
// On the face-feature path (feat null, count 0) nothing is rolled back and
// blends and chamfers are made without edges.
//
// Results: 0 when the primitive was made (the edge blend -1 when it was
// made without an edge that could not be read); the give-up result when
// the parameters or every edge or face could not be read: -99 (abandon
// the body) for a feature with children outside the face-feature path,
// else -2 (not processed); the edge blend also the NX status of a failed
// references query (nothing made, the feature left rolled back for the
// driver's restore).

#include "gco/model/gco_block.h"
#include "nx/read/features/feature_records.h"

int rd_edge_blend_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block,
                          int* next_id);
int rd_blend_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block,
                     int* next_id);
// capacity: the block's slots, which the face readers do not look past.
int rd_face_blend_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block,
                          int* next_id, int capacity);
int rd_chamfer_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block,
                       int* next_id, int capacity);

// A "BLEND" by the variable VX_UG_VAR_BLEND: set, the edge blend reader,
// and the blend reader when that one made nothing; unset, the blend reader.
int rd_blend_by_kind(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block,
                     int* next_id);
