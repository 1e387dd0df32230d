#pragma once
// The readers of NX's simple features: each makes one PRIMSOL at the next
// gco id holding the feature's dimensions with their expression texts,
// placed by the directions and location asked before it.  Each returns 0,
// or the non-zero NX status of its parameter query (nothing made, the next
// gco id unchanged).  feat is null (count 0) on the face-feature path.

#include "gco/model/gco_block.h"
#include "gco/records/features.h"
#include "nx/read/features/feature_records.h"

// The face-feature path (no records): the instance-set readers then look
// up no master.
extern int face_feature_mode;

int rd_block_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, double x_dir[3], double y_dir[3],
                     double location[3], GCO_block_struct* block, int* next_id);
// The cylinder and cone write their top centre into x_dir.
int rd_cylinder_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, double x_dir[3],
                        double location[3], GCO_block_struct* block, int* next_id);
int rd_sphere_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, double location[3],
                      GCO_block_struct* block, int* next_id);
int rd_cone_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, double x_dir[3], double location[3],
                    GCO_block_struct* block, int* next_id);
int rd_boss_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, double x_dir[3], double location[3],
                    GCO_block_struct* block, int* next_id);
int rd_circular_iset_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, double x_dir[3],
                             double y_dir[3], double location[3], GCO_block_struct* block, int* next_id,
                             int capacity);
int rd_linear_iset_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, double x_dir[3],
                           double y_dir[3], double location[3], GCO_block_struct* block, int* next_id, int capacity);

// A count of copies from its value: within 1e-6 of a whole number that
// number, else truncated toward zero.
int instance_count(double value);

// Puts the PRIMSOL into the slot at *next_id (the slot there already) with
// its header (a generator) and the feature as its source id, and moves
// *next_id and the block's count past it: the slot's id.
int put_primitive_slot(GCO_block_struct* block, int* next_id, PRIMSOL* psol, int layer, tag_t tag);
