#pragma once
// Record operations by entity type, used by the slot operations of the
// block (free_entity_data, copy_gco_data_entity, print_gco_data).

#include "gco/model/gco_block.h"

// Frees the record by type and nulls *record; nothing for a type without one.
void free_record_by_type(int type, void** record);
// Copies the record by type into *copy: 0 done, -1 a type that is not
// copied here, 1 the record's copy failed.
int copy_record_by_type(int type, void* record, void** copy);
// Dumps the slot's record by type; nothing for a type without a dump.
void print_record_by_type(int type, HEntity_definition* slot);
