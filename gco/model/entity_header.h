#pragma once
// The entity header and the relations of a slot: their create, copy, free
// and dump operations.  Errors go through print_gco_error with the
// operation's name; the operations never stop the run.

#include "gco/model/gco_block.h"

// A new header, or null after error 6.  Modes (compared as 16-bit values): 600 every field from the
// arguments (realm_id 0); 601 entity_type from the argument, the other
// fields default; -1 entity_type 1 and defaults; 0 every field 0.  The
// defaults are layer 0, realm 'm', realm_id 0, status 'y', visible 'y',
// usage 'n'.  Any other mode reports error 2 and gives a header whose
// entity_type is 17 and whose other fields are 0.
ENTITY_HEADER* create_entity_header(int mode, int entity_type, int layer_number, char realm,
                                    char status, char visible, char usage);
// A copy of *header (realm_id included), or null after error 1 when there
// is none.
ENTITY_HEADER* copy_entity_header(ENTITY_HEADER** header);
// Frees *header and nulls it; error 1 when there is none.
void free_entity_header(ENTITY_HEADER** header);
// Dumps a header on the info channel; 0, or -1 (error 1) for a null header.
int print_entity_header(const ENTITY_HEADER* header);

// A new relations record.  The further arguments by mode (kind is passed as
// a char, promoted):
//   0, -1  none: an empty record
//   1700   int count, then per item int code, char kind, int id
//   1701   int count, const RELATION_ITEM* items: a copy of the array
//   1703   int count (taken as 16 bits), int code, char kind, const int* ids:
//          count items of that code and kind with the ids in order
// A count below 1 gives an empty record.  A bad mode or a count above 32767
// reports error 2 and gives null; a null array for a positive count reports
// error 7 and gives null.  A failed allocation reports error 6: null for the
// record, an empty record when only its items could not be allocated.
RELATIONS* create_relations(int mode, ...);
// A copy of *relations, or null after error 1 when there is none.
RELATIONS* copy_relations(RELATIONS** relations);
// Frees the items and the record and nulls *relations; error 1 when there
// is none.
void free_relations(RELATIONS** relations);
