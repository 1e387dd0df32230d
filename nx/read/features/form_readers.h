#pragma once
// The readers of NX's form features: pads, pockets, slots, grooves, holes
// and face tapers, each one PRIMSOL at the next gco id holding the
// feature's subtype and dimensions with their expression texts, its frame
// and the GCO ids of the faces it is placed on (read, with the feature
// rolled back, through the kernel; a datum plane read as a PLANE once and
// found again by its tag).  An INSTANCE feature makes nothing: its copies
// come from their instance set.
//
// Results: 0 when the entity was made; -1 for a type text that is none of
// the reader's (nothing made) or a primitive that could not be stored;
// the give-up result when the parameters cannot be asked or no usable
// placement was found: -99 (abandon the body) outside the face-feature
// mode for a feature with children, else -2 (not processed).  feat is
// null (count 0) on the face-feature path, where nothing is rolled back
// and the entity is made with no references.

#include "gco/model/gco_block.h"
#include "nx/read/features/feature_records.h"

int rd_pad_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, double x_dir[3], double y_dir[3],
                   double location[3], GCO_block_struct* block, int* next_id, int capacity);
int rd_pocket_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, double x_dir[3], double y_dir[3],
                      double location[3], GCO_block_struct* block, int* next_id, int capacity);
int rd_slot_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, double x_dir[3], double y_dir[3],
                    double location[3], GCO_block_struct* block, int* next_id, int capacity);
int rd_groove_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, double x_dir[3],
                      double location[3], GCO_block_struct* block, int* next_id, int capacity);
int rd_hole_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, double x_dir[3], double location[3],
                    GCO_block_struct* block, int* next_id, int capacity);
int rd_taper_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, double x_dir[3],
                     double location[3], GCO_block_struct* block, int* next_id, int capacity);
// Lists the feature's expressions and references on the debug channel and
// marks feat[pos] not processed: 0.
int rd_instance_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat);

// Whether the type is one these readers turn into an entity (the INSTANCE
// makes none).
bool is_form_feature_type(const char* type);
