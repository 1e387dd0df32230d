#pragma once
// The completion of one feature record just before its feature is read:
// the suppression NX reports, type and boolean kind, placement, relatives
// (the MIRROR_SET features among the children recorded, a suppressed
// feature brought back with its relatives), and the targets and tools of
// primitives and booleans.

#include "nx/read/features/feature_records.h"

// Completes feat[pos] before its reader runs: directions, location and the
// boolean kind out; *tag may become the master of a first instance.  0.
int get_feature_info(tag_t* tag, int pos, FEAT_STRUC* feat, int next_gco_id, double x_dir[3], double y_dir[3],
                     double location[3], int* kind);
// The same queries for a feature without a record (type and name copied
// into buffers of 385 and 769 bytes).  0.
int get_feature_info_by_tag(tag_t tag, char* type, char* name, double x_dir[3], double y_dir[3], double location[3]);
