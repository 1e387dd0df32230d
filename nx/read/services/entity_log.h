#pragma once
// The processed-entity line of the NX read and the name of an NX object.

#include "platform/nxopen/api/uf_types.h"

// The object's name into name (at least UF_OBJ_NAME_LEN + 1 bytes) and its
// length; length 0 and an empty name when it has none.
void ask_object_name(tag_t tag, int* length, char* name);

// On the read channel: "%s UG id %d ident %s layer %d colour %d processed -
// gco id %d\n" for a named object, without "ident %s" for an unnamed one,
// and "%s            layer %d colour %d processed - gco id %d\n" for tag 0.
void log_entity_processed(tag_t tag, int layer, const char* kind, int gco_id, int colour);
