#pragma once
// Slots for the entities a face split makes: an empty or deleted slot from
// the lowest id of the split on, else the next slot at the end.

#include "gco/model/gco_block.h"

// The first slot from *lowest up to *next_free that holds no header or a
// deleted entity (entity type 0 or below; its attributes and relations are
// freed), else *next_free, which then advances (the slot array grows when
// it is full).  *lowest then becomes *next_free, so that later slots of the
// same split are appended.  The caller gives the slot its header and
// record.  The id, or -1 when the block cannot grow.
int take_free_slot(GCO_block_struct* block, int* lowest, int* next_free);
