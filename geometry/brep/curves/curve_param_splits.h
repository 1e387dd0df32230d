#pragma once
// Cutting a curve in two at a parameter between two slots of a block: the
// source keeps the first piece, the target slot a copy with the second.

#include "gco/model/gco_block.h"

// Copies the record (of dispatch type `type`), header, relations and
// attributes and the he_id of the source slot into the target slot, whose
// earlier contents are released; the target's tg_id is kept.  The copied
// record, or null when a part could not be copied (the target is then left
// empty).
void* duplicate_curve_slot(HEntity_definition* slots, int source_id, int target_id, int type);
// The source's record when the two slots are distinct and the source holds
// a record of that type; else null.
void* split_source_record(HEntity_definition* slots, int source_id, int target_id, int type);

// The split at a parameter t, with the same copy of the slot: a CONIC at
// the angle t; a STRING of one section of two points at the normalised t,
// (1 - t) P0 + t P1 (any other string gives -1 before anything is copied);
// a PCURVE trimmed to its range's start to t, the copy to t to its end: -1
// when the source's trim fails (the copy is then left untrimmed) or the
// copy's does.
int split_conic_at_param(HEntity_definition* slots, int source_id, int target_id, double t);
int split_string_at_param(HEntity_definition* slots, int source_id, int target_id, double t);
int split_pcurve_at_param(HEntity_definition* slots, int source_id, int target_id, double t);

// The slot type of a split's source when the new slot `new_id` is a slot of
// the block inside num_ents other than the source; else -1.
int split_source_type(const GCO_block_struct* block, int id, int new_id);
// The split of the curve entity `id` of the block at t by its type into the
// reserved slot `new_id` (inside num_ents, not `id`).  -1 for another type
// or a slot outside the block.
int split_gco_curve_at_param(GCO_block_struct* block, int id, int new_id, double t);
