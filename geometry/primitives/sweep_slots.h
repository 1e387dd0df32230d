#pragma once
// The slot array that the sweep primitives' B-rep builders fill: a run of
// new slots after the ones in use, each with its own header after the
// primitive's, and the placing of a record into one of them.

struct GCO_block_struct;
struct HEntity_definition;

// Grows `out` by `count` slots after its num_ents (which advances by
// `count`), each with a new header copying the primitive's layer, realm,
// status and visible, usage 'g', entity type 0, ids 0 and no relations or
// attributes.  False when the room or a header cannot be made (the slots
// made so far stay counted, for free_gco_block).
bool open_sweep_slots(const HEntity_definition* primitive, GCO_block_struct* out, int count);

// Puts the record into slot `id` with the entity type in its header; a
// BREPSOL slot's usage becomes 'n'.
void put_sweep_slot(GCO_block_struct* out, int id, int type, void* record);
