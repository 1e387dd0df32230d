#pragma once
// NX GD&T objects (tolerance features, object type 251) read by what they
// mean: a GDT feature DIMENSION2 (dim_type 10) per feature control frame,
// or one for a size tolerance or directed dimension without frame, with
// its toleranced faces ('k', 1022, NX face tag), directed faces ('k',
// 1026), frame values and the datums its frames reference ('k', 1023, gco
// id); datum features (dim_type 11) with their datum targets (dim_type 12)
// and target POINTs; a GROUP (type 45) for a multiple datum.
//
// Every reader appends at *count of the block (the next free slot) and
// advances *count past what it made.  The he_id of each entity made is an
// NX tag: the GD&T object's, the datum's or the target's.

#include <vector>

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

// Relation codes of the GDT feature entities besides those of
// pmi/prep/gdt_records.h.
constexpr int GDT_DATUM_RELATION = 1023;        // ('k', 1023, gco id of the datum)
constexpr int GDT_FRAME_VALUE_RELATION = 1024;  // ('u', 1024, 1) per frame value after the first value

// Reads the GD&T object of tag; the subtype is not used.  Each of its
// tolerance types is logged; a datum identifier or multiple datum not yet
// read is read (with its targets, or members); the feature step (frames,
// else size tolerance and directed dimension) runs once for the object.
// "Unprocessed gdt tolerance type %s\n" on the info channel when none of
// its types was read.  Returns 0.
int RD_gdt_tolerance_UG(tag_t tag, int subtype, GCO_block_struct* block, int* count);

// The GD&T tolerance types the object holds (none when it cannot be
// asked); the status of UF_GDT_ask_tolerance_types.
int gdt_tolerance_types(tag_t tag, std::vector<int>& types);

// The word of a tolerance type (" UF_GDT_SIZE_TOLERANCE_TYPE" ..., or
// " Unknown tolerance type %d") into buffer (at least 40 characters).
void gdt_tolerance_type_name(int type, char* buffer);

// The slot of the datum feature (datum identifier) or GROUP (multiple
// datum) read for the datum object of tag, made now; -1 when the object
// holds neither.  A multiple datum's members are read as datum features
// unless a datum feature of theirs exists already.
int find_or_create_gdt_datum(tag_t tag, GCO_block_struct* block, int* count);

// The datum feature of the datum identifier of tag, after its targets (and
// their POINTs): its slot, or -1 when it could not be made.
int RD_gdt_datum_feature_UG(tag_t tag, GCO_block_struct* block, int* count);

// One frame value of the GDT feature in slot: value[value_index - 1],
// nvals one more (the value arrays grown to hold it), ('u', 1024, 1) when
// value_index is 2 or more, then ('k', 1023, datum) for each of the three
// datum slots that is not negative, in order.  0, or -1 when the slot is
// no GDT feature ("Error - GCO id %d is not a Feature Control Frame\n"),
// value_index is below 1 or memory runs out.
int add_fcf_frame_to_gdt_feature(GCO_block_struct* block, int slot, int value_index, double value,
                                 const int datums[3]);

// The display record a display-instance read left in the next free slot
// (slot *count, not counted) merged into the GDT feature of slot: its
// graphics when the feature has none ("Graphics reset for dimension2 id
// %d\n"), with `symbols` its terminator symbols when the feature has none
// ("Graphic symbols reset ..."), its texts when the feature has none or
// its first text has no orientation (the nine orient values sum to within
// 0.1 of 0; "Text reset ...").  Graphics moved without their symbols keep
// no symbol indices.  The record is then freed and the slot cleared.
// Nothing happens for slot 0 or when the next slot holds no record.
void merge_gdt_display_record(GCO_block_struct* block, int slot, int count, bool symbols);
