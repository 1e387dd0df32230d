#pragma once
// The sketches of the display part as SKETCH entities: the plane of each
// sketch with the gco ids of its sweep primitives, curves and points,
// dimensions, the expressions of those dimensions and its geometric
// constraints (read by sketch_readers.h after the SKETCH's own slot).

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

// Every sketch of the display part (with dittos on, not those seen
// through a component) read at *num_ents: a SKETCH (layer 0, usage 'n',
// source id the sketch, TAG its name, "sketch" processed line) per sketch
// read.  Nothing without a display part.  0 at the end of the cycle, or
// the status of the failed cycle.
int get_ug_sketches(GCO_block_struct* block, int* num_ents);

// One sketch: the slot at *num_ents taken for the SKETCH record (without
// a header), what the sketch holds read after it, name its name.  Only
// sketches of NX type 134, subtype 1 are read: the earlier kind (subtype
// 0) and extracted sketches (subtype 2) are refused with their lines on
// the debug channel.  Once the record is made, 0 or the constraint
// reader's status; otherwise -1 or the failing NX status, with nothing
// left behind (*num_ents as it was).
int dr_ug_sketch(GCO_block_struct* block, int* num_ents, tag_t sketch, char name[UF_OBJ_NAME_LEN + 1]);

// The status word of an NX sketch status ("Not evaluated" ... "Unknown").
const char* sketch_status_word(int status);
