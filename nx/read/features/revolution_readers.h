#pragma once
// The readers of NX's "SWP104" features: the dispatch by feature name and
// the revolution, sweep-along-guide and cable readers.  Each reader makes
// one PRIMSOL at the next gco id from the feature's profile contour (a
// rotational sweep, a guided sweep or a pipe along the guide curves).
//
// Results: 0; -1 when the primitive was made but some profile or guide
// curves were not read; -2 when the feature is not processed (nothing
// made); -99 when no profile curve could be read and the feature has
// children.  On the face-feature path (face_feature_mode) the profile and
// the guide are gco id 1 and no curves, references or roll-backs are asked.

#include "gco/model/gco_block.h"
#include "nx/read/features/feature_records.h"

// By the feature's name: "REVOLVED", "SWEEP", "CABLE", and "EXTRUDED" through
// the extrusion reader; any other name -2.
int rd_swp104_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block,
                      int capacity, int* next_id, int* processed);
int rd_revolved_sweep(tag_t tag, int layer, int pos, FEAT_STRUC* feat, GCO_block_struct* block, int capacity,
                      int* next_id);
int rd_guided_sweep(tag_t tag, int layer, int pos, FEAT_STRUC* feat, GCO_block_struct* block, int capacity,
                    int* next_id);
int rd_cable_sweep(tag_t tag, int layer, int pos, FEAT_STRUC* feat, GCO_block_struct* block, int capacity,
                   int* next_id);

// The index of the first tag that is a datum axis (NX type 196), or -1.
int find_datum_axis_curve(int count, const tag_t* tags);
