#pragma once
// NX coordinate systems as GCO ESPACE records, and the error line of an
// object that a reader failed to read.

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

// The ESPACE of the coordinate system into the slot's entity pointer: its
// name (empty without one), its origin as offset, scale 1, 1, 1, and the
// nine values of its matrix in NX order.  0, or -1 when NX cannot describe
// it (the failure reported).  The caller writes the header (ESPACE,
// "csys").
int RD_csys_UG(tag_t tag, HEntity_definition* slot);

// "Error for UG id %d ident %s type %s\n" for a named object, else "Error
// for UG id %d type %s\n", on the error channel; the caller sets the run
// status.
void report_entity_read_error(tag_t tag, const char* kind);
