#pragma once
// Emptying the slots the PMI readers fill: a failed read's record, a
// scratch record no step took over.

#include "gco/model/gco_block.h"

// The record of the slot freed by its header's type (without header the
// record is a reader's DIMENSION2) and the slot's entity nulled; header,
// attributes and relations stay.
void free_slot_record(GCO_block_struct* block, int index);
// The slot emptied: its record (as above), header, attributes and
// relations freed, its ids -1.
void empty_pmi_slot(GCO_block_struct* block, int index);
// The scratch record a reading left uncounted in slot `at` (a DIMENSION2,
// with or without the header a GD&T step gave it) released and the slot
// emptied; a counted slot, an empty one or one of another entity type is
// left alone.
void release_scratch_record(GCO_block_struct* block, int at);
