#pragma once
// What the stages of the solid sewing share: the rule by which they take
// new entity slots of the block, the debug switch, and their result codes.
//
// A slot is reusable when it has no header and its he_id is -999; the
// entities a stage frees (merged vertices, absorbed edges and their curves)
// are left so, and a slot with a header is never handed out.

#include "gco/model/gco_block.h"

// Result codes of the sewing and its stages.
enum Sewing_result : int {
  SEW_DONE = 0,
  SEW_SHORT_EDGE_FAILED = -1,   // short-edge removal failed for a body
  SEW_BAD_INPUT = 1001,         // an input id out of range, headless or no body
  SEW_TOO_FEW_FACES = 1002,     // no body, or fewer than two faces in all
  SEW_NO_MEMORY = 1003,         // an allocation or reallocation failed
  SEW_VERTEX_EDGE = 1004,       // an edge of a merged vertex does not end at it
  SEW_CURVE_FAILED = 1005,      // a curve cannot be evaluated, bounded or split
  SEW_EDGE_NOT_IN_FACE = 1006,  // an edge is missing from one of its faces
  SEW_SPLIT_FAILED = 1007,      // a split or neighbour search failed
  SEW_NO_MATCH = 1008,          // edges do not coincide, or topology does not fit
  SEW_TOO_MANY_BODIES = 1009,   // more bodies than room, or a group not oriented
};

// The he_id of a slot that a stage has freed for reuse.
constexpr int SEW_FREED_SLOT = -999;

// Whether the slot may be handed out again: no header and he_id -999.
bool is_reusable_slot(const HEntity_definition& slot);

// Takes the first reusable slot from *search_start up to *num_ents - 1, or
// else slot *num_ents (raising *num_ents by one); the slot index goes to
// *slot and the search start becomes that index + 1.  The caller grows the
// block when the index is not below n_alloc.
void next_free_slot(const HEntity_definition* slots, int* search_start, int* num_ents, int* slot);

// Frees the record, header, relations and attributes of slot `id` and
// leaves it reusable (he_id -999).
void release_sewing_slot(HEntity_definition* slots, int id);

// Grows the slot array by `more` slots (new slots: he_id and tg_id -1,
// nothing else).  0, or SEW_NO_MEMORY with the block as it was.
int grow_sewing_block(GCO_block_struct* block, int more);

// The debug switch: on while the environment variable VX_DEBUG_SEW_SOLID
// is set (to any value), read again at every call.
bool sewing_debug_on();
