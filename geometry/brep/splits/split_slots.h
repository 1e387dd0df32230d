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

// Puts the record into a slot from take_free_slot: a reused slot that has a
// header keeps it with the record's type, another gets a header of mode
// 600 with the type and layer (realm 'm', status 'y', visible 'y', usage
// 'g').  The slot takes the he_id; num_ents follows *next_free.  The id, or
// -1 with the record left to the caller.
int place_split_record(GCO_block_struct* block, int* lowest, int* next_free, int type, int layer, int he_id,
                       void* record);

// A new FACE slot appended at *next_free (which advances; the block grows
// when full): header of mode 600 with the layer of slot `face` (realm 'm',
// status 'y', visible 'y', usage 'g'), no record, tg_id -1, the he_id of
// `face` (of `surface` when the face's is negative) and a copy of the
// face's attributes.  The id, or -1 when the block, the header or the
// attribute copy cannot be made.
int append_split_face_slot(GCO_block_struct* block, int face, int surface, int* next_free);
