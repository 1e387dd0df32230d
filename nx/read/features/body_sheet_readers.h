#pragma once
// The readers of NX features whose result is read as geometry rather than
// as parameters: sewn, lofted, skinned and imported bodies read through
// the kernel with a volume PRIMSOL over a solid's BREPSOL, a flange as a
// BREPSOL of its faces and its attachment face under a volume PRIMSOL, a
// thickened sheet as an offset PRIMSOL over the sheet's OPENSOL, and a
// subdivided face read as the faces it refers to (no entity of its own).
//
// Each takes the feature tag, the layer, the feature's position in feat,
// the records and their count, the block (its slots and its capacity),
// the next gco id (in/out) and the body's colour (an NX colour number, 0
// the body's own) for the body reads.  feat[pos].gco_id ends on the
// primitive made, else on the B-rep read.  feat is null (count 0) on the
// face-feature path, where only the thicken reader is used.

#include "gco/model/gco_block.h"
#include "nx/read/features/feature_records.h"

// The body a sew made, read with the bodies it took in superseded: 0.
int rd_sew_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block, int* next_id,
                   int colour);
// The flange's faces and its attachment face (read with the flange rolled
// back, then stitched onto the flange's faces) as one BREPSOL under a
// volume PRIMSOL: 0, or -1 when the feature has no attachment face.
int rd_flange_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block,
                      int* next_id, int colour);
// The result body as B-rep (one read before is reused), with a volume
// PRIMSOL over it for a solid: 0; -1 when the feature's references cannot
// be had (through-curves only) or no B-rep of the body is in the block.
int rd_thru_curve_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block,
                          int* next_id, int colour);
int rd_brep_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block, int* next_id,
                    int colour);
// As rd_brep_feature; with VXL_DEBUG the feature's sweep data is dumped.
int rd_skin_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block, int* next_id,
                    int colour);
// The faces it refers to, then the sheet as OPENSOL and an offset PRIMSOL
// over it with the two offsets and their expression texts: 0, or -1 (no
// references, no parameters, the sheet's tag on another entity, or a
// sheet without a surface).  In the face-feature mode no record is set.
int rd_thicken_sheet_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block,
                             int* next_id, int colour);
// The faces it refers to and nothing more: 0, or -1 when the feature's
// references cannot be had.
int rd_subdivide_face_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block,
                              int* next_id);
