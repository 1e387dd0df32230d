#pragma once
// The readers of the NX features that split or sew a body with a tool:
// a trimmed sheet's tool as one PLANE or as an OPENSOL of the trimming
// faces with the side kept (split code 4 or 5), and a patch's tool sheet
// read as B-rep (sew code 18 or 19).  Neither makes a primitive; the
// tool's gco id becomes feat[pos].gco_id.  Arguments as the body and
// sheet readers take them, then the CSG code (in: the dispatcher's
// preset, out: the code chosen).  Both leave the solid-preparation option
// as they found it.

#include "gco/model/gco_block.h"
#include "nx/read/features/feature_records.h"

// 0 normally (the status of the final list deletion); -2 when a trimming
// face has no kernel tag or cannot be read (the code then keeps its
// preset, what was read stays in the block).
int rd_trim_sheet_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block,
                          int* next_id, int colour, int* code);
// 0; the non-zero NX status of the patch's parameter query; -2 when the
// tool sheet cannot be read.
int rd_patch_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block,
                     int* next_id, int colour, int* code);
