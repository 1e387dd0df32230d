#pragma once
// Preparation steps of the NX write leg: the NX expressions of the GCO
// EXPRESSION entities ("smart"), the move of texts, dimensions and
// cross-hatches into drawing space, the copies of view-dependent entities
// for views that share one view number, and the code table of GD&T
// characteristics.

#include <vector>

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

// The status of the last NX call (n when none was made).  Expressions that
// refer to later ones are created in a later attempt.
int create_expressions(HEntity_definition* slots, int count, int n, const int* ids);
// The annotations of [start, end) and of the extra slots moved into drawing
// space (other extra slots written): the result of the last slot examined.
int move_annotations_to_drawings(const char* output, int start, int end, double scale, std::vector<tag_t>* tags,
                                 int& extra_count, GCO_block_struct& block);
// Copies of the view-dependent entities of views that share a view number,
// into `extra` (the caller owns the slots).
void duplicate_shared_views(HEntity_definition* slots, int first, int count, std::vector<HEntity_definition>& extra);
// The NX characteristic number of a GD&T code, -1 for an unknown one.
int gdt_characteristic_to_ug(int code);
