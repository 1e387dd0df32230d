#pragma once
// The operations on a whole body that become one PRIMSOL each, applied to
// the body by the history: a hollow (shell, type 26), a uniform scale and
// a mirror (transform, type 29, kinds 3 and 4) and a face offset
// (thickness, type 31).  Each reads its parameters, rolls its feature
// back to read the faces, point or plane it refers to, rolls it forward
// and makes the primitive at the next gco id, the feature's record taking
// its id.  On the face-feature path (face_feature_mode, feat null) the
// primitive is made without rolling back and without references.
//
// Each returns 0 when it made its primitive, or gives up with nothing
// made: -99 when the feature has children on the feature route (the body
// is abandoned), else -2 (the feature is not processed).

#include "gco/model/gco_block.h"
#include "nx/read/features/feature_records.h"

// A shell of thickness -t (t the hollow's thickness) over the pierced
// faces that could be read; boundary and offset faces are reported as not
// carried over (run status 1) and the uniform thickness kept.
int rd_hollow_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block,
                      int* next_id, int capacity);
// A uniform scale by s about the point P: the identity rotation and the
// translation (1 - s) P.  Other scale types give up.
int rd_scale_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block,
                     int* next_id, int capacity);
// A mirror in its plane (a PLANE entity, one read before reused): the
// plane's origin and in-plane directions.  The boolean that unites the
// mirrored copy with its source (the mirror's "META" child) becomes
// FEAT_NOPROCESS: the transform already keeps both.  A mirror without a
// plane that can be read gives up.
int rd_mirror_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block,
                      int* next_id, int capacity);
// A thickness of the offset distance on each offset face read (one entry
// of gco id -1 on the face-feature path); no face gives up.
int rd_offset_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block,
                      int* next_id, int capacity);
