#pragma once
// Body writer and body reader of a .gco slot, by entity type.

#include "gco/file/gco_stream.h"

// Writes the record body of a slot of the given type (the dispatch type of
// its header); nothing for a type without a body.  Returns the status word.
int put_record_body(gco_stream* stream, int type, void* record, int* status);

// Whether the record of a slot of that type holds what its body reader
// needs; true for the types whose records always load back.
bool record_body_loadable(int type, const void* record);

// Reads the record body of the given type into *record (null when the body
// yields no record).  Returns 0 or the first failed read; -1 for a type that
// has no body reader.
int get_record_body(gco_stream* stream, int type, void** record);
