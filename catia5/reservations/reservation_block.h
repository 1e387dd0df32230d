#pragma once
// What the reservation builders share: their lines, new entities in a
// block, and the B-rep of a primitive taken into the block with the
// reservation's colour and opacity.
#include "catia5/reservations/reservation_builders.h"

// A line on the settings' stream (none: nothing), always.
void reservation_print(const Reservation_settings& s, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// The same only with verbose on.
void reservation_info(const Reservation_settings& s, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The record as a new entity behind the block's last one (header layer 0,
// realm 'm', status 'y', visible 'y', the usage; he_id its slot): its gco
// id, or -1 with the record freed when the block cannot grow.
int reservation_add_entity(GCO_block_struct* block, int type, void* record, char usage);

// The B-rep in `out` (its BREPSOL in slot 0) checked with the B-rep
// tolerance and, when it passes and holds entities, copied behind the
// block's last entity, every FACE and BREPSOL given the colour attribute
// and the opacity item.  0, or -1 (nothing copied).
int reservation_take_brep(const Reservation_settings& s, GCO_block_struct* out, unsigned int colour,
                          unsigned int opacity, GCO_block_struct* block);
